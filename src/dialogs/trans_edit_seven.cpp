// The 7-parameter transformation edit dialog, built in code on the
// builder's grid.
#include <array>

#include "dialogs/framework.h"
#include "dialogs/number_field.h"
#include "dialogs/trans_edit_common.h"
#include "ui/coded_dialog.h"
#include "platform/translate.h"
#include "transform/trans.h"

namespace {

constexpr TransFields kSevenFields{300, 301, 302, 303, 304, 320};
constexpr int kCopy = 400;
constexpr unsigned kTab = KV9_STYLE_TAB_STOP;

// Each value with its unit beside the field: translations in metres (the
// coordinates' unit), rotations in radians and D a plain scale factor (1 for
// none), so that nobody types seconds of arc or ppm.
struct SevenField {
    double SevenParams::*value;
    int label, edit, unit, row;
    const char *text, *format, *unitText;
};
constexpr std::array<SevenField, 7> kParams{{
    {&SevenParams::T1, 204, 305, 212, 13, "T1", "%.4lf", "m"},
    {&SevenParams::T2, 205, 306, 213, 15, "T2", "%.4lf", "m"},
    {&SevenParams::T3, 206, 307, 214, 17, "T3", "%.4lf", "m"},
    {&SevenParams::R1, 207, 308, 215, 20, "R1", "%.13lf", "rad"},
    {&SevenParams::R2, 208, 309, 216, 22, "R2", "%.13lf", "rad"},
    {&SevenParams::R3, 209, 310, 217, 24, "R3", "%.13lf", "rad"},
    {&SevenParams::D, 210, 311, 218, 27, "D", "%.13lf", "factor"},
}};

NumberField Field(const SevenField &f) { return {f.edit, f.text, NumberRule::kNumber, f.format}; }

// The builder's grid, widened where texts did not fit: the labels of the
// first rows take 19 columns (a 14-column label cut "From coordinate
// system"), so the fields start at column 20; the check boxes stand side by
// side on row 9, as wide as their texts (stacked on rows 8 and 10 the second
// met the group box, which the builder moves up); the parameter labels get a
// width of their own (one column cut "D") and the units a column between the
// fields and Copy.
void BuildSeven(HDLG dlg) {
    SetDlgTitle(dlg, sZelPoGetText("7-parameter transformation"));
    const TransFields &f = kSevenFields;
    vCodedDlgStatic(dlg, 200, sZelPoGetText("ID"), 0, 0, 19);
    vCodedDlgEdit(dlg, f.id, 20, 0, 25, kTab);
    vCodedDlgStatic(dlg, 201, sZelPoGetText("From coordinate system"), 0, 2, 19);
    vCodedDlgCombo(dlg, f.from, 20, 2, 30, 10, kTab);
    vCodedDlgStatic(dlg, 202, sZelPoGetText("To coordinate system"), 0, 4, 19);
    vCodedDlgCombo(dlg, f.to, 20, 4, 30, 10, kTab);
    vCodedDlgStatic(dlg, 203, sZelPoGetText("Description"), 0, 6, 19);
    vCodedDlgEdit(dlg, f.description, 20, 6, 30, kTab);
    vCodedDlgCheckBox(dlg, f.reversible, sZelPoGetText("Reversible"), 20, 9, 12, kTab);
    vCodedDlgCheckBox(dlg, f.deflt, sZelPoGetText("Use as default transformation"), 32, 9, 28, kTab);
    vCodedDlgGroupBox(dlg, 401, sZelPoGetText("Parameters"), 0, 12, 60, 18);
    for (const SevenField &p : kParams) {
        vCodedDlgStatic(dlg, p.label, sZelPoGetText(p.text), 1, p.row, 6);
        vCodedDlgEdit(dlg, p.edit, 15, p.row, 17, kTab);
        vCodedDlgStatic(dlg, p.unit, sZelPoGetText(p.unitText), 33, p.row, 6);
    }
    vCodedDlgButton(dlg, kCopy, sZelPoGetText("Copy"), 48, 27, 11, kTab);
    vCodedDlgButton(dlg, kIdOk, sZelPoGetText("Save"), 8, 30, 12, kTab | kCodedDefaultButton);
    vCodedDlgButton(dlg, kIdCancel, sZelPoGetText("Cancel"), 20, 30, 12, kTab);
    vCodedDlgButton(dlg, kIdHelp, sZelPoGetText("Help"), 32, 30, 12, kTab);
}

void InitSeven(HDLG dlg, const TransEdit &e) {
    BuildSeven(dlg);
    OpenTransCommon(dlg, e);
    // A new entry without parameters yet shows zeros, as the other plane
    // dialogs do: every field then holds a number Save accepts.
    SevenParams p{};
    GetSevenParams(e.t, &p, 0);
    for (const SevenField &f : kParams) ShowNumber(dlg, Field(f), p.*(f.value));
}

bool SaveSeven(HDLG dlg, const TransEdit &e) {
    TransCommonValues v;
    if (!CheckTransCommon(dlg, e, &v)) return false;
    for (const SevenField &f : kParams) {
        const NumberField field = Field(f);
        if (!CheckNumbers(dlg, {&field, 1})) return false;
    }
    SevenParams p{};
    GetSevenParams(e.t, &p, 0); // untouched fields keep these to the last decimal
    for (const SevenField &f : kParams) p.*(f.value) = ReadNumber(dlg, Field(f), p.*(f.value));
    CommitTransCommon(e, v);
    SetSevenParams(e.t, &p, 0);
    e.t->Kind = kKindPlane;
    return true;
}

intptr_t SevenProc(HDLG dlg, const DlgMsg &m) {
    auto *e = TransEditData<TransEdit>(dlg, m);
    if (!e) return 0;
    if (m.kind == kWmInitDialog) {
        InitSeven(dlg, *e);
    } else if (!TransEditButton(dlg, m, "IDD_TRANS_7PARAMETER_EDIT", [&] { return SaveSeven(dlg, *e); }) &&
               m.kind == kWmCommand && m.control == kCopy && m.code == kBnClicked) {
        CopyTransDocumentation(dlg, e->t);
    }
    return 0;
}

} // namespace

intptr_t RunSevenEdit(HDLG owner, TransEdit &e) {
    e.f = kSevenFields;
    return iCodedDlgRun(owner, SevenProc, &e);
}
