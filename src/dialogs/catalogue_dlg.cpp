#include "dialogs/catalogue_dlg.h"

#include <cstring>

#include "catalogue/codec.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"
#include "platform/translate.h"

namespace {

// Section keys as a catalogue file lists them.
template <typename Fn> void ForEachKey(IniFile *ini, const char *section, Fn &&fn) {
    if (!IniSetSection(ini, section)) return;
    char name[256], value[kCatalogueValueSize];
    for (bool more = IniFirstEntry(ini, name, sizeof name, value, sizeof value); more;
         more = IniNextEntry(ini, name, sizeof name, value, sizeof value))
        fn(name);
}

// An ID is the key of its entry: '=' would end the key, a bracket could make
// a section header of the line and ';' or '#' in front a comment; blanks at
// either end are trimmed away when the file is read back, so the key would
// not be the typed ID, and a quote is stored as '\'' where the ID is named
// in other entries, which would then name another entry.
bool LegalId(const std::string &id) {
    if (id.empty() || id == kNewId || id[0] == ';' || id[0] == '#' || id.front() == ' ' || id.back() == ' ')
        return false;
    for (unsigned char c : id)
        if (c < ' ' || c == 0x7F || std::strchr("=[]\"", c)) return false;
    return true;
}

} // namespace

bool IsNewId(const char *id) { return id && std::strcmp(id, kNewId) == 0; }

void SetTexts(HDLG dlg, std::initializer_list<std::pair<int, const char *>> texts) {
    for (auto &[id, text] : texts) SetDlgItemText(dlg, id, sZelPoGetText(text));
}

void ShowTrimmed(HDLG dlg, int control, std::string text) {
    TrimZeros(text);
    SetDlgItemText(dlg, control, text);
}

double FieldDouble(HDLG dlg, int control) {
    char text[20];
    GetDlgItemText(dlg, control, text, sizeof text);
    if (char *comma = std::strchr(text, ',')) *comma = '.';
    const char *p = text;
    while (*p == ' ' || *p == '-' || *p == '.') ++p;
    if (*p < '0' || *p > '9') return 0.0;
    return IniParseDouble(text);
}

int FieldInt(HDLG dlg, int control) { return IniParseInt(GetDlgItemText(dlg, control).c_str()); }

bool HasNonBlank(const std::string &text) { return text.find_first_not_of(' ') != std::string::npos; }

void ApplySaveRule(HDLG dlg, int idControl) {
    EnableDlgItem(dlg, kIdOk, HasNonBlank(GetDlgItemText(dlg, idControl)));
}

void FillKeys(HDLG dlg, int control, const char *section, const char *selected) {
    ComboResetContent(dlg, control);
    IniFile *ini = OpenCatalogueForRead();
    ForEachKey(ini, section, [&](const char *key) { ComboAddString(dlg, control, key); });
    IniClose(ini);
    ComboSetCurSel(dlg, control, selected && *selected ? ComboFindStringExact(dlg, control, -1, selected) : -1);
}

bool AcceptNewId(HDLG dlg, int control, const char *section, char (&id)[21]) {
    FieldText(dlg, control, id);
    const char *refusal = nullptr;
    if (!LegalId(id)) {
        refusal = "ID is illegal.";
    } else {
        IniFile *ini = OpenCatalogueForRead();
        char value[8];
        if (IniGetStr(ini, section, id, "", value, sizeof value)) refusal = "ID already exists";
        IniClose(ini);
    }
    if (!refusal) return true;
    ReportError(sZelPoGetText(refusal));
    CopyField(id, kNewId);
    return false;
}

bool WriteCatalogueEntry(const std::function<int(IniFile *)> &writer) {
    IniFile *ini = OpenCatalogueForWrite();
    if (!ini) {
        // A failed copy from Sys was told already; a Data file that is there
        // but cannot be opened for update is told here.
        const char *data = JoinPath(DataFolder(), kCatalogueFileName);
        if (PathExists(data)) ReportErrorF("Could not open the file %s", data);
        return false;
    }
    const bool written = writer(ini) != 0;
    const std::string path = IniFileName(ini);
    if (!IniClose(ini)) {
        ReportErrorF("Could not save the file %s", path.c_str());
        return false;
    }
    return written;
}

const char *GeoideCalcTypeName(int type) {
    switch (type) {
    case 1: return "SKT: Statens Kartverk";
    case 2: return "Gtrans: Lantm\xE4teriet";
    case 3: return sZelPoGetText("International");
    default: return sZelPoGetText("None");
    }
}

void ShowGeoideInfo(HDLG dlg, const ZEL_GEOIDE *g) {
    SetDlgItemText(dlg, 1104, g ? g->Name : "");
    SetDlgItemText(dlg, 1008, g ? FormatC("%.3lf ", g->DefaultGeoideH) : "");
    SetDlgItemText(dlg, 1009, g ? std::string(GeoideCalcTypeName(g->GeoideCalcType)) + " " : "");
    SetDlgItemText(dlg, 1011, g ? g->Skt.DllName : "");
    SetDlgItemText(dlg, 1079, g ? g->Skt.GeoideFilename : "");
}

bool LoadGeoideInto(ZEL_GEOIDE *g) {
    char id[sizeof g->Id];
    CopyField(id, g->Id);
    std::memset(g, 0, sizeof *g);
    CopyField(g->Id, id);
    if (!id[0]) return false;
    IniFile *ini = OpenCatalogueForRead();
    const bool ok = ReadGeoidemodel(g, ini) != 0;
    IniClose(ini);
    if (!ok) {
        std::memset(g, 0, sizeof *g);
        CopyField(g->Id, id);
    }
    return ok;
}

std::string VerDatumName(const char *id) {
    ZEL_VERDATUM d{};
    CopyField(d.Id, id);
    if (!d.Id[0]) return "";
    IniFile *ini = OpenCatalogueForRead();
    const bool ok = ReadVerDatum(&d, ini, 1) != 0;
    IniClose(ini);
    return ok ? d.Name : "";
}
