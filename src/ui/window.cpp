/*
 * Keeps dialogs and their controls in memory and runs them against whatever backend Ui() returns.
 * A modal dialog is registered, pushed on the calling thread's stack, initialised through its
 * procedure, handed to the backend and torn down by a scope guard before its result reaches the
 * caller. Setters change the records and then report through NotifyChanged, which stays silent
 * until the top-level dialog is on screen. Messages are direct calls to the dialog procedure, so
 * they finish before the sender continues. Pages belong to their parent dialog and share its ended
 * state and result.
 */
#include "ui/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/ui.h"
#include "ui/window_internal.h"

namespace {

// Guards gRegistry and gNextSerial; the dialogs themselves are not covered by it.
std::mutex gRegistryMutex;
std::map<uintptr_t, Dialog *> gRegistry;
// Starts at 1 because the serial, cast to a pointer, is the public handle, and 0 would read as a
// null handle.
uintptr_t gNextSerial = 1;

// Each thread has its own stack, so ActiveDialog and IsInnermost answer for the calling thread.
thread_local std::vector<Dialog *> tModal; // open modal dialogs, innermost last

int LowerAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Orders by lower-cased bytes, and on a common beginning puts the shorter string first: "Ab"
// against "abc" agrees on two characters, then gives -1 because 2 < 3.
int CompareNoCase(const std::string &a, const std::string &b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The casts keep bytes above 127 positive, so they sort after ASCII whether or not char is
        // signed.
        int x = LowerAscii(static_cast<unsigned char>(a[i])), y = LowerAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Must run before the first message is sent, so that the handle already resolves while the
// procedure handles init.
void Register(Dialog *d) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    d->serial = gNextSerial++;
    d->thread = std::this_thread::get_id();
    gRegistry[d->serial] = d;
}

// Finds the entry by the serial stored in the dialog, so it has to run while the dialog still
// exists.
void Unregister(Dialog *d) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    gRegistry.erase(d->serial);
}

void DestroyAllPages(Dialog *d) {
    while (!d->pages.empty()) DestroyPage(d->pages.back().get());
}

} // namespace

// ---------------------------------------------------------------------------
// Internal helpers shared with the C interface
// ---------------------------------------------------------------------------

Control *FindControl(HDLG dlg, int id) {
    if (!dlg) return nullptr;
    for (auto &c : dlg->controls)
        if (c->id == id) return c.get();
    return nullptr;
}

// Climbs from a page, possibly nested, to the dialog that has no parent; null gives null.
Dialog *TopLevel(Dialog *d) {
    while (d && d->parent) d = d->parent;
    return d;
}

// Tells the backend to reread a control, or the dialog as a whole when id is 0. The test looks at
// the top-level dialog, since pages never have shown set themselves, but the handle passed on is
// that of the dialog that changed. Building and tearing down therefore cause no backend calls.
void NotifyChanged(HDLG dlg, int id) {
    Dialog *top = TopLevel(dlg);
    if (!top || !top->shown || top->destroyed) return;
    Ui().ControlChanged(DialogHandle(dlg), id);
}

// The single gate to a dialog procedure. Once destroyed is set nothing gets through, which is why
// the destroy message has to be sent before that flag is raised.
intptr_t SendMsg(HDLG dlg, const DlgMsg &msg) {
    if (!dlg || !dlg->proc || dlg->destroyed) return 0;
    return dlg->proc(dlg, msg);
}

void SendCommand(HDLG dlg, int id, int code) {
    DlgMsg m;
    m.kind = kWmCommand;
    m.control = id;
    m.code = code;
    SendMsg(dlg, m);
}

// The procedure receives a pointer to the caller's own n, so it can answer through the text
// pointer as well as by its result.
intptr_t SendNotify(HDLG dlg, DlgNotify &n) {
    DlgMsg m;
    m.kind = kWmNotify;
    m.control = n.control;
    m.notify = &n;
    return SendMsg(dlg, m);
}

// The handle is a number in pointer form and is never dereferenced. A stale one simply finds no
// entry, because serials count upwards instead of being reused.
Dialog *LookupDialog(KV9_DIALOG *handle) {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    auto it = gRegistry.find(reinterpret_cast<uintptr_t>(handle));
    return it == gRegistry.end() ? nullptr : it->second;
}

HDLG DialogOfHost(KV9_DIALOG *handle) { return handle ? LookupDialog(handle) : nullptr; }

// A page counts as the dialog it sits in, so both give the same answer.
bool IsInnermost(Dialog *d) {
    Dialog *top = TopLevel(d);
    return !tModal.empty() && tModal.back() == top;
}

