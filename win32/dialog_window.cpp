/*
 * Shows a KV9_DIALOG as a Win32 dialog window and keeps the two in step. WriteTemplate turns its
 * controls into an in-memory template, RunNativeDialog runs that modally, and DialogProc and
 * ListProc pass user input to the dialog through Window::Act. State comes back the other way:
 * changed control numbers gather in dirty_, with 0 for the whole dialog, and Flush redraws them
 * from the dialog's own data. The refreshing counter breaks the circle, as Act drops input that a
 * redraw caused. Views leads from a dialog or page to its View when a change is reported through
 * NativeDialogChanged.
 */
#include "dialog_window.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "text.h"

namespace {

// Posted to a dialog window when the library changed something in it.
constexpr UINT kRefresh = WM_APP + 1;
// The controls' templates give combo boxes the height of their closed field;
// the dialog manager takes a drop-down list's height as the opened list's.
constexpr short kComboDropHeight = 120;
// Column widths the dialogs give assume a dialog base unit of 6 pixels across.
constexpr double kTemplateBaseX = 6.0;

// Asks for the module that contains this function's address, so the answer is right whether the
// code is linked into an executable or a DLL. The reference count is left alone, so the handle
// needs no FreeLibrary.
HINSTANCE Module() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Module), &module);
    return module;
}

// The static local runs the registration on the first call and skips it on later ones. It has to
// come before a template naming a list view or tab class is used, or creating the dialog would
// fail.
void InitControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

// ---------------------------------------------------------------------------
// The in-memory template (DLGTEMPLATEEX and DLGITEMTEMPLATEEX records)
// ---------------------------------------------------------------------------

class TemplateWriter {
public:
    void Word(WORD w) { bytes_.push_back(w); }
    // The format stores a DWORD low word first, so 0x00010002 goes out as 0x0002, 0x0001.
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    // Writes the UTF-16 units and a closing zero. An empty string becomes a single zero word,
    // which the format reads as no text.
    void Text(const std::wstring &s) {
        for (wchar_t c : s)
            Word(static_cast<WORD>(c));
        Word(0);
    }
    // Size counts words, so an odd count means the next byte offset is not a multiple of four: 33
    // words are 66 bytes, and one padding word brings them to 68. Each item record has to start on
    // such a boundary.
    void AlignDword() {
        if (bytes_.size() % 2) Word(0);
    }
    // The number of items lives in the header, written before the items.
    void SetItemCount(size_t at, WORD count) { bytes_[at] = count; }
    size_t Size() const { return bytes_.size(); }
    // The pointer goes into the vector's storage, so it holds until the next write or the end of
    // the writer. Callers keep the writer alive across the call that creates the dialog.
    const DLGTEMPLATE *Data() const { return reinterpret_cast<const DLGTEMPLATE *>(bytes_.data()); }

private:
    std::vector<WORD> bytes_; // WORD-aligned throughout, DWORD where the format asks
};

struct ControlShape {
    const wchar_t *cls;
    DWORD style;
    DWORD exStyle;
};

