#include "geodesy/usersys.h"

#include <cmath>
#include <cstring>

#include "geodesy/constants.h"
#include "platform/text.h"

namespace geodesy {

namespace {

// Folding by repeated addition keeps the rounding hosts have always seen;
// beyond a few turns (and for infinities) a single exact remainder comes
// first so that the loops are bounded.
constexpr double kLoopFoldLimit = 64.0 * kPi;

double Sign(double v) { return std::trunc(v / std::fabs(v)); }

} // namespace

double ScaleAngleToMath(const ZEL_USERSYS &u, double angle) {
    switch (u.Angle) {
    case kAngleGon: return angle * kGonToRad;
    case kAngleDmmss: {
        double d = std::trunc(angle);
        const double r = (angle - d) * 100.0;
        double m = std::trunc(r);
        double s = (r - m) * 100.0;
        if (std::fabs(s) >= 60.0) {
            m = m + Sign(s);
            s = 0.0;
        }
        if (std::fabs(m) >= 60.0) {
            d = d + Sign(m);
            m = 0.0;
        }
        return (d + m / 60.0 + s / 3600.0) * kDegToRad;
    }
    default: return angle * kDegToRad;
    }
}

double ScaleAngleToUser(const ZEL_USERSYS &u, double radians) {
    switch (u.Angle) {
    case kAngleGon: return radians * kRadToGon;
    case kAngleDmmss: {
        // Seconds are not rounded: their fraction runs on in the further decimals.
        const double g = radians * kRadToDeg;
        const double d = std::trunc(g);
        const double m = std::trunc((g - d) * 60.0);
        return d + m / 100.0 + ((g - d) * 3600.0 - m * 60.0) / 10000.0;
    }
    default: return radians * kRadToDeg;
    }
}

double NormalizeUserDir(const ZEL_USERSYS &u, double x) {
    switch (u.Angle) {
    case kAngleGon:
        x = x - kGonCircle * std::trunc(x / kGonCircle);
        if (x < kNegativeDirTolerance) x = x + kGonCircle;
        return x;
    case kAngleDmmss:
        // 359.596 read as D.MMSS is 359°59'60": added to a negative D.MMSS
        // value it gives the sexagesimal complement (−10.3000 → 349.2960).
        x = x - kDegCircle * std::trunc(x / kDegCircle);
        if (x < kNegativeDirTolerance) x = x + kDmmssCircleComplement;
        return x;
    default:
        x = x - kDegCircle * std::trunc(x / kDegCircle);
        if (x < kNegativeDirTolerance) x = x + kDegCircle;
        return x;
    }
}

double AdjustDirection(double x) {
    if (!std::isfinite(x)) return std::nan("");
    if (std::fabs(x) > kLoopFoldLimit) x = std::fmod(x, kTwoPi);
    while (x <= -kPi) x += kTwoPi;
    while (x > kPi) x -= kTwoPi;
    return x;
}

double AdjustVerticalDirection(double x) {
    x = AdjustDirection(x);
    if (std::fabs(x) > kHalfPi) x = x < 0.0 ? -(x + kPi) : -(x - kPi);
    if (x > kHalfPi)
        x = kPi - x;
    else if (x < -kHalfPi)
        x = -kPi - x;
    return x;
}

double HorizontalDirToMath(const ZEL_USERSYS &u, double direction) {
    return AdjustDirection(-double(u.RotationXY) * ScaleAngleToMath(u, direction) + u.ZeroDirXY);
}

double HorizontalDirToUser(const ZEL_USERSYS &u, double direction) {
    return NormalizeUserDir(u, -double(u.RotationXY) * ScaleAngleToUser(u, direction - u.ZeroDirXY));
}

double VerticalDirToMath(const ZEL_USERSYS &u, double direction) {
    return -double(u.RotationZ) * ScaleAngleToMath(u, direction) + u.ZeroDirZ;
}

double VerticalDirToUser(const ZEL_USERSYS &u, double direction) {
    return NormalizeUserDir(u, -double(u.RotationZ) * ScaleAngleToUser(u, direction - u.ZeroDirZ));
}

} // namespace geodesy

// ---------------------------------------------------------------------------
// Exported functions. A null system gives 0 and leaves outputs untouched.

using namespace geodesy;