std::vector<ListRow *> ShownRows(Control *c) {
    std::vector<ListRow *> out;
    if (!c) return out;
    for (auto &r : c->rows)
        if (r->shown) out.push_back(r.get());
    return out;
}

// Counts shown rows only, giving the same positions as ShownRows. With rows A shown, B not shown
// and C shown, C has index 1, and B gives -1.
int ShownIndex(Control *c, const ListRow *row) {
    int i = 0;
    for (auto &r : c->rows) {
        if (!r->shown) continue;
        if (r.get() == row) return i;
        ++i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Creating and running dialogs
// ---------------------------------------------------------------------------

void DialogDeleter::operator()(Dialog *d) const { delete d; }

DialogPtr NewDialog(const DlgTemplate &t) {
    DialogPtr d(new Dialog);
    d->number = t.number;
    d->title = t.caption ? t.caption : "";
    d->width = t.width;
    d->height = t.height;
    // AddControl's result is ignored here: when a template repeats a number, the first control
    // keeps it and later ones are dropped.
    for (const ControlTemplate &c : t.controls) AddControl(d.get(), c);
    return d;
}

bool AddControl(HDLG dlg, const ControlTemplate &def) {
    if (!dlg || FindControl(dlg, def.id)) return false;
    auto c = std::make_unique<Control>();
    c->id = def.id;
    c->cls = def.cls;
    c->text = def.text ? def.text : "";
    c->rect = def.rect;
    c->style = def.style;
    c->enabled = !def.disabled;
    dlg->controls.push_back(std::move(c));
    NotifyChanged(dlg, def.id);
    return true;
}

// Blocks until the dialog is over. The DialogPtr parameter outlives the local guard, so the
// destroy message still reaches a living dialog, and the result is read before the guard runs.
intptr_t RunModal(HDLG owner, DialogPtr dlg, DlgProc proc, void *param) {
    // Leaving before Register means the procedure gets neither init nor destroy; the dialog is
    // just freed.
    if (!dlg || !Ui().ShowsDialogs()) return kDialogNotShown;
    Dialog *d = dlg.get();
    d->proc = proc;
    d->owner = owner;
    Register(d);
    // Pushed before init, so a procedure that asks for the active dialog during init finds this
    // one.
    tModal.push_back(d);
    // Whatever happens below (a procedure or a backend that throws), the
    // dialog is destroyed and forgotten before the caller sees the result.
    struct Cleanup {
        Dialog *d;
        ~Cleanup() {
            // Runs in a destructor, where an escaping exception would end the process, so a
            // throwing procedure is swallowed and the dialog still counts as destroyed.
            try {
                // Pages go first, so their procedures can still use the parent before it receives
                // its own destroy message.
                DestroyAllPages(d);
                if (!d->destroyed) {
                    DlgMsg m;
                    m.kind = kWmDestroy;
                    SendMsg(d, m);
                    d->destroyed = true;
                }
            } catch (...) {
                d->destroyed = true;
            }
            auto it = std::find(tModal.begin(), tModal.end(), d);
            if (it != tModal.end()) tModal.erase(it);
            Unregister(d);
        }
    } cleanup{d};
    DlgMsg init;
    init.kind = kWmInitDialog;
    init.param = param;
    SendMsg(d, init);
    // A procedure may call EndDialog during init; the backend is then never started and that
    // result is returned.
    if (!d->ended) {
        d->shown = true;
        try {
            Ui().RunDialog(DialogHandle(d));
        } catch (...) {
            // A backend that fails ends the dialog as Escape does, below.
        }
        // The backend is done with the dialog: what the ending and the
        // destruction change is no longer its to draw.
        d->shown = false;
        if (!d->ended) SendCommand(d, kIdCancel, kBnClicked); // as Escape
        if (!d->ended) EndDialog(d, 0); // a dialog that ignores Escape still ends
    }
    return d->result;
}

// Ownership moves to the parent; the returned pointer only refers to the page. The page is linked
// and registered before init, so its procedure can already reach the parent and use its own
// handle.
HDLG CreatePage(HDLG parent, int tabControl, DialogPtr page, int x, int y, DlgProc proc,
                void *param) {
    if (!parent || !page) return nullptr;
    Dialog *p = page.get();
    p->proc = proc;
    p->parent = parent;
    p->tabControl = tabControl;
    p->pageX = x;
    p->pageY = y;
    Register(p);
    parent->pages.push_back(std::move(page));
    DlgMsg init;
    init.kind = kWmInitDialog;
    init.param = param;
    SendMsg(p, init);
    NotifyChanged(parent, 0);
    return p;
}

// Does nothing for a dialog without a parent; those are torn down by RunModal.
void DestroyPage(HDLG page) {
    if (!page || !page->parent) return;
    // Kept aside because erasing the page below frees it, and the parent is still needed
    // afterwards.
    Dialog *parent = page->parent;
    // The current page is a plain pointer, so it is cleared here before it can outlive the page.
    if (CurrentPage() == page) SetCurrentPage(nullptr);
    // Nested pages are destroyed first, from the last one back, as for a modal dialog.
    DestroyAllPages(page);
    if (!page->destroyed) {
        DlgMsg m;
        m.kind = kWmDestroy;
        SendMsg(page, m);
        page->destroyed = true;
    }
    Unregister(page);
    auto &v = parent->pages;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto &p) { return p.get() == page; });
    // This erase frees the page, so page must not be used after it.
    if (it != v.end()) v.erase(it);
    NotifyChanged(parent, 0);
}

