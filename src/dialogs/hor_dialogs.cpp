// Horizontal system edit (template 103) and datum edit (template 120).
#include <cstring>

#include "catalogue/catalogue.h"
#include "catalogue/codec.h"
#include "catalogue/loghelp.h"
#include "catalogue/records.h"
#include "dialogs/catalogue_dialogs.h"
#include "dialogs/catalogue_dlg.h"
#include "dialogs/number_field.h"
#include "dialogs/templates.h"
#include "geodesy/constants.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "platform/translate.h"

namespace {

// ---- system edit ----------------------------------------------------------

struct CoSysEdit {
    ZEL_COSYS *cs;
    ZEL_COSYS *original; // what Cancel gives back
};

constexpr double RadToDeg(double v) { return v * geodesy::kRadToDeg; }
constexpr double DegToRad(double v) { return v * geodesy::kDegToRad; }
constexpr double ScaleToPpm(double v) { return (v - 1.0) * 1000000.0; }
constexpr double PpmToScale(double v) { return v / 1000000.0 + 1.0; }

// The system's number fields in the order Save checks them.
enum { kSysEpsg, kSysLon, kSysLat, kSysScale, kSysEast, kSysNorth };
constexpr NumberField kCoSysNumbers[] = {
    {1010, "EPSG code", NumberRule::kWhole, "%.0lf"},
    {1012, "Ref longitude (gra)", NumberRule::kLongitude, "%.9lf", RadToDeg, DegToRad},
    {1013, "Ref latitude (gra)", NumberRule::kLatitude, "%.9lf", RadToDeg, DegToRad},
    {1017, "Scale (ppm)", NumberRule::kScalePpm, "%f", ScaleToPpm, PpmToScale},
    {1014, "East", NumberRule::kNumber, "%.4lf"},
    {1015, "North", NumberRule::kNumber, "%.4lf"},
};

enum { kDatumEpsg, kDatumA, kDatumF };
constexpr NumberField kDatumNumbers[] = {
    {1010, "EPSG", NumberRule::kWhole, "%.0lf"},
    {1008, "Semi-major axis (a)", NumberRule::kPositive, "%.9lf"},
    {1009, "Ellipicity (1/f)", NumberRule::kFlattening, "%.9lf"},
};

// Controls a predefined system shows without letting them change.
constexpr int kCoSysFields[] = {1007, 1010, 1016, 1025, 1011, 1014, 1015, 1012, 1013, 1017, 1029};

// Every Projection entry by its Name, carrying its key as a number.
void FillProjections(HDLG dlg, const char *selected) {
    ComboResetContent(dlg, 1011);
    IniFile *ini = OpenCatalogueForRead();
    if (IniSetSection(ini, kSecProjection)) {
        const size_t n = IniEntryCount(ini);
        for (size_t i = 0; i < n; ++i) {
            ZEL_PROJECTION p{};
            char value[kCatalogueValueSize];
            if (!IniEntryAt(ini, i, p.Id, sizeof p.Id, value, sizeof value)) continue;
            ReadProjection(&p, ini);
            IniSetSection(ini, kSecProjection);
            int item = ComboAddString(dlg, 1011, p.Name);
            ComboSetItemData(dlg, 1011, item, IniParseInt(p.Id));
        }
    }
    IniClose(ini);
    ComboSetCurSel(dlg, 1011, -1);
    if (!selected || !*selected) return;
    const int key = IniParseInt(selected);
    for (int i = 0, n = ComboGetCount(dlg, 1011); i < n; ++i)
        if (ComboGetItemData(dlg, 1011, i) == key) return ComboSetCurSel(dlg, 1011, i);
}

// The axes of the chosen datum; nothing while no datum is chosen.
void ShowDatumAxes(HDLG dlg, const ZEL_DATUM &d) {
    ShowTrimmed(dlg, 1008, d.Id[0] ? FormatC("%.9lf", d.AMajor) : "");
    ShowTrimmed(dlg, 1009, d.Id[0] ? FormatC("%.9lf", d.ACompr) : "");
}

// The datum list's text becomes the system's datum, read from the catalogue.
void TakeDatum(HDLG dlg, ZEL_COSYS *cs) {
    CopyField(cs->Datum.Id, GetDlgItemText(dlg, 1029).c_str());
    IniFile *ini = OpenCatalogueForRead();
    ReadDatum(&cs->Datum, ini, 0);
    IniClose(ini);
    ShowDatumAxes(dlg, cs->Datum);
}

void InitCoSysEdit(HDLG dlg, ZEL_COSYS *cs) {
    const bool isNew = IsNewEntry(cs->Id);
    SetDlgTitle(dlg, sZelPoGetText(cs->Standard ? "Predefined horizontal system" : "User-defined horizontal system"));
    SetTexts(dlg, {{1018, "ID"},
                   {1019, "Name"},
                   {1032, "EPSG code"},
                   {1033, "National code"},
                   {1028, "Map projection"},
                   {1031, "UserCoordSystem"},
                   {1072, "Zero point offset"},
                   {1023, "North"},
                   {1024, "East"},
                   {1020, "Ref longitude (gra)"},
                   {1021, "Ref latitude (gra)"},
                   {1022, "Scale (ppm)"},
                   {1030, "Datum"},
                   {1026, "Semi-major axis (a)"},
                   {1027, "Ellipicity (1/f)"},
                   {kIdOk, "Save"},
                   {kIdCancel, "Cancel"},
                   {kIdHelp, "Help"}});
    ShowIdentity(dlg, cs->Id, cs->Name, cs->EPSG, cs->NationalId);
    ShowNumber(dlg, kCoSysNumbers[kSysLon], cs->RefLongitude);
    ShowNumber(dlg, kCoSysNumbers[kSysLat], cs->RefLatitude);
    ShowNumber(dlg, kCoSysNumbers[kSysScale], cs->Scale);
    ShowNumber(dlg, kCoSysNumbers[kSysEast], cs->ShiftE);
    ShowNumber(dlg, kCoSysNumbers[kSysNorth], cs->ShiftN);
    FillKeys(dlg, 1029, kSecDatum, cs->Datum.Id);
    ShowDatumAxes(dlg, cs->Datum);
    FillProjections(dlg, cs->Projection.Id);
    FillKeys(dlg, 1025, kSecUserCoordSystem, cs->UserSys.Id);
    EnableDlgItem(dlg, 1006, isNew);
    if (isNew) {
        EnableDlgItem(dlg, kIdOk, false);
    } else if (cs->Standard) {
        EnableDlgItem(dlg, kIdOk, false);
        for (int id : kCoSysFields) EnableDlgItem(dlg, id, false);
    }
}

// The fields in the order of the edit's table; false when the dialog stays.
bool SaveCoSys(HDLG dlg, ZEL_COSYS *cs) {
    const bool isNew = IsNewEntry(cs->Id);
    if (!CheckNumbers(dlg, kCoSysNumbers)) return false;
    if (!RequirePart(dlg, 1029, "Datum", kSecDatum) || !RequirePart(dlg, 1011, "Map projection")) return false;
    if (isNew && !AcceptNewId(dlg, 1006, kSecCoordSystem, cs->Id)) return false;
    if (isNew) FieldText(dlg, 1007, cs->Name); // the read's message names the system
    if (isNew && !CoSysIdGivesZone(cs)) {
        // Saved, it would never open again.
        CopyField(cs->Id, kNewEntryId);
        SetFocusItem(dlg, 1006);
        return false;
    }
    FieldText(dlg, 1007, cs->Name);
    cs->EPSG = static_cast<int>(ReadNumber(dlg, kCoSysNumbers[kSysEpsg], cs->EPSG));
    FieldText(dlg, 1016, cs->NationalId);
    cs->RefLongitude = ReadNumber(dlg, kCoSysNumbers[kSysLon], cs->RefLongitude);
    cs->RefLatitude = ReadNumber(dlg, kCoSysNumbers[kSysLat], cs->RefLatitude);
    cs->Scale = ReadNumber(dlg, kCoSysNumbers[kSysScale], cs->Scale);
    cs->ShiftE = ReadNumber(dlg, kCoSysNumbers[kSysEast], cs->ShiftE);
    cs->ShiftN = ReadNumber(dlg, kCoSysNumbers[kSysNorth], cs->ShiftN);
    FieldText(dlg, 1029, cs->Datum.Id);
    const int projection = ComboGetCurSel(dlg, 1011);
    CopyField(cs->Projection.Id,
              projection < 0 ? "" : FormatC("%d", static_cast<int>(ComboGetItemData(dlg, 1011, projection))).c_str());
    FieldText(dlg, 1025, cs->UserCoordSystem);
    if (SaveEntry(kSecCoordSystem, cs->Id, isNew, [cs](IniFile *ini) { return WriteCoordSystem(cs, ini); })) return true;
    if (isNew) CopyField(cs->Id, kNewEntryId); // the next Save checks the ID again
    return false;
}

intptr_t CoSysEditProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<CoSysEdit *>(GetDlgData(dlg));
    switch (m.kind) {
    case kWmInitDialog:
        st = static_cast<CoSysEdit *>(m.param);
        SetDlgData(dlg, st);
        InitCoSysEdit(dlg, st->cs);
        break;
    case kWmCommand:
        if (m.control == 1006 && m.code == kEnChange) {
            EnableSaveForId(dlg, 1006, kIdOk);
        } else if (m.control == 1029 && (m.code == kCbnSelChange || m.code == kCbnKillFocus ||
                                         m.code == kCbnEditChange || m.code == kCbnCloseUp)) {
            TakeDatum(dlg, st->cs);
        } else if (m.control == kIdOk && m.code == kBnClicked) {
            if (SaveCoSys(dlg, st->cs)) EndDialog(dlg, 1);
        } else if (m.control == kIdCancel && m.code == kBnClicked) {
            CopyCoSys(st->cs, st->original);
            EndDialog(dlg, 0);
        } else if (m.control == kIdHelp && m.code == kBnClicked) {
            DlgHelp(dlg, "IDD_COSYS_EDIT");
        }
        break;
    default: break;
    }
    return 0;
}

