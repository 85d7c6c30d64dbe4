/*
 * Shows the horizontal or height transformations of trans.ini in a list and lets the user add,
 * edit, delete and copy delivered ones. RunTransListDlg hands a TransList to the shared list
 * dialog, which calls back for the rows and for each button; one height flag picks the ini
 * section, the texts and the dialogs throughout. Rows come from ForEachTransEntry, which reads the
 * entries one by one, and TransListCells, which turns a record into cells. New and Edit work on a
 * temporary record and touch the list only after the file has been written.
 */
#include "dialogs/trans_list.h"

#include <cstdlib>
#include <cstring>

#include "catalogue/catalogue.h"
#include "dialogs/framework.h"
#include "dialogs/templates.h"
#include "dialogs/trans_edit.h"
#include "ui/filedlg.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/ui.h"
#include "transform/estimate.h"
#include "transform/kinds.h"
#include "transform/plane_estimate.h"
#include "transform/trans.h"
#include "transform/trans_error.h"

extern char **environ;

namespace {

constexpr int kList = 1034;
constexpr int kTypeLabel = 1027;
constexpr int kTypeCombo = 1041;

// Reading the list and copying delivered entries both take the section from here, so the two
// cannot drift apart.
const char *SectionName(bool height) {
    return height ? kSecHeightTransformation : kSecTransformation;
}

// A record for one New or Edit, closed when the scope ends.
struct TransRecord {
    // May be null when no record could be created; users of this struct test t before going on.
    ZEL_TRANS *t = CreateTrans();
    ~TransRecord() {
        if (t) CloseTrans(t);
    }
    TransRecord() = default;
    // A copy would close the same record twice, so copying is ruled out.
    TransRecord(const TransRecord &) = delete;
    TransRecord &operator=(const TransRecord &) = delete;
};

// Gives "id: name" for a known system and the bare id for one the catalogue does not know, so the
// cell still shows what the entry refers to.
std::string SystemCell(const char *id, bool height) {
    char name[256] = "";
    if (!FindSystemName(id, name, sizeof name, height)) return id;
    return std::string(id) + ": " + name;
}

// "Error saving transformation" and its kin: the error icon, no owner, the
// text as it is.
void ShowError(const char *text) {
    Ui().MessageBox(text, "", KV9_ICON_ERROR, KV9_BUTTONS_OK);
}

// Holds the replaceable opener for estimate reports. It is empty until SetTransReportOpener is
// called, and EstimateNew then falls back to the desktop.
TransReportOpener &ReportOpener() {
    static TransReportOpener opener;
    return opener;
}

// What an estimation gave, before the edit dialog shows the parameters: the
// residual of every common point, the mean error of a coordinate and where
// the report was written (the desktop may not open it).
void ShowEstimate(const ZEL_TRANS *t) {
    std::string text = FormatC(sZelPoGetText("Residuals of the %d common points (metres):"),
                               t->Residuals ? static_cast<int>(t->Residuals->items.size()) : 0);
    // The widths match those of the residual rows below, so the headings stand over their columns
    // in a fixed-width font. Residuals are rounded to three decimals: 0.0124 shows as 0.012.
    text += FormatC("\n%-20s %9s %9s", sZelPoGetText("Point"), "dN", "dE");
    if (t->Residuals)
        for (const TransResidual &r : t->Residuals->items) text += FormatC("\n%-20s %9.3f %9.3f", r.Id, r.dN, r.dE);
    const double meanError = t->Plane ? t->Plane->MeanError : 0;
    // kNoRedundancy is a marker, not a measured error, so it is compared exactly and never printed
    // as a number.
    if (meanError == kNoRedundancy)
        text += "\n\n" + std::string(sZelPoGetText("No mean error: the points fix the parameters exactly."));
    else
        text += "\n\n" + FormatC(sZelPoGetText("Mean error of a coordinate: %.3f"), meanError);
    const std::string report = EstimateReportPath();
    text += "\n" + (PathExists(report.c_str()) ? FormatC(sZelPoGetText("Report: %s"), report.c_str())
                                               : FormatC(sZelPoGetText("The report could not be written: %s"),
                                                         report.c_str()));
    Ui().MessageBox(text, "", KV9_ICON_INFORMATION, KV9_BUTTONS_OK);
}

// Estimates a new Helmert or affine record from two point files the user
// picks. A cancelled choice leaves the record as it was; a failure is told,
// and the edit dialog opens all the same.
void EstimateNew(ZEL_TRANS *t, int code) {
    // Set by the file chooser below. EstimateFromFiles returns false for a cancelled choice as
    // well as for a failure, and this flag keeps the warning for the failures.
    bool cancelled = false;
    EstimateDialogs dialogs;
    dialogs.chooseFile = [&](const std::string &title, const std::vector<std::string> &extensions) {
        std::optional<std::string> path = FileDlgRun(KV9_FILE_OPEN, title.c_str(), KV9_FILE_MUST_EXIST, "", extensions);
        if (!path) cancelled = true;
        // An empty path tells the estimation that nothing was chosen.
        return path.value_or("");
    };
    dialogs.openReport = [](const std::string &report, const std::string &folder) {
        // Looked up when the report is ready, so the opener installed at that moment is used.
        if (ReportOpener())
            ReportOpener()(report, folder);
        else
            OpenWithDesktop(report, folder);
    };
    if (EstimateFromFiles(t, code, dialogs))
        ShowEstimate(t);
    else if (!cancelled)
        WarningBox(TransLastError());
}

// The row whose Id names the same entry (entry names ignore case), or 0.
ZelLvRow RowOf(ZelLv *lv, const char *id) {
    for (ZelLvRow row = pZelLvGetFirst(lv); row; row = pZelLvGetNext(lv, row))
        if (IniSameName(sZelLvItemGet(lv, row, 0), id)) return row;
    return nullptr;
}

// Used after a failed open to tell a Data file that is there but cannot be written from one that
// does not exist.
bool DataFileExists() {
    return PathExists(JoinPath(TransDataFolder(), "trans.ini"));
}

// ---------------------------------------------------------------------------
// The copy of delivered transformations
// ---------------------------------------------------------------------------

std::vector<ListDlgColumn> ListColumns() {
    // The order is shared with TransListCells: cell n is shown in column n, so a column added,
    // removed or moved here needs the same change there.
    return {{"ID", 80, 2, 0},
            {"Type", 130, 0, 0},
            {"From coordinate system", 180, 0, 0},
            {"To coordinate system", 180, 0, 0},
            {"Reversible", 75, 0, 0},
            {"Description", 200, 0, 0}};
}

// The first cell creates the row and the others are set by column index, so cells must hold at
// least the Id.
void AddRow(ZelLv *lv, const std::vector<std::string> &cells) {
    ZelLvRow row = pZelLvItemAdd(lv, cells[0].c_str());
    for (size_t c = 1; c < cells.size(); ++c)
        vZelLvItemSet(lv, row, static_cast<int>(c), cells[c].c_str());
}

// Supplies the chooser of delivered transformations with its rows and with the Data file the
// chosen entries are written to.
class StandardTrans : public ChooseStandardKind {
public:
    explicit StandardTrans(bool height) : height_(height) {}
    void Fill(ZelLv *lv, IniFile *sys) override {
        ForEachTransEntryIn(sys, height_, [&](ZEL_TRANS &t) { AddRow(lv, TransListCells(t, height_)); });
    }
    IniFile *OpenDataForWrite() override {
        IniFile *ini = OpenTransIniForWrite();
        // Warns only when the Data file exists; without one the null result goes back with no
        // message from here.
        if (!ini && DataFileExists()) WarningBox(TransLastError());
        return ini;
    }

private:
    bool height_;
};

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

class TransList : public ListDlgKind {
public:
    explicit TransList(bool height) : height_(height) {}

