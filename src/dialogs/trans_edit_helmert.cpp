// Helmert (template 111) and affine (template 114) edit dialogs.
#include <array>
#include <span>

#include "dialogs/framework.h"
#include "dialogs/number_field.h"
#include "dialogs/templates.h"
#include "dialogs/trans_edit_common.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/zel_date.h"
#include "transform/trans.h"

namespace {

template <typename P> struct ParamField {
    double P::*value;
    NumberField field;
};

constexpr std::array<ParamField<HelmertParams>, 4> kHelmertFields{{
    {&HelmertParams::A0, {1035, "A0", NumberRule::kNumber, "%.4lf"}},
    {&HelmertParams::A1, {1042, "A1", NumberRule::kNumber, "%.13lf"}},
    {&HelmertParams::B0, {1043, "B0", NumberRule::kNumber, "%.4lf"}},
    {&HelmertParams::B1, {1044, "B1", NumberRule::kNumber, "%.13lf"}},
}};
constexpr std::array<ParamField<AffineParams>, 6> kAffineFields{{
    {&AffineParams::A0, {1035, "A0", NumberRule::kNumber, "%.4lf"}},
    {&AffineParams::A1, {1042, "A1", NumberRule::kNumber, "%.13lf"}},
    {&AffineParams::A2, {1046, "A2", NumberRule::kNumber, "%.13lf"}},
    {&AffineParams::B0, {1043, "B0", NumberRule::kNumber, "%.4lf"}},
    {&AffineParams::B1, {1044, "B1", NumberRule::kNumber, "%.13lf"}},
    {&AffineParams::B2, {1047, "B2", NumberRule::kNumber, "%.13lf"}},
}};

constexpr int kDate = 1045;
constexpr int kCopy = 1071;
// The labels of the offsets A0 and B0 (the parameter labels count from 1200,
// the first column's first).
constexpr int kA0Label = 1200;
int B0Label(bool affine) { return affine ? 1203 : 1202; }

struct HelmertEdit {
    TransEdit *e;
    bool affine;
};

template <typename P> void ShowParams(HDLG dlg, std::span<const ParamField<P>> fields, const P &p) {
    for (const auto &f : fields) ShowNumber(dlg, f.field, p.*(f.value));
}
template <typename P> bool CheckParams(HDLG dlg, std::span<const ParamField<P>> fields) {
    for (const auto &f : fields)
        if (!CheckNumbers(dlg, {&f.field, 1})) return false;
    return true;
}
// Untouched fields keep the record's values to the last decimal.
template <typename P> P ReadParams(HDLG dlg, std::span<const ParamField<P>> fields, P p) {
    for (const auto &f : fields) p.*(f.value) = ReadNumber(dlg, f.field, p.*(f.value));
    return p;
}

// The offsets labelled by the axis they shift in the view the fields are
// read in (the user axes of the systems chosen), as the documentation and
// `cosys estimate` label them: a parameter copied from either lands in its
// own field.
void LabelOffsets(HDLG dlg, const HelmertEdit &h) {
    const TransFields &f = h.e->f;
    const bool north = ShownFirstRowIsNorth(TransSystemOf(dlg, f.from).c_str(), TransSystemOf(dlg, f.to).c_str());
    SetTransTexts(dlg, {{kA0Label, north ? "A0 (N):" : "A0 (E):"}, {B0Label(h.affine), north ? "B0 (E):" : "B0 (N):"}});
}

void InitHelmert(HDLG dlg, const HelmertEdit &h) {
    const TransEdit &e = *h.e;
    SetTransCommonTexts(dlg);
    SetTransTexts(dlg, {{0, h.affine ? "Affin transformation" : "Helmert transformation"},
                        {1072, "Parameters"},
                        {1026, "Date calculated"},
                        {kCopy, "Copy"}});
    OpenTransCommon(dlg, e);
    // A record without parameters of the type yet (a new one whose
    // estimation did not happen) shows zeros.
    if (h.affine) {
        AffineParams p{};
        GetAffineParams(e.t, &p, 0);
        ShowParams<AffineParams>(dlg, kAffineFields, p);
    } else {
        HelmertParams p{};
        GetHelmertParams(e.t, &p, 0);
        ShowParams<HelmertParams>(dlg, kHelmertFields, p);
    }
    SetEditLimit(dlg, kDate, sizeof e.t->CalcDate - 1);
    SetDlgItemText(dlg, kDate, e.t->CalcDate);
    LabelOffsets(dlg, h);
    EnableTransSave(dlg, e.f);
}

bool SaveHelmert(HDLG dlg, const HelmertEdit &h) {
    const TransEdit &e = *h.e;
    TransCommonValues v;
    if (!CheckTransCommon(dlg, e, &v)) return false;
    if (h.affine ? !CheckParams<AffineParams>(dlg, kAffineFields) : !CheckParams<HelmertParams>(dlg, kHelmertFields))
        return false;
    AffineParams shownAffine{};
    HelmertParams shownHelmert{};
    GetAffineParams(e.t, &shownAffine, 0);
    GetHelmertParams(e.t, &shownHelmert, 0);
    const AffineParams affine = ReadParams<AffineParams>(dlg, kAffineFields, shownAffine);
    const HelmertParams helmert = ReadParams<HelmertParams>(dlg, kHelmertFields, shownHelmert);
    char date[sizeof e.t->CalcDate];
    if (!boStrToZelDateStr(GetDlgItemText(dlg, kDate).c_str(), date, sizeof date)) {
        TransMessage(dlg, "Illegal date format.");
        return false;
    }
    CommitTransCommon(e, v);
    // The parameters after the systems: they are read in the user's axes of
    // the systems saved.
    if (h.affine)
        SetAffineParams(e.t, &affine, 0);
    else
        SetHelmertParams(e.t, &helmert, 0);
    e.t->Kind = kKindPlane;
    CopyField(e.t->CalcDate, date);
    return true;
}

intptr_t HelmertProc(HDLG dlg, const DlgMsg &m) {
    auto *h = TransEditData<HelmertEdit>(dlg, m);
    if (!h) return 0;
    const char *topic = h->affine ? "IDD_TRANS_AFFIN_EDIT" : "IDD_TRANS_HELMERT_EDIT";
    if (m.kind == kWmInitDialog) {
        InitHelmert(dlg, *h);
    } else if (IsTransFieldChange(m, h->e->f)) {
        if (m.control != h->e->f.id) LabelOffsets(dlg, *h);
        EnableTransSave(dlg, h->e->f);
    } else if (!TransEditButton(dlg, m, topic, [&] { return SaveHelmert(dlg, *h); }) && m.kind == kWmCommand &&
               m.control == kCopy && m.code == kBnClicked) {
        CopyTransDocumentation(dlg, h->e->t);
    }
    return 0;
}

} // namespace

intptr_t RunHelmertEdit(HDLG owner, TransEdit &e, bool affine) {
    HelmertEdit h{&e, affine};
    return DialogBoxParam(owner, affine ? 114 : 111, HelmertProc, &h);
}
