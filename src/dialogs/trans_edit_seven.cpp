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

struct SevenField {
    double SevenParams::*value;
    int label, edit, row;
    const char *text, *format;
};
constexpr std::array<SevenField, 7> kParams{{
    {&SevenParams::T1, 204, 305, 13, "T1", "%.4lf"},
    {&SevenParams::T2, 205, 306, 15, "T2", "%.4lf"},
    {&SevenParams::T3, 206, 307, 17, "T3", "%.4lf"},
    {&SevenParams::R1, 207, 308, 20, "R1", "%.13lf"},
    {&SevenParams::R2, 208, 309, 22, "R2", "%.13lf"},
    {&SevenParams::R3, 209, 310, 24, "R3", "%.13lf"},
    {&SevenParams::D, 210, 311, 27, "D", "%.13lf"},
}};

NumberField Field(const SevenField &f) { return {f.edit, f.text, NumberRule::kNumber, f.format}; }

void BuildSeven(HDLG dlg) {
    SetDlgTitle(dlg, sZelPoGetText("7-parameter transformation"));
    const TransFields &f = kSevenFields;
    vCodedDlgStatic(dlg, 200, sZelPoGetText("ID"), 0, 0, 14);
    vCodedDlgEdit(dlg, f.id, 14, 0, 25, kTab);
    vCodedDlgStatic(dlg, 201, sZelPoGetText("From coordinate system"), 0, 2, 14);
    vCodedDlgCombo(dlg, f.from, 14, 2, 30, 10, kTab);
    vCodedDlgStatic(dlg, 202, sZelPoGetText("To coordinate system"), 0, 4, 14);
    vCodedDlgCombo(dlg, f.to, 14, 4, 30, 10, kTab);
    vCodedDlgStatic(dlg, 203, sZelPoGetText("Description"), 0, 6, 14);
    vCodedDlgEdit(dlg, f.description, 14, 6, 17, kTab);
    vCodedDlgCheckBox(dlg, f.reversible, sZelPoGetText("Reversible"), 14, 8, 20, kTab);
    vCodedDlgCheckBox(dlg, f.deflt, sZelPoGetText("Use as default transformation"), 14, 10, 20, kTab);
    vCodedDlgGroupBox(dlg, 401, sZelPoGetText("Parameters"), 0, 12, 44, 18);
    for (const SevenField &p : kParams) {
        vCodedDlgStatic(dlg, p.label, sZelPoGetText(p.text), 1, p.row, 0);
        vCodedDlgEdit(dlg, p.edit, 15, p.row, 17, kTab);
    }
    vCodedDlgButton(dlg, kCopy, sZelPoGetText("Copy"), 33, 27, 10, kTab);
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