    std::string Title() override { return TransListTitle(height_); }

    void Fill(ListDlg &l) override {
        ForEachTransEntry(height_, [&](ZEL_TRANS &t) { AddRow(l.lv, TransListCells(t, height_)); });
        // Sorted once after the last row is in, not while rows are being added.
        vZelLvColumnSortEx(l.lv, 2, 0);
    }

    // Runs the type chooser, an estimate where the type has one, the edit dialog and the save, in
    // that order. The record is closed on every return, so giving up at a step leaves both file
    // and list unchanged.
    void New(ListDlg &l, ZelLvRow) override {
        TransRecord r;
        if (!r.t) return;
        int code = 0;
        if (RunTransTypeChooser(l.dlg, height_, &code) != 1) return;
        // The new record carries a placeholder Id until the user gives it one in the edit dialog.
        SetTransId(r.t, kNewEntryId);
        SetNewTransType(r.t, code);
        if (code == 10) return;
        if (!TransHasEditDlg(code, height_)) {
            ShowError("Illegal transtype");
            return;
        }
        // Comes before the edit dialog so that the dialog opens with the estimated parameters; the
        // result is not tested, since the user can still type them by hand.
        if (code == 2 || code == 3) EstimateNew(r.t, code);
        if (RunTransEditDlg(l.dlg, r.t, height_) != 1) return;
        if (!SaveTrans(r.t, height_, true)) {
            // Another writer may have taken the ID since the dialog checked it.
            ShowError(TransExists(r.t->Id, height_) ? sZelPoGetText("ID already exists") : "Error saving transformation");
            return;
        }
        // A row only for an entry the file holds.
        if (!TransExists(r.t->Id, height_)) return;
        // An entry already listed under this Id, in whatever letter case, has its row updated, so
        // the list does not show the same entry twice.
        if (ZelLvRow same = RowOf(l.lv, r.t->Id)) {
            l.SetCells(same, TransListCells(*r.t, height_));
            vZelLvItemSelect(l.lv, nullptr);
            vZelLvItemSelect(l.lv, same);
            l.EvaluateButtons();
        } else {
            l.AddNewRow(TransListCells(*r.t, height_));
        }
    }