// Gives the window class and styles for a control. WS_CHILD and WS_VISIBLE are added by
// WriteTemplate, and a class without a case of its own becomes a static text. BS_NOTIFY is what
// makes buttons send BN_SETFOCUS, which Command relies on to report the focus.
ControlShape ShapeOf(int cls, unsigned style) {
    const DWORD tab = (style & KV9_STYLE_TAB_STOP) ? WS_TABSTOP : 0;
    const DWORD sunken = (style & KV9_STYLE_SUNKEN) ? WS_EX_CLIENTEDGE : 0;
    switch (cls) {
    case KV9_CTL_BUTTON:
        return {L"Button", BS_PUSHBUTTON | BS_NOTIFY | tab, 0};
    case KV9_CTL_DEFAULT_BUTTON:
        return {L"Button", BS_DEFPUSHBUTTON | BS_NOTIFY | tab, 0};
    // The dialog keeps check marks and radio groups itself: the buttons
    // never change their own state.
    case KV9_CTL_CHECK_BOX:
        return {L"Button", BS_CHECKBOX | BS_NOTIFY | tab, 0};
    case KV9_CTL_RADIO_BUTTON:
        return {L"Button", BS_RADIOBUTTON | BS_NOTIFY | tab, 0};
    case KV9_CTL_GROUP_BOX:
        return {L"Button", BS_GROUPBOX, 0};
    case KV9_CTL_EDIT: {
        DWORD s = ES_AUTOHSCROLL | tab;
        if (style & KV9_STYLE_READ_ONLY) s |= ES_READONLY;
        if (style & KV9_STYLE_UPPER_CASE) s |= ES_UPPERCASE;
        // Without ES_AUTOHSCROLL a multi-line field wraps its lines at the edge. ES_WANTRETURN
        // lets Enter start a new line instead of pressing the default button.
        if (style & KV9_STYLE_MULTI_LINE)
            s = (s & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
        return {L"Edit", s, WS_EX_CLIENTEDGE};
    }
    case KV9_CTL_COMBO_BOX:
        return {L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | tab, 0};
    case KV9_CTL_LIST_VIEW: {
        DWORD s = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | tab;
        if (style & KV9_STYLE_SINGLE_SEL) s |= LVS_SINGLESEL;
        return {WC_LISTVIEWW, s, WS_EX_CLIENTEDGE};
    }
    case KV9_CTL_TAB:
        return {WC_TABCONTROLW, WS_CLIPSIBLINGS | tab, 0};
    default:
        return {L"Static", SS_LEFT, sunken};
    }
}

// The dialog's template: a popup for a modal dialog, a child control
// parent for a page inside a tab control.
TemplateWriter WriteTemplate(KV9_DIALOG *h, bool page) {
    TemplateWriter t;
    int width = 0, height = 0;
    Kv9DlgSize(h, &width, &height);
    // Neither style has WS_VISIBLE. A page therefore stays hidden until SyncPages has placed it,
    // and the main window until the dialog manager shows it after WM_INITDIALOG. DS_CONTROL lets
    // Tab move between a page's controls and those of its parent.
    const DWORD style = page ? (WS_CHILD | DS_CONTROL | DS_SETFONT | DS_SHELLFONT)
                             : (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_SHELLFONT);
    t.Word(1);      // dlgVer
    t.Word(0xFFFF); // signature: the extended template
    t.Dword(0);     // helpID
    t.Dword(page ? WS_EX_CONTROLPARENT : WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    t.Dword(style);
    // Remembers the word index of the item count, which is filled in once the items are known. The
    // words after it are x and y, then the size in dialog units.
    const size_t countAt = t.Size();
    t.Word(0);
    t.Word(0);
    t.Word(0);
    t.Word(static_cast<WORD>(width));
    t.Word(static_cast<WORD>(height));
    t.Word(0); // no menu
    t.Word(0); // the dialog class
    t.Text(page ? std::wstring() : FromCp1252(Kv9DlgTitle(h)));
    // The templates assume "MS Sans Serif" 8 points; the shell's dialog font
    // is the system's own face of it.
    t.Word(8);
    t.Word(FW_NORMAL);
    // One word covers two byte fields here, both zero.
    t.Word(0); // italic, charset
    t.Text(L"MS Shell Dlg");

    const int n = Kv9DlgControlCount(h);
    // Group boxes and tab controls are made first so that they lie under
    // the controls drawn over them; the rest keep the dialog's (tab) order.
    std::vector<int> ids;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            const int id = Kv9DlgControlNumber(h, i);
            const int cls = Kv9DlgControlClass(h, id);
            const bool behind = cls == KV9_CTL_GROUP_BOX || cls == KV9_CTL_TAB;
            // Pass 0 takes the controls with behind true, pass 1 those with it false. Each control
            // thus lands in ids once, and the order within each group stays as the dialog has it.
            if (behind == (pass == 0)) ids.push_back(id);
        }
    for (int id : ids) {
        const int cls = Kv9DlgControlClass(h, id);
        const ControlShape shape = ShapeOf(cls, Kv9DlgControlStyle(h, id));
        int r[4] = {0, 0, 0, 0};
        Kv9DlgControlRect(h, id, r);
        short cy = static_cast<short>(r[3] - r[1]);
        // A closed field of 14 units is raised to 120 here; a taller one given by the dialog is
        // kept. Without this the opened list would have no room for its rows.
        if (cls == KV9_CTL_COMBO_BOX) cy = std::max(cy, kComboDropHeight);
        t.AlignDword();
        t.Dword(0); // helpID
        t.Dword(shape.exStyle);
        t.Dword(WS_CHILD | WS_VISIBLE | shape.style);
        t.Word(static_cast<WORD>(r[0]));
        t.Word(static_cast<WORD>(r[1]));
        t.Word(static_cast<WORD>(r[2] - r[0]));
        t.Word(static_cast<WORD>(cy));
        t.Dword(static_cast<DWORD>(id));
        t.Text(shape.cls);
        // Edits, combo boxes, lists and tabs get no text from the template. Refresh fills them
        // later, when Init runs.
        const bool titled =
            cls != KV9_CTL_EDIT && cls != KV9_CTL_COMBO_BOX && cls != KV9_CTL_LIST_VIEW && cls != KV9_CTL_TAB;
        t.Text(titled ? FromCp1252(Kv9DlgControlText(h, id)) : std::wstring());
        t.Word(0); // no creation data
    }
    t.SetItemCount(countAt, static_cast<WORD>(ids.size()));
    return t;
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

class Window;

// What a list view was last given. RefreshList compares it with the dialog's present content, so a
// list is rebuilt only when a title, width, alignment or cell differs.
struct ListContent {
    std::vector<std::wstring> titles;
    std::vector<int> widths, aligns;
    std::vector<std::vector<std::wstring>> cells;
    bool operator==(const ListContent &) const = default;
};

// The controls of one dialog or child page in a native window.
struct View {
    // DWLP_USER and the list subclasses hold this object's plain address, so a View must not move
    // while its window uses it. That is why pages sit behind unique_ptr and the main View is a
    // member of a Window that stays put.
    View(Window *w, KV9_DIALOG *h) : window(w), handle(h) {}
    Window *window;
    KV9_DIALOG *handle;
    HWND hwnd = nullptr;
    std::map<int, ListContent> lists;
    // Above zero while the code itself changes controls. The notifications this causes are then
    // ignored by Act, Command and Notify. It is a count, so nested refreshes work.
    int refreshing = 0;

    HWND Item(int id) const { return GetDlgItem(hwnd, id); }
    void Refresh(int control);
    void RefreshList(int id, HWND list);
    void SyncFocus();
};

class Window {
public:
    explicit Window(KV9_DIALOG *handle) : main_(this, handle) {}
    View &Main() { return main_; }
    // Runs an action on the dialog or a page, then redraws what changed and
    // ends the window when the dialog has ended.
    void Act(View &view, int control, const std::function<int()> &action);
    // Only notes the change and posts a message, so the redraw happens later from the message loop
    // and many changes share one redraw.
    void MarkChanged(KV9_DIALOG *dialog, int control);
    void Flush();
    View *ViewOf(KV9_DIALOG *dialog);
    void SyncPages();

private:
    View main_;
    std::map<KV9_DIALOG *, std::unique_ptr<View>> pages_;
    std::vector<HWND> retired_; // pages gone, destroyed when no action runs
    // Control numbers waiting for a redraw, by dialog or page. The number 0 stands for all of its
    // controls, and on the main dialog also for its title and its set of pages.
    std::map<KV9_DIALOG *, std::set<int>> dirty_;
    // Counts the actions under way. Flush can run inside one, for example from a message loop the
    // action starts, and must not destroy retired pages then.
    int acting_ = 0;
    // True while a kRefresh message is on its way, so that further changes do not post another.
    bool posted_ = false;
};

// Dialogs and pages shown now, the windows of the modal dialogs innermost last.
std::map<KV9_DIALOG *, View *> &Views() {
    static std::map<KV9_DIALOG *, View *> views;
    return views;
}
std::vector<Window *> &Modal() {
    static std::vector<Window *> modal;
    return modal;
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

// Null before WM_INITDIALOG has stored the pointer and after SyncPages has cleared it for a page
// that is gone.
View *ViewOfWindow(HWND hwnd) {
    return reinterpret_cast<View *>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

std::wstring WindowText(HWND hwnd) {
    // The buffer has one place more for the terminator. The reported length may exceed the real
    // one, so the text is cut to the number of characters actually copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void SetTextIfChanged(HWND hwnd, const std::wstring &text) {
    if (WindowText(hwnd) != text) SetWindowTextW(hwnd, text.c_str());
}

// GetKeyState gives the key state belonging to the message being handled, not the state at this
// instant. A negative value means the key is down.
int ModifierBits() {
    return ((GetKeyState(VK_CONTROL) < 0) ? KV9_MOD_CTRL : 0) | ((GetKeyState(VK_SHIFT) < 0) ? KV9_MOD_SHIFT : 0);
}

// Keys a list takes itself: moving, Delete, Return (a list dialog opens the
// row), letters and digits (Ctrl+A, Ctrl+C and the dialogs' own letters).
bool IsListKey(WPARAM vk) {
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE:
    case VK_RETURN:
    case VK_SPACE:
    case VK_LEFT:
    case VK_RIGHT:
        return true;
    default:
        // Virtual-key codes of letters and digits equal the upper-case ASCII characters, whether
        // Shift is held or not. Testing for 'a' to 'z' as well would catch other keys: 0x61 is
        // VK_NUMPAD1.
        return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    }
}

// Copies the dialog's state into one control, or into all of them when control is 0. The dialog's
// data always wins, so a check mark, tab or selection the user tried to change goes back if the
// dialog refused it.
void View::Refresh(int control) {
    ++refreshing;
    const int n = Kv9DlgControlCount(handle);
    for (int i = 0; i < n; ++i) {
        const int id = Kv9DlgControlNumber(handle, i);
        if (control && id != control) continue;
        HWND c = Item(id);
        if (!c) continue;
        const unsigned state = Kv9DlgControlState(handle, id);
        const bool visible = state & KV9_STATE_VISIBLE, enabled = state & KV9_STATE_ENABLED;
        if ((IsWindowVisible(c) != FALSE) != visible) ShowWindow(c, visible ? SW_SHOWNA : SW_HIDE);
        if ((IsWindowEnabled(c) != FALSE) != enabled) EnableWindow(c, enabled);
        switch (Kv9DlgControlClass(handle, id)) {
        case KV9_CTL_CHECK_BOX:
        case KV9_CTL_RADIO_BUTTON:
            SendMessageW(c, BM_SETCHECK, (state & KV9_STATE_CHECKED) ? BST_CHECKED : BST_UNCHECKED, 0);
            SetTextIfChanged(c, FromCp1252(Kv9DlgControlText(handle, id)));
            break;
        case KV9_CTL_EDIT: {
            const std::wstring text = FromCp1252(Kv9DlgControlText(handle, id));
            // Text that is already equal is left alone. Setting it again after each keystroke
            // would throw the caret to the end while the user types in the middle.
            if (WindowText(c) != text) {
                SetWindowTextW(c, text.c_str());
                SendMessageW(c, EM_SETSEL, text.size(), text.size()); // typing goes on at the end
            }
            SendMessageW(c, EM_SETREADONLY, (Kv9DlgControlStyle(handle, id) & KV9_STYLE_READ_ONLY) ? TRUE : FALSE, 0);
            break;
        }
        case KV9_CTL_COMBO_BOX:
        case KV9_CTL_TAB: {
            const bool tab = Kv9DlgControlClass(handle, id) == KV9_CTL_TAB;
            std::vector<std::wstring> items;
            const int count = std::max(0, Kv9DlgItemCount(handle, id));
            for (int k = 0; k < count; ++k)
                items.push_back(FromCp1252(Kv9DlgItemText(handle, id, k)));
            std::vector<std::wstring> shown;
            // Reads back the items the control holds and compares them with the dialog's, so that
            // an unchanged list is not emptied and filled again.
            const int had = static_cast<int>(SendMessageW(c, tab ? TCM_GETITEMCOUNT : CB_GETCOUNT, 0, 0));
            for (int k = 0; k < had; ++k) {
                wchar_t buffer[256] = L"";
                if (tab) {
                    TCITEMW item{};
                    item.mask = TCIF_TEXT;
                    item.pszText = buffer;
                    item.cchTextMax = 256;
                    SendMessageW(c, TCM_GETITEMW, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&item));
                    shown.emplace_back(buffer);
                } else {
                    // The length excludes the terminator, hence the extra place in the buffer. An
                    // error comes back as a negative number and counts as length 0.
                    const LRESULT len = SendMessageW(c, CB_GETLBTEXTLEN, static_cast<WPARAM>(k), 0);
                    std::wstring text(static_cast<size_t>(std::max<LRESULT>(len, 0)) + 1, L'\0');
                    SendMessageW(c, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text.data()));
                    text.resize(static_cast<size_t>(std::max<LRESULT>(len, 0)));
                    shown.push_back(text);
                }
            }
            if (shown != items) {
                SendMessageW(c, tab ? TCM_DELETEALLITEMS : CB_RESETCONTENT, 0, 0);
                for (size_t k = 0; k < items.size(); ++k) {
                    if (tab) {
                        TCITEMW item{};
                        item.mask = TCIF_TEXT;
                        item.pszText = items[k].data();
                        SendMessageW(c, TCM_INSERTITEMW, k, reinterpret_cast<LPARAM>(&item));
                    } else {
                        SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[k].c_str()));
                    }
                }
            }
            // Set on every refresh, even if the items stayed the same. An index of -1 clears a
            // combo box's selection. Neither message makes the control send a selection change.
            const int selected = Kv9DlgSelectedItem(handle, id);
            SendMessageW(c, tab ? TCM_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
            break;
        }
        case KV9_CTL_LIST_VIEW:
            RefreshList(id, c);
            break;
        default:
            SetTextIfChanged(c, FromCp1252(Kv9DlgControlText(handle, id)));
            break;
        }
    }
    --refreshing;
}

