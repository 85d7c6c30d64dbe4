#include "dialogs/trans_edit.h"

#include "dialogs/framework.h"
#include "dialogs/trans_edit_common.h"
#include "transform/kinds.h"
#include "transform/trans.h"

namespace {

intptr_t Recursive(HDLG owner, TransEdit &e, int) { return RunRecursiveEdit(owner, e); }
intptr_t Helmert(HDLG owner, TransEdit &e, int) { return RunHelmertEdit(owner, e, false); }
intptr_t Affine(HDLG owner, TransEdit &e, int) { return RunHelmertEdit(owner, e, true); }
intptr_t Seven(HDLG owner, TransEdit &e, int) { return RunSevenEdit(owner, e); }
intptr_t Skt(HDLG owner, TransEdit &e, int code) { return RunSktEdit(owner, e, code); }
intptr_t Gtrans(HDLG owner, TransEdit &e, int) { return RunGtransEdit(owner, e); }
intptr_t Proj(HDLG owner, TransEdit &e, int) { return RunProjEdit(owner, e); }

// The kinds that have an edit dialog, with the lists (trans.ini sections)
// that open it.
struct KindDialog {
    int code;
    int lists;
    intptr_t (*run)(HDLG owner, TransEdit &e, int code);
};
constexpr KindDialog kKindDialogs[] = {
    {kUxRecursive, kInHorizontal, Recursive}, {kUxHelmert, kInHorizontal, Helmert},
    {kUxAffine, kInHorizontal, Affine},       {kUxSeven, kInHorizontal, Seven},
    {kKindSkt, kInHorizontal, Skt},           {kKindSktHeight, kInBoth, Skt},
    {kKindSktGeoid, kInBoth, Skt},            {kKindGtrans, kInHorizontal, Gtrans},
    {kKindProj, kInHorizontal, Proj},         {kKindProjHeight, kInHeight, Proj},
};

const KindDialog *KindDialogOf(int code, bool height) {
    for (const KindDialog &d : kKindDialogs)
        if (d.code == code) return d.lists & (height ? kInHeight : kInHorizontal) ? &d : nullptr;
    return nullptr;
}

} // namespace

bool TransHasEditDlg(int typeCode, bool height) { return KindDialogOf(typeCode, height) != nullptr; }

intptr_t RunTransEditDlg(HDLG owner, ZEL_TRANS *t, bool height) {
    if (!t) return 0;
    const int type = TransType(t);
    const KindDialog *dialog = KindDialogOf(type, height);
    if (!dialog) return 0;
    TransEdit e;
    e.t = t;
    e.height = height;
    e.isNew = IsNewEntry(t->Id);
    return dialog->run(owner, e, type);
}