    void Edit(ListDlg &l, ZelLvRow row) override {
        // Copied because the edit dialog may change the record's Id, and the old one is still
        // needed to find out about a rename and to delete the old entry.
        const std::string id = sZelLvItemGet(l.lv, row, 0);
        TransRecord r;
        if (!r.t) return;
        SetTransId(r.t, id.c_str());
        // Reads the entry afresh instead of using the cells, which hold only part of it and may be
        // older than the file.
        if (!ReadTransFromFile(r.t, height_)) {
            WarningBox(TransLastError());
            return;
        }
        if (!TransHasEditDlg(TransType(r.t), height_)) return;
        if (RunTransEditDlg(l.dlg, r.t, height_) != 1) return;
        // The entry under its new Id is written before the old one goes, so
        // that a failed save loses nothing.
        if (!Save(r.t)) {
            ShowError("Error saving transformation");
            return;
        }
        // Names that differ only in case are the same entry: after changing "abc" to "ABC" the
        // save has already replaced it, and going on to the delete would remove what was just
        // written.
        if (IniSameName(id.c_str(), r.t->Id)) {
            l.SetCells(row, TransListCells(*r.t, height_));
            return;
        }
        // A rename from A to B has written B by now; once A is deleted, A's row is turned into
        // B's.
        if (DeleteTrans(id.c_str(), height_)) {
            l.SetCells(row, TransListCells(*r.t, height_));
            return;
        }
        // The old entry stays beside the new one: both have their rows.
        ShowError("Error deleting transformation");
        l.AddNewRow(TransListCells(*r.t, height_));
    }

    void DeleteOne(ListDlg &l, ZelLvRow row) override {
        // Starts a new Delete, so that RowGone may report a failure again. The result of
        // DeleteTrans is not used, because RowGone looks in the file instead.
        told_ = false;
        DeleteTrans(sZelLvItemGet(l.lv, row, 0), height_);
    }

    // Opens the file once for a Delete of several rows; DeleteIn then works on this handle for
    // each of them. Clearing told_ here allows one failure message for the whole batch.
    IniFile *OpenForDelete() override {
        told_ = false;
        IniFile *ini = OpenTransIniForWrite();
        if (!ini && DataFileExists()) WarningBox(TransLastError());
        return ini;
    }

    void DeleteIn(IniFile *ini, ListDlg &l, ZelLvRow row) override {
        DeleteTrans(sZelLvItemGet(l.lv, row, 0), height_, ini);
    }

