// What every management dialog shares: the "__NEW" marker, the value helpers
// of edit fields, message and warning boxes, help, translated control texts,
// the list-dialog protocol that the catalogue and transformation lists plug
// into, and the choose-standard dialog that copies delivered entries.
#pragma once

#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "ui/listview.h"
#include "ui/window.h"

struct IniFile;

// ---------------------------------------------------------------------------
// The "__NEW" marker and the ID field
// ---------------------------------------------------------------------------

// The Id an edit dialog receives for an entry it is to create is the
// catalogue's new-entry marker (kNewEntryId, IsNewEntry).
// True when the text holds a character other than a blank.
bool HasNonBlank(const std::string &text);
// Enables the Save button when the ID field holds a character other than a
// blank, and disables it otherwise.
void EnableSaveForId(HDLG dlg, int idControl, int saveControl);
// The ID check of a new entry: the ID (at most 20 characters) must not be a
// key of the section of the open file. False after the warning
// "ID already exists"; true when the key is free or there is no file.
bool NewIdIsFree(IniFile *ini, const char *section, const std::string &id);

// ---------------------------------------------------------------------------
// Value helpers
// ---------------------------------------------------------------------------

// When the text holds a point, removes trailing zeros after it and then the
// point when nothing follows it (12.500 -> 12.5, 3.000 -> 3). Returns text.
char *sTrimZeros(char *text);
// At most 19 characters of the control's text, the first ',' read as '.':
// 1 with the number when, after blanks, '-' and '.', a digit follows; else 0
// with 0.0.
int boDlgGetDouble(HDLG dlg, int control, double *out);
double dDlgGetDouble(HDLG dlg, int control);
// The control's text as a signed integer (blanks around allowed): out gets
// the value (0 for a text that is no integer); the result is 1 for a
// non-zero value and otherwise whether the text was an integer.
int boDlgGetInt(HDLG dlg, int control, int *out);
// Shows a number with a printf format, trailing zeros trimmed.
void DlgSetDouble(HDLG dlg, int control, const char *format, double value);

// ---------------------------------------------------------------------------
// Texts, boxes and help
// ---------------------------------------------------------------------------

// Sets a control's text (0: the title) from an English message id through
// the translator.
void SetDlgTextT(HDLG dlg, int control, const char *msgid);
// A message box of the dialog: empty caption, returns a KV9_ANSWER_ value.
int DlgMessageBox(HDLG owner, const std::string &text, int buttons, int icon = KV9_ICON_QUESTION);
// The warning box: "ID already exists", "ID is illegal.", engine errors.
void WarningBox(const std::string &text);
// The Help button: opens the topic through the help hook; where nothing can
// be opened, a message names the topic. The dialog stays.
void DlgHelp(HDLG dlg, const char *topic);

// ---------------------------------------------------------------------------
// The list-dialog protocol
// ---------------------------------------------------------------------------

// The keys every list of the dialogs shares, on a key-down notification:
// Ctrl+A selects every row where the list takes several; Ctrl+C copies the
// selected rows, or every row when copyAll (lists that take one row). True
// when the key was one of them. The letters alone do nothing: they are
// typed, not commands.
bool ListShortcutKey(ZelLv *lv, const DlgNotify &n, bool copyAll);

struct ListDlgColumn {
    const char *title; // English, translated when shown
    int width;         // pixels
    int align;         // 0 text, 1 numeric, 2 the transformation ID column
    int sortKind;      // 1 numeric sort
};

// What a list dialog is: its template, list control, columns and texts.
struct ListDlgShape {
    int templateNumber = 0;
    int listControl = 0;
    const char *helpTopic = nullptr;
    bool single = false;        // single selection; the C key copies all rows
    int exDataSize = 0;         // 8 when each row owns a record
    std::vector<ListDlgColumn> columns;
    std::vector<std::pair<int, const char *>> controlTexts; // English texts set at init
    const char *confirmOne = nullptr;  // "... %s?" with the entry's Id
    const char *confirmMany = nullptr; // "... %d ...?" (lists with several rows selectable)
    int confirmOneButtons = KV9_BUTTONS_YESNO;
};

struct ListDlg;

