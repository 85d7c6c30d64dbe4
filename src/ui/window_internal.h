// The runtime's records behind the dialog handles, shared by the runtime and
// its C interface only; dialog code uses window.h.
#pragma once

#include <thread>

#include "ui/window.h"

struct Control {
    struct Item {
        std::string text;
        intptr_t data;
    };
    int id = 0;
    int cls = 0;
    std::string text;
    DlgRect rect;
    unsigned style = 0;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    int limit = 0;
    std::vector<Item> items; // combo box and tab items
    int curSel = -1;
    std::vector<ListColumn> columns;
    std::vector<std::unique_ptr<ListRow>> rows;
    ListRow *focusRow = nullptr;
    ListRow *anchorRow = nullptr; // where a Shift range starts: the row last chosen alone
};

struct Dialog {
    int number = 0;
    std::string title;
    int width = 0, height = 0;
    std::vector<std::unique_ptr<Control>> controls;
    DlgProc proc = nullptr;
    void *data = nullptr;
    Dialog *owner = nullptr;
    Dialog *parent = nullptr; // pages
    int tabControl = 0;
    int pageX = 0, pageY = 0;
    std::vector<DialogPtr> pages;
    bool ended = false;
    intptr_t result = 0;
    bool shown = false;     // handed to the backend
    bool destroyed = false; // destroy sent
    int focus = 0;
    DlgRect screen;
    bool placed = false;
    uintptr_t serial = 0;
    std::thread::id thread;
};

Control *FindControl(HDLG dlg, int id);
Dialog *TopLevel(Dialog *d);
void NotifyChanged(HDLG dlg, int id);
intptr_t SendMsg(HDLG dlg, const DlgMsg &msg);
void SendCommand(HDLG dlg, int id, int code);
intptr_t SendNotify(HDLG dlg, DlgNotify &n);
// The dialog of a public handle, or null when it has gone.
Dialog *LookupDialog(KV9_DIALOG *handle);
// True when d (or the dialog whose page it is) is this thread's innermost
// open modal dialog.
bool IsInnermost(Dialog *d);
std::vector<ListRow *> ShownRows(Control *c);
int ShownIndex(Control *c, const ListRow *row);