// The rows as the dialog has them; each column as wide as the dialog says
// in the dialog font, and at least as its widest cell, so Ids show whole.
void View::RefreshList(int id, HWND list) {
    ListContent c;
    const int cols = std::max(0, Kv9DlgListColumnCount(handle, id));
    const int rows = std::max(0, Kv9DlgListRowCount(handle, id));
    for (int j = 0; j < cols; ++j) {
        c.titles.push_back(FromCp1252(Kv9DlgListColumnTitle(handle, id, j)));
        c.widths.push_back(Kv9DlgListColumnWidth(handle, id, j));
        c.aligns.push_back(Kv9DlgListColumnAlign(handle, id, j));
    }
    for (int r = 0; r < rows; ++r) {
        std::vector<std::wstring> row;
        for (int j = 0; j < cols; ++j)
            row.push_back(FromCp1252(Kv9DlgListCell(handle, id, r, j)));
        c.cells.push_back(std::move(row));
    }
    // The first access creates an empty entry, so a list with any column or row counts as changed
    // and gets built.
    ListContent &had = lists[id];
    if (!(c == had)) {
        // Drawing is held back during the rebuild to avoid flicker. It has to be switched on again
        // below, followed by an invalidation, or the list would keep showing its old picture.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        if (c.titles != had.titles || c.widths != had.widths || c.aligns != had.aligns) {
            // Deletes the first column over and over until the control reports that none is left.
            while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
            }
            // Four horizontal dialog units are one base unit, so the mapped value is the base
            // width in pixels. With a base of 9 the scale is 9 / 6 = 1.5 and a column of 60
            // becomes 90 pixels; a base below 6 leaves widths as given.
            RECT unit{4, 0, 0, 0};
            MapDialogRect(hwnd, &unit);
            const double scale = std::max(1.0, unit.left / kTemplateBaseX);
            for (int j = 0; j < cols; ++j) {
                LVCOLUMNW col{};
                col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
                col.fmt = c.aligns[j] == 1 ? LVCFMT_RIGHT : c.aligns[j] == 2 ? LVCFMT_CENTER : LVCFMT_LEFT;
                col.cx = static_cast<int>(std::max(0, c.widths[j]) * scale);
                col.pszText = c.titles[j].data();
                SendMessageW(list, LVM_INSERTCOLUMNW, j, reinterpret_cast<LPARAM>(&col));
            }
        }
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        std::vector<int> widest(static_cast<size_t>(cols), 0);
        for (int r = 0; r < rows; ++r) {
            for (int j = 0; j < cols; ++j) {
                std::wstring &text = c.cells[r][j];
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = r;
                item.iSubItem = j;
                item.pszText = text.data();
                // Column 0 inserts the row and the later columns fill its subitems, so the columns
                // must be handled from left to right.
                SendMessageW(list, j == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
                const int w = static_cast<int>(
                    SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
                widest[j] = std::max(widest[j], w);
            }
        }
        // A column other than the first stops at two thirds of the list.
        RECT client;
        GetClientRect(list, &client);
        for (int j = 0; j < cols; ++j) {
            int need = widest[j] + 14; // the margins a report cell keeps
            // In a list 300 pixels wide, a cell of 200 pixels needs 214 and is held to 200. The
            // limit applies to growth only: a column the dialog made wider keeps its width. The
            // first column has no limit.
            if (j > 0) need = std::min<int>(need, (client.right - client.left) * 2 / 3);
            if (SendMessageW(list, LVM_GETCOLUMNWIDTH, j, 0) < need) SendMessageW(list, LVM_SETCOLUMNWIDTH, j, need);
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        had = std::move(c);
    }
    // Selection and focus are not part of ListContent, so they are applied on every refresh, even
    // when no cell changed. Clearing unselected rows matters as much as setting the selected ones.
    const int focused = Kv9DlgListFocusedRow(handle, id);
    for (int r = 0; r < rows; ++r) {
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state =
            (Kv9DlgListRowSelected(handle, id, r) == 1 ? LVIS_SELECTED : 0u) | (r == focused ? LVIS_FOCUSED : 0u);
        SendMessageW(list, LVM_SETITEMSTATE, r, reinterpret_cast<LPARAM>(&item));
    }
    if (focused >= 0) SendMessageW(list, LVM_ENSUREVISIBLE, focused, FALSE);
}

// The keyboard focus follows the control the dialog gave it.
void View::SyncFocus() {
    const int n = Kv9DlgControlCount(handle);
    for (int i = 0; i < n; ++i) {
        const int id = Kv9DlgControlNumber(handle, i);
        if (!(Kv9DlgControlState(handle, id) & KV9_STATE_FOCUSED)) continue;
        HWND c = Item(id);
        // The focus is left alone if it is already on the control or on a window inside it. The
        // counter keeps the focus notification from going back to the dialog as a user's move.
        if (c && IsWindowEnabled(c) && GetFocus() != c && !IsChild(c, GetFocus())) {
            ++refreshing;
            SetFocus(c);
            --refreshing;
        }
        return;
    }
}

View *Window::ViewOf(KV9_DIALOG *dialog) {
    if (dialog == main_.handle) return &main_;
    auto it = pages_.find(dialog);
    return it == pages_.end() ? nullptr : it->second.get();
}

// The way for user input to reach the dialog. The control is marked for redraw whatever the action
// returned, so a refused change is taken back on screen, and the user hears a beep. Input caused
// by a refresh is dropped at the start.
void Window::Act(View &view, int control, const std::function<int()> &action) {
    if (view.refreshing) return;
    ++acting_;
    const int r = action();
    --acting_;
    dirty_[view.handle].insert(control);
    Flush();
    if (r != KV9_DLG_OK) MessageBeep(MB_OK);
}

// Before the window exists the change is only kept, and the Flush at the end of WM_INITDIALOG
// picks it up. If posting fails, posted_ stays false and the next change tries again. Pages
// coming, going or moving must be reported with control 0 on the main dialog, since Flush calls
// SyncPages only for that.
void Window::MarkChanged(KV9_DIALOG *dialog, int control) {
    dirty_[dialog].insert(control);
    if (posted_ || !main_.hwnd) return;
    posted_ = PostMessageW(main_.hwnd, kRefresh, 0, 0) != FALSE;
}

void Window::Flush() {
    // Cleared first, so that a change reported during this flush can post a new message.
    posted_ = false;
    if (!main_.hwnd) return;
    // Destroys the pages retired by earlier flushes. Those retired by SyncPages further down wait
    // for a later flush, since the message being handled may come from one of their controls.
    if (!acting_) {
        for (HWND page : retired_)
            DestroyWindow(page);
        retired_.clear();
    }
    int result = 0;
    // An ended dialog is not redrawn. EndDialog only sets a flag, and the modal loop closes the
    // window once the current message is done.
    if (Kv9DlgEnded(main_.handle, &result) != 0) {
        EndDialog(main_.hwnd, result);
        return;
    }
    // Takes the whole set out before drawing, so changes marked meanwhile collect in a fresh map
    // and are neither lost nor mixed into the loop below.
    auto dirty = std::move(dirty_);
    dirty_.clear();
    if (dirty.count(main_.handle) && dirty[main_.handle].count(0)) {
        SyncPages();
        SetTextIfChanged(main_.hwnd, FromCp1252(Kv9DlgTitle(main_.handle)));
    }
    for (auto &[dialog, controls] : dirty) {
        View *view = ViewOf(dialog);
        // A dialog that is no longer one of the pages has no View and is skipped.
        if (!view) continue;
        if (controls.count(0)) {
            view->Refresh(0);
            continue;
        }
        for (int control : controls)
            view->Refresh(control);
    }
    // The main dialog goes first and the visible pages after it, so a focused control on a page
    // ends up with the keyboard.
    main_.SyncFocus();
    for (auto &[page, view] : pages_)
        if (IsWindowVisible(view->hwnd)) view->SyncFocus();
}

// Brings the page windows in line with the dialog's pages: makes the new ones, places and shows or
// hides those present, and retires those gone. It needs main_.hwnd, both as their parent and to
// turn dialog units into pixels.
void Window::SyncPages() {
    std::set<KV9_DIALOG *> now;
    const int n = std::max(0, Kv9DlgPageCount(main_.handle));
    for (int i = 0; i < n; ++i) {
        KV9_DIALOG *page = Kv9DlgPage(main_.handle, i);
        if (!page) continue;
        now.insert(page);
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            auto view = std::make_unique<View>(this, page);
            const TemplateWriter t = WriteTemplate(page, true);
            // Registered before the window is made, so that a change reported during creation
            // finds its View. The address stays the same when the unique_ptr moves into pages_.
            Views()[page] = view.get();
            // Creation sends WM_INITDIALOG before it returns, and DialogProc stores the window
            // handle in the View there. The positioning below relies on it.
            CreateDialogIndirectParamW(Module(), t.Data(), main_.hwnd, DialogProc,
                                       reinterpret_cast<LPARAM>(view.get()));
            it = pages_.emplace(page, std::move(view)).first;
        }
        int tab = 0, r[4] = {0, 0, 0, 0};
        const int shown = Kv9DlgPagePlace(page, &tab, r);
        RECT place{r[0], r[1], r[2], r[3]};
        MapDialogRect(main_.hwnd, &place);
        SetWindowPos(it->second->hwnd, HWND_TOP, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, shown == 1 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    }
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        Views().erase(it->first);
        ShowWindow(it->second->hwnd, SW_HIDE);
        // With the pointer cleared, DialogProc finds no View and leaves further messages to the
        // dialog manager.
        SetWindowLongPtrW(it->second->hwnd, DWLP_USER, 0);
        // A page may go while one of its own controls is being handled.
        retired_.push_back(it->second->hwnd);
        it = pages_.erase(it);
    }
}

