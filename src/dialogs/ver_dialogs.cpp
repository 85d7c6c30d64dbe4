// Vertical system edit (template 129), vertical datum edit (134) and geoid
// model edit (132).
#include <cstring>

#include "catalogue/codec.h"
#include "catalogue/loghelp.h"
#include "dialogs/catalogue_dialogs.h"
#include "dialogs/catalogue_dlg.h"
#include "dialogs/number_field.h"
#include "dialogs/templates.h"
#include "ui/filedlg.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/translate.h"

namespace {

constexpr NumberField kVerEpsg{1010, "EPSG code", NumberRule::kWhole, "%.0lf"};
constexpr NumberField kVerDatumEpsg{1010, "EPSG", NumberRule::kWhole, "%.0lf"};
constexpr NumberField kGeoideHeight{1008, "Default height", NumberRule::kNumber, "%.9lf"};

// Geoid height methods of a vertical system, by list position.
constexpr int kMethodGeoideModel = 2;

// ---- vertical system edit ---------------------------------------------------

struct CoSysVerEdit {
    ZEL_COSYS_VER *v;
    ZEL_COSYS_VER original; // what Cancel gives back
    bool locked = false;    // Save and the lists stay disabled (predefined)
    bool methodFixed = false; // the method comes from a reference system
};

// Save while the ID holds a non-blank character; the model list only for
// the method "Geoide Model".
void ApplyVerRule(HDLG dlg, const CoSysVerEdit &st) {
    if (!st.locked) EnableSaveForId(dlg, 1006, kIdOk);
    if (!st.locked && !st.methodFixed)
        EnableDlgItem(dlg, 1101, ComboGetCurSel(dlg, 1118) == kMethodGeoideModel);
}

// The model named by Geoide.Id into the record and the information fields.
void TakeModel(HDLG dlg, ZEL_COSYS_VER *v) {
    if (LoadGeoideInto(&v->Geoide)) return ShowGeoideInfo(dlg, &v->Geoide);
    for (int id : {1008, 1009, 1011, 1079}) SetDlgItemText(dlg, id, "");
}

void InitCoSysVerEdit(HDLG dlg, CoSysVerEdit &st) {
    ZEL_COSYS_VER *v = st.v;
    const bool isNew = IsNewEntry(v->Id);
    SetDlgTitle(dlg, sZelPoGetText(v->Standard ? "Predefined vertical system" : "User-defined vertical system"));
    SetTexts(dlg, {{1018, "ID"},
                   {1019, "Name"},
                   {1032, "EPSG code"},
                   {1033, "National code"},
                   {1030, "Datum"},
                   {1095, "Vertical datum name"},
                   {1031, "Geoide height calculation"},
                   {1117, "Metode"},
                   {1074, "Geoide Model"},
                   {1100, "Name"},
                   {kIdOk, "Save"},
                   {kIdCancel, "Cancel"},
                   {kIdHelp, "Help"}});
    SetGeoideLabels(dlg);
    ShowIdentity(dlg, v->Id, v->Name, v->EPSG, v->NationalId);
    FillKeys(dlg, 1029, kSecVerDatum, v->VerDatum);
    SetDlgItemText(dlg, 1096, VerDatumName(v->VerDatum));
    ComboResetContent(dlg, 1118);
    for (const char *method : {"None", "Proj", "Geoide Model"}) ComboAddString(dlg, 1118, sZelPoGetText(method));
    ComboSetCurSel(dlg, 1118, v->GeoideHCalcMethod >= 0 && v->GeoideHCalcMethod <= 2 ? v->GeoideHCalcMethod : -1);
    FillKeys(dlg, 1101, kSecGeoidemodel, v->Geoide.Id);
    if (v->Geoide.Id[0])
        ShowGeoideInfo(dlg, &v->Geoide);
    else
        ShowGeoideInfo(dlg, nullptr);
    EnableDlgItem(dlg, 1006, isNew);
    st.locked = !isNew && v->Standard;
    st.methodFixed = v->GeoideFromRefSys != 0;
    if (st.locked)
        for (int id : {kIdOk, 1010, 1016, 1029, 1118, 1101}) EnableDlgItem(dlg, id, false);
    if (st.methodFixed)
        for (int id : {1118, 1101}) EnableDlgItem(dlg, id, false);
    ApplyVerRule(dlg, st);
}

bool SaveCoSysVer(HDLG dlg, ZEL_COSYS_VER *v) {
    const bool isNew = IsNewEntry(v->Id);
    if (!CheckNumbers(dlg, {&kVerEpsg, 1})) return false;
    if (!RequirePart(dlg, 1029, "Datum", kSecVerDatum)) return false;
    if (ComboGetCurSel(dlg, 1118) == kMethodGeoideModel && IsDlgItemEnabled(dlg, 1101) &&
        !RequirePart(dlg, 1101, "Geoide Model", kSecGeoidemodel))
        return false;
    if (isNew && !AcceptNewId(dlg, 1006, kSecCoordSystemVer, v->Id)) return false;
    FieldText(dlg, 1007, v->Name);
    v->EPSG = static_cast<int>(ReadNumber(dlg, kVerEpsg, v->EPSG));
    FieldText(dlg, 1016, v->NationalId);
    FieldText(dlg, 1029, v->VerDatum);
    if (SaveEntry(kSecCoordSystemVer, v->Id, isNew, [v](IniFile *ini) { return WriteCoordSystemVer(v, ini); })) return true;
    if (isNew) CopyField(v->Id, kNewEntryId); // the next Save checks the ID again
    return false;
}

void CoSysVerCommand(HDLG dlg, CoSysVerEdit &st, const DlgMsg &m) {
    ZEL_COSYS_VER *v = st.v;
    switch (m.control) {
    case 1006:
    case 1007:
    case 1010:
    case 1016:
        if (m.code == kEnChange) ApplyVerRule(dlg, st);
        break;
    case 1029:
        if (m.code != kCbnSelChange) break;
        FieldText(dlg, 1029, v->VerDatum);
        SetDlgItemText(dlg, 1096, VerDatumName(v->VerDatum));
        ApplyVerRule(dlg, st);
        break;
    case 1118:
        if (m.code != kCbnSelChange) break;
        v->GeoideHCalcMethod = ComboGetCurSel(dlg, 1118);
        if (v->GeoideHCalcMethod != kMethodGeoideModel) {
            v->Geoide.Id[0] = 0;
            ComboSetCurSel(dlg, 1101, -1);
            SetDlgItemText(dlg, 1104, "");
        }
        TakeModel(dlg, v);
        ApplyVerRule(dlg, st);
        break;
    case 1101:
        if (m.code != kCbnSelChange) break;
        FieldText(dlg, 1101, v->Geoide.Id);
        TakeModel(dlg, v);
        ApplyVerRule(dlg, st);
        break;
    case kIdOk:
        if (SaveCoSysVer(dlg, v)) EndDialog(dlg, 1);
        break;
    case kIdCancel:
        *v = st.original;
        EndDialog(dlg, 0);
        break;
    case kIdHelp: DlgHelp(dlg, "IDD_COSYS_VER_EDIT"); break;
    default: break;
    }
}

intptr_t CoSysVerEditProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<CoSysVerEdit *>(GetDlgData(dlg));
    if (m.kind == kWmInitDialog) {
        st = static_cast<CoSysVerEdit *>(m.param);
        SetDlgData(dlg, st);
        InitCoSysVerEdit(dlg, *st);
    } else if (m.kind == kWmCommand && st) {
        CoSysVerCommand(dlg, *st, m);
    }
    return 0;
}

