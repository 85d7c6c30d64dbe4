// Parameter views in the user's axes.
//
// Parameters are stored for the mathematical axes (x easting, y northing).
// The edit dialogs and the documentation show them in the user's axes of the
// source system when both systems order their axes alike: a swap of the
// first two axes exchanges easting and northing parameters, and the axis
// signs flip parameters along their axes.
//
// Each view is a signed permutation of the parameter record: shown[i] =
// sign[i] * stored[from[i]]. Setting applies its exact inverse, so that
// parameters read through the view and set back unchanged stay unchanged
// also when the swap meets unequal axis signs.
#include <cstring>

#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "transform/kinds.h"
#include "transform/trans.h"

namespace {

constexpr size_t kMaxParams = 20;

double SignOf(AxisRole role, const ZEL_USERSYS &u) {
    switch (role) {
    case AxisRole::East: return double(u.MatXDir);
    case AxisRole::North: return double(u.MatYDir);
    case AxisRole::Up: return double(u.MatZDir);
    case AxisRole::None: break;
    }
    return 1.0;
}

// The view of a kind's parameters as a table of terms, in field order.
struct Term {
    size_t from; // index of the stored parameter
    double sign; // -1, +1
};

size_t ViewOf(const TransKindDesc &k, const ZEL_USERSYS &u, Term (&terms)[kMaxParams]) {
    const bool swap = u.MatXIndex == 1;
    const size_t n = k.fields.size();
    for (size_t i = 0; i < n; ++i) {
        const TransField &f = k.fields[i];
        size_t from = i;
        if (swap)
            for (size_t j = 0; j < n; ++j)
                if (std::strcmp(k.fields[j].key, f.partner) == 0) from = j;
        const AxisRole role = swap && k.swapSignOfSource ? k.fields[from].role : f.role;
        terms[i] = {from, SignOf(role, u)};
    }
    return n;
}

void ToUser(const TransKindDesc &k, const ZEL_USERSYS &u, TransParams &p) {
    Term terms[kMaxParams];
    const size_t n = ViewOf(k, u, terms);
    double in[kMaxParams];
    for (size_t i = 0; i < n; ++i) in[i] = FieldNumber(p, k.fields[i]);
    for (size_t i = 0; i < n; ++i) FieldNumber(p, k.fields[i]) = terms[i].sign * in[terms[i].from];
}

void FromUser(const TransKindDesc &k, const ZEL_USERSYS &u, TransParams &p) {
    Term terms[kMaxParams];
    const size_t n = ViewOf(k, u, terms);
    double in[kMaxParams];
    for (size_t i = 0; i < n; ++i) in[i] = FieldNumber(p, k.fields[i]);
    for (size_t i = 0; i < n; ++i) FieldNumber(p, k.fields[terms[i].from]) = terms[i].sign * in[i]; // sign is +-1: its own inverse
}

// User system of a catalogue system; a system that cannot be read gives the
// user system of a reset record (the default one).
ZEL_USERSYS UserSysOf(const char *id) {
    ZEL_COSYS *cs = LoadCoSys(id);
    ZEL_USERSYS u;
    if (cs) {
        u = cs->UserSys;
        FreeCoSys(cs);
    } else {
        ZEL_COSYS reset{};
        ResetCoSys(&reset);
        u = reset.UserSys;
        ReleaseCoSysObjects(&reset);
    }
    return u;
}

template <typename P> constexpr P TransParams::*BlockOf();
template <> constexpr SevenParams TransParams::*BlockOf<SevenParams>() { return &TransParams::seven; }
template <> constexpr HelmertParams TransParams::*BlockOf<HelmertParams>() { return &TransParams::helmert; }
template <> constexpr AffineParams TransParams::*BlockOf<AffineParams>() { return &TransParams::affine; }
template <> constexpr RecursiveParams TransParams::*BlockOf<RecursiveParams>() { return &TransParams::recursive; }

template <typename P> int UxTypeOf();
template <> int UxTypeOf<SevenParams>() { return kUxSeven; }
template <> int UxTypeOf<HelmertParams>() { return kUxHelmert; }
template <> int UxTypeOf<AffineParams>() { return kUxAffine; }
template <> int UxTypeOf<RecursiveParams>() { return kUxRecursive; }

template <typename P> int GetParams(const ZEL_TRANS *t, P *out, int raw) {
    if (!out) return 0;
    TransParams p;
    if (!GetShownParams(t, *TransKindOf(UxTypeOf<P>()), p, raw)) return 0;
    *out = p.*BlockOf<P>();
    return 1;
}

template <typename P> int SetParams(ZEL_TRANS *t, const P *in, int raw) {
    if (!t || !t->Plane || !in) return 0;
    const TransKindDesc &k = *TransKindOf(UxTypeOf<P>());
    TransParams p;
    p.*BlockOf<P>() = *in;
    ZEL_USERSYS u;
    if (!raw && UserAxesApply(t, &u)) FromUser(k, u, p);
    k.take(t, p);
    return 1;
}

template <typename P> void ToUserAxes(const ZEL_USERSYS &u, P &params) {
    TransParams p;
    p.*BlockOf<P>() = params;
    ToUser(*TransKindOf(UxTypeOf<P>()), u, p);
    params = p.*BlockOf<P>();
}

} // namespace

