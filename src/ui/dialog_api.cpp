// The platform's exported functions: the host's UI backend, the file
// dialog's extension rules for the backend, and the public dialog interface,
// through which hosts read a dialog and act as its user. Every dialog
// function checks the handle, the thread and the control before it touches
// anything, catches everything, and answers with the header's refusal codes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ui/filedlg.h"
#include "platform/guard.h"
#include "platform/ui.h"
#include "ui/window.h"
#include "ui/window_internal.h"

namespace {

// Returned texts: copies in a small ring per thread.
const char *Keep(const std::string &text) {
    thread_local std::array<std::string, 16> ring;
    thread_local size_t next = 0;
    std::string &slot = ring[next];
    next = (next + 1) % ring.size();
    slot = text;
    return slot.c_str();
}

// The dialog of a handle for reading: null (and the refusal in *err) when the
// handle is bad or the call comes from another thread.
Dialog *ForReading(KV9_DIALOG *h, int *err) {
    Dialog *d = LookupDialog(h);
    if (!d) {
        *err = KV9_DLG_ERR_NO_DIALOG;
        return nullptr;
    }
    if (d->thread != std::this_thread::get_id()) {
        *err = KV9_DLG_ERR_THREAD;
        return nullptr;
    }
    *err = KV9_DLG_OK;
    return d;
}

// The control classes a call works on; empty: any.
using Classes = std::initializer_list<int>;
const Classes kLists = {KV9_CTL_LIST_VIEW};
const Classes kChoices = {KV9_CTL_COMBO_BOX, KV9_CTL_TAB};

bool OfClass(const Control *c, Classes classes) {
    return classes.size() == 0 || std::find(classes.begin(), classes.end(), c->cls) != classes.end();
}

// The control of a reading call: null (and the refusal in *err) when the
// dialog refuses, the control does not exist or is of another class.
Control *ControlForReading(KV9_DIALOG *h, int id, int *err, Dialog **dOut = nullptr, Classes classes = {}) {
    Dialog *d = ForReading(h, err);
    if (!d) return nullptr;
    Control *c = FindControl(d, id);
    if (!c) *err = KV9_DLG_ERR_NO_CONTROL;
    else if (!OfClass(c, classes)) *err = KV9_DLG_ERR_CLASS, c = nullptr;
    if (dOut) *dOut = d;
    return c;
}

// The dialog and control of an action: refused unless the dialog is open,
// innermost, and the control exists, is enabled and visible.
int ForAction(KV9_DIALOG *h, int id, Dialog **d, Control **c, Classes classes = {}) {
    int err = KV9_DLG_OK;
    *d = ForReading(h, &err);
    if (!*d) return err;
    if (DialogEnded(*d)) return KV9_DLG_ERR_ENDED;
    if (!IsInnermost(*d)) return KV9_DLG_ERR_BLOCKED;
    if (!c) return KV9_DLG_OK;
    *c = FindControl(*d, id);
    if (!*c) return KV9_DLG_ERR_NO_CONTROL;
    if (!(*c)->enabled || !(*c)->visible) return KV9_DLG_ERR_DISABLED;
    return OfClass(*c, classes) ? KV9_DLG_OK : KV9_DLG_ERR_CLASS;
}

template <typename F> int Guarded(F &&f) { return GuardKeepError<int>(KV9_DLG_ERR_FAILED, f); }
template <typename F> const char *GuardedText(F &&f) { return GuardKeepError<const char *>(nullptr, f); }

// Capitals as an upper-case edit makes them, for Windows-1252 text.
char UpperCase1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
    switch (c) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return static_cast<char>(c);
    }
}

// The focus moves to a control; the control that had it reports the loss.
void MoveFocus(Dialog *d, int id) {
    int old = FocusItem(d);
    if (old == id) return;
    SetFocusItem(d, id);
    Control *prev = FindControl(d, old);
    if (!prev) return;
    if (prev->cls == KV9_CTL_EDIT) SendCommand(d, old, kEnKillFocus);
    if (prev->cls == KV9_CTL_COMBO_BOX) SendCommand(d, old, kCbnKillFocus);
}

