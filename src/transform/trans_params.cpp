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
#include <array>
#include <cstddef>
#include <cstring>

#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "transform/trans.h"

namespace {

struct Term {
    int from;    // index of the stored parameter
    double sign; // -1, +1
};

struct Axes {
    bool swap;
    double dx, dy, dz;
};

Axes AxesOf(const ZEL_USERSYS &u) {
    return {u.MatXIndex == 1, double(u.MatXDir), double(u.MatYDir), double(u.MatZDir)};
}

// Index constants of the records seen as arrays of doubles.
enum Seven { T1, T2, T3, R1, R2, R3, D };
enum Helmert { HA0, HA1, HB0, HB1 };
enum Affine { AA0, AA1, AA2, AB0, AB1, AB2 };
enum Recursive { PX, SX, PY, SY, RA0, RB0 = RA0 + 8 };

std::array<Term, 7> SevenMap(const Axes &a) {
    std::array<Term, 7> m{};
    if (a.swap) {
        m[T1] = {T2, a.dx};
        m[T2] = {T1, a.dy};
        m[R1] = {R2, a.dx};
        m[R2] = {R1, a.dy};
    } else {
        m[T1] = {T1, a.dx};
        m[T2] = {T2, a.dy};
        m[R1] = {R1, a.dx};
        m[R2] = {R2, a.dy};
    }
    m[T3] = {T3, a.dz};
    m[R3] = {R3, a.dz};
    m[D] = {D, 1.0};
    return m;
}

std::array<Term, 4> HelmertMap(const Axes &a) {
    std::array<Term, 4> m{};
    if (a.swap) {
        m[HA0] = {HB0, a.dy};
        m[HB0] = {HA0, a.dx};
    } else {
        m[HA0] = {HA0, a.dx};
        m[HB0] = {HB0, a.dy};
    }
    m[HA1] = {HA1, a.dx};
    m[HB1] = {HB1, a.dy};
    return m;
}

std::array<Term, 6> AffineMap(const Axes &a) {
    std::array<Term, 6> m{};
    if (a.swap) {
        m[AA0] = {AB0, a.dy};
        m[AA1] = {AB2, a.dy};
        m[AA2] = {AB1, a.dy};
        m[AB0] = {AA0, a.dx};
        m[AB1] = {AA2, a.dx};
        m[AB2] = {AA1, a.dx};
    } else {
        m[AA0] = {AA0, a.dx};
        m[AA1] = {AA1, a.dx};
        m[AA2] = {AA2, a.dx};
        m[AB0] = {AB0, a.dy};
        m[AB1] = {AB1, a.dy};
        m[AB2] = {AB2, a.dy};
    }
    return m;
}

std::array<Term, 20> RecursiveMap(const Axes &a) {
    std::array<Term, 20> m{};
    if (a.swap) {
        m[PX] = {PY, a.dy};
        m[SX] = {SY, a.dy};
        m[PY] = {PX, a.dx};
        m[SY] = {SX, a.dx};
        for (int k = 0; k < 8; ++k) {
            m[RA0 + k] = {RB0 + k, a.dy};
            m[RB0 + k] = {RA0 + k, a.dx};
        }
    } else {
        m[PX] = {PX, a.dx};
        m[SX] = {SX, a.dx};
        m[PY] = {PY, a.dy};
        m[SY] = {SY, a.dy};
        for (int k = 0; k < 8; ++k) {
            m[RA0 + k] = {RA0 + k, a.dx};
            m[RB0 + k] = {RB0 + k, a.dy};
        }
    }
    return m;
}

template <typename P, size_t N> void Forward(const std::array<Term, N> &m, P &p) {
    static_assert(sizeof(P) == N * sizeof(double));
    double in[N], out[N];
    std::memcpy(in, &p, sizeof p);
    for (size_t i = 0; i < N; ++i) out[i] = m[i].sign * in[m[i].from];
    std::memcpy(&p, out, sizeof p);
}

template <typename P, size_t N> void Backward(const std::array<Term, N> &m, P &p) {
    double in[N], out[N] = {};
    std::memcpy(in, &p, sizeof p);
    for (size_t i = 0; i < N; ++i) out[m[i].from] = m[i].sign * in[i]; // sign is +-1: its own inverse
    std::memcpy(&p, out, sizeof p);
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

auto MapOf(const Axes &a, const SevenParams *) { return SevenMap(a); }
auto MapOf(const Axes &a, const HelmertParams *) { return HelmertMap(a); }
auto MapOf(const Axes &a, const AffineParams *) { return AffineMap(a); }
auto MapOf(const Axes &a, const RecursiveParams *) { return RecursiveMap(a); }

template <typename P, typename Getter> int GetParams(const ZEL_TRANS *t, P *out, int raw, Getter get) {
    if (!t || !t->Plane || !out) return 0;
    const P *stored = get(t->Plane);
    if (!stored) return 0;
    P p = *stored;
    ZEL_USERSYS u;
    if (!raw && UserAxesApply(t, &u)) Forward(MapOf(AxesOf(u), &p), p);
    *out = p;
    return 1;
}

template <typename P, typename Setter> int SetParams(ZEL_TRANS *t, const P *in, int raw, Setter set) {
    if (!t || !t->Plane || !in) return 0;
    P p = *in;
    ZEL_USERSYS u;
    if (!raw && UserAxesApply(t, &u)) Backward(MapOf(AxesOf(u), &p), p);
    set(t->Plane, p);
    return 1;
}

} // namespace

bool UserAxesApply(const ZEL_TRANS *t, ZEL_USERSYS *user) {
    if (!t) return false;
    ZEL_USERSYS from = UserSysOf(t->FromCoSys);
    ZEL_USERSYS to = UserSysOf(t->ToCoSys);
    if (from.MatXIndex != to.MatXIndex || from.MatYIndex != to.MatYIndex) return false;
    if (user) *user = from;
    return true;
}

void SevenToUserAxes(const ZEL_USERSYS &u, SevenParams &p) { Forward(SevenMap(AxesOf(u)), p); }
void HelmertToUserAxes(const ZEL_USERSYS &u, HelmertParams &p) { Forward(HelmertMap(AxesOf(u)), p); }
void AffineToUserAxes(const ZEL_USERSYS &u, AffineParams &p) { Forward(AffineMap(AxesOf(u)), p); }
void RecursiveToUserAxes(const ZEL_USERSYS &u, RecursiveParams &p) { Forward(RecursiveMap(AxesOf(u)), p); }

int GetSevenParams(const ZEL_TRANS *t, SevenParams *p, int raw) { return GetParams(t, p, raw, UxGetSeven); }
int GetAffineParams(const ZEL_TRANS *t, AffineParams *p, int raw) { return GetParams(t, p, raw, UxGetAffine); }
int GetHelmertParams(const ZEL_TRANS *t, HelmertParams *p, int raw) { return GetParams(t, p, raw, UxGetHelmert); }
int GetRecursiveParams(const ZEL_TRANS *t, RecursiveParams *p, int raw) {
    return GetParams(t, p, raw, UxGetRecursive);
}
int SetSevenParams(ZEL_TRANS *t, const SevenParams *p, int raw) { return SetParams(t, p, raw, UxSetSeven); }
int SetAffineParams(ZEL_TRANS *t, const AffineParams *p, int raw) { return SetParams(t, p, raw, UxSetAffine); }
int SetHelmertParams(ZEL_TRANS *t, const HelmertParams *p, int raw) { return SetParams(t, p, raw, UxSetHelmert); }
int SetRecursiveParams(ZEL_TRANS *t, const RecursiveParams *p, int raw) {
    return SetParams(t, p, raw, UxSetRecursive);
}