// ---------------------------------------------------------------------------
// The dialog itself
// ---------------------------------------------------------------------------

void EndDialog(HDLG dlg, intptr_t result) {
    Dialog *top = TopLevel(dlg);
    if (!top || top->ended) return;
    top->ended = true;
    top->result = result;
    NotifyChanged(top, 0);
}

bool DialogEnded(HDLG dlg) {
    Dialog *top = TopLevel(dlg);
    return !top || top->ended;
}

void SetDlgTitle(HDLG dlg, const std::string &title) {
    if (!dlg) return;
    dlg->title = title;
    NotifyChanged(dlg, 0);
}

std::string GetDlgTitle(HDLG dlg) { return dlg ? dlg->title : std::string(); }
int DlgTemplateNumber(HDLG dlg) { return dlg ? dlg->number : 0; }
void SetDlgData(HDLG dlg, void *data) {
    if (dlg) dlg->data = data;
}
void *GetDlgData(HDLG dlg) { return dlg ? dlg->data : nullptr; }
HDLG DlgParent(HDLG dlg) { return dlg ? dlg->parent : nullptr; }
HDLG DlgOwner(HDLG dlg) { return dlg ? dlg->owner : nullptr; }
HDLG ActiveDialog() { return tModal.empty() ? nullptr : tModal.back(); }

void SetDlgSize(HDLG dlg, int width, int height) {
    if (!dlg) return;
    dlg->width = width;
    dlg->height = height;
    NotifyChanged(dlg, 0);
}

// Either pointer may be null when the caller needs just one of the sizes.
void DlgSize(HDLG dlg, int *width, int *height) {
    if (width) *width = dlg ? dlg->width : 0;
    if (height) *height = dlg ? dlg->height : 0;
}

void SetDlgScreenRect(HDLG dlg, const DlgRect &r) {
    if (!dlg) return;
    dlg->screen = r;
    // Tells a placed window from one whose rectangle is still at its zero defaults; DlgScreenRect
    // fails until this is set.
    dlg->placed = true;
    NotifyChanged(dlg, 0);
}

bool DlgScreenRect(HDLG dlg, DlgRect *r) {
    if (!dlg || !dlg->placed) return false;
    if (r) *r = dlg->screen;
    return true;
}

namespace {
// One value shared by all threads, unlike the modal stack, and it does not own the page.
HDLG gCurrentPage = nullptr;
}
void SetCurrentPage(HDLG page) { gCurrentPage = page; }
HDLG CurrentPage() { return gCurrentPage; }

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

bool HasControl(HDLG dlg, int id) { return FindControl(dlg, id) != nullptr; }

int ControlClass(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c ? c->cls : 0;
}

std::vector<int> ControlNumbers(HDLG dlg) {
    std::vector<int> out;
    if (dlg)
        for (auto &c : dlg->controls) out.push_back(c->id);
    return out;
}

DlgRect ControlRect(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c ? c->rect : DlgRect{};
}

unsigned ControlStyle(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c ? c->style : 0;
}

// For a combo box the first equal item wins, ignoring ASCII case; without a match the selection
// becomes -1 and the text then reads back as empty.
void SetDlgItemText(HDLG dlg, int id, const std::string &text) {
    Control *c = FindControl(dlg, id);
    if (!c) return;
    if (c->cls == KV9_CTL_COMBO_BOX) {
        // A drop-down list shows only its items: the text selects the equal one.
        c->curSel = ComboFindStringExact(dlg, id, -1, text);
    } else {
        c->text = text;
    }
    NotifyChanged(dlg, id);
}

