#include "dialogs/trans_edit_common.h"

#include <cstring>
#include <strings.h>

#include "catalogue/catalogue.h"
#include "dialogs/framework.h"
#include "ui/filedlg.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/zelstr.h"
#include "transform/engine.h"
#include "transform/plane.h"
#include "transform/trans.h"

namespace {

// Every horizontal (vertical) system as "Id: Name", the one named by id
// selected; an id the catalogue lacks is put on top and selected.
void FillSystems(HDLG dlg, int control, bool vertical, const char *id) {
    ComboResetContent(dlg, control);
    char sys[256], name[256];
    int selected = -1;
    for (int more = EnumerateFirst(vertical, sys, sizeof sys, name, sizeof name); more;
         more = EnumerateNext(vertical, sys, sizeof sys, name, sizeof name)) {
        int item = ComboAddString(dlg, control, FormatC("%s: %s", sys, name));
        if (selected < 0 && strcasecmp(sys, id) == 0) selected = item;
    }
    if (selected < 0 && *id) selected = ComboInsertString(dlg, control, 0, id);
    ComboSetCurSel(dlg, control, selected);
}

// The question of a changed system of an existing entry; true to go on.
bool ConfirmChange(HDLG dlg, const char *what, const char *before, const std::string &after) {
    std::string text =
        FormatC("%s.\nEndring: %s til %s.\n\nVil du lagre dette?", what, before, after.c_str());
    return DlgMessageBox(dlg, text, KV9_BUTTONS_OKCANCEL | KV9_BUTTONS_DEFAULT2, KV9_ICON_WARNING) == KV9_ANSWER_OK;
}

} // namespace

void OpenTransCommon(HDLG dlg, const TransEdit &e) {
    const TransFields &f = e.f;
    SetDlgItemText(dlg, f.id, e.isNew ? "" : e.t->Id);
    SetEditReadOnly(dlg, f.id, !e.isNew);
    FillSystems(dlg, f.from, e.height, e.t->FromCoSys);
    FillSystems(dlg, f.to, e.height, e.t->ToCoSys);
    SetEditLimit(dlg, f.description, sizeof e.t->Description - 1);
    SetDlgItemText(dlg, f.description, e.t->Description);
    CheckDlgButton(dlg, f.reversible, UxGetReversible(e.t->Plane) != 0);
    CheckDlgButton(dlg, f.deflt, e.t->Default != 0);
}

bool TransSystemsChosen(HDLG dlg, const TransFields &f) {
    return ComboGetCurSel(dlg, f.from) >= 0 && ComboGetCurSel(dlg, f.to) >= 0;
}

bool TransIdTyped(HDLG dlg, const TransFields &f) {
    return GetDlgItemText(dlg, f.id).find_first_not_of(" \t") != std::string::npos;
}

std::string TransSystemOf(HDLG dlg, int control) {
    std::string text = GetDlgItemText(dlg, control);
    size_t cut = text.find(": ");
    return cut == std::string::npos ? text : text.substr(0, cut);
}

bool CheckTransCommon(HDLG dlg, const TransEdit &e, TransCommonValues *v,
                      const std::function<bool()> &afterSystems) {
    const TransFields &f = e.f;
    char text[256];
    GetDlgItemText(dlg, f.id, text, sizeof text);
    sZelStrTrim(text);
    // The entry name keeps 30 characters: the check is made on those.
    v->id = std::string(text).substr(0, sizeof e.t->Id - 1);
    if (e.isNew) {
        v->id.erase(v->id.find_last_not_of(" \t") + 1);
        if (!LegalEntryId(v->id)) {
            WarningBox(sZelPoGetText("ID is illegal."));
            return false;
        }
        if (TransExists(v->id.c_str(), e.height)) {
            WarningBox(sZelPoGetText("ID already exists"));
            return false;
        }
    }
    if (!TransSystemsChosen(dlg, f)) {
        TransMessage(dlg, "You must select to/from coordinate system");
        return false;
    }
    if (afterSystems && !afterSystems()) return false;
    v->from = TransSystemOf(dlg, f.from).substr(0, sizeof e.t->FromCoSys - 1);
    if (!e.isNew && v->from != e.t->FromCoSys &&
        !ConfirmChange(dlg, "Fra koordinatsystem er endret", e.t->FromCoSys, v->from))
        return false;
    v->to = TransSystemOf(dlg, f.to).substr(0, sizeof e.t->ToCoSys - 1);
    if (!e.isNew && v->to != e.t->ToCoSys &&
        !ConfirmChange(dlg, "Til koordinatsystem er endret", e.t->ToCoSys, v->to))
        return false;
    v->description = GetDlgItemText(dlg, f.description).substr(0, sizeof e.t->Description - 1);
    v->reversible = IsDlgButtonChecked(dlg, f.reversible);
    v->deflt = IsDlgButtonChecked(dlg, f.deflt);
    return true;
}

