// Dialog runtime: the small window system under the library's dialogs.
//
// A dialog is a window holding numbered controls (classes KV9_CTL_... of the
// public header). Dialog code is a procedure receiving messages: init with
// its parameter, command (a control's number and notification), notify
// (list-view and tab notifications with their details) and destroy. A modal
// dialog is handed to the active UI backend, which reads the controls and
// acts as a user through the public Kv9Dlg functions; every action calls the
// procedure at once, on the caller's thread.
//
// Contract the dialog code relies on:
//  - control operations take the dialog and the control number; an unknown
//    number does nothing and reads as empty / 0 / -1;
//  - operations made by the dialog never send it notifications back (setting
//    a text sends no change notification, selecting a combo item no selection
//    change), as a desktop toolkit's controls behave for those calls;
//  - RunModal returns the value given to EndDialog, or kDialogNotShown when
//    the backend shows no dialogs (the dialog is then not even created);
//  - pages are modeless dialogs inside a tab control of their parent; they
//    live until DestroyPage or until the parent ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kv9cosys.h"

struct Dialog;
using HDLG = Dialog *;
struct DialogDeleter {
    void operator()(Dialog *d) const;
};
// A dialog not yet running (made from a template or in code).
using DialogPtr = std::unique_ptr<Dialog, DialogDeleter>;

// Messages.
enum DlgMsgKind {
    kWmInitDialog = 1,
    kWmCommand = 2,
    kWmNotify = 3,
    kWmDestroy = 4,
};

// Notification codes of kWmCommand.
enum CommandCode {
    kBnClicked = 0,
    kEnChange = 0x300,
    kEnKillFocus = 0x200,
    kCbnSelChange = 1,
    kCbnKillFocus = 4,
    kCbnEditChange = 5,
    kCbnCloseUp = 8,
};

// Notification codes of kWmNotify.
enum NotifyCode {
    kNmClick = -2,
    kNmDblClk = -3,
    kNmReturn = -4, // Return in a list with a selected row; non-zero result: handled
    kLvnItemChanged = -101,
    kLvnColumnClick = -108,
    kLvnKeyDown = -155,
    kLvnGetDispInfo = -150,
    kTcnSelChange = -551,
};

// List-view item state bits and the "state changed" flag of item changes.
constexpr unsigned kLvisFocused = 0x1;
constexpr unsigned kLvisSelected = 0x2;
constexpr unsigned kLvifState = 0x8;

// Standard control numbers.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdHelp = 9;

// RunModal's result when no dialog could be shown.
constexpr intptr_t kDialogNotShown = -1;

struct DlgNotify {
    int control = 0;  // the control that sends it
    int code = 0;     // NotifyCode
    int row = -1;     // item changed, click, double click, display info
    int column = -1;  // column click, display info
    int key = 0;      // key down: virtual key
    int modifiers = 0; // key down: KV9_MOD_CTRL, KV9_MOD_SHIFT
    unsigned changed = 0, oldState = 0, newState = 0; // item changed
    std::string *text = nullptr; // display info: the text to show goes here
};

struct DlgMsg {
    int kind = 0;
    int control = 0;       // command: control number
    int code = 0;          // command: CommandCode
    void *param = nullptr; // init: the parameter given to RunModal / CreatePage
    DlgNotify *notify = nullptr;
};

// A dialog procedure: the result of a notify message is the message's answer
// (for key down, display info); other results are ignored.
using DlgProc = intptr_t (*)(HDLG dlg, const DlgMsg &msg);

struct DlgRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One control of a template or made in code.
struct ControlTemplate {
    int id;
    int cls; // KV9_CTL_...
    const char *text;
    DlgRect rect;    // dialog units
    unsigned style;  // KV9_STYLE_...
    bool disabled = false;
};

// A dialog template: number, caption, client size in dialog units, controls.
struct DlgTemplate {
    int number;
    const char *caption;
    int width, height;
    std::vector<ControlTemplate> controls;
};

// List-view rows live in the control; the list-view service addresses them
// by pointer, so a row keeps its address while it exists.
struct ListRow {
    std::vector<std::string> cells;
    std::vector<unsigned char> exData;
    bool selected = false;
    bool shown = false; // added rows appear at the next refresh
};

struct ListColumn {
    std::string title;
    int width = 0;
    int align = 0;
    int sortKind = 0;
};

// Creating dialogs.
DialogPtr NewDialog(const DlgTemplate &t);
// A control added to a dialog under construction (the builder, pages);
// false when the number is already used.
bool AddControl(HDLG dlg, const ControlTemplate &def);
// Runs a modal dialog: init with param, then the backend plays the user.
intptr_t RunModal(HDLG owner, DialogPtr dlg, DlgProc proc, void *param);
// A modeless page inside the tab control tabControl of parent, placed at
// x, y dialog units of the parent; null when it cannot be made.
HDLG CreatePage(HDLG parent, int tabControl, DialogPtr page, int x, int y, DlgProc proc,
                void *param);