// Places a built dialog where the library put it; a template dialog over
// its owner, as the dialog manager centres it.
void Place(View &view, HWND owner) {
    int r[4];
    RECT w;
    GetWindowRect(view.hwnd, &w);
    int x, y;
    if (Kv9DlgScreenRect(view.handle, r) == 1) {
        x = r[0];
        y = r[1];
    } else {
        RECT o;
        if (!owner || !GetWindowRect(owner, &o)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &o, 0);
        // Centres on the owner or the work area. An owner from 100 to 900 and a dialog 300 wide
        // give (1000 - 300) / 2 = 350 as the left edge.
        x = (o.left + o.right - (w.right - w.left)) / 2;
        y = (o.top + o.bottom - (w.bottom - w.top)) / 2;
    }
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The left and top edges are limited last and so win. A dialog 2000 wide in a work area from 0
    // to 1920 would get -80 from the inner limit and ends at 0, with its caption still in reach.
    x = std::max<int>(work.left, std::min<int>(x, work.right - (w.right - w.left)));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - (w.bottom - w.top)));
    SetWindowPos(view.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Init(View &view) {
    const int n = Kv9DlgControlCount(view.handle);
    for (int i = 0; i < n; ++i) {
        const int id = Kv9DlgControlNumber(view.handle, i);
        if (Kv9DlgControlClass(view.handle, id) != KV9_CTL_LIST_VIEW) continue;
        HWND list = view.Item(id);
        // The first value is the mask of styles to change, the second their new setting: full-row
        // selection goes on and dragging of column headers goes off.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
                     LVS_EX_FULLROWSELECT);
        SetWindowSubclass(list, ListProc, static_cast<UINT_PTR>(id), reinterpret_cast<DWORD_PTR>(&view));
    }
    view.Refresh(0);
}