unsigned RowState(Control *c, ListRow *r) {
    return (r->selected ? kLvisSelected : 0u) | (c->focusRow == r ? kLvisFocused : 0u);
}

// Applies new selection and focus to a list and sends one item-changed
// notification per row whose state changed, deselections first.
void ChangeRows(Dialog *d, Control *c, const std::vector<std::pair<ListRow *, bool>> &selection, ListRow *focus) {
    std::vector<std::pair<ListRow *, unsigned>> before;
    for (ListRow *r : ShownRows(c)) before.push_back({r, RowState(c, r)});
    for (auto &[row, sel] : selection) row->selected = sel;
    c->focusRow = focus;
    NotifyChanged(d, c->id);
    std::vector<std::pair<ListRow *, unsigned>> changes;
    for (auto &[row, old] : before)
        if (RowState(c, row) != old) changes.push_back({row, old});
    std::stable_sort(changes.begin(), changes.end(),
                     [&](const auto &a, const auto &b) { return !a.first->selected && b.first->selected; });
    const int id = c->id;
    for (auto &[row, old] : changes) {
        Control *now = FindControl(d, id); // the dialog may change the list meanwhile
        if (!now) return;
        int index = ShownIndex(now, row);
        if (index < 0) continue;
        DlgNotify n;
        n.control = id;
        n.code = kLvnItemChanged;
        n.row = index;
        n.changed = kLvifState;
        n.oldState = old;
        n.newState = RowState(now, row);
        SendNotify(d, n);
    }
}

void SendListNotify(Dialog *d, int id, int code, int row) {
    DlgNotify n;
    n.control = id;
    n.code = code;
    n.row = row;
    SendNotify(d, n);
}

// Selects only the row at index (the click and the arrow keys); it becomes
// the anchor of later Shift ranges.
void SelectOnly(Dialog *d, Control *c, int index) {
    std::vector<ListRow *> rows = ShownRows(c);
    std::vector<std::pair<ListRow *, bool>> sel;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) sel.push_back({rows[static_cast<size_t>(i)], i == index});
    if (index >= 0) c->anchorRow = rows[static_cast<size_t>(index)];
    ChangeRows(d, c, sel, index >= 0 ? rows[static_cast<size_t>(index)] : c->focusRow);
}

// Shift with a click or a moving key in a list that takes several rows: the
// rows from the anchor to index are selected and index gets the focus; the
// others keep their selection only with Ctrl held as well.
void SelectRange(Dialog *d, Control *c, int index, bool keepOthers) {
    std::vector<ListRow *> rows = ShownRows(c);
    int anchor = c->anchorRow ? ShownIndex(c, c->anchorRow) : -1;
    if (anchor < 0) anchor = c->focusRow ? ShownIndex(c, c->focusRow) : index;
    if (anchor < 0) anchor = index;
    const int lo = std::min(anchor, index), hi = std::max(anchor, index);
    std::vector<std::pair<ListRow *, bool>> sel;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        ListRow *r = rows[static_cast<size_t>(i)];
        sel.push_back({r, (i >= lo && i <= hi) || (keepOthers && r->selected)});
    }
    if (!c->anchorRow || ShownIndex(c, c->anchorRow) < 0) c->anchorRow = rows[static_cast<size_t>(anchor)];
    ChangeRows(d, c, sel, rows[static_cast<size_t>(index)]);
}

// Rows a Page Up or Page Down passes over: those the list shows at once, at
// about 8 dialog units a row below a header of 10 (the templates' font),
// less the one kept in view.
int PageRows(const Control *c) { return std::max(1, (c->rect.bottom - c->rect.top - 10) / 8 - 1); }

// The row a moving key goes to from the focused row at (-1: none), or -1
// for a key that does not move.
int MoveTarget(int key, int at, int count) {
    const int last = count - 1;
    switch (key) {
    case KV9_KEY_UP: return std::max(at - 1, 0);
    case KV9_KEY_DOWN: return std::min(at + 1, last);
    case KV9_KEY_HOME: return 0;
    case KV9_KEY_END: return last;
    default: return -1;
    }
}