// Sends destroy to the page and removes it.
void DestroyPage(HDLG page);
// The page offered keyboard input before its dialog (the keyboard routing of
// dialogs with child pages); null when none.
void SetCurrentPage(HDLG page);
HDLG CurrentPage();

// The dialog itself.
void EndDialog(HDLG dlg, intptr_t result);
bool DialogEnded(HDLG dlg);
void SetDlgTitle(HDLG dlg, const std::string &title);
std::string GetDlgTitle(HDLG dlg);
int DlgTemplateNumber(HDLG dlg);
void SetDlgData(HDLG dlg, void *data);
void *GetDlgData(HDLG dlg);
HDLG DlgParent(HDLG dlg); // the parent of a page, else null
HDLG DlgOwner(HDLG dlg);  // the owner given to RunModal
// The innermost open modal dialog of this thread ("the active window").
HDLG ActiveDialog();
// The open dialog a host names by its public handle; null when the handle
// names none (closed, or never one of ours).
HDLG DialogOfHost(KV9_DIALOG *handle);
// The client size in dialog units, and the placed window in screen pixels
// (set by the builder's fitting).
void SetDlgSize(HDLG dlg, int width, int height);
void DlgSize(HDLG dlg, int *width, int *height);
void SetDlgScreenRect(HDLG dlg, const DlgRect &r);
bool DlgScreenRect(HDLG dlg, DlgRect *r);

// Controls.
bool HasControl(HDLG dlg, int id);
int ControlClass(HDLG dlg, int id); // 0 when none
std::vector<int> ControlNumbers(HDLG dlg);
DlgRect ControlRect(HDLG dlg, int id);
unsigned ControlStyle(HDLG dlg, int id);
void SetDlgItemText(HDLG dlg, int id, const std::string &text);
std::string GetDlgItemText(HDLG dlg, int id);
// At most size-1 characters, terminated; the length copied.
int GetDlgItemText(HDLG dlg, int id, char *buffer, int size);
void EnableDlgItem(HDLG dlg, int id, bool enable);
bool IsDlgItemEnabled(HDLG dlg, int id);
void ShowDlgItem(HDLG dlg, int id, bool show);
bool IsDlgItemVisible(HDLG dlg, int id);
void CheckDlgButton(HDLG dlg, int id, bool check);
bool IsDlgButtonChecked(HDLG dlg, int id);
void SetEditLimit(HDLG dlg, int id, int limit); // 0 = none
void SetEditReadOnly(HDLG dlg, int id, bool readOnly);
// Adds or removes KV9_STYLE_ bits.
void SetControlStyle(HDLG dlg, int id, unsigned style, bool on);
void SetFocusItem(HDLG dlg, int id);
int FocusItem(HDLG dlg);

// Combo boxes (and the items of tab controls, which use the same storage).
// Add appends, or inserts in order for a sorted combo box; the index.
int ComboAddString(HDLG dlg, int id, const std::string &text);
int ComboInsertString(HDLG dlg, int id, int index, const std::string &text); // -1 appends
void ComboResetContent(HDLG dlg, int id);
int ComboGetCount(HDLG dlg, int id);
int ComboGetCurSel(HDLG dlg, int id);
void ComboSetCurSel(HDLG dlg, int id, int index); // -1 clears
std::string ComboGetItemText(HDLG dlg, int id, int index);
void ComboSetItemData(HDLG dlg, int id, int index, intptr_t data);
intptr_t ComboGetItemData(HDLG dlg, int id, int index); // -1 when none
// First item from start+1 on (wrapping) equal to text (ASCII case-insensitive),
// or beginning with it for the prefix search; -1 when none.
int ComboFindStringExact(HDLG dlg, int id, int start, const std::string &text);
int ComboFindString(HDLG dlg, int id, int start, const std::string &prefix);

// Tab controls.
int TabInsertItem(HDLG dlg, int id, int index, const std::string &text);
int TabGetCurSel(HDLG dlg, int id);
void TabSetCurSel(HDLG dlg, int id, int index);
int TabGetCount(HDLG dlg, int id);

// List views (the list-view service builds on these).
std::vector<ListColumn> *ListColumns(HDLG dlg, int id);
std::vector<std::unique_ptr<ListRow>> *ListRows(HDLG dlg, int id);
ListRow *ListFocus(HDLG dlg, int id);
void SetListFocus(HDLG dlg, int id, ListRow *row);
// After the rows or columns were changed directly: redraw.
void ListChanged(HDLG dlg, int id);

// Public handles of dialogs (the C interface).
KV9_DIALOG *DialogHandle(HDLG dlg);
