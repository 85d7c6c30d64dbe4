// The recursive transformation edit dialog (template 115): a tab control
// with one page at a time for P and S (template 106), A0 - A7 (116) and
// B0 - B7 (117). The parameters live in the dialog's block while pages come
// and go, so values typed on one page survive switching to another.
#include <array>

#include "dialogs/framework.h"
#include "dialogs/number_field.h"
#include "dialogs/templates.h"
#include "dialogs/trans_edit_common.h"
#include "ui/coded_dialog.h"
#include "platform/translate.h"
#include "transform/trans.h"

namespace {

constexpr int kTabs = 1045;
constexpr int kCopy = 1071;

// Block order: PX, SX, PY, SY, A0 to A7, B0 to B7.
constexpr int kParamCount = 20;

struct PageField {
    int control, index;
};
struct PageDef {
    int templateNumber;
    const char *tab;
    std::array<PageField, 8> fields;
    int count;
};
constexpr std::array<PageDef, 3> kPages{{
    {106, "Parameters P and S", {{{1046, 0}, {1047, 1}, {1049, 2}, {1048, 3}}}, 4},
    {116,
     "Parameters A0 - A7",
     {{{1035, 4}, {1042, 5}, {1046, 6}, {1047, 7}, {1036, 8}, {1043, 9}, {1048, 10}, {1049, 11}}},
     8},
    {117,
     "Parameters B0 - B7",
     {{{1043, 12}, {1044, 13}, {1047, 14}, {1050, 15}, {1051, 16}, {1052, 17}, {1053, 18}, {1054, 19}}},
     8},
}};

constexpr const char *kParamNames[kParamCount] = {"PX", "SX", "PY", "SY", "A0", "A1", "A2", "A3", "A4", "A5",
                                                  "A6", "A7", "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
NumberField Field(const PageField &f) { return {f.control, kParamNames[f.index], NumberRule::kNumber, "%.3lf"}; }

struct RecursiveEdit {
    TransEdit *e;
    double values[kParamCount] = {};
    HDLG page = nullptr;
    const PageDef *def = nullptr; // the page's
};

void ToBlock(const RecursiveParams &p, double *v) {
    v[0] = p.PX, v[1] = p.SX, v[2] = p.PY, v[3] = p.SY;
    for (int k = 0; k < 8; ++k) v[4 + k] = p.A[k], v[12 + k] = p.B[k];
}
RecursiveParams FromBlock(const double *v) {
    RecursiveParams p{};
    p.PX = v[0], p.SX = v[1], p.PY = v[2], p.SY = v[3];
    for (int k = 0; k < 8; ++k) p.A[k] = v[4 + k], p.B[k] = v[12 + k];
    return p;
}

intptr_t PageProc(HDLG page, const DlgMsg &m) {
    auto *r = static_cast<RecursiveEdit *>(GetDlgData(page));
    switch (m.kind) {
    case kWmInitDialog:
        r = static_cast<RecursiveEdit *>(m.param);
        SetDlgData(page, r);
        for (int i = 0; i < r->def->count; ++i) {
            const PageField &f = r->def->fields[i];
            ShowNumber(page, Field(f), r->values[f.index]);
        }
        if (HasControl(page, kCopy)) SetDlgItemText(page, kCopy, "Copy");
        InstallPageKeyboardHook(page);
        break;
    case kWmDestroy:
        if (!r) break;
        for (int i = 0; i < r->def->count; ++i) {
            const PageField &f = r->def->fields[i];
            r->values[f.index] = ReadNumber(page, Field(f), r->values[f.index]);
        }
        RemovePageKeyboardHook(page);
        if (r->page == page) r->page = nullptr;
        break;
    case kWmCommand:
        if (r && m.control == kCopy && m.code == kBnClicked) CopyTransDocumentation(page, r->e->t);
        break;
    default: break;
    }
    return 0;
}

void DestroyPages(RecursiveEdit &r) {
    if (r.page) DestroyPage(r.page);
    r.page = nullptr;
}

// The page of a tab, 5 pixels from the tab control's left and 25 from its
// top (in dialog units of the dialog font).
void ShowPage(HDLG dlg, RecursiveEdit &r, int tab) {
    DestroyPages(r);
    if (tab < 0 || tab >= static_cast<int>(kPages.size())) return;
    r.def = &kPages[tab];
    const DlgRect at = ControlRect(dlg, kTabs);
    r.page = CreateDialogPage(dlg, kTabs, r.def->templateNumber, at.left + 5 * 4 / kDlgBaseUnitX,
                              at.top + 25 * 8 / kDlgBaseUnitY, PageProc, &r);
}

// The shown page's fields; a page is left (for another tab or Save) only when
// every field holds a number, so no value is lost as 0.
bool CheckPage(const RecursiveEdit &r) {
    if (!r.page || !r.def) return true;
    for (int i = 0; i < r.def->count; ++i) {
        const NumberField field = Field(r.def->fields[i]);
        if (!CheckNumbers(r.page, {&field, 1})) return false;
    }
    return true;
}

int PageIndex(const RecursiveEdit &r) { return r.def ? static_cast<int>(r.def - kPages.data()) : -1; }

void InitRecursive(HDLG dlg, RecursiveEdit &r) {
    const TransEdit &e = *r.e;
    SetTransCommonTexts(dlg);
    SetTransTexts(dlg, {{0, "Recursive transformation"}});
    OpenTransCommon(dlg, e);
    RecursiveParams p{};
    if (GetRecursiveParams(e.t, &p, 0)) ToBlock(p, r.values);
    for (const PageDef &d : kPages) TabInsertItem(dlg, kTabs, TabGetCount(dlg, kTabs), sZelPoGetText(d.tab));
    TabSetCurSel(dlg, kTabs, 0);
    ShowPage(dlg, r, 0);
    EnableTransSave(dlg, e.f);
}

bool SaveRecursive(HDLG dlg, RecursiveEdit &r) {
    const TransEdit &e = *r.e;
    TransCommonValues v;
    if (!CheckTransCommon(dlg, e, &v)) return false;
    if (!CheckPage(r)) return false;
    DestroyPages(r);
    CommitTransCommon(e, v);
    const RecursiveParams p = FromBlock(r.values);
    SetRecursiveParams(e.t, &p, 0);
    e.t->Kind = kKindPlane;
    return true;
}

intptr_t RecursiveProc(HDLG dlg, const DlgMsg &m) {
    auto *r = TransEditData<RecursiveEdit>(dlg, m);
    if (!r) return 0;
    if (m.kind == kWmInitDialog) {
        InitRecursive(dlg, *r);
    } else if (m.kind == kWmNotify && m.notify && m.notify->control == kTabs && m.notify->code == kTcnSelChange) {
        if (CheckPage(*r))
            ShowPage(dlg, *r, TabGetCurSel(dlg, kTabs));
        else
            TabSetCurSel(dlg, kTabs, PageIndex(*r));
    } else if (IsTransFieldChange(m, r->e->f)) {
        EnableTransSave(dlg, r->e->f);
    } else if (m.kind == kWmCommand && m.control == kIdCancel && m.code == kBnClicked) {
        DestroyPages(*r);
        EndDialog(dlg, 0);
    } else {
        TransEditButton(dlg, m, "IDD_TRANS_RECURSIVE_EDIT", [&] { return SaveRecursive(dlg, *r); });
    }
    return 0;
}

} // namespace

intptr_t RunRecursiveEdit(HDLG owner, TransEdit &e) {
    RecursiveEdit r{&e};
    return DialogBoxParam(owner, 115, RecursiveProc, &r);
}