// ---- datum edit -------------------------------------------------------------

void InitDatumEdit(HDLG dlg, const ZEL_DATUM *d) {
    const bool isNew = IsNewEntry(d->Id);
    SetDlgTitle(dlg, sZelPoGetText(d->Standard ? "Predefined datum" : "User-defined datum"));
    SetTexts(dlg, {{1018, "ID"},
                   {1019, "Name"},
                   {1032, "EPSG"},
                   {1026, "Semi-major axis (a)"},
                   {1027, "Ellipicity (1/f)"},
                   {kIdOk, "Save"},
                   {kIdCancel, "Cancel"}});
    ShowIdentity(dlg, d->Id, d->Name, d->EPSG, nullptr);
    ShowDatumAxes(dlg, *d);
    EnableDlgItem(dlg, 1006, isNew);
    if (isNew) {
        EnableDlgItem(dlg, kIdOk, false);
    } else if (d->Standard) {
        for (int id : {1007, 1008, 1009, 1010}) EnableDlgItem(dlg, id, false);
    }
}

struct DatumEdit {
    ZEL_DATUM *d;
    ZEL_DATUM original;
    bool writes;
};

bool SaveDatum(HDLG dlg, const DatumEdit &st) {
    ZEL_DATUM *d = st.d;
    if (!CheckNumbers(dlg, kDatumNumbers)) return false;
    if (IsNewEntry(d->Id) && !AcceptNewId(dlg, 1006, kSecDatum, d->Id)) return false;
    d->EPSG = static_cast<int>(ReadNumber(dlg, kDatumNumbers[kDatumEpsg], d->EPSG));
    FieldText(dlg, 1007, d->Name);
    d->AMajor = ReadNumber(dlg, kDatumNumbers[kDatumA], d->AMajor);
    d->ACompr = ReadNumber(dlg, kDatumNumbers[kDatumF], d->ACompr);
    if (!st.writes || d->Standard) return true;
    if (SaveEntry(kSecDatum, d->Id, IsNewEntry(st.original.Id), [d](IniFile *ini) { return WriteDatum(d, ini); })) return true;
    if (IsNewEntry(st.original.Id)) CopyField(d->Id, kNewEntryId);
    return false;
}