// Return offered to a focused list with a selected row: the dialog says
// (non-zero) when it took the key, as a list dialog does by opening the row.
bool ReturnToList(Dialog *d) {
    Control *c = FindControl(d, FocusItem(d));
    if (!c || c->cls != KV9_CTL_LIST_VIEW || !c->enabled || !c->visible) return false;
    std::vector<ListRow *> rows = ShownRows(c);
    if (std::none_of(rows.begin(), rows.end(), [](const ListRow *r) { return r->selected; })) return false;
    DlgNotify n;
    n.control = c->id;
    n.code = kNmReturn;
    n.row = c->focusRow ? ShownIndex(c, c->focusRow) : -1;
    return SendNotify(d, n) != 0;
}

// Ctrl+Tab (Shift: backwards) chooses the neighbouring tab of the dialog's
// first tab control that can be used, wrapping at the ends; false when the
// dialog has none.
bool SwitchTab(Dialog *d, bool backwards) {
    for (auto &c : d->controls) {
        if (c->cls != KV9_CTL_TAB || !c->enabled || !c->visible || c->items.empty()) continue;
        const int n = static_cast<int>(c->items.size());
        const int item = ((c->curSel < 0 ? 0 : c->curSel) + (backwards ? n - 1 : 1)) % n;
        if (item == c->curSel) return true;
        ComboSetCurSel(d, c->id, item);
        DlgNotify note;
        note.control = c->id;
        note.code = kTcnSelChange;
        SendNotify(d, note);
        return true;
    }
    return false;
}

// The page that is offered a key before the dialog, if any.
Dialog *KeyPage(Dialog *d) {
    Dialog *page = CurrentPage();
    return page && page->parent == d ? page : nullptr;
}

// What a dialog does with Return and Escape; false when the key is not for it.
bool DialogKey(Dialog *d, int key, bool isPage) {
    if (key == KV9_KEY_RETURN) {
        Control *def = nullptr;
        for (auto &c : d->controls)
            if (c->cls == KV9_CTL_DEFAULT_BUTTON) def = c.get();
        if (!def) def = FindControl(d, kIdOk);
        if (!def) return !isPage ? (SendCommand(d, kIdOk, kBnClicked), true) : false;
        if (def->enabled && def->visible) SendCommand(d, def->id, kBnClicked);
        return true;
    }
    if (key == KV9_KEY_ESCAPE) {
        if (isPage && !FindControl(d, kIdCancel)) return false;
        SendCommand(d, kIdCancel, kBnClicked);
        return true;
    }
    return false;
}

} // namespace

extern "C" {

KV9_API int Kv9DlgTemplate(KV9_DIALOG *h) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        return d ? d->number : err;
    });
}

KV9_API const char *Kv9DlgTitle(KV9_DIALOG *h) {
    return GuardedText([&]() -> const char * {
        int err;
        Dialog *d = ForReading(h, &err);
        return d ? Keep(d->title) : nullptr;
    });
}

KV9_API int Kv9DlgSize(KV9_DIALOG *h, int *width, int *height) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        if (!d) return err;
        DlgSize(d, width, height);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgEnded(KV9_DIALOG *h, int *result) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        if (!d) return err;
        Dialog *top = TopLevel(d);
        if (!top->ended) return 0;
        if (result) *result = static_cast<int>(top->result);
        return 1;
    });
}

KV9_API int Kv9DlgScreenRect(KV9_DIALOG *h, int rect[4]) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        if (!d) return err;
        DlgRect r;
        if (!DlgScreenRect(d, &r)) return 0;
        if (rect) {
            rect[0] = r.left;
            rect[1] = r.top;
            rect[2] = r.right;
            rect[3] = r.bottom;
        }
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgControlCount(KV9_DIALOG *h) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        return d ? static_cast<int>(d->controls.size()) : err;
    });
}

KV9_API int Kv9DlgControlNumber(KV9_DIALOG *h, int index) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        if (!d) return 0;
        if (index < 0 || index >= static_cast<int>(d->controls.size())) return 0;
        return d->controls[static_cast<size_t>(index)]->id;
    });
}

KV9_API int Kv9DlgControlClass(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err);
        return c ? c->cls : err;
    });
}

