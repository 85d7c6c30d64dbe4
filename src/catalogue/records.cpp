#include "catalogue/records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <proj.h>

#include "geodesy/constants.h"
#include "geodesy/projections.h"
#include "platform/text.h"

namespace {

std::mutex gDefaultUserSysLock;

ZEL_USERSYS &DefaultUserSysStore() {
    static ZEL_USERSYS store = [] {
        ZEL_USERSYS u;
        InitUserSysDefaults(&u);
        return u;
    }();
    return store;
}

} // namespace

ZEL_USERSYS DefaultUserSys() {
    std::lock_guard<std::mutex> lock(gDefaultUserSysLock);
    return DefaultUserSysStore();
}

void SetDefaultUserSys(const ZEL_USERSYS &u) {
    std::lock_guard<std::mutex> lock(gDefaultUserSysLock);
    DefaultUserSysStore() = u;
}

void InitUserSysDefaults(ZEL_USERSYS *u) {
    std::memset(u, 0, sizeof *u);
    u->MatXIndex = 1;
    u->MatYIndex = 0;
    u->MatZIndex = 2;
    u->MatXDir = 1;
    u->MatYDir = 1;
    u->MatZDir = 1;
    u->OffsetZ = 0.0;
    CopyField(u->AxisNameX, "X");
    CopyField(u->AxisNameY, "Y");
    CopyField(u->AxisNameZ, "Z");
    u->Angle = geodesy::kAngleGon;
    u->RotationXY = 1;
    u->ZeroDirXY = geodesy::kHalfPi;
    u->RotationZ = 1;
    u->ZeroDirZ = geodesy::kHalfPi;
}

void ReleaseCoSysObjects(ZEL_COSYS *cs) {
    std::free(cs->SheetDef);
    cs->SheetDef = nullptr;
    if (cs->ProjGeoidTrans) proj_destroy(static_cast<PJ *>(cs->ProjGeoidTrans));
    cs->ProjGeoidTrans = nullptr;
    if (cs->ProjContext) proj_context_destroy(static_cast<PJ_CONTEXT *>(cs->ProjContext));
    cs->ProjContext = nullptr;
}

void ResetCoSys(ZEL_COSYS *cs) {
    ReleaseCoSysObjects(cs);
    std::memset(cs, 0, sizeof *cs);
    cs->UserSys = DefaultUserSys();
    cs->Datum.AMajor = kDefaultAMajor;
    cs->Datum.ACompr = kDefaultACompr;
    cs->RefLongitude = kDefaultRefLongitude;
    cs->RefLatitude = kDefaultRefLatitude;
    cs->Projection.Type = geodesy::kTypeTransverseMercator;
    cs->Scale = 1.0;
    cs->Zone = 1;
    cs->MeanZ = kNoMeanZ;
    cs->RefractionCoeff = kDefaultRefraction;
    cs->MeanZValid = 0;
    CopyField(cs->SheetSystem, "x");
    UpdateDatumConstants(cs);
    cs->Standard = 0;
}

void ResetCoSysVer(ZEL_COSYS_VER *v) {
    std::memset(v, 0, sizeof *v);
    v->GeoideHCalcMethod = geodesy::kGeoidMethodNotStated;
    ResetGeoide(&v->Geoide);
}

void ResetGeoide(ZEL_GEOIDE *g) { std::memset(g, 0, sizeof *g); }

void ResetRefSys(ZEL_REFSYS *r) { std::memset(r, 0, sizeof *r); }

void CopyCoSys(ZEL_COSYS *dst, const ZEL_COSYS *src) {
    if (!dst || !src || dst == src) return;
    ReleaseCoSysObjects(dst);
    std::memcpy(dst, src, sizeof *dst);
    dst->ProjContext = nullptr;
    dst->ProjGeoidTrans = nullptr;
    dst->SheetDef = nullptr;
    if (src->SheetDef) {
        dst->SheetDef = static_cast<ZEL_SHEETSYS *>(std::malloc(sizeof(ZEL_SHEETSYS)));
        if (dst->SheetDef) std::memcpy(dst->SheetDef, src->SheetDef, sizeof(ZEL_SHEETSYS));
    }
}

// The derived constants of the datum: the rectifying radius and the meridian
// arc to the origin latitude (geodesy/projections.h).
void UpdateDatumConstants(ZEL_COSYS *cs) {
    ZEL_DATUM &d = cs->Datum;
    if (d.AMajor <= 0) d.AMajor = kFallbackAMajor;
    if (d.ACompr <= 0) d.ACompr = kFallbackACompr;
    const double f = 1.0 / d.ACompr;
    d.RectifyingRadius = geodesy::HelmertArcSeries(d.AMajor, f).A;
    d.MeridianArc0 = geodesy::MeridianArcOf(d.AMajor, f, cs->RefLatitude);
}