// A command from a control, or from the dialog manager for Enter and Escape
// (IDOK, IDCANCEL without a control of that number behind them).
void Command(View &view, int id, int code, HWND from) {
    Window &w = *view.window;
    KV9_DIALOG *h = view.handle;
    const int cls = from ? Kv9DlgControlClass(h, id) : 0;
    // No sending control, or a number the dialog does not know, means the command stands for a
    // key. Enter and Escape go to the dialog as keys, and it decides what they do.
    if (!from || cls <= 0) {
        if (id == IDOK) w.Act(view, 0, [h] { return Kv9DlgKey(h, KV9_KEY_RETURN); });
        if (id == IDCANCEL) w.Act(view, 0, [h] { return Kv9DlgKey(h, KV9_KEY_ESCAPE); });
        return;
    }
    switch (code) {
    case BN_CLICKED:
        // Notification codes are numbered per window class, so 0 alone does not prove that a
        // button was clicked. The control's class settles it.
        if (cls == KV9_CTL_BUTTON || cls == KV9_CTL_DEFAULT_BUTTON || cls == KV9_CTL_CHECK_BOX ||
            cls == KV9_CTL_RADIO_BUTTON)
            w.Act(view, id, [h, id] { return Kv9DlgClick(h, id); });
        break;
    case EN_CHANGE:
        if (cls == KV9_CTL_EDIT && !view.refreshing) {
            const std::string text = ToCp1252(WindowText(from));
            // Text equal to the dialog's own is nothing the user typed. Otherwise the dialog gets
            // the field's whole text, not the single keystroke. The lambda may hold text by
            // reference because Act runs it before returning.
            if (text != Kv9DlgControlText(h, id))
                w.Act(view, id, [h, id, &text] { return Kv9DlgType(h, id, text.c_str()); });
        }
        break;
    case CBN_SELCHANGE: {
        const int item = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
        if (item >= 0) w.Act(view, id, [h, id, item] { return Kv9DlgSelectItem(h, id, item); });
        break;
    }
    case EN_SETFOCUS:
    case CBN_SETFOCUS:
    case BN_SETFOCUS:
        // A focus the dialog already knows of is not reported again, so moves made by SyncFocus do
        // not come back as input.
        if (!view.refreshing && !(Kv9DlgControlState(h, id) & KV9_STATE_FOCUSED))
            w.Act(view, id, [h, id] { return Kv9DlgFocus(h, id); });
        break;
    default:
        break;
    }
}