// ---- vertical datum edit ------------------------------------------------------

struct VerDatumEdit {
    ZEL_VERDATUM *d;
    ZEL_VERDATUM original;
    bool writes;
};

bool SaveVerDatum(HDLG dlg, const VerDatumEdit &st) {
    ZEL_VERDATUM *d = st.d;
    if (!CheckNumbers(dlg, {&kVerDatumEpsg, 1})) return false;
    if (IsNewEntry(d->Id) && !AcceptNewId(dlg, 1006, kSecVerDatum, d->Id)) return false;
    FieldText(dlg, 1007, d->Name);
    d->EPSG = static_cast<int>(ReadNumber(dlg, kVerDatumEpsg, d->EPSG));
    if (!st.writes || d->Standard) return true;
    if (SaveEntry(kSecVerDatum, d->Id, IsNewEntry(st.original.Id), [d](IniFile *ini) { return WriteVerDatum(d, ini); })) return true;
    if (IsNewEntry(st.original.Id)) CopyField(d->Id, kNewEntryId);
    return false;
}

intptr_t VerDatumEditProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<VerDatumEdit *>(GetDlgData(dlg));
    if (m.kind == kWmInitDialog) {
        st = static_cast<VerDatumEdit *>(m.param);
        SetDlgData(dlg, st);
        ZEL_VERDATUM *d = st->d;
        const bool isNew = IsNewEntry(d->Id);
        SetDlgTitle(dlg, sZelPoGetText(d->Standard ? "Predefined datum" : "User-defined datum"));
        SetTexts(dlg, {{1018, "ID"}, {1019, "Name"}, {1032, "EPSG"}, {kIdOk, "Save"}, {kIdCancel, "Cancel"}});
        ShowIdentity(dlg, d->Id, d->Name, d->EPSG, nullptr);
        EnableDlgItem(dlg, 1006, isNew);
        if (isNew) {
            EnableDlgItem(dlg, kIdOk, false);
        } else if (d->Standard) {
            EnableDlgItem(dlg, 1007, false);
            EnableDlgItem(dlg, 1010, false);
        }
    } else if (m.kind == kWmCommand && st) {
        ZEL_VERDATUM *d = st->d;
        if (m.control == 1006 && m.code == kEnChange) {
            EnableSaveForId(dlg, 1006, kIdOk);
        } else if (m.control == kIdOk) {
            if (SaveVerDatum(dlg, *st)) EndDialog(dlg, 1);
        } else if (m.control == kIdCancel) {
            *d = st->original;
            EndDialog(dlg, 0);
        }
    }
    return 0;
}

