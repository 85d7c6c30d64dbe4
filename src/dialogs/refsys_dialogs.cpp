// Reference system edit (template 126).
#include "catalogue/codec.h"
#include "catalogue/loghelp.h"
#include "dialogs/catalogue_dialogs.h"
#include "dialogs/catalogue_dlg.h"
#include "dialogs/templates.h"
#include "platform/text.h"
#include "platform/translate.h"

namespace {

struct RefSysEdit {
    ZEL_REFSYS *r;
    ZEL_REFSYS original; // what Cancel gives back
};

void ShowVerDatumName(HDLG dlg, const ZEL_REFSYS *r) { SetDlgItemText(dlg, 1007, VerDatumName(r->VerDatum.Id)); }

void TakeRefSysModel(HDLG dlg, ZEL_REFSYS *r) {
    ShowGeoideInfo(dlg, LoadGeoideInto(&r->Geoidemodel) ? &r->Geoidemodel : nullptr);
}

void InitRefSysEdit(HDLG dlg, ZEL_REFSYS *r) {
    const bool isNew = IsNewEntry(r->Id);
    SetDlgTitle(dlg, sZelPoGetText("Reference System"));
    SetTexts(dlg, {{1018, "ID"},
                   {1098, "Datum"},
                   {1099, "Vert. Datum"},
                   {1201, "Vertical datum name"},
                   {1074, "Geoide Model"},
                   {1100, "Name"},
                   {kIdOk, "Save"},
                   {kIdCancel, "Cancel"},
                   {kIdHelp, "Help"}});
    SetGeoideLabels(dlg);
    SetEditLimit(dlg, 1006, 20);
    SetDlgItemText(dlg, 1006, isNew ? "" : r->Id);
    FillKeys(dlg, 1029, kSecDatum, r->Datum.Id);
    FillKeys(dlg, 1030, kSecVerDatum, r->VerDatum.Id);
    FillKeys(dlg, 1101, kSecGeoidemodel, r->Geoidemodel.Id);
    ShowVerDatumName(dlg, r);
    TakeRefSysModel(dlg, r);
    EnableDlgItem(dlg, 1006, isNew);
    EnableDlgItem(dlg, kIdOk, !isNew);
}

bool SaveRefSys(HDLG dlg, ZEL_REFSYS *r) {
    const bool isNew = IsNewEntry(r->Id);
    if (isNew && !AcceptNewId(dlg, 1006, kSecReferansesystem, r->Id)) return false;
    FieldText(dlg, 1029, r->Datum.Id);
    FieldText(dlg, 1030, r->VerDatum.Id);
    FieldText(dlg, 1101, r->Geoidemodel.Id);
    if (SaveEntry(kSecReferansesystem, r->Id, isNew, [r](IniFile *ini) { return WriteReferansesystem(r, ini); })) return true;
    if (isNew) CopyField(r->Id, kNewEntryId); // the next Save checks the ID again
    return false;
}

intptr_t RefSysEditProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<RefSysEdit *>(GetDlgData(dlg));
    if (m.kind == kWmInitDialog) {
        st = static_cast<RefSysEdit *>(m.param);
        SetDlgData(dlg, st);
        InitRefSysEdit(dlg, st->r);
        return 0;
    }
    if (m.kind != kWmCommand || !st) return 0;
    ZEL_REFSYS *r = st->r;
    if (m.control == 1006 && m.code == kEnChange) {
        EnableSaveForId(dlg, 1006, kIdOk);
    } else if (m.control == 1030 && m.code == kCbnSelChange) {
        FieldText(dlg, 1030, r->VerDatum.Id);
        ShowVerDatumName(dlg, r);
        EnableSaveForId(dlg, 1006, kIdOk);
    } else if (m.control == 1101 && m.code == kCbnSelChange) {
        FieldText(dlg, 1101, r->Geoidemodel.Id);
        TakeRefSysModel(dlg, r);
        EnableSaveForId(dlg, 1006, kIdOk);
    } else if (m.control == kIdOk) {
        if (SaveRefSys(dlg, r)) EndDialog(dlg, 1);
    } else if (m.control == kIdCancel) {
        *r = st->original;
        EndDialog(dlg, 0);
    } else if (m.control == kIdHelp) {
        DlgHelp(dlg, "IDD_REFERENCE_SYSTEM_EDIT");
    }
    return 0;
}

} // namespace

intptr_t RefSysEditDlg(HDLG owner, ZEL_REFSYS *r) {
    if (!r) return 0;
    RefSysEdit st{r, *r};
    return DialogBoxParam(owner, 126, RefSysEditProc, &st);
}