extern "C" KV9_API double dCoSysX2Math(ZEL_COSYS *cs, double x) { return cs ? cs->UserSys.MatXDir * x : 0.0; }
extern "C" KV9_API double dCoSysX2User(ZEL_COSYS *cs, double x) { return cs ? cs->UserSys.MatXDir * x : 0.0; }
extern "C" KV9_API double dCoSysY2Math(ZEL_COSYS *cs, double y) { return cs ? cs->UserSys.MatYDir * y : 0.0; }
extern "C" KV9_API double dCoSysY2User(ZEL_COSYS *cs, double y) { return cs ? cs->UserSys.MatYDir * y : 0.0; }

extern "C" KV9_API double dCoSysZ2Math(ZEL_COSYS *cs, double z) {
    return cs ? cs->UserSys.MatZDir * z + cs->UserSys.OffsetZ : 0.0;
}

extern "C" KV9_API double dCoSysZ2User(ZEL_COSYS *cs, double z) {
    return cs ? cs->UserSys.MatZDir * (z - cs->UserSys.OffsetZ) : 0.0;
}

// Indices outside 0..2 can only come from a damaged record; they are not
// checked here (the catalogue reader is responsible), but they must never
// reach memory outside the caller's triple.
static int TripleIndex(int i) { return i < 0 ? 0 : i > 2 ? 2 : i; }

extern "C" KV9_API void vCoSys2Math(ZEL_COSYS *cs, const double *user, ZEL_XYZ *out) {
    if (!cs || !user || !out) return;
    const ZEL_USERSYS &u = cs->UserSys;
    const double x = u.MatXDir * user[TripleIndex(u.MatXIndex)];
    const double y = u.MatYDir * user[TripleIndex(u.MatYIndex)];
    const double z = u.MatZDir * user[TripleIndex(u.MatZIndex)] + u.OffsetZ;
    out->x = x;
    out->y = y;
    out->z = z;
}

extern "C" KV9_API void vCoSys2User(ZEL_COSYS *cs, const ZEL_XYZ *math, double *user) {
    if (!cs || !math || !user) return;
    const ZEL_USERSYS &u = cs->UserSys;
    const ZEL_XYZ p = *math;
    user[TripleIndex(u.MatXIndex)] = u.MatXDir * p.x;
    user[TripleIndex(u.MatYIndex)] = u.MatYDir * p.y;
    user[TripleIndex(u.MatZIndex)] = u.MatZDir * (p.z - u.OffsetZ);
}

extern "C" KV9_API double dCoSysScaleAng2Math(ZEL_COSYS *cs, double angle) {
    return cs ? ScaleAngleToMath(cs->UserSys, angle) : 0.0;
}

extern "C" KV9_API double dCoSysScaleAng2User(ZEL_COSYS *cs, double angle) {
    return cs ? ScaleAngleToUser(cs->UserSys, angle) : 0.0;
}

extern "C" KV9_API double dCoSysHorAng2Math(ZEL_COSYS *cs, double angle) {
    return cs ? -double(cs->UserSys.RotationXY) * ScaleAngleToMath(cs->UserSys, angle) : 0.0;
}

extern "C" KV9_API double dCoSysHorAng2User(ZEL_COSYS *cs, double angle) {
    return cs ? -double(cs->UserSys.RotationXY) * ScaleAngleToUser(cs->UserSys, angle) : 0.0;
}

extern "C" KV9_API double dCoSysHorDir2Math(ZEL_COSYS *cs, double direction) {
    return cs ? HorizontalDirToMath(cs->UserSys, direction) : 0.0;
}

extern "C" KV9_API double dCoSysHorDir2User(ZEL_COSYS *cs, double direction) {
    return cs ? HorizontalDirToUser(cs->UserSys, direction) : 0.0;
}

extern "C" KV9_API double dCoSysVerAng2Math(ZEL_COSYS *cs, double angle) {
    return cs ? -double(cs->UserSys.RotationZ) * ScaleAngleToMath(cs->UserSys, angle) : 0.0;
}

extern "C" KV9_API double dCoSysVerAng2User(ZEL_COSYS *cs, double angle) {
    return cs ? -double(cs->UserSys.RotationZ) * ScaleAngleToUser(cs->UserSys, angle) : 0.0;
}