// ---- geoid model edit -----------------------------------------------------------

struct GeoideEdit {
    ZEL_GEOIDE *g;
};

// Save while the ID holds a non-blank character; the file with its button
// for every type but 0, the library with its button for type 1 only.
void ApplyGeoideRule(HDLG dlg) {
    EnableSaveForId(dlg, 1106, kIdOk);
    const int type = ComboGetCurSel(dlg, 1105);
    EnableDlgItem(dlg, 1079, type != 0);
    EnableDlgItem(dlg, 1080, type != 0);
    EnableDlgItem(dlg, 1011, type == 1);
    EnableDlgItem(dlg, 1081, type == 1);
}

void InitGeoideEdit(HDLG dlg, const ZEL_GEOIDE *g) {
    const bool isNew = IsNewEntry(g->Id);
    SetDlgTitle(dlg, sZelPoGetText("Geoide"));
    SetTexts(dlg, {{1101, "ID"}, {1100, "Name"}, {kIdOk, "Save"}, {kIdCancel, "Cancel"}, {kIdHelp, "Help"}});
    SetGeoideLabels(dlg);
    SetEditLimit(dlg, 1106, 20);
    SetEditLimit(dlg, 1104, 60);
    SetDlgItemText(dlg, 1106, isNew ? "" : g->Id);
    SetDlgItemText(dlg, 1104, g->Name);
    ShowNumber(dlg, kGeoideHeight, g->DefaultGeoideH);
    ComboResetContent(dlg, 1105);
    for (int type = 0; type < 4; ++type) ComboAddString(dlg, 1105, GeoideCalcTypeName(type));
    ComboSetCurSel(dlg, 1105, g->GeoideCalcType >= 0 && g->GeoideCalcType < 4 ? g->GeoideCalcType : -1);
    SetDlgItemText(dlg, 1011, g->Skt.DllName);
    SetDlgItemText(dlg, 1079, g->Skt.GeoideFilename);
    EnableDlgItem(dlg, 1106, isNew);
    ApplyGeoideRule(dlg);
}

