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
    for (const std::string &key : SectionKeys(ini, section)) ComboAddString(dlg, control, key);
    IniClose(ini);
    ComboSetCurSel(dlg, control, selected && *selected ? ComboFindStringExact(dlg, control, -1, selected) : -1);
}

bool AcceptNewId(HDLG dlg, int control, const char *section, char (&id)[21]) {
    FieldText(dlg, control, id);
    const char *refusal = nullptr;
    if (!LegalEntryId(id))
        refusal = "ID is illegal.";
    else if (InCatalogue(section, id))
        refusal = "ID already exists";
    if (!refusal) return true;
    ReportError(sZelPoGetText(refusal));
    CopyField(id, kNewEntryId);
    return false;
}

bool RequirePart(HDLG dlg, int control, const char *name, const char *section) {
    const std::string chosen = GetDlgItemText(dlg, control);
    const bool ok = HasNonBlank(chosen) && (ComboGetCurSel(dlg, control) >= 0 || !section) &&
                    (!section || InCatalogue(section, chosen.c_str()));
    if (ok) return true;
    DlgMessageBox(dlg, FormatC(sZelPoGetText("%s must be chosen."), sZelPoGetText(name)), KV9_BUTTONS_OK,
                  KV9_ICON_WARNING);
    SetFocusItem(dlg, control);
    return false;
}

bool SaveEntry(const char *section, const char *id, bool isNew, const std::function<int(IniFile *)> &writer) {
    auto write = [&](IniFile *ini) { return writer(ini) != 0; };
    if (!isNew) return WriteCatalogue(write);
    const NewEntry entry[] = {{section, StoredId(id, sizeof(ZEL_COSYS::Id))}};
    switch (CreateCatalogueEntries(entry, write)) {
    case EntryWrite::kWritten: return true;
    case EntryWrite::kExists: ReportError(sZelPoGetText("ID already exists")); return false;
    case EntryWrite::kIllegalId: ReportError(sZelPoGetText("ID is illegal.")); return false;
    default: return false;
    }
}

const char *GeoideCalcTypeName(int type) {
    switch (type) {
    case 1: return "SKT: Statens Kartverk";
    case 2: return "Gtrans: Lantm\xE4teriet";
    case 3: return sZelPoGetText("International");
    default: return sZelPoGetText("None");
    }
}

void SetGeoideLabels(HDLG dlg) {
    SetTexts(dlg, {{1102, "Default height"}, {1103, "Calculation type"}, {1200, "Library"}, {1078, "Geoide file"}});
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