intptr_t DatumEditProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<DatumEdit *>(GetDlgData(dlg));
    switch (m.kind) {
    case kWmInitDialog:
        st = static_cast<DatumEdit *>(m.param);
        SetDlgData(dlg, st);
        InitDatumEdit(dlg, st->d);
        break;
    case kWmCommand:
        if (m.control == 1006 && m.code == kEnChange) {
            EnableSaveForId(dlg, 1006, kIdOk);
        } else if (m.control == kIdOk && m.code == kBnClicked) {
            if (SaveDatum(dlg, *st)) EndDialog(dlg, 1);
        } else if (m.control == kIdCancel && m.code == kBnClicked) {
            *st->d = st->original;
            EndDialog(dlg, 0);
        }
        break;
    default: break;
    }
    return 0;
}

} // namespace

intptr_t CoSysEditDlg(HDLG owner, ZEL_COSYS *cs) {
    if (!cs) return 0;
    CoSysEdit st{cs, CreateCoSys()};
    if (!st.original) return 0;
    CopyCoSys(st.original, cs);
    const intptr_t result = DialogBoxParam(owner, 103, CoSysEditProc, &st);
    CloseRecord(st.original);
    return result;
}

intptr_t DatumEditDlg(HDLG owner, ZEL_DATUM *d, bool writes) {
    if (!d) return 0;
    DatumEdit st{d, *d, writes};
    return DialogBoxParam(owner, 120, DatumEditProc, &st);
}