    // Judges by the file, not by what the delete call returned: the row may go only when its entry
    // can no longer be found.
    bool RowGone(ListDlg &l, ZelLvRow row) override {
        if (!TransExists(sZelLvItemGet(l.lv, row, 0), height_)) return true;
        // Told once for all the rows of one Delete; a Data file that could
        // not be made from the Sys file was told already.
        if (!told_ && DataFileExists()) ShowError("Error deleting transformation");
        told_ = true;
        return false;
    }

    // Offers the delivered entries of the same flavour as the list, so height entries are copied
    // only from and to the height section.
    int Standard(ListDlg &l) override {
        ChooseStandardShape shape;
        shape.title = height_ ? "Choose height transformations" : "Choose transformations";
        shape.label = height_ ? "Standard height transformations from:" : "Standard transformations from:";
        shape.width = 80;
        shape.columns = ListColumns();
        shape.section = SectionName(height_);
        shape.confirm = "Copy %d standard transformations?";
        StandardTrans kind(height_);
        // The list, its title and every write use the transformation
        // folders, so the delivered entries come from there too.
        const std::string sys = JoinPath(TransSysFolder(), "trans.ini");
        return RunChooseStandard(l.dlg, shape, kind, sys.c_str());
    }

private:
    bool Save(ZEL_TRANS *t) const { return SaveTrans(t, height_) != 0; }