std::string GetDlgItemText(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    if (!c) return std::string();
    // Combo boxes and tabs have no text of their own here: it is derived from the selected item,
    // and is empty without a selection.
    if (c->cls == KV9_CTL_COMBO_BOX || c->cls == KV9_CTL_TAB) {
        if (c->curSel < 0 || c->curSel >= static_cast<int>(c->items.size())) return std::string();
        return c->items[static_cast<size_t>(c->curSel)].text;
    }
    return c->text;
}

// Cuts the text to leave room for the terminator: "North" into a buffer of size 4 gives "Nor" and
// returns 3. A null buffer or a size below 1 writes nothing.
int GetDlgItemText(HDLG dlg, int id, char *buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string t = GetDlgItemText(dlg, id);
    size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, t.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void EnableDlgItem(HDLG dlg, int id, bool enable) {
    Control *c = FindControl(dlg, id);
    // An unchanged state returns early, sparing the backend a pointless redraw; the visible and
    // checked setters do the same.
    if (!c || c->enabled == enable) return;
    c->enabled = enable;
    NotifyChanged(dlg, id);
}

bool IsDlgItemEnabled(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c && c->enabled;
}

void ShowDlgItem(HDLG dlg, int id, bool show) {
    Control *c = FindControl(dlg, id);
    if (!c || c->visible == show) return;
    c->visible = show;
    NotifyChanged(dlg, id);
}

bool IsDlgItemVisible(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c && c->visible;
}

void CheckDlgButton(HDLG dlg, int id, bool check) {
    Control *c = FindControl(dlg, id);
    if (!c || c->checked == check) return;
    c->checked = check;
    NotifyChanged(dlg, id);
}

bool IsDlgButtonChecked(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c && c->checked;
}

// Only stores the limit, with negative values becoming 0; text already present is not shortened.
void SetEditLimit(HDLG dlg, int id, int limit) {
    Control *c = FindControl(dlg, id);
    if (c) c->limit = limit > 0 ? limit : 0;
}

void SetControlStyle(HDLG dlg, int id, unsigned style, bool on) {
    Control *c = FindControl(dlg, id);
    if (!c) return;
    // Affects just the given bits: with style 0x5, switching 0x4 off leaves 0x1.
    c->style = on ? (c->style | style) : (c->style & ~style);
    NotifyChanged(dlg, id);
}

void SetEditReadOnly(HDLG dlg, int id, bool readOnly) { SetControlStyle(dlg, id, KV9_STYLE_READ_ONLY, readOnly); }

void SetFocusItem(HDLG dlg, int id) {
    if (!dlg || dlg->focus == id) return;
    // Both controls are reported, since the old one loses its focus mark and the new one gains it.
    int old = dlg->focus;
    dlg->focus = id;
    NotifyChanged(dlg, old);
    NotifyChanged(dlg, id);
}

int FocusItem(HDLG dlg) { return dlg ? dlg->focus : 0; }

// ---------------------------------------------------------------------------
// Combo boxes and tab items
// ---------------------------------------------------------------------------

int ComboInsertString(HDLG dlg, int id, int index, const std::string &text) {
    Control *c = FindControl(dlg, id);
    if (!c) return -1;
    int n = static_cast<int>(c->items.size());
    // Any index out of range appends, not just -1.
    if (index < 0 || index > n) index = n;
    c->items.insert(c->items.begin() + index, Control::Item{text, 0});
    // Keeps the same item selected when it shifts: with item 1 selected, inserting at 0 or 1 makes
    // the selection 2, while inserting at 2 leaves it. A selection of -1 stays -1.
    if (c->curSel >= index) ++c->curSel;
    NotifyChanged(dlg, id);
    return index;
}

int ComboAddString(HDLG dlg, int id, const std::string &text) {
    Control *c = FindControl(dlg, id);
    if (!c) return -1;
    int index = static_cast<int>(c->items.size());
    if (c->style & KV9_STYLE_SORTED) {
        // Walks past items that sort before or equal to the text, so equal ones keep their order
        // of arrival: "Beta" into alpha, beta, gamma goes to index 2. This relies on the items
        // being in order already, which ComboInsertString does not enforce.
        index = 0;
        while (index < static_cast<int>(c->items.size()) &&
               CompareNoCase(c->items[static_cast<size_t>(index)].text, text) <= 0)
            ++index;
    }
    return ComboInsertString(dlg, id, index, text);
}

void ComboResetContent(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    if (!c) return;
    c->items.clear();
    c->curSel = -1;
    NotifyChanged(dlg, id);
}

int ComboGetCount(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c ? static_cast<int>(c->items.size()) : 0;
}

int ComboGetCurSel(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c ? c->curSel : -1;
}

void ComboSetCurSel(HDLG dlg, int id, int index) {
    Control *c = FindControl(dlg, id);
    if (!c) return;
    // An index out of range clears the selection instead of keeping the old one.
    if (index < -1 || index >= static_cast<int>(c->items.size())) index = -1;
    c->curSel = index;
    NotifyChanged(dlg, id);
}

std::string ComboGetItemText(HDLG dlg, int id, int index) {
    Control *c = FindControl(dlg, id);
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return std::string();
    return c->items[static_cast<size_t>(index)].text;
}

void ComboSetItemData(HDLG dlg, int id, int index, intptr_t data) {
    Control *c = FindControl(dlg, id);
    if (c && index >= 0 && index < static_cast<int>(c->items.size())) c->items[static_cast<size_t>(index)].data = data;
}

intptr_t ComboGetItemData(HDLG dlg, int id, int index) {
    Control *c = FindControl(dlg, id);
    // Stored data may itself be -1, so this result alone does not prove that the item is missing.
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return -1;
    return c->items[static_cast<size_t>(index)].data;
}

namespace {
// Shared by the exact and the prefix search.
int FindItem(HDLG dlg, int id, int start, const std::string &text, bool prefix) {
    Control *c = FindControl(dlg, id);
    if (!c || c->items.empty()) return -1;
    int n = static_cast<int>(c->items.size());
    if (start < -1 || start >= n) start = -1;
    // Starts after start and wraps, so the start item is tried last: with 3 items and start 1 the
    // order is 2, 0, 1. With start -1 it is 0, 1, 2.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const std::string &item = c->items[static_cast<size_t>(i)].text;
        // The size test keeps an item shorter than the prefix from matching; an empty prefix
        // matches the first item tried.
        if (prefix ? (item.size() >= text.size() && CompareNoCase(item.substr(0, text.size()), text) == 0)
                   : CompareNoCase(item, text) == 0)
            return i;
    }
    return -1;
}
} // namespace

