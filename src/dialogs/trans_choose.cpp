#include "dialogs/trans_choose.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "dialogs/framework.h"
#include "dialogs/templates.h"
#include "dialogs/trans_list.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/zelstr.h"
#include "transform/plane.h"
#include "transform/trans.h"

namespace {

constexpr int kFromLabel = 1019;
constexpr int kToLabel = 1020;
constexpr int kListLabel = 1027;
constexpr int kFrom = 1036;
constexpr int kTo = 1037;
constexpr int kList = 1034;

struct ChooseState {
    ZEL_TRANS *t;
    bool height;
    bool fromSelectable;
    bool toSelectable;
    ZelLv *lv = nullptr;
};

bool Same(const char *a, const char *b) {
    return strcasecmp(a, b) == 0;
}

// A list item's system: the text up to the first ": ".
std::string SystemOf(const std::string &item) {
    return item.substr(0, item.find(": "));
}

// Every system of the catalogue; current is selected, and put at the top
// when the catalogue does not have it.
void FillAllSystems(HDLG dlg, int combo, const char *current, bool height) {
    char id[64], name[256];
    int selected = -1;
    for (int more = EnumerateFirst(height, id, sizeof id, name, sizeof name); more;
         more = EnumerateNext(height, id, sizeof id, name, sizeof name)) {
        const int index = ComboAddString(dlg, combo, FormatC("%s: %s", id, name));
        if (selected < 0 && Same(id, current)) selected = index;
    }
    if (selected < 0 && *current) selected = ComboInsertString(dlg, combo, 0, current);
    ComboSetCurSel(dlg, combo, selected);
}

// The systems the section connects to a fixed system: to systems of entries
// from it and from systems of reversible entries to it (fixedIsFrom false:
// the other way round). Each once, and only when the catalogue knows it;
// current is selected, and added when no entry named it.
void FillReachableSystems(HDLG dlg, int combo, const char *fixed, bool fixedIsFrom, const char *current, bool height) {
    // The item of a system the catalogue knows (added when no item begins
    // with its text yet), or -1.
    auto place = [&](const char *system, bool &added) {
        added = false;
        char name[256];
        if (!FindSystemName(system, name, sizeof name, height)) return -1;
        const std::string item = FormatC("%s: %s", system, name);
        const int present = ComboFindString(dlg, combo, -1, item);
        if (present >= 0) return present;
        added = true;
        return ComboAddString(dlg, combo, item);
    };
    int selected = -1;
    bool added = false;
    ForEachTransEntry(height, [&](ZEL_TRANS &e) {
        const char *near = fixedIsFrom ? e.FromCoSys : e.ToCoSys;
        const char *far = fixedIsFrom ? e.ToCoSys : e.FromCoSys;
        const char *system = nullptr;
        if (Same(near, fixed))
            system = far;
        else if (UxGetReversible(e.Plane) && Same(far, fixed))
            system = near;
        if (!system) return;
        const int index = place(system, added);
        if (added && selected < 0 && Same(system, current)) selected = index;
    });
    if (selected < 0 && *current) selected = place(current, added);
    ComboSetCurSel(dlg, combo, selected);
}

void EvaluateOk(HDLG dlg, ChooseState &st) {
    EnableDlgItem(dlg, kIdOk, iZelLvSelectedGetCount(st.lv) == 1);
}

void AddChoice(ZelLv *lv, const ZEL_TRANS &e, const char *direction, int value) {
    ZelLvRow row = pZelLvItemAdd(lv, e.Id);
    vZelLvItemSet(lv, row, 1, TransTypeName(TransType(&e)));
    vZelLvItemSet(lv, row, 2, e.Description);
    vZelLvItemSet(lv, row, 3, direction);
    std::memcpy(pZelLvItemGetExDataPointer(lv, row), &value, sizeof value);
}

// The transformations between the two systems the lists show, in both
// directions. The record's Id stays selected when it is among them; else the
// pair's default transformation (in its own direction), else the only one,
// is selected, so OK takes what the user would most likely pick. An empty
// list says why it is empty.
void FillChoices(HDLG dlg, ChooseState &st) {
    ZEL_TRANS *t = st.t;
    vZelLvDeleteAll(st.lv);
    CopyField(t->FromCoSys, SystemOf(GetDlgItemText(dlg, kFrom)).c_str());
    CopyField(t->ToCoSys, SystemOf(GetDlgItemText(dlg, kTo)).c_str());
    std::string defaultId;
    ForEachTransEntry(st.height, [&](ZEL_TRANS &e) {
        const bool reversible = UxGetReversible(e.Plane) != 0;
        if (Same(e.FromCoSys, t->FromCoSys) && Same(e.ToCoSys, t->ToCoSys)) {
            AddChoice(st.lv, e, reversible ? "Standard" : "", 0);
            if (e.Default && defaultId.empty()) defaultId = e.Id;
        }
        if (reversible && Same(e.FromCoSys, t->ToCoSys) && Same(e.ToCoSys, t->FromCoSys))
            AddChoice(st.lv, e, "Revers", 1);
    });
    vZelLvRefresh(st.lv);
    ZelLvRow last = nullptr, deflt = nullptr, only = nullptr;
    int rows = 0;
    for (ZelLvRow row = pZelLvGetFirst(st.lv); row; row = pZelLvGetNext(st.lv, row)) {
        const std::string id = sZelLvItemGet(st.lv, row, 0);
        if (Same(id.c_str(), t->Id)) last = row;
        if (!deflt && !defaultId.empty() && Same(id.c_str(), defaultId.c_str())) deflt = row;
        only = row;
        ++rows;
    }
    ZelLvRow chosen = last ? last : deflt ? deflt : rows == 1 ? only : nullptr;
    vZelLvItemSelect(st.lv, nullptr);
    if (chosen) vZelLvItemSelect(st.lv, chosen);
    SetDlgTextT(dlg, kListLabel, rows ? "Transformation" : "No transformation joins these systems.");
    EvaluateOk(dlg, st);
}

// OK and double click: the focused row is the choice.
void Take(HDLG dlg, ChooseState &st) {
    ZelLvRow row = pZelLvItemGetCurrent(st.lv);
    if (!row) return;
    SetTransId(st.t, sZelLvItemGet(st.lv, row, 0));
    int direction = 0;
    std::memcpy(&direction, pZelLvItemGetExDataPointer(st.lv, row), sizeof direction);
    UxSetDirection(st.t->Plane, direction);
    EndDialog(dlg, 1);
}

void Init(HDLG dlg, ChooseState &st) {
    const bool h = st.height;
    SetDlgTextT(dlg, 0, h ? "Choose height transformation" : "Choose transformation");
    SetDlgTextT(dlg, kFromLabel, h ? "From height system" : "From coordinate system");
    SetDlgTextT(dlg, kToLabel, h ? "To height system" : "To coordinate system");
    SetDlgTextT(dlg, kIdOk, "OK");
    SetDlgTextT(dlg, kIdCancel, "Cancel");
    SetDlgTextT(dlg, kIdHelp, "Help");
    // Copies: filling a list does not change the record's systems, but the
    // lists are filled from the values the caller gave.
    const std::string from = st.t->FromCoSys, to = st.t->ToCoSys;
    if (st.fromSelectable) {
        FillAllSystems(dlg, kTo, to.c_str(), h);
    } else {
        EnableDlgItem(dlg, kFrom, false);
        FillReachableSystems(dlg, kTo, from.c_str(), true, to.c_str(), h);
    }
    if (st.toSelectable) {
        FillAllSystems(dlg, kFrom, from.c_str(), h);
    } else {
        EnableDlgItem(dlg, kTo, false);
        FillReachableSystems(dlg, kFrom, to.c_str(), false, from.c_str(), h);
    }
    st.lv = pZelLvOpen(dlg, kList);
    vZelLvColumnAdd(st.lv, sZelPoGetText("ID"), 70, 0, 0);
    vZelLvColumnAdd(st.lv, sZelPoGetText("Type"), 90, 0, 0);
    vZelLvColumnAdd(st.lv, sZelPoGetText("Description"), 200, 0, 0);
    vZelLvColumnAdd(st.lv, sZelPoGetText("Direction"), 100, 0, 0);
    vZelLvSetExDataSize(st.lv, sizeof(int));
    FillChoices(dlg, st);
}

void Notify(HDLG dlg, ChooseState &st, DlgNotify &n) {
    if (n.control != kList) return;
    switch (n.code) {
    case kLvnGetDispInfo:
        vZelLvDispInfoGet(st.lv, &n);
        break;
    case kLvnColumnClick:
        vZelLvColumnSort(st.lv, n.column);
        break;
    case kLvnItemChanged:
        if ((n.changed & kLvifState) && (n.newState & kLvisSelected)) EvaluateOk(dlg, st);
        break;
    case kNmClick:
        EvaluateOk(dlg, st);
        break;
    case kNmDblClk:
        Take(dlg, st);
        break;
    default:
        break;
    }
}

intptr_t ChooseProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<ChooseState *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    if (!st) return 0;
    switch (m.kind) {
    case kWmInitDialog:
        SetDlgData(dlg, st);
        Init(dlg, *st);
        return 1;
    case kWmNotify:
        Notify(dlg, *st, *m.notify);
        return 0;
    case kWmCommand:
        if ((m.control == kFrom || m.control == kTo) && m.code == kCbnSelChange) {
            FillChoices(dlg, *st);
        } else if (m.code == kBnClicked) {
            if (m.control == kIdOk) Take(dlg, *st);
            if (m.control == kIdCancel) EndDialog(dlg, 0);
            if (m.control == kIdHelp) DlgHelp(dlg, "IDD_TRANS_CHOOSE");
        }
        return 0;
    case kWmDestroy:
        vZelLvClose(st->lv);
        st->lv = nullptr;
        return 0;
    default:
        return 0;
    }
}