bool SaveGeoide(HDLG dlg, ZEL_GEOIDE *g) {
    ZEL_GEOIDE saved = *g;
    const bool isNew = IsNewEntry(g->Id);
    if (!CheckNumbers(dlg, {&kGeoideHeight, 1})) return false;
    if (isNew && !AcceptNewId(dlg, 1106, kSecGeoidemodel, saved.Id)) return false;
    FieldText(dlg, 1104, saved.Name);
    saved.DefaultGeoideH = ReadNumber(dlg, kGeoideHeight, g->DefaultGeoideH);
    saved.GeoideCalcType = ComboGetCurSel(dlg, 1105);
    if (saved.GeoideCalcType == 1)
        FieldText(dlg, 1011, saved.Skt.DllName);
    else
        saved.Skt.DllName[0] = 0;
    if (saved.GeoideCalcType == 0)
        saved.Skt.GeoideFilename[0] = 0;
    else
        FieldText(dlg, 1079, saved.Skt.GeoideFilename);
    if (!SaveEntry(kSecGeoidemodel, saved.Id, isNew, [&saved](IniFile *ini) { return WriteGeoidemodel(&saved, ini); })) return false;
    *g = saved;
    return true;
}

void BrowseGeoide(HDLG dlg, int button) {
    const std::string start = GetDlgItemText(dlg, button == 1080 ? 1079 : 1011);
    const char *chosen = button == 1080
                             ? sFileDlgOpen(sZelPoGetText("Select geoide file"), 0, start.c_str(), "*", nullptr)
                             : sFileDlgOpen(sZelPoGetText("Select dll from Statens Kartverk"), 0, start.c_str(), "dll",
                                            nullptr);
    if (chosen) SetDlgItemText(dlg, button == 1080 ? 1079 : 1011, button == 1080 ? chosen : FileNameOfPath(chosen));
    ApplyGeoideRule(dlg);
}

intptr_t GeoideEditProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<GeoideEdit *>(GetDlgData(dlg));
    if (m.kind == kWmInitDialog) {
        st = static_cast<GeoideEdit *>(m.param);
        SetDlgData(dlg, st);
        InitGeoideEdit(dlg, st->g);
    } else if (m.kind == kWmCommand && st) {
        if (m.control == 1106 && m.code == kEnChange) {
            ApplyGeoideRule(dlg);
        } else if (m.control == 1105 && m.code == kCbnSelChange) {
            ApplyGeoideRule(dlg);
        } else if (m.control == 1080 || m.control == 1081) {
            BrowseGeoide(dlg, m.control);
        } else if (m.control == kIdOk) {
            if (SaveGeoide(dlg, st->g)) EndDialog(dlg, 1);
        } else if (m.control == kIdCancel) {
            EndDialog(dlg, 0);
        } else if (m.control == kIdHelp) {
            DlgHelp(dlg, "IDD_GEOIDE_EDIT");
        }
    }
    return 0;
}

} // namespace

intptr_t CoSysVerEditDlg(HDLG owner, ZEL_COSYS_VER *v) {
    if (!v) return 0;
    CoSysVerEdit st{v, *v};
    return DialogBoxParam(owner, 129, CoSysVerEditProc, &st);
}

intptr_t VerDatumEditDlg(HDLG owner, ZEL_VERDATUM *d, bool writes) {
    if (!d) return 0;
    VerDatumEdit st{d, *d, writes};
    return DialogBoxParam(owner, 134, VerDatumEditProc, &st);
}

intptr_t GeoideEditDlg(HDLG owner, ZEL_GEOIDE *g) {
    if (!g) return 0;
    GeoideEdit st{g};
    return DialogBoxParam(owner, 132, GeoideEditProc, &st);
}