LRESULT Notify(View &view, const NMHDR *n) {
    Window &w = *view.window;
    KV9_DIALOG *h = view.handle;
    const int id = static_cast<int>(n->idFrom);
    switch (n->code) {
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<const NMLISTVIEW *>(n)->iSubItem;
        w.Act(view, id, [h, id, column] { return Kv9DlgListColumnClick(h, id, column); });
        break;
    }
    case TCN_SELCHANGE: {
        // The tab control has already switched its own tab here. If the dialog refuses, the
        // refresh after the action sets the old one again.
        if (view.refreshing) break;
        const int item = static_cast<int>(SendMessageW(n->hwndFrom, TCM_GETCURSEL, 0, 0));
        w.Act(view, id, [h, id, item] { return Kv9DlgSelectItem(h, id, item); });
        break;
    }
    case NM_SETFOCUS:
        if (!view.refreshing && Kv9DlgControlClass(h, id) > 0 && !(Kv9DlgControlState(h, id) & KV9_STATE_FOCUSED))
            w.Act(view, id, [h, id] { return Kv9DlgFocus(h, id); });
        break;
    default:
        break;
    }
    return 0;
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        View *view = reinterpret_cast<View *>(lp);
        // Stored before Init, because filling the controls already sends notifications to this
        // procedure.
        SetWindowLongPtrW(hwnd, DWLP_USER, lp);
        view->hwnd = hwnd;
        Init(*view);
        // A page stops after Init, as SyncPages places it. The main window makes its pages and
        // finds its position before Flush, which draws changes kept since before the window
        // existed and ends the dialog if it has already ended.
        if (view == &view->window->Main()) {
            view->window->SyncPages();
            Place(*view, GetWindow(hwnd, GW_OWNER));
            view->window->Flush();
        }
        return FALSE; // the focus is the dialog's
    }
    View *view = ViewOfWindow(hwnd);
    if (!view) return FALSE;
    switch (msg) {
    case WM_COMMAND:
        Command(*view, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
        return TRUE;
    case WM_NOTIFY:
        // A dialog procedure returns just whether it handled the message; the real result travels
        // in DWLP_MSGRESULT.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, Notify(*view, reinterpret_cast<const NMHDR *>(lp)));
        return TRUE;
    case WM_CLOSE: {
        KV9_DIALOG *h = view->handle;
        // The close button only asks the dialog. The window goes away when Flush finds that the
        // dialog has ended, so a dialog that refuses stays open.
        view->window->Act(*view, 0, [h] { return Kv9DlgClose(h); });
        return TRUE;
    }
    case kRefresh:
        view->window->Flush();
        return TRUE;
    default:
        return FALSE;
    }
}

