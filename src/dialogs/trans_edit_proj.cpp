// The PROJ transformation edit dialog (template 135), horizontal (type 105)
// and height (type 106).
#include "dialogs/framework.h"
#include "dialogs/templates.h"
#include "dialogs/trans_edit_common.h"
#include "transform/plane.h"
#include "transform/trans.h"

namespace {

void InitProj(HDLG dlg, const TransEdit &e) {
    SetTransTexts(dlg, {{1018, "ID"}, {1021, "Description"}, {kIdOk, "Save"}, {kIdCancel, "Cancel"}, {kIdHelp, "Help"}});
    // The height flavour's system labels keep the template's texts.
    if (!e.height) SetTransTexts(dlg, {{1019, "From coordinate system"}, {1020, "To coordinate system"}});
    OpenTransCommon(dlg, e);
    EnableDlgItem(dlg, kIdOk, TransSystemsChosen(dlg, e.f));
}

bool SaveProj(HDLG dlg, const TransEdit &e) {
    TransCommonValues v;
    if (!CheckTransCommon(dlg, e, &v)) return false;
    // PROJ picks the operation for either direction, and a pair's default
    // stays with a transformation of the library's own.
    v.deflt = false;
    CommitTransCommon(e, v, false);
    UxSetReversible(e.t->Plane, 1);
    e.t->Kind = e.height ? kKindProjHeight : kKindProj;
    return true;
}

intptr_t ProjProc(HDLG dlg, const DlgMsg &m) {
    auto *e = TransEditData<TransEdit>(dlg, m);
    if (!e) return 0;
    if (m.kind == kWmInitDialog) {
        InitProj(dlg, *e);
    } else if (IsTransFieldChange(m, e->f)) {
        EnableDlgItem(dlg, kIdOk, TransSystemsChosen(dlg, e->f));
    } else {
        TransEditButton(dlg, m, "IDD_TRANS_PROJ_EDIT", [&] { return SaveProj(dlg, *e); });
    }
    return 0;
}

} // namespace

intptr_t RunProjEdit(HDLG owner, TransEdit &e) { return DialogBoxParam(owner, 135, ProjProc, &e); }
