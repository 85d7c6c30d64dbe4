// The install dialogs: the EPSG CRS list of PROJ's database with its filters
// (template 136) and, for the chosen CRS, what will be written and whether
// each part is in the catalogue already (template 137).
#include "dialogs/install_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/framework.h"
#include "dialogs/templates.h"
#include "install/crs_install.h"
#include "ui/listview.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/translate.h"
#include "platform/ui.h"

namespace {

// Template 136.
constexpr int kCodeLabel = 1400, kNameLabel = 1401, kLatitudeLabel = 1402, kLongitudeLabel = 1403, kTypeLabel = 1404;
constexpr int kCodeEdit = 1410, kNameEdit = 1411, kLatitudeEdit = 1412, kLongitudeEdit = 1413;
constexpr int kTypeCombo = 1414;
constexpr int kSupportedCheck = 1415;
constexpr int kCrsList = 1420;
constexpr int kInstallButton = 1421;
// Template 137.
constexpr int kPartsList = 1430;
constexpr int kGeoidLabel = 1431;
constexpr int kGeoidEdit = 1432;
constexpr int kGeoidCheck = 1433;

constexpr const char *kListHelp = "IDD_CRS_INSTALL_FROM_PROJ";
constexpr const char *kExecuteHelp = "IDD_CRS_INSTALL_FROM_PROJ_EXECUTE";

// The Type combo's entries, in the order of CrsTypeFilter.
constexpr const char *kTypeItems[] = {"", "projected", "compound", "vertical"};

struct ColumnDef {
    const char *title;
    int width;
    int align; // 1: numeric
};
constexpr ColumnDef kCrsColumns[] = {
    {"EPSG Code", 80, 1}, {"Name", 300, 0}, {"CRS Type", 150, 0}, {"Projection method", 200, 0}};
constexpr ColumnDef kPartColumns[] = {
    {"Status", 80, 0}, {"Type", 150, 0}, {"ID", 100, 0}, {"EPSG Code", 80, 1}, {"Name", 300, 0}};

template <size_t N> void AddColumns(ZelLv *lv, const ColumnDef (&columns)[N]) {
    for (const ColumnDef &c : columns) vZelLvColumnAdd(lv, sZelPoGetText(c.title), c.width, c.align, c.align);
}

ZelLvRow AddRow(ZelLv *lv, std::initializer_list<const char *> cells) {
    ZelLvRow row = nullptr;
    int column = 0;
    for (const char *text : cells) {
        if (column == 0)
            row = pZelLvItemAdd(lv, text);
        else
            vZelLvItemSet(lv, row, column, text);
        ++column;
    }
    return row;
}


// ---------------------------------------------------------------------------
// The execute dialog (137)
// ---------------------------------------------------------------------------

struct ExecuteDlg {
    InstallPlan *plan;
    ZelLv *lv = nullptr;
};

void FillParts(ExecuteDlg &e) {
    const InstallPlan &p = *e.plan;
    for (int i = 0; i < kInstallParts; ++i) {
        const auto part = static_cast<InstallPart>(i);
        if (!p.Has(part)) continue;
        const std::string code = std::to_string(p.parts[i].epsg);
        AddRow(e.lv, {sZelPoGetText(p.installed[i] ? "Installed" : "New"), sZelPoGetText(InstallPartText(part)),
                      p.parts[i].ShownId().c_str(), code.c_str(), p.parts[i].name.c_str()});
    }
    vZelLvRefresh(e.lv);
}

// The geoid test's value, or why there is none, as `cosys install` says it.
void ShowGeoidTest(HDLG dlg, const InstallPlan &plan) {
    if (plan.geoidValid)
        DlgSetDouble(dlg, kGeoidEdit, "%.3f", plan.geoidHeight);
    else if (plan.Has(kPartVerSystem))
        SetDlgItemText(dlg, kGeoidEdit,
                       FormatC(sZelPoGetText("None: PROJ has no geoid model for %s"),
                               plan.parts[kPartVerSystem].ShownId().c_str()));
    else
        SetDlgItemText(dlg, kGeoidEdit, sZelPoGetText("None: the CRS has no vertical part"));
}

// After an install: what was written, and where.
void ConfirmInstalled(HDLG dlg, const std::vector<CatalogueEntry> &written) {
    std::string text = FormatC(sZelPoGetText("Written to %s:"), JoinPath(DataFolder(), "cosys.ini"));
    for (const CatalogueEntry &entry : written)
        text += FormatC("\n%s %s", sZelPoGetText(InstallPartText(entry.part)), entry.key.c_str());
    DlgMessageBox(dlg, text, KV9_BUTTONS_OK, KV9_ICON_INFORMATION);
}

intptr_t ExecuteProc(HDLG dlg, const DlgMsg &m) {
    auto *e = static_cast<ExecuteDlg *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    if (!e) return 0;
    switch (m.kind) {
    case kWmInitDialog:
        SetDlgData(dlg, e);
        SetDlgTextT(dlg, 0, "Install CRS in Orvask coordinate systems");
        SetDlgTextT(dlg, kGeoidLabel, "Geoide height calculation test for center of coverage:");
        SetDlgTextT(dlg, kGeoidCheck, "Install geoide model transformation using proj");
        SetDlgTextT(dlg, kIdOk, "Install new systems");
        SetDlgTextT(dlg, kIdCancel, "Cancel");
        SetDlgTextT(dlg, kIdHelp, "Help");
        e->lv = pZelLvOpen(dlg, kPartsList);
        AddColumns(e->lv, kPartColumns);
        vZelLvSingleSelect(e->lv);
        FillParts(*e);
        ShowGeoidTest(dlg, *e->plan);
        CheckDlgButton(dlg, kGeoidCheck, e->plan->geoidValid);
        // Nothing to write when every part is there already.
        EnableDlgItem(dlg, kIdOk, e->plan->AnythingNew());
        return 1;
    case kWmNotify:
        if (m.notify->control != kPartsList) return 0;
        if (m.notify->code == kLvnGetDispInfo) vZelLvDispInfoGet(e->lv, m.notify);
        if (m.notify->code == kLvnColumnClick) vZelLvColumnSort(e->lv, m.notify->column);
        ListShortcutKey(e->lv, *m.notify, true); // the parts list takes one row
        return 0;
    case kWmCommand:
        if (m.code != kBnClicked) return 0;
        if (m.control == kIdOk) {
            // A failed write was told; the dialog stays so the user sees
            // that nothing was installed.
            const bool geoidByProj = IsDlgButtonChecked(dlg, kGeoidCheck);
            const std::vector<CatalogueEntry> entries = PlannedEntries(*e->plan, geoidByProj);
            if (!InstallNewParts(*e->plan, geoidByProj)) return 0;
            ConfirmInstalled(dlg, entries);
            EndDialog(dlg, 1);
        } else if (m.control == kIdCancel) {
            EndDialog(dlg, 0);
        } else if (m.control == kIdHelp) {
            DlgHelp(dlg, kExecuteHelp);
        }
        return 0;
    case kWmDestroy:
        vZelLvClose(e->lv);
        e->lv = nullptr;
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The CRS list (136)
// ---------------------------------------------------------------------------

struct ListState {
    CrsDatabase db;
    HDLG dlg = nullptr;
    ZelLv *lv = nullptr;
};

CrsFilter CurrentFilter(HDLG dlg) {
    CrsFilter f;
    f.code = GetDlgItemText(dlg, kCodeEdit);
    f.name = GetDlgItemText(dlg, kNameEdit);
    f.latitude = GetDlgItemText(dlg, kLatitudeEdit);
    f.longitude = GetDlgItemText(dlg, kLongitudeEdit);
    const int type = ComboGetCurSel(dlg, kTypeCombo);
    f.type = type > 0 && type < 4 ? static_cast<CrsTypeFilter>(type) : CrsTypeFilter::kAny;
    f.onlySupported = IsDlgButtonChecked(dlg, kSupportedCheck);
    return f;
}

void EvaluateInstall(ListState &s) { EnableDlgItem(s.dlg, kInstallButton, iZelLvSelectedGetCount(s.lv) == 1); }

void Refill(ListState &s) {
    vZelLvDeleteAll(s.lv);
    for (const CrsListRow &r : s.db.Filter(CurrentFilter(s.dlg))) {
        const CrsInfo &c = s.db.at(r.index);
        ZelLvRow row = AddRow(s.lv, {c.code.c_str(), c.name.c_str(), sZelPoGetText(r.typeText), r.method.c_str()});
        std::memcpy(pZelLvItemGetExDataPointer(s.lv, row), &r.index, sizeof r.index);
    }
    vZelLvRefresh(s.lv);
    EvaluateInstall(s);
}

// Analyses the CRS of a row and, when it gives anything to install, shows
// the execute dialog.
void Install(ListState &s, ZelLvRow row) {
    if (!row) return;
    size_t index = 0;
    std::memcpy(&index, pZelLvItemGetExDataPointer(s.lv, row), sizeof index);
    if (index >= s.db.size()) return;
    CrsAnalysis a = AnalyseCrs(s.db.context(), s.db.at(index), true);
    for (const std::string &why : a.refusals) ReportError(sZelPoGetText(why.c_str()));
    if (!a.Installable()) return;
    ReadInstalledFlags(a.plan);
    ExecuteDlg e{&a.plan};
    DialogBoxParam(s.dlg, 137, ExecuteProc, &e);
}

// Notifications of the CRS list; the result answers Return (1: taken).
intptr_t ListNotify(ListState &s, DlgNotify &n) {
    if (n.control != kCrsList) return 0;
    switch (n.code) {
    case kLvnKeyDown:
        ListShortcutKey(s.lv, n, false);
        EvaluateInstall(s);
        break;
    case kNmReturn:
        // Return installs the one selected CRS, as a double click does.
        if (iZelLvSelectedGetCount(s.lv) == 1) Install(s, pZelLvSelectedGetFirst(s.lv));
        return 1;
    case kLvnGetDispInfo: vZelLvDispInfoGet(s.lv, &n); break;
    case kLvnColumnClick: vZelLvColumnSort(s.lv, n.column); break;
    case kLvnItemChanged:
        if ((n.changed & kLvifState) && (n.newState & kLvisSelected)) EvaluateInstall(s);
        break;
    case kNmClick: EvaluateInstall(s); break;
    case kNmDblClk: Install(s, pZelLvItemGetCurrent(s.lv)); break;
    default: break;
    }
    return 0;
}

void InitList(HDLG dlg, ListState &s) {
    SetDlgData(dlg, &s);
    s.dlg = dlg;
    SetDlgTextT(dlg, 0, "Install Coordinate Reference system from PROJ database");
    SetDlgTextT(dlg, kCodeLabel, "EPSG Code:");
    SetDlgTextT(dlg, kNameLabel, "Name:");
    SetDlgTextT(dlg, kLatitudeLabel, "Latitude:");
    SetDlgTextT(dlg, kLongitudeLabel, "Longitude:");
    SetDlgTextT(dlg, kTypeLabel, "Type:");
    SetDlgTextT(dlg, kSupportedCheck, "Only supported map projection methods");
    SetDlgTextT(dlg, kInstallButton, "Install selected CRS...");
    SetDlgTextT(dlg, kIdOk, "Close");
    SetDlgTextT(dlg, kIdHelp, "Help");
    for (const char *item : kTypeItems) ComboAddString(dlg, kTypeCombo, sZelPoGetText(item));
    ComboSetCurSel(dlg, kTypeCombo, 0);
    CheckDlgButton(dlg, kSupportedCheck, true);
    s.lv = pZelLvOpen(dlg, kCrsList);
    AddColumns(s.lv, kCrsColumns);
    vZelLvSetExDataSize(s.lv, sizeof(size_t));
    Refill(s); // several rows can be selected (and copied); one is installed
}

intptr_t ListProc(HDLG dlg, const DlgMsg &m) {
    auto *s = static_cast<ListState *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    if (!s) return 0;
    switch (m.kind) {
    case kWmInitDialog: InitList(dlg, *s); return 1;
    case kWmNotify: return ListNotify(*s, *m.notify);
    case kWmCommand:
        switch (m.control) {
        case kCodeEdit:
        case kNameEdit:
        case kLatitudeEdit:
        case kLongitudeEdit:
            if (m.code == kEnChange) Refill(*s);
            break;
        case kTypeCombo:
            if (m.code == kCbnSelChange) Refill(*s);
            break;
        case kSupportedCheck:
            if (m.code == kBnClicked) Refill(*s);
            break;
        case kInstallButton:
            if (m.code == kBnClicked && iZelLvSelectedGetCount(s->lv) == 1) Install(*s, pZelLvSelectedGetFirst(s->lv));
            break;
        case kIdOk:
        case kIdCancel:
            if (m.code == kBnClicked) EndDialog(dlg, m.control == kIdOk ? 1 : 0);
            break;
        case kIdHelp:
            if (m.code == kBnClicked) DlgHelp(dlg, kListHelp);
            break;
        default: break;
        }
        return 0;
    case kWmDestroy:
        vZelLvClose(s->lv);
        s->lv = nullptr;
        return 0;
    }
    return 0;
}

} // namespace

intptr_t RunInstallFromProjDlg(HDLG owner) {
    // Without a user the dialog is not shown: no reason to open PROJ's
    // database first.
    if (!Ui().ShowsDialogs()) return 0;
    ListState s;
    return DialogBoxParam(owner, 136, ListProc, &s);
}
