#include "dialogs/framework.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/format.h"
#include "platform/report.h"
#include "catalogue/loghelp.h"
#include "dialogs/templates.h"
#include "ui/coded_dialog.h"
#include "platform/ini.h"
#include "platform/translate.h"
#include "platform/ui.h"

// ---------------------------------------------------------------------------
// The "__NEW" marker and the ID field
// ---------------------------------------------------------------------------


bool HasNonBlank(const std::string &text) { return text.find_first_not_of(' ') != std::string::npos; }

void EnableSaveForId(HDLG dlg, int idControl, int saveControl) {
    EnableDlgItem(dlg, saveControl, HasNonBlank(GetDlgItemText(dlg, idControl)));
}

bool NewIdIsFree(IniFile *ini, const char *section, const std::string &id) {
    std::string key = id.substr(0, 20);
    char value[8];
    if (ini && IniGetStr(ini, section, key.c_str(), "", value, sizeof value)) {
        WarningBox(sZelPoGetText("ID already exists"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Value helpers
// ---------------------------------------------------------------------------

char *sTrimZeros(char *text) {
    TrimZeros(text);
    return text;
}

int boDlgGetDouble(HDLG dlg, int control, double *out) {
    char text[20];
    GetDlgItemText(dlg, control, text, sizeof text);
    if (char *comma = std::strchr(text, ',')) *comma = '.';
    const char *p = text;
    while (*p == ' ' || *p == '-' || *p == '.') ++p;
    double value = 0.0;
    int ok = *p >= '0' && *p <= '9';
    if (ok) value = IniParseDouble(text);
    if (out) *out = value;
    return ok;
}

double dDlgGetDouble(HDLG dlg, int control) {
    double value = 0.0;
    boDlgGetDouble(dlg, control, &value);
    return value;
}

int boDlgGetInt(HDLG dlg, int control, int *out) {
    std::string text = GetDlgItemText(dlg, control);
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    text = a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
    size_t digits = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool number = text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
    int value = 0;
    if (number) {
        long long v = std::strtoll(text.c_str(), nullptr, 10);
        number = v >= INT32_MIN && v <= INT32_MAX;
        value = number ? static_cast<int>(v) : 0;
    }
    if (out) *out = value;
    return value != 0 ? 1 : (number ? 1 : 0);
}

void DlgSetDouble(HDLG dlg, int control, const char *format, double value) {
    std::string text = FormatC(format, value);
    TrimZeros(text);
    SetDlgItemText(dlg, control, text);
}

// ---------------------------------------------------------------------------
// Texts, boxes and help
// ---------------------------------------------------------------------------

void SetDlgTextT(HDLG dlg, int control, const char *msgid) {
    if (control == 0)
        SetDlgTitle(dlg, sZelPoGetText(msgid));
    else
        SetDlgItemText(dlg, control, sZelPoGetText(msgid));
}

int DlgMessageBox(HDLG, const std::string &text, int buttons, int icon) {
    return Ui().MessageBox(text, "", icon, buttons);
}

void WarningBox(const std::string &text) { ReportError(text.c_str()); }

// A and C act alone, as the lists always let them, and with Ctrl, as people
// type them; with Shift or Alt they are letters for something else.
bool ListShortcutKey(ZelLv *lv, const DlgNotify &n, bool copyAll) {
    if (n.code != kLvnKeyDown || (n.modifiers & ~KV9_MOD_CTRL) != 0) return false;
    if (n.key == KV9_KEY_A) {
        vZelLvSelectAll(lv); // a list that takes one row stays as it is
        return true;
    }
    if (n.key != KV9_KEY_C) return false;
    if (copyAll)
        vZelLvCopyToClipboardAll(lv);
    else
        vZelLvCopyToClipboard(lv);
    return true;
}

void DlgHelp(HDLG dlg, const char *topic) {
    if (ShowHelp(topic)) return;
    // Nothing opened (no host hook; this platform has no viewer for the help
    // file): the user is told instead of a button that does nothing.
    DlgMessageBox(dlg, FormatC(sZelPoGetText("No help is available here. The help topic is %s."), topic), KV9_BUTTONS_OK,
                  KV9_ICON_INFORMATION);
}

// ---------------------------------------------------------------------------
// The list-dialog protocol
// ---------------------------------------------------------------------------

namespace {

constexpr int kNew = 1002;
constexpr int kEdit = 1003;
constexpr int kDelete = 1004;
constexpr int kStandard = 1031;

std::string Format1(const char *format, const std::string &arg) {
    return FormatC(sZelPoGetText(format), arg.c_str());
}

void DeleteSelected(ListDlg &l) {
    int count = iZelLvSelectedGetCount(l.lv);
    if (count == 0) return;
    const ListDlgShape &shape = *l.shape;
    if (count == 1 || shape.single || !shape.confirmMany) {
        ZelLvRow row = pZelLvSelectedGetFirst(l.lv);
        if (!l.kind->CanDelete(l, row)) return;
        std::string id = sZelLvItemGet(l.lv, row, 0);
        // Deleting destroys data: the default answer keeps it.
        int answer = DlgMessageBox(l.dlg, Format1(shape.confirmOne, id), shape.confirmOneButtons | KV9_BUTTONS_DEFAULT2);
        if (answer != KV9_ANSWER_YES) return;
        l.kind->DeleteOne(l, row);
        if (!l.kind->RowGone(l, row)) return;
        l.kind->ReleaseRow(l, row);
        ZelLvRow next = pZelLvItemDelete(l.lv, row);
        vZelLvItemSelect(l.lv, nullptr);
        if (next) vZelLvItemSelect(l.lv, next);
    } else {
        std::string text = FormatC(sZelPoGetText(shape.confirmMany), count);
        if (DlgMessageBox(l.dlg, text, KV9_BUTTONS_YESNO | KV9_BUTTONS_DEFAULT2) != KV9_ANSWER_YES) return;
        IniFile *data = l.kind->OpenForDelete();
        if (!data) return;
        std::vector<ZelLvRow> rows;
        for (ZelLvRow row = pZelLvSelectedGetFirst(l.lv); row; row = pZelLvSelectedGetNext(l.lv)) {
            l.kind->DeleteIn(data, l, row);
            rows.push_back(row);
        }
        IniClose(data); // the deletions reach the file here (or not at all)
        for (ZelLvRow row : rows) {
            if (!l.kind->RowGone(l, row)) continue;
            l.kind->ReleaseRow(l, row);
            pZelLvItemDelete(l.lv, row);
        }
    }
    vZelLvRefresh(l.lv);
}

// The template of New: the focused row only while it is selected. A row that
// keeps the focus after the user cleared the selection is not a choice, and
// copying it would fill the new entry with another entry's values.
ZelLvRow SelectedFocus(ZelLv *lv) {
    ZelLvRow focused = pZelLvItemGetCurrent(lv);
    for (ZelLvRow row = pZelLvSelectedGetFirst(lv); focused && row; row = pZelLvSelectedGetNext(lv))
        if (row == focused) return focused;
    return nullptr;
}

void DeleteAndEvaluate(ListDlg &l) {
    DeleteSelected(l);
    l.EvaluateButtons();
}

// Notifications of the list control; the result answers Return (1: taken).
intptr_t ListNotify(ListDlg &l, const DlgNotify &n) {
    if (n.control != l.shape->listControl) return 0; // other controls' notifications are ignored
    switch (n.code) {
    case kLvnKeyDown:
        if (ListShortcutKey(l.lv, n, l.shape->single))
            l.EvaluateButtons();
        else if (n.key == KV9_KEY_DELETE && !n.modifiers && IsDlgItemEnabled(l.dlg, kDelete))
            DeleteAndEvaluate(l); // as the Delete button, which asks first
        break;
    case kNmReturn:
        // Return on selected rows opens the focused one as Edit would (and
        // never closes the list under the user's selection).
        if (IsDlgItemEnabled(l.dlg, kEdit))
            if (ZelLvRow row = pZelLvItemGetCurrent(l.lv)) l.kind->Edit(l, row);
        return 1;
    case kLvnGetDispInfo: vZelLvDispInfoGet(l.lv, const_cast<DlgNotify *>(&n)); break;
    case kLvnColumnClick: vZelLvColumnSort(l.lv, n.column); break;
    case kLvnItemChanged:
        if ((n.changed & kLvifState) && (n.newState & kLvisSelected)) l.EvaluateButtons();
        break;
    case kNmClick: l.EvaluateButtons(); break;
    case kNmDblClk:
        if (ZelLvRow row = pZelLvItemGetCurrent(l.lv)) l.kind->Edit(l, row);
        break;
    default: break;
    }
    return 0;
}

intptr_t ListDlgProc(HDLG dlg, const DlgMsg &m) {
    auto *l = static_cast<ListDlg *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    if (!l) return 0;
    switch (m.kind) {
    case kWmInitDialog: {
        SetDlgData(dlg, l);
        l->dlg = dlg;
        SetDlgTitle(dlg, l->kind->Title());
        for (auto &[id, text] : l->shape->controlTexts) SetDlgTextT(dlg, id, text);
        l->lv = pZelLvOpen(dlg, l->shape->listControl);
        for (const ListDlgColumn &c : l->shape->columns)
            vZelLvColumnAdd(l->lv, sZelPoGetText(c.title), c.width, c.align, c.sortKind);
        vZelLvSetExDataSize(l->lv, l->shape->exDataSize);
        if (l->shape->single) vZelLvSingleSelect(l->lv);
        l->kind->Fill(*l);
        vZelLvRefresh(l->lv);
        l->EvaluateButtons();
        return 1;
    }
    case kWmNotify: return ListNotify(*l, *m.notify);
    case kWmCommand:
        if (m.code != kBnClicked) return 0;
        switch (m.control) {
        case kIdOk:
        case kIdCancel:
            l->ReleaseAll();
            EndDialog(dlg, m.control == kIdOk ? 1 : 0);
            break;
        case kNew: l->kind->New(*l, SelectedFocus(l->lv)); break;
        case kEdit:
            if (ZelLvRow row = pZelLvItemGetCurrent(l->lv)) l->kind->Edit(*l, row);
            break;
        case kDelete: DeleteAndEvaluate(*l); break;
        case kStandard:
            if (l->kind->Standard(*l) == 1) {
                l->Refill();
                l->EvaluateButtons();
            }
            break;
        case kIdHelp: DlgHelp(dlg, l->shape->helpTopic); break;
        default: l->kind->Command(*l, m.control); break;
        }
        return 0;
    case kWmDestroy:
        l->ReleaseAll(); // nothing left when Close or Escape ran
        vZelLvClose(l->lv);
        l->lv = nullptr;
        return 0;
    }
    return 0;
}

} // namespace

void ListDlg::EvaluateButtons() {
    int n = iZelLvSelectedGetCount(lv);
    EnableDlgItem(dlg, kEdit, n == 1);
    EnableDlgItem(dlg, kDelete, shape->single ? n == 1 : n >= 1);
}

ZelLvRow ListDlg::AddNewRow(const std::vector<std::string> &cells) {
    ZelLvRow row = pZelLvItemAdd(lv, cells.empty() ? "" : cells[0].c_str());
    for (size_t c = 1; c < cells.size(); ++c) vZelLvItemSet(lv, row, static_cast<int>(c), cells[c].c_str());
    vZelLvRefresh(lv);
    vZelLvItemSelect(lv, nullptr);
    vZelLvItemSelect(lv, row);
    EvaluateButtons();
    return row;
}

void ListDlg::SetCells(ZelLvRow row, const std::vector<std::string> &cells) {
    for (size_t c = 0; c < cells.size(); ++c) vZelLvItemSet(lv, row, static_cast<int>(c), cells[c].c_str());
    vZelLvItemRefresh(lv, row);
}

void ListDlg::ReleaseAll() {
    if (!lv) return;
    for (ZelLvRow row = pZelLvGetFirst(lv); row; row = pZelLvGetNext(lv, row)) kind->ReleaseRow(*this, row);
    vZelLvDeleteAll(lv);
}

void ListDlg::Refill() {
    ReleaseAll();
    kind->Fill(*this);
    vZelLvRefresh(lv);
}

intptr_t RunListDlg(HDLG owner, const ListDlgShape &shape, ListDlgKind &kind) {
    ListDlg l;
    l.shape = &shape;
    l.kind = &kind;
    return DialogBoxParam(owner, shape.templateNumber, ListDlgProc, &l);
}

// ---------------------------------------------------------------------------
// The choose-standard dialog
// ---------------------------------------------------------------------------

namespace {

struct ChooseContext {
    const ChooseStandardShape *shape;
    ChooseStandardKind *kind;
    IniFile *sys;
    std::string sysPath;
    ZelLv *lv = nullptr;
};

void ReleaseChooseRows(ChooseContext &c) {
    if (!c.lv) return;
    for (ZelLvRow row = pZelLvGetFirst(c.lv); row; row = pZelLvGetNext(c.lv, row)) c.kind->ReleaseRow(c.lv, row);
    vZelLvDeleteAll(c.lv);
}

void EvaluateCopy(HDLG dlg, ChooseContext &c) { EnableDlgItem(dlg, kIdOk, iZelLvSelectedGetCount(c.lv) >= 1); }

// Copies the raw value of a key (at most 599 characters) from the system
// file to the data file, replacing an entry of that key.
void CopyEntry(IniFile *sys, IniFile *data, const std::string &section, const std::string &key) {
    char value[600];
    if (IniGetStr(sys, section.c_str(), key.c_str(), "", value, sizeof value))
        IniPutStr(data, section.c_str(), key.c_str(), value);
}

void Copy(HDLG dlg, ChooseContext &c) {
    int count = iZelLvSelectedGetCount(c.lv);
    if (count == 0) {
        EndDialog(dlg, 1);
        return;
    }
    std::string text = FormatC(sZelPoGetText(c.shape->confirm), count);
    if (DlgMessageBox(dlg, text, KV9_BUTTONS_OKCANCEL | KV9_BUTTONS_DEFAULT2) != KV9_ANSWER_OK) return;
    IniFile *data = c.kind->OpenDataForWrite();
    if (!data) return; // the reason was shown; nothing is copied
    for (ZelLvRow row = pZelLvSelectedGetFirst(c.lv); row; row = pZelLvSelectedGetNext(c.lv)) {
        CopyEntry(c.sys, data, c.shape->section, sZelLvItemGet(c.lv, row, 0));
        for (auto &[section, key] : c.kind->Dependents(c.lv, row, c.sys)) CopyEntry(c.sys, data, section, key);
    }
    const std::string path = IniFileName(data);
    if (!IniClose(data)) {
        // Nothing was copied: told, and the dialog stays.
        ReportErrorF("Could not save the file %s", path.c_str());
        return;
    }
    DlgMessageBox(dlg, FormatC(sZelPoGetText("%d copied to %s."), count, path.c_str()), KV9_BUTTONS_OK,
                  KV9_ICON_INFORMATION);
    EndDialog(dlg, 1);
}

intptr_t ChooseProc(HDLG dlg, const DlgMsg &m) {
    auto *c = static_cast<ChooseContext *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    if (!c) return 0;
    const int w = c->shape->width;
    switch (m.kind) {
    case kWmInitDialog:
        SetDlgData(dlg, c);
        SetDlgTitle(dlg, sZelPoGetText(c->shape->title));
        vCodedDlgStatic(dlg, kChooseLabel, sZelPoGetText(c->shape->label), 0, 0, w);
        vCodedDlgStatic(dlg, kChoosePath, c->sysPath.c_str(), 0, 2, 0);
        vCodedDlgListView(dlg, kChooseList, 0, 6, w, 20, KV9_STYLE_OWNER_DATA | KV9_STYLE_TAB_STOP);
        vCodedDlgButton(dlg, kIdOk, sZelPoGetText("Copy"), w - 24, 26, 12, KV9_STYLE_TAB_STOP | kCodedDefaultButton);
        EnableDlgItem(dlg, kIdOk, false);
        vCodedDlgButton(dlg, kIdCancel, sZelPoGetText("Cancel"), w - 12, 26, 12, KV9_STYLE_TAB_STOP);
        c->lv = pZelLvOpen(dlg, kChooseList);
        for (const ListDlgColumn &col : c->shape->columns)
            vZelLvColumnAdd(c->lv, sZelPoGetText(col.title), col.width, col.align, col.sortKind);
        vZelLvSetExDataSize(c->lv, c->shape->exDataSize);
        c->kind->Fill(c->lv, c->sys);
        vZelLvRefresh(c->lv);
        return 1;
    case kWmNotify: {
        const DlgNotify &n = *m.notify;
        if (n.control != kChooseList) return 0;
        if (ListShortcutKey(c->lv, n, false)) {
            EvaluateCopy(dlg, *c);
        } else if (n.code == kLvnGetDispInfo) {
            vZelLvDispInfoGet(c->lv, m.notify);
        } else if (n.code == kLvnColumnClick) {
            vZelLvColumnSort(c->lv, n.column);
        } else if (n.code == kLvnItemChanged || n.code == kNmClick) {
            EvaluateCopy(dlg, *c);
        }
        return 0;
    }
    case kWmCommand:
        if (m.code != kBnClicked) return 0;
        if (m.control == kIdOk) Copy(dlg, *c);
        if (m.control == kIdCancel) EndDialog(dlg, 0);
        return 0;
    case kWmDestroy:
        ReleaseChooseRows(*c);
        vZelLvClose(c->lv);
        c->lv = nullptr;
        return 0;
    }
    return 0;
}

} // namespace

int RunChooseStandard(HDLG owner, const ChooseStandardShape &shape, ChooseStandardKind &kind, const char *sysPath) {
    ChooseContext c{&shape, &kind, IniOpen(sysPath, kIniRead), sysPath ? sysPath : ""};
    intptr_t r = iCodedDlgRun(owner ? owner : ActiveDialog(), ChooseProc, &c);
    IniClose(c.sys);
    return r == 1 ? 1 : 0;
}

HDLG HostOwner(KV9_DIALOG *owner, bool ownerless) {
    if (HDLG d = DialogOfHost(owner)) return d;
    return ownerless ? nullptr : ActiveDialog();
}