KV9_API int Kv9DlgControlRect(KV9_DIALOG *h, int id, int rect[4]) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err);
        if (!c) return err;
        if (rect) {
            rect[0] = c->rect.left;
            rect[1] = c->rect.top;
            rect[2] = c->rect.right;
            rect[3] = c->rect.bottom;
        }
        return KV9_DLG_OK;
    });
}

KV9_API const char *Kv9DlgControlText(KV9_DIALOG *h, int id) {
    return GuardedText([&]() -> const char * {
        int err;
        Dialog *d = nullptr;
        Control *c = ControlForReading(h, id, &err, &d);
        return c ? Keep(GetDlgItemText(d, id)) : nullptr;
    });
}

KV9_API unsigned Kv9DlgControlStyle(KV9_DIALOG *h, int id) {
    return GuardKeepError(0u, [&] {
        int err;
        Control *c = ControlForReading(h, id, &err);
        return c ? c->style : 0u;
    });
}

KV9_API unsigned Kv9DlgControlState(KV9_DIALOG *h, int id) {
    return GuardKeepError(0u, [&] {
        int err;
        Dialog *d = nullptr;
        Control *c = ControlForReading(h, id, &err, &d);
        if (!c) return 0u;
        return (c->enabled ? KV9_STATE_ENABLED : 0u) | (c->visible ? KV9_STATE_VISIBLE : 0u) |
               (c->checked ? KV9_STATE_CHECKED : 0u) | (d->focus == id ? KV9_STATE_FOCUSED : 0u);
    });
}

KV9_API int Kv9DlgItemCount(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err, nullptr, kChoices);
        if (!c) return err;
        return static_cast<int>(c->items.size());
    });
}

KV9_API const char *Kv9DlgItemText(KV9_DIALOG *h, int id, int item) {
    return GuardedText([&]() -> const char * {
        int err;
        Control *c = ControlForReading(h, id, &err);
        if (!c || item < 0 || item >= static_cast<int>(c->items.size())) return nullptr;
        return Keep(c->items[static_cast<size_t>(item)].text);
    });
}

KV9_API int Kv9DlgSelectedItem(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err, nullptr, kChoices);
        if (!c) return err;
        return c->curSel;
    });
}

KV9_API int Kv9DlgListColumnCount(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err, nullptr, kLists);
        if (!c) return err;
        return static_cast<int>(c->columns.size());
    });
}

namespace {
const ListColumn *ColumnOf(KV9_DIALOG *h, int id, int column, int *err) {
    Control *c = ControlForReading(h, id, err, nullptr, kLists);
    if (!c) return nullptr;
    if (column < 0 || column >= static_cast<int>(c->columns.size())) {
        *err = KV9_DLG_ERR_RANGE;
        return nullptr;
    }
    return &c->columns[static_cast<size_t>(column)];
}
} // namespace

KV9_API const char *Kv9DlgListColumnTitle(KV9_DIALOG *h, int id, int column) {
    return GuardedText([&]() -> const char * {
        int err;
        const ListColumn *col = ColumnOf(h, id, column, &err);
        return col ? Keep(col->title) : nullptr;
    });
}

KV9_API int Kv9DlgListColumnWidth(KV9_DIALOG *h, int id, int column) {
    return Guarded([&] {
        int err;
        const ListColumn *col = ColumnOf(h, id, column, &err);
        return col ? col->width : err;
    });
}

KV9_API int Kv9DlgListColumnAlign(KV9_DIALOG *h, int id, int column) {
    return Guarded([&] {
        int err;
        const ListColumn *col = ColumnOf(h, id, column, &err);
        return col ? col->align : err;
    });
}

KV9_API int Kv9DlgListRowCount(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err, nullptr, kLists);
        if (!c) return err;
        return static_cast<int>(ShownRows(c).size());
    });
}