int GetShownParams(const ZEL_TRANS *t, const TransKindDesc &kind, TransParams &p, int raw) {
    if (!t || !t->Plane || !kind.fetch || !kind.fetch(t->Plane, p)) return 0;
    ZEL_USERSYS u;
    if (!raw && UserAxesApply(t, &u)) ToUser(kind, u, p);
    return 1;
}

namespace {

bool UserAxesApply(const char *fromId, const char *toId, ZEL_USERSYS *user) {
    ZEL_USERSYS from = UserSysOf(fromId);
    ZEL_USERSYS to = UserSysOf(toId);
    if (from.MatXIndex != to.MatXIndex || from.MatYIndex != to.MatYIndex) return false;
    if (user) *user = from;
    return true;
}

} // namespace

bool UserAxesApply(const ZEL_TRANS *t, ZEL_USERSYS *user) { return t && UserAxesApply(t->FromCoSys, t->ToCoSys, user); }

bool ShownFirstRowIsNorth(const char *fromId, const char *toId) {
    ZEL_USERSYS u;
    return fromId && toId && UserAxesApply(fromId, toId, &u) && u.MatXIndex == 1;
}

bool ShownFirstRowIsNorth(const ZEL_TRANS *t) { return t && ShownFirstRowIsNorth(t->FromCoSys, t->ToCoSys); }

void SevenToUserAxes(const ZEL_USERSYS &u, SevenParams &p) { ToUserAxes(u, p); }
void HelmertToUserAxes(const ZEL_USERSYS &u, HelmertParams &p) { ToUserAxes(u, p); }
void AffineToUserAxes(const ZEL_USERSYS &u, AffineParams &p) { ToUserAxes(u, p); }
void RecursiveToUserAxes(const ZEL_USERSYS &u, RecursiveParams &p) { ToUserAxes(u, p); }

int GetSevenParams(const ZEL_TRANS *t, SevenParams *p, int raw) { return GetParams(t, p, raw); }
int GetAffineParams(const ZEL_TRANS *t, AffineParams *p, int raw) { return GetParams(t, p, raw); }
int GetHelmertParams(const ZEL_TRANS *t, HelmertParams *p, int raw) { return GetParams(t, p, raw); }
int GetRecursiveParams(const ZEL_TRANS *t, RecursiveParams *p, int raw) { return GetParams(t, p, raw); }
int SetSevenParams(ZEL_TRANS *t, const SevenParams *p, int raw) { return SetParams(t, p, raw); }
int SetAffineParams(ZEL_TRANS *t, const AffineParams *p, int raw) { return SetParams(t, p, raw); }
int SetHelmertParams(ZEL_TRANS *t, const HelmertParams *p, int raw) { return SetParams(t, p, raw); }
int SetRecursiveParams(ZEL_TRANS *t, const RecursiveParams *p, int raw) { return SetParams(t, p, raw); }