// What a list dialog does with its entries; a Part implements one per list.
class ListDlgKind {
public:
    virtual ~ListDlgKind() = default;
    // The title (already translated and completed).
    virtual std::string Title() = 0;
    // Adds one row per entry (the protocol refreshes the list).
    virtual void Fill(ListDlg &list) = 0;
    // Releases what a row owns (its record), before the row goes.
    virtual void ReleaseRow(ListDlg &, ZelLvRow) {}
    // New, with the focused row as template (0 when none): runs the edit
    // dialog and, when it ends with 1, adds the row with AddNewRow.
    virtual void New(ListDlg &list, ZelLvRow focused) = 0;
    // Edit of the focused row: runs the edit dialog and updates the row.
    virtual void Edit(ListDlg &list, ZelLvRow row) = 0;
    // Checks before a single deletion is confirmed (false: the kind said why).
    virtual bool CanDelete(ListDlg &, ZelLvRow) { return true; }
    // Deletes one confirmed entry from the data folder's file.
    virtual void DeleteOne(ListDlg &list, ZelLvRow row) = 0;
    // Several confirmed entries: the data folder's file opened writable once
    // (null: nothing is deleted), then each entry deleted from it.
    virtual IniFile *OpenForDelete() { return nullptr; }
    virtual void DeleteIn(IniFile *, ListDlg &, ZelLvRow) {}
    // After a confirmed delete (and, for several rows, after the file was
    // closed): whether the row's entry has left the file. A row whose entry
    // is still there stays, so the list shows only what the file holds.
    virtual bool RowGone(ListDlg &, ZelLvRow) { return true; }
    // Standard: the choose-standard dialog; 1 when entries were copied.
    virtual int Standard(ListDlg &) { return 0; }
    // Any other button.
    virtual void Command(ListDlg &, int) {}
};

struct ListDlg {
    HDLG dlg = nullptr;
    ZelLv *lv = nullptr;
    const ListDlgShape *shape = nullptr;
    ListDlgKind *kind = nullptr;

    // Edit enabled with exactly one selected row; Delete with at least one
    // (several-row lists) or exactly one (single-selection lists).
    void EvaluateButtons();
    // A new row with its cells (column 0 first): the list is refreshed, the
    // selection cleared and only the new row selected.
    ZelLvRow AddNewRow(const std::vector<std::string> &cells);
    // Sets the cells of a row again and redraws it.
    void SetCells(ZelLvRow row, const std::vector<std::string> &cells);
    // Releases every row and fills the list again.
    void Refill();
    // Releases every row's record and removes the rows.
    void ReleaseAll();
};

// Runs a list dialog: 1 when closed with Close (or Enter), 0 with Escape or
// the close box, kDialogNotShown when it could not be shown.
intptr_t RunListDlg(HDLG owner, const ListDlgShape &shape, ListDlgKind &kind);

// The owner of a dialog a host opens: the library's dialog it names, else
// (ownerless false) the innermost open one or, with ownerless, none.
HDLG HostOwner(KV9_DIALOG *owner, bool ownerless);

// ---------------------------------------------------------------------------
// The choose-standard dialog
// ---------------------------------------------------------------------------

struct ChooseStandardShape {
    const char *title = nullptr;   // English
    const char *label = nullptr;   // English
    int width = 50;                // W, grid columns
    std::vector<ListDlgColumn> columns;
    int exDataSize = 0;
    const char *section = nullptr; // the section copied
    const char *confirm = nullptr; // "Copy %d ...?"
};

class ChooseStandardKind {
public:
    virtual ~ChooseStandardKind() = default;
    // One row per entry of the section in the system folder's file.
    virtual void Fill(ZelLv *lv, IniFile *sys) = 0;
    virtual void ReleaseRow(ZelLv *, ZelLvRow) {}
    // Entries copied with a row's entry when the system file has them:
    // (section, key) pairs.
    virtual std::vector<std::pair<std::string, std::string>> Dependents(ZelLv *, ZelLvRow, IniFile *) { return {}; }
    // The data folder's file opened writable (created from the system file
    // when missing); null when it cannot be.
    virtual IniFile *OpenDataForWrite() = 0;
};

// The grid controls of the choose-standard dialog.
inline constexpr int kChooseLabel = 200;
inline constexpr int kChoosePath = 201;
inline constexpr int kChooseList = 300;

// Runs the dialog over the system folder's file at sysPath (opened
// read-only for the dialog): 1 when entries were copied.
int RunChooseStandard(HDLG owner, const ChooseStandardShape &shape, ChooseStandardKind &kind, const char *sysPath);
