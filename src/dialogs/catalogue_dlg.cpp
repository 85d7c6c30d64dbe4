#include "dialogs/catalogue_dlg.h"

#include <cstring>
#include <strings.h>

#include "catalogue/codec.h"
#include "catalogue/pairs.h"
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
    if (id.empty() || id == kNewEntryId || id[0] == ';' || id[0] == '#' || id.front() == ' ' || id.back() == ' ')
        return false;
    for (unsigned char c : id)
        if (c < ' ' || c == 0x7F || std::strchr("=[]\"", c)) return false;
    return true;
}

} // namespace

void SetTexts(HDLG dlg, std::initializer_list<std::pair<int, const char *>> texts) {
    for (auto &[id, text] : texts) SetDlgItemText(dlg, id, sZelPoGetText(text));
}

void ShowTrimmed(HDLG dlg, int control, std::string text) {
    TrimZeros(text);
    SetDlgItemText(dlg, control, text);
}

int FieldInt(HDLG dlg, int control) { return IniParseInt(GetDlgItemText(dlg, control).c_str()); }

void ShowIdentity(HDLG dlg, const char *id, const char *name, int epsg, const char *national) {
    SetEditLimit(dlg, 1006, 20);
    SetEditLimit(dlg, 1007, 60);
    SetDlgItemText(dlg, 1006, IsNewEntry(id) ? "" : id);
    SetDlgItemText(dlg, 1007, name);
    SetDlgItemText(dlg, 1010, FormatC("%d", epsg));
    if (!national) return;
    SetEditLimit(dlg, 1016, 60);
    SetDlgItemText(dlg, 1016, national);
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
    } else if (InCatalogue(section, id)) {
        refusal = "ID already exists";
    }
    if (!refusal) return true;
    ReportError(sZelPoGetText(refusal));
    CopyField(id, kNewEntryId);
    return false;
}

IniFile *OpenDataCatalogueTold() {
    IniFile *ini = OpenCatalogueForWrite();
    if (!ini) {
        // A failed copy from Sys was told already; a Data file that is there
        // but cannot be opened for update is told here.
        const char *data = JoinPath(DataFolder(), kCatalogueFileName);
        if (PathExists(data)) ReportErrorF("Could not open the file %s", data);
    }
    return ini;
}

bool WriteCatalogueEntry(const std::function<int(IniFile *)> &writer) {
    IniFile *ini = OpenDataCatalogueTold();
    if (!ini) return false;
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

std::vector<std::string> SectionKeys(IniFile *ini, const char *section) {
    std::vector<std::string> keys;
    ForEachKey(ini, section, [&](const char *key) { keys.emplace_back(key); });
    return keys;
}

namespace {

// The value of one pair of a raw entry value, "" when absent or unreadable.
std::string PairValue(const char *raw, const char *wanted) {
    std::string text = raw;
    char *cursor = text.data();
    while (cursor && *cursor) {
        char *value = nullptr;
        char *key = ParsePair(&cursor, &value);
        if (!key) return "";
        if (strcasecmp(key, wanted) == 0) return value ? value : "";
    }
    return "";
}

} // namespace

namespace {

// The first key of a section whose fully read entry satisfies uses.
template <typename R> std::string FirstUser(const char *section, R *(*load)(const char *, IniFile *),
                                            void (*release)(R *), bool (*uses)(const R &, const char *),
                                            const char *id) {
    std::string user;
    IniFile *ini = OpenCatalogueForRead();
    for (const std::string &key : SectionKeys(ini, section)) {
        R *r = load(key.c_str(), ini);
        const bool found = r && uses(*r, id);
        release(r);
        if (found) {
            user = key;
            break;
        }
    }
    IniClose(ini);
    return user;
}

} // namespace

std::string FirstSystemWithDatum(const char *datumId) {
    return FirstUser<ZEL_COSYS>("CoordSystem", LoadCoSys, FreeCoSys,
                                [](const ZEL_COSYS &cs, const char *id) { return strcasecmp(cs.Datum.Id, id) == 0; },
                                datumId);
}

std::string FirstVerSystemWithVerDatum(const char *verDatumId) {
    return FirstUser<ZEL_COSYS_VER>(
        "CoordSystemVer", LoadCoSysVer, FreeCoSysVer,
        [](const ZEL_COSYS_VER &v, const char *id) { return strcasecmp(v.VerDatum, id) == 0; }, verDatumId);
}

std::string FirstRefSysWithGeoide(const char *geoideId) {
    std::string user;
    IniFile *ini = OpenCatalogueForRead();
    ForEachRefSys(ini, [&](const char *name, const ZEL_REFSYS &r) {
        if (strcasecmp(r.Geoidemodel.Id, geoideId) != 0) return false;
        user = name;
        return true;
    });
    IniClose(ini);
    return user;
}

bool DeleteCatalogueEntries(const char *section, const std::vector<std::string> &ids) {
    return WriteCatalogueEntry([&](IniFile *ini) {
        int all = IniSetSection(ini, section) ? 1 : 0;
        for (const std::string &id : ids)
            if (!IniDeleteEntry(ini, id.c_str())) all = 0;
        return all;
    });
}

bool InCatalogue(const char *section, const char *id) {
    IniFile *ini = OpenCatalogueForRead();
    char value[8];
    const bool found = IniGetStr(ini, section, id, "", value, sizeof value);
    IniClose(ini);
    return found;
}

bool CopyStandardEntries(const char *section, const std::vector<std::string> &ids,
                         std::initializer_list<Dependent> deps) {
    IniFile *sys = IniOpen(JoinPath(SysFolder(), kCatalogueFileName), kIniRead);
    const bool ok = WriteCatalogueEntry([&](IniFile *data) {
        int copied = 1;
        auto copy = [&](const char *sec, const char *id) {
            char value[600];
            if (!IniGetStr(sys, sec, id, "", value, sizeof value)) return std::string();
            if (!IniPutStr(data, sec, id, value)) copied = 0;
            return std::string(value);
        };
        for (const std::string &id : ids) {
            const std::string raw = copy(section, id.c_str());
            for (const Dependent &d : deps) {
                const std::string named = PairValue(raw.c_str(), d.key);
                if (!named.empty()) copy(d.section, named.c_str());
            }
        }
        return copied;
    });
    IniClose(sys);
    return ok;
}