int ComboFindStringExact(HDLG dlg, int id, int start, const std::string &text) {
    return FindItem(dlg, id, start, text, false);
}

int ComboFindString(HDLG dlg, int id, int start, const std::string &prefix) {
    return FindItem(dlg, id, start, prefix, true);
}

// Tabs share the combo box's item storage and selection, so the insertion itself is the same.
int TabInsertItem(HDLG dlg, int id, int index, const std::string &text) {
    Control *c = FindControl(dlg, id);
    if (!c) return -1;
    // Read before inserting, because afterwards the list is no longer empty.
    bool first = c->items.empty();
    int at = ComboInsertString(dlg, id, index, text);
    if (first && at >= 0) c->curSel = 0; // a tab control always shows one tab
    return at;
}

int TabGetCurSel(HDLG dlg, int id) { return ComboGetCurSel(dlg, id); }
void TabSetCurSel(HDLG dlg, int id, int index) { ComboSetCurSel(dlg, id, index); }
int TabGetCount(HDLG dlg, int id) { return ComboGetCount(dlg, id); }

// ---------------------------------------------------------------------------
// List views
// ---------------------------------------------------------------------------

std::vector<ListColumn> *ListColumns(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c && c->cls == KV9_CTL_LIST_VIEW ? &c->columns : nullptr;
}

std::vector<std::unique_ptr<ListRow>> *ListRows(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c && c->cls == KV9_CTL_LIST_VIEW ? &c->rows : nullptr;
}

ListRow *ListFocus(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    return c ? c->focusRow : nullptr;
}

// Stores the pointer without checking that the row belongs to the list and without reporting a
// change; ListChanged does both jobs later.
void SetListFocus(HDLG dlg, int id, ListRow *row) {
    Control *c = FindControl(dlg, id);
    if (c) c->focusRow = row;
}

void ListChanged(HDLG dlg, int id) {
    Control *c = FindControl(dlg, id);
    if (!c) return;
    // A focus or a range anchor on a row that is gone is none.
    auto gone = [&](const ListRow *row) {
        // Compares addresses only. The row may already have been freed, so it must not be
        // dereferenced.
        return row && std::none_of(c->rows.begin(), c->rows.end(), [&](const auto &r) { return r.get() == row; });
    };
    if (gone(c->focusRow)) c->focusRow = nullptr;
    if (gone(c->anchorRow)) c->anchorRow = nullptr;
    NotifyChanged(dlg, id);
}

// The inverse of LookupDialog: the serial in pointer form, usable only as a key.
KV9_DIALOG *DialogHandle(HDLG dlg) { return dlg ? reinterpret_cast<KV9_DIALOG *>(dlg->serial) : nullptr; }