extern "C" KV9_API double dCoSysVerDir2Math(ZEL_COSYS *cs, double direction) {
    return cs ? VerticalDirToMath(cs->UserSys, direction) : 0.0;
}

extern "C" KV9_API double dCoSysVerDir2User(ZEL_COSYS *cs, double direction) {
    return cs ? VerticalDirToUser(cs->UserSys, direction) : 0.0;
}

extern "C" KV9_API double dCoSysAdjustDirMath(double direction) { return AdjustDirection(direction); }

extern "C" KV9_API double dCoSysAdjustVerDirMath(double direction) { return AdjustVerticalDirection(direction); }

// ---------------------------------------------------------------------------
// Accessors.

extern "C" KV9_API int iCoSysGetUserSysAngleSystem(ZEL_COSYS *cs) { return cs ? cs->UserSys.Angle : 0; }

extern "C" KV9_API void vCoSysSetUserSysAngleSystem(ZEL_COSYS *cs, int angle) {
    if (cs) cs->UserSys.Angle = angle;
}

extern "C" KV9_API void vCoSysGetUserSysXYZindex(ZEL_COSYS *cs, int *x, int *y, int *z) {
    if (!cs) return;
    if (x) *x = cs->UserSys.MatXIndex;
    if (y) *y = cs->UserSys.MatYIndex;
    if (z) *z = cs->UserSys.MatZIndex;
}

extern "C" KV9_API void vCoSysSetUserSysXYZindex(ZEL_COSYS *cs, int x, int y, int z) {
    if (!cs) return;
    x = TripleIndex(x);
    y = TripleIndex(y);
    z = TripleIndex(z);
    if (x == y || x == z) return;
    cs->UserSys.MatXIndex = x;
    cs->UserSys.MatYIndex = y;
    cs->UserSys.MatZIndex = z;
}

extern "C" KV9_API void vCoSysGetUserSysXYZdir(ZEL_COSYS *cs, int *x, int *y, int *z) {
    if (!cs) return;
    if (x) *x = cs->UserSys.MatXDir;
    if (y) *y = cs->UserSys.MatYDir;
    if (z) *z = cs->UserSys.MatZDir;
}

extern "C" KV9_API void vCoSysSetUserSysXYZdir(ZEL_COSYS *cs, int x, int y, int z) {
    if (!cs) return;
    if (x == 1 || x == -1) cs->UserSys.MatXDir = x;
    if (y == 1 || y == -1) cs->UserSys.MatYDir = y;
    if (z == 1 || z == -1) cs->UserSys.MatZDir = z;
}

extern "C" KV9_API void vCoSysGetUserSysXYrotation(ZEL_COSYS *cs, int *rotation, double *zeroDirection) {
    if (!cs) return;
    if (rotation) *rotation = cs->UserSys.RotationXY;
    if (zeroDirection) *zeroDirection = cs->UserSys.ZeroDirXY;
}

extern "C" KV9_API void vCoSysSetUserSysXYrotation(ZEL_COSYS *cs, int rotation, double zeroDirection) {
    if (!cs) return;
    cs->UserSys.RotationXY = rotation;
    cs->UserSys.ZeroDirXY = zeroDirection;
}

extern "C" KV9_API void vCoSysGetUserSysZrotation(ZEL_COSYS *cs, int *rotation, double *zeroDirection) {
    if (!cs) return;
    if (rotation) *rotation = cs->UserSys.RotationZ;
    if (zeroDirection) *zeroDirection = cs->UserSys.ZeroDirZ;
}

extern "C" KV9_API void vCoSysSetUserSysZrotation(ZEL_COSYS *cs, int rotation, double zeroDirection) {
    if (!cs) return;
    cs->UserSys.RotationZ = rotation;
    cs->UserSys.ZeroDirZ = zeroDirection;
}

extern "C" KV9_API void vCoSysGetUserSysOffsetZ(ZEL_COSYS *cs, double *offsetZ) {
    if (cs && offsetZ) *offsetZ = cs->UserSys.OffsetZ;
}

extern "C" KV9_API void vCoSysSetUserSysOffsetZ(ZEL_COSYS *cs, double offsetZ) {
    if (cs) cs->UserSys.OffsetZ = offsetZ;
}