KV9_API const char *Kv9DlgListCell(KV9_DIALOG *h, int id, int row, int column) {
    return GuardedText([&]() -> const char * {
        int err;
        Dialog *d = nullptr;
        Control *c = ControlForReading(h, id, &err, &d, kLists);
        if (!c) return nullptr;
        std::vector<ListRow *> rows = ShownRows(c);
        if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
            column >= static_cast<int>(c->columns.size()))
            return nullptr;
        ListRow *r = rows[static_cast<size_t>(row)];
        std::string text = static_cast<size_t>(column) < r->cells.size() ? r->cells[static_cast<size_t>(column)] : "";
        if (c->style & KV9_STYLE_OWNER_DATA) {
            // An owner-data list asks its dialog for the text to show.
            DlgNotify n;
            n.control = id;
            n.code = kLvnGetDispInfo;
            n.row = row;
            n.column = column;
            n.text = &text;
            SendNotify(d, n);
        }
        return Keep(text);
    });
}

KV9_API int Kv9DlgListRowSelected(KV9_DIALOG *h, int id, int row) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err, nullptr, kLists);
        if (!c) return err;
        std::vector<ListRow *> rows = ShownRows(c);
        if (row < 0 || row >= static_cast<int>(rows.size())) return KV9_DLG_ERR_RANGE;
        return rows[static_cast<size_t>(row)]->selected ? 1 : 0;
    });
}

KV9_API int Kv9DlgListFocusedRow(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        int err;
        Control *c = ControlForReading(h, id, &err, nullptr, kLists);
        if (!c) return err;
        return c->focusRow ? ShownIndex(c, c->focusRow) : -1;
    });
}

KV9_API int Kv9DlgPageCount(KV9_DIALOG *h) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        return d ? static_cast<int>(d->pages.size()) : err;
    });
}

KV9_API KV9_DIALOG *Kv9DlgPage(KV9_DIALOG *h, int index) {
    return GuardKeepError<KV9_DIALOG *>(nullptr, [&]() -> KV9_DIALOG * {
        int err;
        Dialog *d = ForReading(h, &err);
        if (!d || index < 0 || index >= static_cast<int>(d->pages.size())) return nullptr;
        return DialogHandle(d->pages[static_cast<size_t>(index)].get());
    });
}

KV9_API int Kv9DlgPagePlace(KV9_DIALOG *h, int *tabControl, int rect[4]) {
    return Guarded([&] {
        int err;
        Dialog *d = ForReading(h, &err);
        if (!d) return err;
        if (!d->parent) return KV9_DLG_ERR_CLASS;
        if (tabControl) *tabControl = d->tabControl;
        if (rect) {
            rect[0] = d->pageX;
            rect[1] = d->pageY;
            rect[2] = d->pageX + d->width;
            rect[3] = d->pageY + d->height;
        }
        return 1;
    });
}