// Clicks and keys in a list are the dialog's: they go to it as the user's
// gestures, and the list then shows the selection the dialog made.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref) {
    View &view = *reinterpret_cast<View *>(ref);
    KV9_DIALOG *h = view.handle;
    const int control = static_cast<int>(id);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The default handling that would set the focus is skipped, so it is set here. The dialog
        // therefore learns of the focus before it gets the click.
        SetFocus(hwnd);
        LVHITTESTINFO hit{};
        // The coordinates are signed 16-bit values. Without the casts, a negative one would turn
        // into a large positive one.
        hit.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        const int row = static_cast<int>(SendMessageW(hwnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        const int flags = ((wp & MK_CONTROL) ? KV9_CLICK_CTRL : 0) | ((wp & MK_SHIFT) ? KV9_CLICK_SHIFT : 0) |
                          (msg == WM_LBUTTONDBLCLK ? KV9_CLICK_DOUBLE : 0);
        view.window->Act(view, control,
                         [h, control, row, flags] { return Kv9DlgListClick(h, control, row < 0 ? -1 : row, flags); });
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_CHAR:
        return 0; // no drag, menu or type-ahead of the list's own
    case WM_KEYDOWN:
        // Other keys keep their default handling. Those taken go out as the virtual-key code with
        // the modifier bits added, so Ctrl+A is 'A' combined with KV9_MOD_CTRL.
        if (!IsListKey(wp)) break;
        view.window->Act(view, control, [h, control, key = static_cast<int>(wp) | ModifierBits()] {
            return Kv9DlgListKey(h, control, key);
        });
        return 0;
    case WM_GETDLGCODE: {
        const MSG *m = reinterpret_cast<const MSG *>(lp);
        LRESULT code = DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTARROWS | DLGC_WANTCHARS;
        // Claims Enter, which the dialog manager would otherwise turn into an IDOK command before
        // the list saw it. Tab and Escape are not claimed and keep their usual meaning. The
        // message pointer may be null when only the general abilities are asked for.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_NCDESTROY:
        // A subclass has to be removed before its window is gone. The message still goes on to the
        // default handling below.
        RemoveWindowSubclass(hwnd, ListProc, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace

// Blocks until the dialog has ended. The Window lives on this stack frame, so the entries pointing
// to it must leave Modal and Views before the return. A false result means the system reported -1,
// its failure value; the dialog's own result is not passed on.
bool RunNativeDialog(KV9_DIALOG *dialog, HWND owner) {
    InitControls();
    Window window(dialog);
    Views()[dialog] = &window.Main();
    Modal().push_back(&window);
    const TemplateWriter t = WriteTemplate(dialog, false);
    const INT_PTR r =
        DialogBoxIndirectParamW(Module(), t.Data(), owner, DialogProc, reinterpret_cast<LPARAM>(&window.Main()));
    Modal().pop_back();
    // Removes the main dialog's entry and those of pages still shown, recognised by the Window
    // they belong to. Dialogs of outer windows stay.
    for (auto it = Views().begin(); it != Views().end();)
        it = it->second->window == &window ? Views().erase(it) : std::next(it);
    return r != -1;
}

// A dialog not shown here is ignored. For a page, the message goes to the main window that holds
// it.
void NativeDialogChanged(KV9_DIALOG *dialog, int control) {
    auto it = Views().find(dialog);
    if (it != Views().end()) it->second->window->MarkChanged(dialog, control);
}

// For a page this gives the main dialog's window, not the page's own. Null if the dialog is not
// shown or its window does not exist yet.
HWND NativeWindowOf(KV9_DIALOG *dialog) {
    auto it = Views().find(dialog);
    return it == Views().end() ? nullptr : it->second->window->Main().hwnd;
}

HWND InnermostNativeDialog() {
    return Modal().empty() ? nullptr : Modal().back()->Main().hwnd;
}