void CommitTransCommon(const TransEdit &e, const TransCommonValues &v, bool takeReversible) {
    ZEL_TRANS *t = e.t;
    CopyField(t->Id, v.id.c_str());
    CopyField(t->FromCoSys, v.from.c_str());
    CopyField(t->ToCoSys, v.to.c_str());
    CopyField(t->Description, v.description.c_str());
    if (takeReversible) UxSetReversible(t->Plane, v.reversible ? 1 : 0);
    // The record is unchanged until now, so Default is still the value the
    // dialog opened with: saving compares the two to clear the pair's other
    // defaults.
    t->DefaultAtEdit = t->Default;
    t->Default = v.deflt ? 1 : 0;
}

void CopyTransDocumentation(HDLG dlg, ZEL_TRANS *t) {
    if (!boClipTextBegin()) return;
    iClipTextAdd(TransDocumentation(t));
    // A failure was told by the clipboard; a success is said, as nothing
    // else shows that the button did anything.
    if (boClipTextEnd())
        DlgMessageBox(dlg, sZelPoGetText("The parameters are on the clipboard."), KV9_BUTTONS_OK, KV9_ICON_INFORMATION);
}

void TransMessage(HDLG dlg, const char *msgid) { DlgMessageBox(dlg, sZelPoGetText(msgid), KV9_BUTTONS_OK, KV9_ICON_WARNING); }

bool IsTransFieldChange(const DlgMsg &m, const TransFields &f) {
    if (m.kind != kWmCommand) return false;
    if (m.control == f.id) return m.code == kEnChange;
    return (m.control == f.from || m.control == f.to) && m.code == kCbnSelChange;
}

void EnableTransSave(HDLG dlg, const TransFields &f) {
    EnableDlgItem(dlg, kIdOk, TransIdTyped(dlg, f) && TransSystemsChosen(dlg, f));
}

void SetTransTexts(HDLG dlg, std::initializer_list<std::pair<int, const char *>> texts) {
    for (auto &[control, msgid] : texts) SetDlgTextT(dlg, control, msgid);
}

void SetTransCommonTexts(HDLG dlg) {
    SetTransTexts(dlg, {{1018, "ID"},
                        {1019, "From coordinate system"},
                        {1020, "To coordinate system"},
                        {1021, "Description"},
                        {1039, "Reversible"},
                        {1088, "Use as default transformation"},
                        {kIdOk, "Save"},
                        {kIdCancel, "Cancel"},
                        {kIdHelp, "Help"}});
    EnableDlgItem(dlg, 1088, true);
}

bool TransEditButton(HDLG dlg, const DlgMsg &m, const char *helpTopic, const std::function<bool()> &save) {
    if (m.kind != kWmCommand || m.code != kBnClicked) return false;
    switch (m.control) {
    case kIdOk:
        if (save()) EndDialog(dlg, 1);
        return true;
    case kIdCancel: EndDialog(dlg, 0); return true;
    case kIdHelp: DlgHelp(dlg, helpTopic); return true;
    default: return false;
    }
}