// Trims blanks and tabs at both ends of a caller's buffer in place; a
// buffer without its terminating zero within size is cut to size - 1.
void TrimBuffer(char *buffer, int size) {
    if (!buffer || size <= 0) return;
    const size_t length = strnlen(buffer, static_cast<size_t>(size));
    if (length == static_cast<size_t>(size)) buffer[size - 1] = '\0';
    sZelStrTrim(buffer);
}

void CopyOut(char *buffer, int size, const char *text) {
    if (buffer && size > 0) CopyBounded(buffer, text, static_cast<size_t>(size));
}

// One side of a choose call: the caller's buffer (null for a read-only
// system given as text) and whether the user may change it.
struct Side {
    char *buffer;
    int size;
    bool selectable;
};

int Choose(HDLG owner, bool height, const std::string &from, Side fromSide, Side toSide, char *trans, int transSize,
           int *direction) {
    TrimBuffer(toSide.buffer, toSide.size);
    TrimBuffer(trans, transSize);
    ZEL_TRANS *t = CreateTrans();
    if (!t) return 0;
    CopyField(t->FromCoSys, from.c_str());
    CopyField(t->ToCoSys, toSide.buffer && toSide.size > 0 ? toSide.buffer : ""); // size 0 holds no text
    CopyField(t->Id, trans && transSize > 0 ? trans : "");
    const intptr_t r = RunTransChooseDlg(owner, t, height, fromSide.selectable, toSide.selectable);
    // The caller gets the record's values whatever the dialog's result.
    CopyOut(trans, transSize, t->Id);
    if (fromSide.selectable) CopyOut(fromSide.buffer, fromSide.size, t->FromCoSys);
    if (toSide.selectable) CopyOut(toSide.buffer, toSide.size, t->ToCoSys);
    if (direction) *direction = UxGetDirection(t->Plane);
    if (t) CloseTrans(t);
    return r == 1 ? 1 : 0;
}

