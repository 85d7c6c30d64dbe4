#include "transform/plane.h"

#include <cmath>
#include <iterator>
#include <cstring>
#include <utility>

namespace {

// Column-major 4x4 product c = a * b.
void Multiply4(const double a[16], const double b[16], double c[16]) {
    double r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += a[4 * k + row] * b[4 * col + k];
            r[4 * col + row] = s;
        }
    std::memcpy(c, r, sizeof r);
}

void Identity4(double m[16]) {
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

// Sets the upper-left 3x3 block from a row-major 3x3 array.
void Set3(double m[16], const double rows[3][3]) {
    Identity4(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[4 * c + r] = rows[r][c];
}

bool Finite2(const ZEL_XYZ &p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Finite3(const ZEL_XYZ &p) { return Finite2(p) && std::isfinite(p.z); }

bool Helmert(const UxTransform &ux, const ZEL_XYZ &p, ZEL_XYZ &q) {
    q.z = p.z;
    return HelmertFormula(ux.Helmert, ux.Direction, p.x, p.y, q.x, q.y);
}

bool Affine(const UxTransform &ux, const ZEL_XYZ &p, ZEL_XYZ &q) {
    q.z = p.z;
    return AffineFormula(ux.Affine, ux.Direction, p.x, p.y, q.x, q.y);
}

// Horner evaluation of x' + i y' = c0 z^7 + c1 z^6 + ... + c7 with
// z = v - i u and c_k = A_k + i B_k, on coordinates normalised by (P, S).
void RecursiveForward(const RecursiveParams &r, double x, double y, double &ox, double &oy) {
    double u = (x - r.PX) / r.SX;
    double v = (y - r.PY) / r.SY;
    double e = 0.0, s = 0.0;
    for (int k = 0; k < 8; ++k) {
        double en = r.A[k] + e * v + s * u;
        double sn = r.B[k] - e * u + s * v;
        e = en;
        s = sn;
    }
    ox = e;
    oy = s;
}

bool Recursive(const UxTransform &ux, const ZEL_XYZ &p, ZEL_XYZ &q) {
    if (ux.Direction == 1) {
        // The same coefficients serve the way back on the mirrored easting.
        RecursiveForward(ux.Recursive, -p.x, p.y, q.x, q.y);
        q.x = -q.x;
    } else {
        RecursiveForward(ux.Recursive, p.x, p.y, q.x, q.y);
    }
    q.z = p.z;
    return true;
}

bool Seven(const UxTransform &ux, const ZEL_XYZ &p, ZEL_XYZ &q) {
    const double *m = ux.Direction == 0 ? ux.Forward : ux.Inverse;
    if (ux.Direction != 0 && !ux.InverseValid) return false;
    double x = p.x, y = p.y, z = p.z;
    q.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    q.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    q.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    return true;
}

// The plane types, one row each: the point routine and whether the height
// takes part (only the 7-parameter type works in space). Indexed by type
// code, so a point costs one load and no search.
struct PlaneKind {
    bool (*apply)(const UxTransform &ux, const ZEL_XYZ &p, ZEL_XYZ &q);
    bool spatial;
};
constexpr PlaneKind kPlaneKinds[] = {
    /* 0 kUxNone */ {nullptr, false},       /* 1 kUxRecursive */ {Recursive, false},
    /* 2 kUxHelmert */ {Helmert, false},    /* 3 kUxAffine */ {Affine, false},
    /* 4 */ {nullptr, false},               /* 5 */ {nullptr, false},
    /* 6 */ {nullptr, false},               /* 7 kUxSeven */ {Seven, true},
};
static_assert(kUxRecursive == 1 && kUxHelmert == 2 && kUxAffine == 3 && kUxSeven == 7);

} // namespace

bool InvertMatrix4(const double m[16], double inverse[16]) {
    // Augmented [A | I], row-major for readability of the elimination.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * c + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (a[pivot][col] == 0.0) return false;
        if (pivot != col) std::swap(a[pivot], a[col]);
        double d = a[col][col];
        for (double &v : a[col]) v /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    double out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            out[4 * c + r] = a[r][c + 4];
            if (!std::isfinite(out[4 * c + r])) return false;
        }
    std::memcpy(inverse, out, sizeof out);
    return true;
}

UxTransform *UxTransformCreate() { return new UxTransform(); }

void UxTransformRelease(UxTransform *ux) { delete ux; }

void UxSetSeven(UxTransform *ux, const SevenParams &p) {
    if (!ux) return;
    ux->Seven = p;
    // T: translation by (T1, T2, -T3); the third translation enters with the
    // opposite sign.
    double t[16];
    Identity4(t);
    t[12] = p.T1;
    t[13] = p.T2;
    t[14] = -p.T3;
    double s[16];
    Identity4(s);
    s[0] = s[5] = s[10] = p.D;
    const double ca = std::cos(p.R1), sa = std::sin(p.R1);
    const double cb = std::cos(p.R2), sb = std::sin(p.R2);
    const double cc = std::cos(p.R3), sc = std::sin(p.R3);
    const double rxRows[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    const double ryRows[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    const double rzRows[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    double rx[16], ry[16], rz[16], r[16];
    Set3(rx, rxRows);
    Set3(ry, ryRows);
    Set3(rz, rzRows);
    Multiply4(rz, ry, r); // R = Rz(R3) Ry(R2) Rx(R1)
    Multiply4(r, rx, r);
    double rs[16];
    Multiply4(r, s, rs); // M = R S T: translate, scale, then rotate
    Multiply4(rs, t, ux->Forward);
    ux->InverseValid = InvertMatrix4(ux->Forward, ux->Inverse) ? 1 : 0;
    if (!ux->InverseValid) std::memset(ux->Inverse, 0, sizeof ux->Inverse);
    ux->Type = kUxSeven;
    ux->Valid = 1;
}

void UxSetAffine(UxTransform *ux, const AffineParams &p) {
    if (!ux) return;
    ux->Affine = p;
    ux->Type = kUxAffine;
    ux->Valid = 1;
}

void UxSetHelmert(UxTransform *ux, const HelmertParams &p) {
    if (!ux) return;
    ux->Helmert = p;
    ux->Type = kUxHelmert;
    ux->Valid = 1;
}

void UxSetRecursive(UxTransform *ux, const RecursiveParams &p) {
    if (!ux) return;
    ux->Recursive = p;
    ux->Type = kUxRecursive;
    ux->Valid = 1;
}

const SevenParams *UxGetSeven(const UxTransform *ux) {
    return ux && ux->Valid && ux->Type == kUxSeven ? &ux->Seven : nullptr;
}
const AffineParams *UxGetAffine(const UxTransform *ux) {
    return ux && ux->Valid && ux->Type == kUxAffine ? &ux->Affine : nullptr;
}
const HelmertParams *UxGetHelmert(const UxTransform *ux) {
    return ux && ux->Valid && ux->Type == kUxHelmert ? &ux->Helmert : nullptr;
}
const RecursiveParams *UxGetRecursive(const UxTransform *ux) {
    return ux && ux->Valid && ux->Type == kUxRecursive ? &ux->Recursive : nullptr;
}

int UxGetType(const UxTransform *ux) { return ux ? ux->Type : 0; }
int UxGetDirection(const UxTransform *ux) { return ux ? ux->Direction : 0; }
void UxSetDirection(UxTransform *ux, int direction) {
    if (ux) ux->Direction = direction;
}
int UxGetReversible(const UxTransform *ux) { return ux ? ux->Reversible : 0; }
void UxSetReversible(UxTransform *ux, int reversible) {
    if (ux) ux->Reversible = reversible;
}

int iUxTransformCoords(UxTransform *ux, const ZEL_XYZ *in, ZEL_XYZ *out) {
    if (!ux || !in || !out) return -1;
    ++ux->PointsTotal;
    const ZEL_XYZ p = *in;
    ZEL_XYZ q{};
    bool ok = false;
    // Dispatch on the type, not on Valid: a failed estimation keeps the
    // previous type working.
    const unsigned type = static_cast<unsigned>(ux->Type);
    if (type < std::size(kPlaneKinds) && kPlaneKinds[type].apply) {
        const PlaneKind &kind = kPlaneKinds[type];
        const bool finite = kind.spatial ? Finite3(p) : Finite2(p);
        ok = finite && kind.apply(*ux, p, q) && (kind.spatial ? Finite3(q) : Finite2(q));
    }
    if (!ok) {
        ++ux->PointsFailed;
        return -1;
    }
    *out = q;
    return 0;
}
