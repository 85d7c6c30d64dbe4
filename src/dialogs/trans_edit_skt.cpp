// The Statens Kartverk transformation edit dialogs: type 101 (template
// 123), height reference 102 (124) and geoid differences 103 (125), each
// with the list of the SKT libraries beside this library.
#include <cstring>
#include <string>

#include "dialogs/framework.h"
#include "dialogs/templates.h"
#include "dialogs/trans_edit_common.h"
#include "ui/filedlg.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "ui/listview.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "transform/plane.h"
#include "natlib/skt.h"
#include "transform/trans.h"

namespace {

constexpr int kLibs = 1065;
constexpr int kCommon = 1085, kCommonBrowse = 1086;
// The radio buttons stand for ExtraPointsMode 0, 1 and 2 in this order; ApplySktState and
// SktCommand both rely on that pairing.
constexpr int kNoExtra = 1066, kWithShared = 1067, kExtraOnly = 1068;
constexpr int kExtra = 1069, kExtraBrowse = 1070;
// The first geoid field serves types 102 and 103, the second only 103.
constexpr int kGeoid1 = 1091, kGeoid1Browse = 1092;
constexpr int kGeoid2 = 1093, kGeoid2Browse = 1094;

// Kinds of SKT library, told apart by their descriptions.
enum SktKind { kEurefNtm, kOldCountry, kCountry, kCounty };
// Tells the kinds apart by exact comparison, so the three texts must stay byte for byte what the
// libraries report and must not be translated. A description matching none of them counts as a
// county library.
SktKind KindOf(const std::string &dllName) {
    const char *description = SktLibDescription(dllName.c_str());
    if (std::strcmp(description, "EUREF <-> NTM transformasjoner") == 0) return kEurefNtm;
    if (std::strcmp(description, "Gammel landsformel") == 0) return kOldCountry;
    if (std::strcmp(description, "Landsformel") == 0) return kCountry;
    return kCounty;
}

// The state of one open dialog, owned by RunSktEdit's stack frame and handed to SktProc as the
// dialog's data.
struct SktEdit {
    TransEdit *e;
    int type;
    // Null until InitSkt opens the list and again after kWmDestroy. SktProc uses it as the sign
    // that notifications and commands may be handled.
    ZelLv *lv = nullptr;
    // The extra-points choice: the record's until the user picks a radio
    // button.
    int mode = 0;
};

// Goes by the current row, which is not the same question as the selected count ApplySktState asks
// for. Without a current row the name is empty.
std::string FocusedLib(const SktEdit &s) {
    ZelLvRow row = pZelLvItemGetCurrent(s.lv);
    return row ? sZelLvItemGet(s.lv, row, 0) : "";
}

bool Empty(HDLG dlg, int control) { return GetDlgItemText(dlg, control).empty(); }

// Checks one button and clears the other two. A radio of 0 matches none of the ids and so clears
// all three.
void CheckRadio(HDLG dlg, int radio) {
    for (int id : {kNoExtra, kWithShared, kExtraOnly}) CheckDlgButton(dlg, id, id == radio);
}

void EnableAll(HDLG dlg, std::initializer_list<int> ids, bool on) {
    for (int id : ids) EnableDlgItem(dlg, id, on);
}

// What the library, the systems and the file fields allow.
void ApplySktState(HDLG dlg, const SktEdit &s) {
    // Starting condition for Save: exactly one library selected and both systems chosen. The
    // branches below add to it or set a condition of their own.
    bool ok = iZelLvSelectedGetCount(s.lv) == 1 && TransSystemsChosen(dlg, s.e->f);
    const SktKind kind = KindOf(FocusedLib(s));
    // The country formulas and EUREF-NTM take no extra points, so the choice is shown as "not
    // used" and locked. s.mode is left alone, so the user's choice comes back when a county
    // library is focused again.
    if (s.type == 101 && kind != kCounty) {
        CheckRadio(dlg, kNoExtra);
        EnableAll(dlg, {kWithShared, kExtraOnly, kExtra, kExtraBrowse}, false);
        // A common-points file belongs to the two country formulas here; for them Save also waits
        // until the field has text.
        EnableAll(dlg, {kCommon, kCommonBrowse}, kind != kEurefNtm);
        if (kind != kEurefNtm) ok = ok && !Empty(dlg, kCommon);
    } else {
        // Extra points are opened and common points closed first, then each type narrows this
        // below, so the order of these calls matters.
        EnableAll(dlg, {kWithShared, kExtraOnly, kExtra, kExtraBrowse}, true);
        EnableAll(dlg, {kCommon, kCommonBrowse}, false);
        CheckRadio(dlg, 0);
        if (s.type == 101) {
            // Modes 1 and 2 have their own buttons; 0, and the -1 that SaveSkt stores for country
            // formulas, both show as "not used".
            CheckRadio(dlg, s.mode == 1 ? kWithShared : s.mode == 2 ? kExtraOnly : kNoExtra);
        } else if (s.type == 102) {
            // A height reference uses no extra points. With an EUREF-NTM library the delta-height
            // file is enough; with the others the common-points file is needed too.
            EnableAll(dlg, {kWithShared, kExtraOnly, kExtra, kExtraBrowse}, false);
            if (kind == kEurefNtm) {
                ok = !Empty(dlg, kGeoid1);
            } else {
                EnableAll(dlg, {kCommon, kCommonBrowse}, true);
                ok = !Empty(dlg, kGeoid1) && !Empty(dlg, kCommon);
            }
        } else {
            // Geoid differences are taken between two models, so both files must be named.
            ok = !Empty(dlg, kGeoid1) && !Empty(dlg, kGeoid2);
        }
        // For 102 and 103 the target system can be chosen only in the height flavour; SktCommand
        // makes it follow the source system.
        if (s.type != 101) EnableDlgItem(dlg, s.e->f.to, s.e->height);
    }
    EnableDlgItem(dlg, kIdOk, ok);
}

// One row per library beside this library, the record's selected.
void FillLibs(const SktEdit &s) {
    // Fills the list in the order ListSktLibs returns and turns its index of the record's library
    // into a row. An index of 2 selects the third row, while the initial -1 matches none because i
    // starts at 0.
    const char *folder = ModuleFolder();
    const char *dll = s.e->t->Skt.DllName;
    int selected = -1;
    bool ok = true;
    ZelLvRow select = nullptr;
    int i = 0;
    // The call runs once, before the first pass, so selected and ok already have their final
    // values inside the loop.
    for (const SktLibRow &lib : ListSktLibs(folder, dll, &selected, &ok)) {
        ZelLvRow row = pZelLvItemAdd(s.lv, lib.name.c_str());
        vZelLvItemSet(s.lv, row, 1, lib.description.c_str());
        if (i++ == selected) select = row;
    }
    vZelLvRefresh(s.lv);
    if (select) vZelLvItemSelect(s.lv, select);
    if (!ok) DlgMessageBox(nullptr, "Couldn't find next file.", KV9_BUTTONS_OK, KV9_ICON_ERROR);
    // A record that names a library which is not in the folder gets a message, and no row is
    // selected for it; a record without a library name stays quiet.
    if (*dll && !select)
        DlgMessageBox(nullptr, FormatC("Couldn't find %s in folder %s.", dll, folder), KV9_BUTTONS_OK, KV9_ICON_ERROR);
}

// The list must be open before FillLibs uses it, and the list, the file fields and s.mode must all
// be set before the closing ApplySktState, which reads them. Commands that arrive while
// OpenTransCommon fills the fields are dropped by SktProc, because s.lv is still null.
void InitSkt(HDLG dlg, SktEdit &s) {
    const TransEdit &e = *s.e;
    const ZEL_SKTTRANS &skt = e.t->Skt;
    SetTransTexts(dlg, {{1088, "Use as default transformation"},
                        {1039, "Reversible"},
                        {1109, "Description"},
                        {1107, e.height ? "From height system" : "From coordinate system"},
                        {kIdOk, "Save"},
                        {kIdCancel, "Cancel"},
                        {kIdHelp, "Help"}});
    // The to label is 1108 in the height-reference template and 1020 in the
    // others; it names the system as the from label does.
    SetTransTexts(dlg, {{HasControl(dlg, 1108) ? 1108 : 1020, e.height ? "To height system" : "To coordinate system"}});
    if (s.type == 101 && !e.height)
        SetTransTexts(dlg, {{1087, "Common-points file (only for country-county formula)"},
                            {kNoExtra, "Extra points are not used"},
                            {kWithShared, "Use extra points together with Kartverkets shared points"},
                            {kExtraOnly, "Use extra points only"}});
    if (s.type == 102)
        SetTransTexts(dlg, {{1087, "Common-points file (only for country-county formula)"},
                            {1110, "File with delta heights"}});
    OpenTransCommon(dlg, e);
    s.lv = pZelLvOpen(dlg, kLibs);
    vZelLvSingleSelect(s.lv);
    vZelLvColumnAdd(s.lv, sZelPoGetText("DLL name"), 130, 0, 0);
    vZelLvColumnAdd(s.lv, sZelPoGetText("Description"), 150, 0, 0);
    FillLibs(s);
    if (s.type == 101) {
        SetDlgItemText(dlg, kCommon, skt.CommonPointsFileName);
        SetDlgItemText(dlg, kExtra, skt.ExtraPointsFileName);
    } else if (s.type == 102) {
        SetDlgItemText(dlg, kCommon, skt.CommonPointsFileName);
        SetDlgItemText(dlg, kGeoid1, skt.GeoideModelFile1);
    } else {
        SetDlgItemText(dlg, kGeoid1, skt.GeoideModelFile1);
        SetDlgItemText(dlg, kGeoid2, skt.GeoideModelFile2);
    }
    s.mode = skt.ExtraPointsMode;
    // Settles the buttons once everything is loaded, whatever change notifications did while the
    // fields were being filled.
    ApplySktState(dlg, s);
}

// Tells the user about a missing file itself, so callers need only refuse the save.
bool FileMissing(HDLG dlg, int control) {
    if (FileExists(GetDlgItemText(dlg, control).c_str())) return false;
    DlgMessageBox(dlg, "Fila eksisterer ikke.", KV9_BUTTONS_OK, KV9_ICON_WARNING);
    return true;
}

// Collects the settings in a local part and writes them to the record only after every check has
// passed. A return of false therefore leaves the record's Skt part and Kind as they were, and the
// dialog stays open.
bool SaveSkt(HDLG dlg, SktEdit &s) {
    const TransEdit &e = *s.e;
    TransCommonValues v;
    if (!CheckTransCommon(dlg, e, &v)) return false;
    // Starts zeroed, so a field the chosen type does not set ends up empty instead of keeping a
    // value from before.
    ZEL_SKTTRANS part{};
    const std::string dll = FocusedLib(s);
    CopyField(part.DllName, dll.c_str());
    if (s.type == 101 && !e.height) {
        const SktKind kind = KindOf(dll);
        CopyField(part.ExtraPointsFileName, GetDlgItemText(dlg, kExtra).c_str());
        if (kind == kOldCountry || kind == kCountry) {
            if (kind == kCountry && FileMissing(dlg, kCommon)) return false;
            // Country formulas store -1, distinct from the 0 of a county library used without
            // extra points.
            part.ExtraPointsMode = -1;
        } else if (!IsDlgButtonChecked(dlg, kNoExtra)) {
            if (FileMissing(dlg, kExtra)) return false;
            // Reached only when "not used" is unchecked, so what is not mode 1 must be mode 2.
            part.ExtraPointsMode = IsDlgButtonChecked(dlg, kWithShared) ? 1 : 2;
        }
        if (kind == kCountry) CopyField(part.CommonPointsFileName, GetDlgItemText(dlg, kCommon).c_str());
    } else if (s.type == 102 || s.type == 103) {
        CopyField(part.GeoideModelFile1, GetDlgItemText(dlg, kGeoid1).c_str());
        if (s.type == 102 && e.height) CopyField(part.CommonPointsFileName, GetDlgItemText(dlg, kCommon).c_str());
        if (s.type == 103) CopyField(part.GeoideModelFile2, GetDlgItemText(dlg, kGeoid2).c_str());
        // A height transformation through SKT needs the horizontal system
        // named by its host, so it never serves as a pair's default.
        v.deflt = false;
    }
    CommitTransCommon(e, v, false);
    // Comes after the common values are committed, so that reversible is what the record ends up
    // with.
    UxSetReversible(e.t->Plane, 1);
    ReleaseEngines(e.t);
    e.t->Skt = part;
    e.t->Kind = s.type;
    return true;
}

// Opens the chooser at the field's present text; a cancelled choice returns null and leaves the
// field alone. The state is worked out again here because SktCommand does not react to text
// changes in the extra-points and geoid fields.
void Browse(HDLG dlg, const SktEdit &s, int field, const char *title, const char *extension) {
    if (const char *path = sFileDlgOpen(sZelPoGetText(title), KV9_FILE_MUST_EXIST, GetDlgItemText(dlg, field).c_str(),
                                        extension, nullptr))
        SetDlgItemText(dlg, field, path);
    ApplySktState(dlg, s);
}

const char *SktHelpTopic(int type) {
    return type == 101 ? "IDD_TRANS_SKT_EDIT" : type == 102 ? "IDD_TRANS_SKT_EDIT_HEIGHTREF" : "IDD_TRANS_SKT_EDIT_HEIGHTDIFF";
}

void LibsNotify(HDLG dlg, SktEdit &s, DlgNotify &n) {
    switch (n.code) {
    case kLvnGetDispInfo: vZelLvDispInfoGet(s.lv, &n); break;
    case kLvnItemChanged:
    case kNmClick: ApplySktState(dlg, s); break;
    case kNmDblClk:
        ApplySktState(dlg, s);
        // A double click on a library saves and closes with 1; when SaveSkt refuses, the dialog
        // stays open.
        if (SaveSkt(dlg, s)) EndDialog(dlg, 1);
        break;
    default: break;
    }
}

void SktCommand(HDLG dlg, SktEdit &s, const DlgMsg &m) {
    const TransFields &f = s.e->f;
    if (m.code == kCbnSelChange && (m.control == f.from || m.control == f.to)) {
        // Copies the index, not the name, which relies on both combos listing the systems in the
        // same order.
        if (m.control == f.from && s.type != 101) ComboSetCurSel(dlg, f.to, ComboGetCurSel(dlg, f.from));
        return ApplySktState(dlg, s);
    }
    if (m.code == kEnChange) {
        if (m.control == f.id || (m.control == kCommon && !s.e->height)) ApplySktState(dlg, s);
        return;
    }
    // TransEditButton returns true for a button it has dealt with, such as Save or Cancel; the
    // dialog's own buttons go on to the switch.
    if (m.code != kBnClicked || TransEditButton(dlg, m, SktHelpTopic(s.type), [&] { return SaveSkt(dlg, s); }))
        return;
    switch (m.control) {
    // Only remembered here; ApplySktState turns the mode back into a checked button.
    case kNoExtra: s.mode = 0; break;
    case kWithShared: s.mode = 1; break;
    case kExtraOnly: s.mode = 2; break;
    case kExtraBrowse: Browse(dlg, s, kExtra, "Select file with extra points", "*"); break;
    case kCommonBrowse: Browse(dlg, s, kCommon, "Select file with common points", "*"); break;
    case kGeoid1Browse: Browse(dlg, s, kGeoid1, "Select geoide file", "BIN"); break;
    case kGeoid2Browse: Browse(dlg, s, kGeoid2, "Select geoide file", "BIN"); break;
    default: break;
    }
}

intptr_t SktProc(HDLG dlg, const DlgMsg &m) {
    auto *s = TransEditData<SktEdit>(dlg, m);
    if (!s) return 0;
    switch (m.kind) {
    case kWmInitDialog: InitSkt(dlg, *s); break;
    case kWmNotify:
        if (s->lv && m.notify && m.notify->control == kLibs) LibsNotify(dlg, *s, *m.notify);
        break;
    case kWmCommand:
        if (s->lv) SktCommand(dlg, *s, m);
        break;
    case kWmDestroy:
        // Save and Cancel end here: the list goes with the dialog.
        vZelLvClose(s->lv);
        // Makes SktProc ignore list and command messages that still arrive after the list is
        // closed.
        s->lv = nullptr;
        break;
    default: break;
    }
    return 0;
}

} // namespace

// The templates follow the types: 101 opens 123, 102 opens 124 and 103 opens 125. The dialog is
// modal, so s outlives each message that uses it.
intptr_t RunSktEdit(HDLG owner, TransEdit &e, int type) {
    SktEdit s{&e, type};
    return DialogBoxParam(owner, 122 + (type - 100), SktProc, &s);
}