// A from system given read-only: a trimmed copy of at most 50 characters.
std::string FixedFrom(const char *fromId) {
    char copy[51] = "";
    CopyField(copy, fromId ? fromId : "");
    sZelStrTrim(copy);
    return copy;
}

// A from system in the caller's buffer, trimmed there.
std::string BufferFrom(char *from, int fromSize) {
    TrimBuffer(from, fromSize);
    return from && fromSize > 0 ? from : "";
}

} // namespace

intptr_t RunTransChooseDlg(HDLG owner, ZEL_TRANS *t, bool height, bool fromSelectable, bool toSelectable) {
    if (!t) return 0;
    ChooseState st{t, height, fromSelectable, toSelectable};
    return DialogBoxParam(owner, 118, ChooseProc, &st);
}

int ChooseFromFixed(HDLG owner, bool height, const char *fromId, char *to, int toSize, char *trans, int transSize,
                    int *direction) {
    return Choose(owner, height, FixedFrom(fromId), {nullptr, 0, false}, {to, toSize, true}, trans, transSize,
                  direction);
}

int ChooseFromBuffer(HDLG owner, bool height, char *from, int fromSize, bool fromSelectable, char *to, int toSize,
                     bool toSelectable, char *trans, int transSize, int *direction) {
    return Choose(owner, height, BufferFrom(from, fromSize), {from, fromSize, fromSelectable},
                  {to, toSize, toSelectable}, trans, transSize, direction);
}
