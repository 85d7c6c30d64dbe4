// What the transformation edit dialogs share: the identity, systems,
// description and flag fields, their opening and the checks of Save, and
// the entry point of each type's dialog.
//
// A Save first checks everything in the order the user meets it (ID, systems,
// the questions about changed systems, then the type's own checks) and only
// then writes into the record, so a Save that stops, and Cancel, leave the
// record as the dialog received it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "kv9cosys.h"
#include "ui/window.h"

// Controls of the shared fields.
struct TransFields {
    int id, from, to, description, reversible, deflt;
};
// The template dialogs' numbers.
inline constexpr TransFields kTemplateFields{1006, 1036, 1037, 1038, 1039, 1088};

// One open edit dialog.
struct TransEdit {
    ZEL_TRANS *t = nullptr;
    bool height = false; // vertical systems and section HeightTransformation
    bool isNew = false;  // opened with the Id "__NEW": the ID is typed
    TransFields f = kTemplateFields;
};

// The shared fields as a Save takes them over.
struct TransCommonValues {
    std::string id, from, to, description;
    bool reversible = false, deflt = false;
};

// Opening: the ID field (empty and editable for a new entry, else the Id,
// read-only), both system lists ("%s: %s" of Id and Name of every
// horizontal or vertical system, the record's system selected, or put on
// top when the catalogue lacks it), the description and both check boxes.
void OpenTransCommon(HDLG dlg, const TransEdit &e);
// Control texts through the translator (0: the title).
void SetTransTexts(HDLG dlg, std::initializer_list<std::pair<int, const char *>> texts);
// The texts of the template dialogs' shared controls: ID, systems,
// description, both check boxes, Save, Cancel and Help.
void SetTransCommonTexts(HDLG dlg);
// Both system lists have a selection.
bool TransSystemsChosen(HDLG dlg, const TransFields &f);
// The ID field holds something besides blanks and tabs.
bool TransIdTyped(HDLG dlg, const TransFields &f);
// The system of a list's text: the text cut at the first ": ".
std::string TransSystemOf(HDLG dlg, int control);
// A change of the ID text or of either system list's selection.
bool IsTransFieldChange(const DlgMsg &m, const TransFields &f);
// The Save rule of the plane dialogs: an ID typed and both systems chosen.
void EnableTransSave(HDLG dlg, const TransFields &f);

// The checks of Save shared by every dialog, each telling the user why it
// stops: the ID of a new entry (empty or unfit for a key: "ID is illegal.";
// the first 30 characters name an entry of the section, whatever the case:
// "ID already exists"), both systems chosen, and for an existing entry the
// confirmation of each changed system. afterSystems runs right after the
// systems check (false stops). True with the values in v.
bool CheckTransCommon(HDLG dlg, const TransEdit &e, TransCommonValues *v,
                      const std::function<bool()> &afterSystems = nullptr);
// Writes the checked values into the record: Id, systems, description, the
// reversible flag (when takeReversible), DefaultAtEdit and Default.
void CommitTransCommon(const TransEdit &e, const TransCommonValues &v, bool takeReversible = true);

// The state an edit dialog keeps as its window data: the init message's
// parameter.
template <typename T> T *TransEditData(HDLG dlg, const DlgMsg &m) {
    if (m.kind == kWmInitDialog) SetDlgData(dlg, m.param);
    return static_cast<T *>(GetDlgData(dlg));
}
// The buttons of every edit dialog: Save ends with 1 when save succeeds,
// Cancel ends with 0, Help opens the topic. False for any other message.
bool TransEditButton(HDLG dlg, const DlgMsg &m, const char *helpTopic, const std::function<bool()> &save);

// The record's documentation text onto the clipboard (the Copy buttons),
// and the user told it is there.
void CopyTransDocumentation(HDLG dlg, ZEL_TRANS *t);
// A message box of an edit dialog with only OK: the text through the
// translator.
void TransMessage(HDLG dlg, const char *msgid);

// Each type's dialog: 1 after Save, 0 after Cancel, kDialogNotShown.
intptr_t RunHelmertEdit(HDLG owner, TransEdit &e, bool affine);
intptr_t RunRecursiveEdit(HDLG owner, TransEdit &e);
intptr_t RunSevenEdit(HDLG owner, TransEdit &e);
intptr_t RunSktEdit(HDLG owner, TransEdit &e, int type);
intptr_t RunGtransEdit(HDLG owner, TransEdit &e);
intptr_t RunProjEdit(HDLG owner, TransEdit &e);