    bool height_;
    // True once a failure of the current Delete has been dealt with; DeleteOne and OpenForDelete
    // clear it.
    bool told_ = false;
};

// Built on the first call and shared by both flavours, so nothing that depends on height belongs
// here; the title and the rows come from TransList.
const ListDlgShape &TransListShape() {
    static const ListDlgShape shape = [] {
        ListDlgShape s;
        s.templateNumber = 110;
        s.listControl = kList;
        s.helpTopic = "IDD_TRANS_LIST";
        s.columns = ListColumns();
        s.controlTexts = {{1002, "New..."},   {1003, "Edit..."}, {1004, "Delete"},
                          {1031, "Standard"}, {1, "Close"},      {9, "Help"}};
        s.confirmOne = "Delete transformation %s?";
        s.confirmOneButtons = KV9_BUTTONS_YESNOCANCEL;
        s.confirmMany = "Delete these %d transformations?";
        return s;
    }();
    return shape;
}

// ---------------------------------------------------------------------------
// The type chooser
// ---------------------------------------------------------------------------

struct ChooserState {
    bool height;
    // Points to a local of RunTransTypeChooser and is written only when OK is clicked.
    int *code;
};

// The state arrives as the parameter of kWmInitDialog and is kept as dialog data for later
// messages. A message that comes before that finds null and is ignored.
intptr_t TypeChooserProc(HDLG dlg, const DlgMsg &m) {
    auto *st = static_cast<ChooserState *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    if (!st) return 0;
    switch (m.kind) {
    case kWmInitDialog:
        SetDlgData(dlg, st);
        SetDlgTextT(dlg, 0, "Choose transformation type");
        SetDlgTextT(dlg, kTypeLabel, "Transformation type");
        SetDlgTextT(dlg, kIdOk, "OK");
        SetDlgTextT(dlg, kIdCancel, "Cancel");
        for (const std::string &name : TransChooserItems(st->height))
            ComboAddString(dlg, kTypeCombo, name);
        // Preselects the first type, so OK has a choice to work with from the start.
        ComboSetCurSel(dlg, kTypeCombo, 0);
        return 1;
    case kWmCommand:
        if (m.control == kTypeCombo && m.code == kCbnSelChange) {
            if (ComboGetCurSel(dlg, kTypeCombo) >= 0) EnableDlgItem(dlg, kIdOk, true);
        } else if (m.code == kBnClicked && m.control == kIdOk) {
            // The code is found again from the shown name, so TransTypeFromName must recognise
            // what TransTypeName put in the combo. A name it does not know gives a negative code,
            // which is passed on as 0.
            const int code = TransTypeFromName(GetDlgItemText(dlg, kTypeCombo).c_str());
            *st->code = code < 0 ? 0 : code;
            EndDialog(dlg, 1);
        } else if (m.code == kBnClicked && m.control == kIdCancel) {
            EndDialog(dlg, 0);
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

// Calls fn for each entry of the section that can be read. A null file or a missing section simply
// yields no calls, without a message.
void ForEachTransEntryIn(IniFile *ini, bool height, const std::function<void(ZEL_TRANS &)> &fn) {
    if (!ini || !IniSetSection(ini, SectionName(height))) return;
    // The names first: reading an entry moves the file's cursor.
    std::vector<std::string> names;
    // Only the names are wanted from this pass, so the value buffer is kept tiny; the full entry
    // is read by ReadTrans below.
    char name[256], value[8];
    for (bool more = IniFirstEntry(ini, name, sizeof name, value, sizeof value); more;
         more = IniNextEntry(ini, name, sizeof name, value, sizeof value))
        names.emplace_back(name);
    // One record serves all the entries and is overwritten by the next one, so fn must copy what
    // it wants to keep.
    TransRecord r;
    if (!r.t) return;
    for (const std::string &n : names) {
        SetTransId(r.t, n.c_str());
        // An unreadable entry is reported and skipped; the ones after it are still read.
        if (ReadTrans(r.t, ini, height))
            fn(*r.t);
        else
            WarningBox(TransLastError());
    }
}

void ForEachTransEntry(bool height, const std::function<void(ZEL_TRANS &)> &fn) {
    IniFile *ini = OpenTransIniForRead();
    ForEachTransEntryIn(ini, height, fn);
    IniClose(ini);
}

// The cells stand in the order of ListColumns. An entry that is not reversible gets an empty cell,
// not a "No".
std::vector<std::string> TransListCells(const ZEL_TRANS &t, bool height) {
    return {t.Id,
            TransTypeName(TransType(&t)),
            SystemCell(t.FromCoSys, height),
            SystemCell(t.ToCoSys, height),
            UxGetReversible(t.Plane) ? sZelPoGetText("Yes") : "",
            t.Description};
}

// Adds the path of the trans.ini being read, so the user can see which file the list shows.
std::string TransListTitle(bool height) {
    return std::string(sZelPoGetText(height ? "Height Transformation" : "Transformation")) + " (" + TransIniReadPath() + ")";
}

// Keeps the order of OfferedTransTypes, which decides the type TypeChooserProc preselects.
std::vector<std::string> TransChooserItems(bool height) {
    std::vector<std::string> names;
    for (int code : OfferedTransTypes(height))
        names.emplace_back(TransTypeName(code));
    return names;
}

// Returns 1 for OK and 0 for Cancel. The code is written in both cases and is 0 after Cancel,
// which an unknown name gives too, so callers should test the return value first.
intptr_t RunTransTypeChooser(HDLG owner, bool height, int *code) {
    int chosen = 0;
    ChooserState st{height, &chosen};
    const intptr_t r = DialogBoxParam(owner, 113, TypeChooserProc, &st);
    if (code) *code = chosen;
    return r;
}

// Splits a chooser code between two fields: types the library computes itself share kKindPlane and
// keep the code in Plane->Type, while external types and codes without a descriptor store it in
// Kind.
void SetNewTransType(ZEL_TRANS *t, int code) {
    if (!t) return;
    const TransKindDesc *kind = TransKindOf(code);
    if (kind && !IsExternalKind(*kind)) {
        t->Kind = kKindPlane;
        t->Plane->Type = code;
        // The parameters do not belong to the new type yet, so they are marked as not valid until
        // an estimate or the edit dialog supplies them.
        t->Plane->Valid = 0;
    } else {
        t->Kind = code;
    }
}

// Replaces the opener for all later reports; passing an empty one brings back opening through the
// desktop.
void SetTransReportOpener(TransReportOpener opener) {
    ReportOpener() = std::move(opener);
}

// The kind lives on this stack frame and must last until RunListDlg returns, since the dialog
// calls back into it.
intptr_t RunTransListDlg(HDLG owner, bool height) {
    TransList kind(height);
    return RunListDlg(owner, TransListShape(), kind);
}
