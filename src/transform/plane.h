// Plane transformations: Helmert (similarity), affine, recursive (complex
// polynomial on normalised coordinates) and 7-parameter (translation, scale,
// three rotations in space), computed by one object that every
// transformation record owns.
//
// Parameters are plain numbers in the units of the coordinates passed; the
// object knows nothing of coordinate systems. Direction 0 maps source to
// target, 1 the inverse.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "kv9cosys.h"

struct HelmertParams {
    double A0, A1, B0, B1;
};

struct AffineParams {
    double A0, A1, A2, B0, B1, B2;
};

// A[k], B[k]: k = 0 is the coefficient of the highest power, k = 7 the
// constant term.
struct RecursiveParams {
    double PX, SX, PY, SY;
    double A[8];
    double B[8];
};

// T: translations (coordinate units); R: rotations about the first, second
// and third axis (radians); D: scale factor (1 for none).
struct SevenParams {
    double T1, T2, T3, R1, R2, R3, D;
};

enum UxType {
    kUxNone = 0,
    kUxRecursive = 1,
    kUxHelmert = 2,
    kUxAffine = 3,
    kUxSeven = 7,
    kUxPosDependent = 10, // never receives parameters; every point fails
};

// The Helmert and affine formulas, inline so that the point loop of a host
// can run them without the object's table walk (TransformPlanePoint in
// engine.h); the object's own dispatch uses the same functions. False for a
// singular inverse.
inline bool HelmertFormula(const HelmertParams &h, int direction, double x, double y, double &ox, double &oy) {
    if (direction == 0) {
        ox = h.A0 + h.A1 * x - h.B1 * y;
        oy = h.B0 + h.B1 * x + h.A1 * y;
        return true;
    }
    const double n = h.A1 * h.A1 + h.B1 * h.B1;
    if (n == 0.0) return false;
    ox = ((x - h.A0) * h.A1 + (y - h.B0) * h.B1) / n;
    oy = ((y - h.B0) * h.A1 - (x - h.A0) * h.B1) / n;
    return true;
}

inline bool AffineFormula(const AffineParams &a, int direction, double x, double y, double &ox, double &oy) {
    if (direction == 0) {
        ox = a.A0 + a.A1 * x + a.A2 * y;
        oy = a.B0 + a.B1 * x + a.B2 * y;
        return true;
    }
    const double n = a.A1 * a.B2 - a.A2 * a.B1;
    if (n == 0.0) return false;
    ox = ((x - a.A0) * a.B2 - (y - a.B0) * a.A2) / n;
    oy = ((y - a.B0) * a.A1 - (x - a.A0) * a.B1) / n;
    return true;
}

// One identifier's common points for parameter estimation.
struct UxPair {
    char Id[21];
    ZEL_XYZ From;
    ZEL_XYZ To;
    int HasFrom;
    int HasTo;
    double Weight;
};

struct UxUsedPair {
    size_t Pair; // index into Pairs
    double Weight;
};

struct UxTransform {
    int Type = kUxNone;
    int Direction = 0;
    int Reversible = 0;
    AffineParams Affine{};
    HelmertParams Helmert{};
    RecursiveParams Recursive{};
    double Forward[16]{}; // 7-parameter matrix M, column-major: (r, c) at 4c + r
    double Inverse[16]{}; // M^-1
    int InverseValid = 0; // M is singular (D = 0): the inverse direction fails
    SevenParams Seven{};
    int PointsTotal = 0;
    int PointsFailed = 0;
    int Valid = 0;
    // Parameter-estimation state.
    std::vector<UxPair> Pairs;
    std::unordered_map<std::string, size_t> PairIndex; // full identifier -> index into Pairs
    int PairCount = 0;
    std::vector<UxUsedPair> UsedPairs;
    int UsedCount = 0;
    double MeanError = 0.0;
};

UxTransform *UxTransformCreate();
void UxTransformRelease(UxTransform *ux);

void UxSetSeven(UxTransform *ux, const SevenParams &p);
void UxSetAffine(UxTransform *ux, const AffineParams &p);
void UxSetHelmert(UxTransform *ux, const HelmertParams &p);
void UxSetRecursive(UxTransform *ux, const RecursiveParams &p);

// The stored parameters, or null when ux is null, not Valid or of another type.
const SevenParams *UxGetSeven(const UxTransform *ux);
const AffineParams *UxGetAffine(const UxTransform *ux);
const HelmertParams *UxGetHelmert(const UxTransform *ux);
const RecursiveParams *UxGetRecursive(const UxTransform *ux);

int UxGetType(const UxTransform *ux);
int UxGetDirection(const UxTransform *ux);
void UxSetDirection(UxTransform *ux, int direction);
int UxGetReversible(const UxTransform *ux);
void UxSetReversible(UxTransform *ux, int reversible);

// Transforms one point: 0 on success, -1 on failure. Counts the point in
// PointsTotal and, on failure, in PointsFailed (a null object counts nothing).
// Besides the type's own failures (no usable type, zero determinant of a
// Helmert or affine inverse, singular 7-parameter matrix), a point fails when
// a coordinate the type uses, or one it produces, is not finite: a NaN or
// infinity is never reported as a transformed point. *out is written only on
// success; in and out may be the same point.
int iUxTransformCoords(UxTransform *ux, const ZEL_XYZ *in, ZEL_XYZ *out);

// Inverts a column-major 4x4 matrix by Gauss-Jordan elimination with partial
// pivoting. False (inverse untouched) when the matrix is singular.
bool InvertMatrix4(const double m[16], double inverse[16]);
