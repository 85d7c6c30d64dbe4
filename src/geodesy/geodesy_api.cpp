// Exported geodesy functions: projections, corrections, geoid heights,
// earth-centred coordinates and the user coordinate system. Each checks its
// arguments and calls one internal function under the guard. A null system
// or point gives the neutral result (0) and leaves outputs untouched unless
// stated otherwise.
#include <cstddef>

#include "geodesy/constants.h"
#include "geodesy/corrections.h"
#include "geodesy/geocentric.h"
#include "geodesy/geoid.h"
#include "geodesy/projections.h"
#include "geodesy/usersys.h"
#include "platform/guard.h"

using namespace geodesy;

namespace {

// Geographic to grid; without a system the plane coordinates are zeroed.
int FromGeographic(ZEL_COSYS *cs, double latitude, double longitude, double h, ZEL_XYZ *out) {
    if (!cs) {
        out->x = out->y = 0.0;
        return 0;
    }
    return GeographicToGrid(cs, latitude, longitude, h, out) ? 1 : 0;
}

int FromGeographic2d(ZEL_COSYS *cs, double latitude, double longitude, ZEL_XY *out) {
    ZEL_XYZ p{0.0, 0.0, kForwardHeight2d};
    const int ok = FromGeographic(cs, latitude, longitude, kForwardHeight2d, &p);
    out->x = p.x;
    out->y = p.y;
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------
// Projections

extern "C" KV9_API void vCoSysCalcLatitudeLongitude(ZEL_COSYS *cs, const ZEL_XY *point, double *latitude,
                                                    double *longitude) {
    GuardVoid([&] {
        double lat = 0.0, lon = 0.0;
        if (cs && point) GridToGeographic(cs, point->x, point->y, &lat, &lon);
        if (latitude) *latitude = lat;
        if (longitude) *longitude = lon;
    });
}

extern "C" KV9_API int boCoSysFromLatitudeLongitude3d(ZEL_COSYS *cs, double latitude, double longitude, double h,
                                                      ZEL_XYZ *out) {
    return Guard(0, [&] { return out ? FromGeographic(cs, latitude, longitude, h, out) : 0; });
}

extern "C" KV9_API int boCoSysFromLatitudeLongitude(ZEL_COSYS *cs, double latitude, double longitude, ZEL_XY *out) {
    return Guard(0, [&] { return out ? FromGeographic2d(cs, latitude, longitude, out) : 0; });
}

extern "C" KV9_API int boCoSysFromDecimalLatitudeLongitude(ZEL_COSYS *cs, double latitude, double longitude,
                                                           ZEL_XY *out) {
    return Guard(0, [&] { return out ? FromGeographic2d(cs, latitude * kDegToRad, longitude * kDegToRad, out) : 0; });
}

extern "C" KV9_API int boCoSysFromDecimalLatitudeLongitude3d(ZEL_COSYS *cs, double latitude, double longitude,
                                                             double h, ZEL_XYZ *out) {
    return Guard(0, [&] {
        return out ? FromGeographic(cs, latitude * kDegToRad, longitude * kDegToRad, h, out) : 0;
    });
}

extern "C" KV9_API double dCoSysLatitude(ZEL_COSYS *cs, double reducedNorthing) {
    return Guard(0.0, [&] { return cs ? SystemLatitude(cs, reducedNorthing) : 0.0; });
}

extern "C" KV9_API double dCoSysMeridianCurvRadius(ZEL_COSYS *cs, double latitude) {
    return Guard(0.0, [&] { return cs ? MeridianCurvRadius(cs, latitude) : 0.0; });
}

extern "C" KV9_API double dCoSysNormalCurvRadius(ZEL_COSYS *cs, double latitude) {
    return Guard(0.0, [&] { return cs ? NormalCurvRadius(cs, latitude) : 0.0; });
}

// ---------------------------------------------------------------------------
// Corrections

extern "C" KV9_API double dCoSysMeridianConvergence(ZEL_COSYS *cs, const ZEL_XY *point) {
    return Guard(0.0, [&] { return cs && point ? MeridianConvergence(cs, *point) : 0.0; });
}

extern "C" KV9_API double dCoSysGetEarthRadius(ZEL_COSYS *cs, const ZEL_XY *p1, const ZEL_XY *p2, int useGeographic,
                                               int directional, int pointMode) {
    return Guard(0.0, [&] {
        if (!cs || !p1 || !p2) return 0.0;
        return EarthRadius(cs, *p1, *p2, useGeographic != 0, directional != 0, pointMode);
    });
}

extern "C" KV9_API double dCorrectionDist2MapProj(ZEL_COSYS *cs, const ZEL_XY *p1, const ZEL_XY *p2, double distance,
                                                  int fromMap) {
    return Guard(0.0, [&] {
        if (!cs || !p1 || !p2) return 0.0;
        return DistanceToMapCorrection(cs, *p1, *p2, distance, fromMap != 0);
    });
}

extern "C" KV9_API double dCorrectionDistForHeight(ZEL_COSYS *cs, const ZEL_XYZ *p1, const ZEL_XYZ *p2, float add1,
                                                   float add2, double add1b, double add2b, double distance) {
    return Guard(0.0, [&] {
        if (!cs || !p1 || !p2) return 0.0;
        return HeightReductionCorrection(cs, *p1, *p2, add1, add2, add1b, add2b, distance);
    });
}

extern "C" KV9_API double dCorrectionHorDirForMapProj(ZEL_COSYS *cs, const ZEL_XY *p1, const ZEL_XY *p2) {
    return Guard(0.0, [&] { return cs && p1 && p2 ? HorizontalDirectionCorrection(cs, *p1, *p2) : 0.0; });
}

extern "C" KV9_API double dCorrectionVerDirForMapProj(ZEL_COSYS *cs, float refraction, const ZEL_XY *p1,
                                                      const ZEL_XY *p2, double distance, int withRefraction) {
    return Guard(0.0, [&] {
        if (!cs || !p1 || !p2) return 0.0;
        return VerticalDirectionCorrection(cs, refraction, *p1, *p2, distance, withRefraction);
    });
}

// ---------------------------------------------------------------------------
// Geoid heights

extern "C" KV9_API int boCoSysGeoideCalculateHeight(ZEL_GEOIDE *model, ZEL_COSYS *cs, const char *pointId,
                                                    double easting, double northing, double *n) {
    return Guard(0, [&] {
        if (!model || !cs || !n) return 0;
        return GeoidModelHeight(model, cs, pointId, easting, northing, n);
    });
}

extern "C" KV9_API int boCoSysVerGeoideCalculateHeight(ZEL_COSYS_VER *ver, ZEL_COSYS *cs, const char *pointId,
                                                       double easting, double northing, double *n) {
    return Guard(0, [&] {
        if (!ver || !cs || !n) return 0;
        return VerticalGeoidHeight(ver, cs, pointId, easting, northing, n);
    });
}

extern "C" KV9_API int boCoSysCalcGeoideH(ZEL_COSYS *cs, const char *pointId, double easting, double northing,
                                          double *n) {
    return Guard(0, [&] {
        if (!cs || !n) return 0;
        return SystemGeoidHeight(cs, pointId, easting, northing, n);
    });
}

extern "C" KV9_API int boCoSysVerGetDefaultGeoideHeight(ZEL_COSYS_VER *ver, double *height) {
    return Guard(0, [&] {
        if (!ver || !height || ver->GeoideHCalcMethod != kGeoidMethodModel) return 0;
        *height = ver->Geoide.DefaultGeoideH;
        return 1;
    });
}

// dCoSysGeoideGetDefaultHeight and iCoSysGeoideGetType are field accessors of
// the catalogue (src/catalogue/catalogue_fields_api.cpp).

extern "C" KV9_API void vCoSysVerGetGeoideModelInfo(ZEL_COSYS_VER *ver, char *buffer, int size) {
    GuardVoid([&] {
        if (!ver || !buffer || size <= 0) return;
        GeoidModelInfo(ver, buffer, static_cast<size_t>(size));
    });
}

// ---------------------------------------------------------------------------
// Earth-centred coordinates

extern "C" KV9_API int boCoSysToEarthCentric(ZEL_COSYS *cs, const char *pointId, const ZEL_XYZ *grid, ZEL_XYZ *xyz) {
    return Guard(0, [&] { return cs && grid && xyz ? ToEarthCentric(&cs->Skt, cs->Id, pointId, grid, xyz) : 0; });
}

extern "C" KV9_API int boCoSysFromEarthCentric(ZEL_COSYS *cs, const char *pointId, const ZEL_XYZ *xyz, ZEL_XYZ *grid) {
    return Guard(0, [&] { return cs && xyz && grid ? FromEarthCentric(&cs->Skt, cs->Id, pointId, xyz, grid) : 0; });
}

extern "C" KV9_API int boCoSysGeoideToEarthCentric(const char *id, ZEL_GEOIDE *model, const char *pointId,
                                                   const ZEL_XYZ *grid, ZEL_XYZ *xyz) {
    return Guard(0, [&] {
        return id && model && grid && xyz ? ToEarthCentric(&model->Skt, id, pointId, grid, xyz) : 0;
    });
}

extern "C" KV9_API int boCoSysGeoideFromEarthCentric(const char *id, ZEL_GEOIDE *model, const char *pointId,
                                                     const ZEL_XYZ *xyz, ZEL_XYZ *grid) {
    return Guard(0, [&] {
        return id && model && xyz && grid ? FromEarthCentric(&model->Skt, id, pointId, xyz, grid) : 0;
    });
}

// ---------------------------------------------------------------------------
// User coordinate system: conversions

extern "C" KV9_API double dCoSysX2Math(ZEL_COSYS *cs, double x) {
    return Guard(0.0, [&] { return cs ? cs->UserSys.MatXDir * x : 0.0; });
}
extern "C" KV9_API double dCoSysX2User(ZEL_COSYS *cs, double x) {
    return Guard(0.0, [&] { return cs ? cs->UserSys.MatXDir * x : 0.0; });
}
extern "C" KV9_API double dCoSysY2Math(ZEL_COSYS *cs, double y) {
    return Guard(0.0, [&] { return cs ? cs->UserSys.MatYDir * y : 0.0; });
}
extern "C" KV9_API double dCoSysY2User(ZEL_COSYS *cs, double y) {
    return Guard(0.0, [&] { return cs ? cs->UserSys.MatYDir * y : 0.0; });
}
extern "C" KV9_API double dCoSysZ2Math(ZEL_COSYS *cs, double z) {
    return Guard(0.0, [&] { return cs ? cs->UserSys.MatZDir * z + cs->UserSys.OffsetZ : 0.0; });
}
extern "C" KV9_API double dCoSysZ2User(ZEL_COSYS *cs, double z) {
    return Guard(0.0, [&] { return cs ? cs->UserSys.MatZDir * (z - cs->UserSys.OffsetZ) : 0.0; });
}

extern "C" KV9_API void vCoSys2Math(ZEL_COSYS *cs, const double *user, ZEL_XYZ *out) {
    GuardVoid([&] {
        if (cs && user && out) UserTripleToMath(cs->UserSys, user, out);
    });
}

extern "C" KV9_API void vCoSys2User(ZEL_COSYS *cs, const ZEL_XYZ *math, double *user) {
    GuardVoid([&] {
        if (cs && math && user) MathToUserTriple(cs->UserSys, *math, user);
    });
}

extern "C" KV9_API double dCoSysScaleAng2Math(ZEL_COSYS *cs, double angle) {
    return Guard(0.0, [&] { return cs ? ScaleAngleToMath(cs->UserSys, angle) : 0.0; });
}

extern "C" KV9_API double dCoSysScaleAng2User(ZEL_COSYS *cs, double angle) {
    return Guard(0.0, [&] { return cs ? ScaleAngleToUser(cs->UserSys, angle) : 0.0; });
}

extern "C" KV9_API double dCoSysHorAng2Math(ZEL_COSYS *cs, double angle) {
    return Guard(0.0, [&] {
        return cs ? -double(cs->UserSys.RotationXY) * ScaleAngleToMath(cs->UserSys, angle) : 0.0;
    });
}

extern "C" KV9_API double dCoSysHorAng2User(ZEL_COSYS *cs, double angle) {
    return Guard(0.0, [&] {
        return cs ? -double(cs->UserSys.RotationXY) * ScaleAngleToUser(cs->UserSys, angle) : 0.0;
    });
}

extern "C" KV9_API double dCoSysHorDir2Math(ZEL_COSYS *cs, double direction) {
    return Guard(0.0, [&] { return cs ? HorizontalDirToMath(cs->UserSys, direction) : 0.0; });
}

extern "C" KV9_API double dCoSysHorDir2User(ZEL_COSYS *cs, double direction) {
    return Guard(0.0, [&] { return cs ? HorizontalDirToUser(cs->UserSys, direction) : 0.0; });
}

extern "C" KV9_API double dCoSysVerAng2Math(ZEL_COSYS *cs, double angle) {
    return Guard(0.0, [&] {
        return cs ? -double(cs->UserSys.RotationZ) * ScaleAngleToMath(cs->UserSys, angle) : 0.0;
    });
}

extern "C" KV9_API double dCoSysVerAng2User(ZEL_COSYS *cs, double angle) {
    return Guard(0.0, [&] {
        return cs ? -double(cs->UserSys.RotationZ) * ScaleAngleToUser(cs->UserSys, angle) : 0.0;
    });
}

extern "C" KV9_API double dCoSysVerDir2Math(ZEL_COSYS *cs, double direction) {
    return Guard(0.0, [&] { return cs ? VerticalDirToMath(cs->UserSys, direction) : 0.0; });
}

extern "C" KV9_API double dCoSysVerDir2User(ZEL_COSYS *cs, double direction) {
    return Guard(0.0, [&] { return cs ? VerticalDirToUser(cs->UserSys, direction) : 0.0; });
}

extern "C" KV9_API double dCoSysAdjustDirMath(double direction) {
    return Guard(0.0, [&] { return AdjustDirection(direction); });
}

extern "C" KV9_API double dCoSysAdjustVerDirMath(double direction) {
    return Guard(0.0, [&] { return AdjustVerticalDirection(direction); });
}

// ---------------------------------------------------------------------------
// User coordinate system: accessors

extern "C" KV9_API int iCoSysGetUserSysAngleSystem(ZEL_COSYS *cs) {
    return Guard(0, [&] { return cs ? cs->UserSys.Angle : 0; });
}

extern "C" KV9_API void vCoSysSetUserSysAngleSystem(ZEL_COSYS *cs, int angle) {
    GuardVoid([&] {
        if (cs) cs->UserSys.Angle = angle;
    });
}

extern "C" KV9_API void vCoSysGetUserSysXYZindex(ZEL_COSYS *cs, int *x, int *y, int *z) {
    GuardVoid([&] {
        if (!cs) return;
        if (x) *x = cs->UserSys.MatXIndex;
        if (y) *y = cs->UserSys.MatYIndex;
        if (z) *z = cs->UserSys.MatZIndex;
    });
}

extern "C" KV9_API void vCoSysSetUserSysXYZindex(ZEL_COSYS *cs, int x, int y, int z) {
    GuardVoid([&] {
        if (cs) SetUserAxisOrder(cs->UserSys, x, y, z);
    });
}

extern "C" KV9_API void vCoSysGetUserSysXYZdir(ZEL_COSYS *cs, int *x, int *y, int *z) {
    GuardVoid([&] {
        if (!cs) return;
        if (x) *x = cs->UserSys.MatXDir;
        if (y) *y = cs->UserSys.MatYDir;
        if (z) *z = cs->UserSys.MatZDir;
    });
}

extern "C" KV9_API void vCoSysSetUserSysXYZdir(ZEL_COSYS *cs, int x, int y, int z) {
    GuardVoid([&] {
        if (cs) SetUserAxisSigns(cs->UserSys, x, y, z);
    });
}

extern "C" KV9_API void vCoSysGetUserSysXYrotation(ZEL_COSYS *cs, int *rotation, double *zeroDirection) {
    GuardVoid([&] {
        if (!cs) return;
        if (rotation) *rotation = cs->UserSys.RotationXY;
        if (zeroDirection) *zeroDirection = cs->UserSys.ZeroDirXY;
    });
}

extern "C" KV9_API void vCoSysSetUserSysXYrotation(ZEL_COSYS *cs, int rotation, double zeroDirection) {
    GuardVoid([&] {
        if (!cs) return;
        cs->UserSys.RotationXY = rotation;
        cs->UserSys.ZeroDirXY = zeroDirection;
    });
}

extern "C" KV9_API void vCoSysGetUserSysZrotation(ZEL_COSYS *cs, int *rotation, double *zeroDirection) {
    GuardVoid([&] {
        if (!cs) return;
        if (rotation) *rotation = cs->UserSys.RotationZ;
        if (zeroDirection) *zeroDirection = cs->UserSys.ZeroDirZ;
    });
}

extern "C" KV9_API void vCoSysSetUserSysZrotation(ZEL_COSYS *cs, int rotation, double zeroDirection) {
    GuardVoid([&] {
        if (!cs) return;
        cs->UserSys.RotationZ = rotation;
        cs->UserSys.ZeroDirZ = zeroDirection;
    });
}

extern "C" KV9_API void vCoSysGetUserSysOffsetZ(ZEL_COSYS *cs, double *offsetZ) {
    GuardVoid([&] {
        if (cs && offsetZ) *offsetZ = cs->UserSys.OffsetZ;
    });
}

extern "C" KV9_API void vCoSysSetUserSysOffsetZ(ZEL_COSYS *cs, double offsetZ) {
    GuardVoid([&] {
        if (cs) cs->UserSys.OffsetZ = offsetZ;
    });
}