KV9_API int Kv9DlgType(KV9_DIALOG *h, int id, const char *text) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c, {KV9_CTL_EDIT});
        if (r != KV9_DLG_OK) return r;
        if (c->style & KV9_STYLE_READ_ONLY) return KV9_DLG_ERR_READ_ONLY;
        std::string typed = text ? text : "";
        if (c->style & KV9_STYLE_UPPER_CASE)
            for (char &ch : typed) ch = UpperCase1252(static_cast<unsigned char>(ch));
        if (c->limit > 0 && typed.size() > static_cast<size_t>(c->limit)) typed.resize(static_cast<size_t>(c->limit));
        MoveFocus(d, id);
        if (DialogEnded(d)) return KV9_DLG_OK;
        c = FindControl(d, id);
        if (!c) return KV9_DLG_OK;
        c->text = typed;
        NotifyChanged(d, id);
        SendCommand(d, id, kEnChange);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgClick(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c);
        if (r != KV9_DLG_OK) return r;
        switch (c->cls) {
        case KV9_CTL_BUTTON:
        case KV9_CTL_DEFAULT_BUTTON: break;
        case KV9_CTL_CHECK_BOX: CheckDlgButton(d, id, !c->checked); break;
        case KV9_CTL_RADIO_BUTTON: {
            // The run of radio buttons around this one is its group.
            auto &v = d->controls;
            size_t at = 0;
            while (v[at].get() != c) ++at;
            size_t first = at, last = at;
            while (first > 0 && v[first - 1]->cls == KV9_CTL_RADIO_BUTTON) --first;
            while (last + 1 < v.size() && v[last + 1]->cls == KV9_CTL_RADIO_BUTTON) ++last;
            for (size_t i = first; i <= last; ++i) CheckDlgButton(d, v[i]->id, i == at);
            break;
        }
        default: return KV9_DLG_ERR_CLASS;
        }
        MoveFocus(d, id);
        if (!DialogEnded(d)) SendCommand(d, id, kBnClicked);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgSelectItem(KV9_DIALOG *h, int id, int item) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c, kChoices);
        if (r != KV9_DLG_OK) return r;
        if (item < 0 || item >= static_cast<int>(c->items.size())) return KV9_DLG_ERR_RANGE;
        if (c->cls == KV9_CTL_TAB) {
            if (c->curSel == item) return KV9_DLG_OK;
            ComboSetCurSel(d, id, item);
            DlgNotify n;
            n.control = id;
            n.code = kTcnSelChange;
            SendNotify(d, n);
            return KV9_DLG_OK;
        }
        MoveFocus(d, id);
        if (DialogEnded(d)) return KV9_DLG_OK;
        ComboSetCurSel(d, id, item);
        SendCommand(d, id, kCbnSelChange);
        if (!DialogEnded(d)) SendCommand(d, id, kCbnCloseUp);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgFocus(KV9_DIALOG *h, int id) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c);
        if (r != KV9_DLG_OK) return r;
        MoveFocus(d, id);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgListClick(KV9_DIALOG *h, int id, int row, int flags) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c, kLists);
        if (r != KV9_DLG_OK) return r;
        std::vector<ListRow *> rows = ShownRows(c);
        if (row < -1 || row >= static_cast<int>(rows.size())) return KV9_DLG_ERR_RANGE;
        MoveFocus(d, id);
        if (DialogEnded(d) || !(c = FindControl(d, id))) return KV9_DLG_OK;
        rows = ShownRows(c);
        if (row >= static_cast<int>(rows.size())) return KV9_DLG_OK;
        bool single = (c->style & KV9_STYLE_SINGLE_SEL) != 0;
        const bool ctrl = (flags & (KV9_CLICK_CTRL | KV9_MOD_CTRL)) != 0;
        const bool shift = (flags & (KV9_CLICK_SHIFT | KV9_MOD_SHIFT)) != 0;
        if (shift && !single && row >= 0) {
            SelectRange(d, c, row, ctrl);
        } else {
            std::vector<std::pair<ListRow *, bool>> sel;
            ListRow *focus = c->focusRow;
            for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
                ListRow *x = rows[static_cast<size_t>(i)];
                bool s;
                if (row < 0) s = false; // the empty area clears the selection
                else if (i == row) s = ctrl ? !x->selected : true;
                else s = ctrl && !single ? x->selected : false;
                sel.push_back({x, s});
            }
            if (row >= 0) focus = c->anchorRow = rows[static_cast<size_t>(row)];
            ChangeRows(d, c, sel, focus);
        }
        if (DialogEnded(d)) return KV9_DLG_OK;
        SendListNotify(d, id, kNmClick, row);
        if ((flags & KV9_CLICK_DOUBLE) && !DialogEnded(d)) SendListNotify(d, id, kNmDblClk, row);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgListKey(KV9_DIALOG *h, int id, int key) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c, kLists);
        if (r != KV9_DLG_OK) return r;
        const int mods = key & KV9_MOD_MASK;
        key &= ~KV9_MOD_MASK;
        MoveFocus(d, id);
        if (DialogEnded(d)) return KV9_DLG_OK;
        DlgNotify n;
        n.control = id;
        n.code = kLvnKeyDown;
        n.key = key;
        n.modifiers = mods;
        SendNotify(d, n);
        if (DialogEnded(d) || !(c = FindControl(d, id))) return KV9_DLG_OK;
        if (key == KV9_KEY_RETURN) {
            if (ReturnToList(d) || DialogEnded(d)) return KV9_DLG_OK;
            if (!d->parent) DialogKey(d, key, false);
            else if (!DialogKey(d, key, true)) DialogKey(TopLevel(d), key, false);
            return KV9_DLG_OK;
        }
        std::vector<ListRow *> rows = ShownRows(c);
        if (rows.empty()) return KV9_DLG_OK;
        const int at = c->focusRow ? ShownIndex(c, c->focusRow) : -1;
        const int count = static_cast<int>(rows.size());
        int to = MoveTarget(key, at, count);
        if (key == KV9_KEY_PAGE_UP) to = std::max(at - PageRows(c), 0);
        if (key == KV9_KEY_PAGE_DOWN) to = std::min(std::max(at, 0) + PageRows(c), count - 1);
        if (to < 0) return KV9_DLG_OK;
        if ((mods & KV9_MOD_SHIFT) && !(c->style & KV9_STYLE_SINGLE_SEL))
            SelectRange(d, c, to, (mods & KV9_MOD_CTRL) != 0);
        else
            SelectOnly(d, c, to);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgListColumnClick(KV9_DIALOG *h, int id, int column) {
    return Guarded([&] {
        Dialog *d;
        Control *c;
        int r = ForAction(h, id, &d, &c, kLists);
        if (r != KV9_DLG_OK) return r;
        if (column < 0 || column >= static_cast<int>(c->columns.size())) return KV9_DLG_ERR_RANGE;
        DlgNotify n;
        n.control = id;
        n.code = kLvnColumnClick;
        n.column = column;
        SendNotify(d, n);
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgKey(KV9_DIALOG *h, int key) {
    return Guarded([&] {
        Dialog *d;
        int r = ForAction(h, 0, &d, nullptr);
        if (r != KV9_DLG_OK) return r;
        const int mods = key & KV9_MOD_MASK;
        key &= ~KV9_MOD_MASK;
        if (key == KV9_KEY_TAB && (mods & KV9_MOD_CTRL)) {
            SwitchTab(TopLevel(d), (mods & KV9_MOD_SHIFT) != 0);
            return KV9_DLG_OK;
        }
        const bool ret = key == KV9_KEY_RETURN;
        if (!d->parent) {
            if (Dialog *page = KeyPage(d); page && ((ret && ReturnToList(page)) || DialogKey(page, key, true)))
                return KV9_DLG_OK;
            if (ret && ReturnToList(d)) return KV9_DLG_OK;
            DialogKey(d, key, false);
        } else if (!(ret && ReturnToList(d)) && !DialogKey(d, key, true)) {
            DialogKey(TopLevel(d), key, false);
        }
        return KV9_DLG_OK;
    });
}

KV9_API int Kv9DlgClose(KV9_DIALOG *h) {
    return Guarded([&] {
        Dialog *d;
        int r = ForAction(h, 0, &d, nullptr);
        if (r != KV9_DLG_OK) return r;
        SendCommand(TopLevel(d), kIdCancel, kBnClicked);
        return KV9_DLG_OK;
    });
}

} // extern "C"

// ---------------------------------------------------------------------------
// The host's UI backend and the file dialog's rules

// The box belongs to the innermost open dialog: every library box is shown
// while that dialog processes the user's action, and is modal to it.
extern "C" KV9_API KV9_DIALOG *Kv9DlgMessageBoxOwner(void) {
    return Guard(static_cast<KV9_DIALOG *>(nullptr), [] {
        HDLG owner = InHostMessageBox() ? ActiveDialog() : nullptr;
        return owner ? DialogHandle(owner) : static_cast<KV9_DIALOG *>(nullptr);
    });
}

extern "C" KV9_API void Kv9SetUiBackend(const KV9_UI_BACKEND *backend) {
    GuardVoid([&] { SetHostUi(backend); });
}

// A failure accepts the name: the rule only adds a check.
extern "C" KV9_API int Kv9FileDlgFileOk(const KV9_FILE_DIALOG *request, int typeIndex, const char *name) {
    return GuardKeepError(1, [&] { return FileDlgNameAccepted(request, typeIndex, name) ? 1 : 0; });
}

extern "C" KV9_API int Kv9FileDlgTypeChange(const KV9_FILE_DIALOG *request, int typeIndex, const char *name,
                                            char *out, size_t size) {
    return GuardKeepError(0, [&] {
        const std::string result = FileDlgNameForType(request, typeIndex, name);
        if (out && size > 0) std::snprintf(out, size, "%s", result.c_str());
        return result != (name ? name : "") ? 1 : 0;
    });
}
