// Exported additions for the projections: whether a point lies in the
// domain where a projection's stated accuracy holds, for hosts that flag
// points far outside rather than refuse them (the projections never do).
#include "geodesy/constants.h"
#include "geodesy/projections.h"
#include "platform/guard.h"

extern "C" KV9_API int Kv9CoSysInsideProjectionDomain(const ZEL_COSYS *cs, double latitude, double longitude) {
    return Guard(0, [&] {
        return cs && geodesy::InsideProjectionDomain(*cs, latitude * geodesy::kDegToRad, longitude * geodesy::kDegToRad) ? 1 : 0;
    });
}

extern "C" KV9_API int Kv9CoSysGridInsideProjectionDomain(const ZEL_COSYS *cs, const ZEL_XY *point) {
    return Guard(0, [&] {
        if (!cs || !point) return 0;
        double lat = 0.0, lon = 0.0;
        geodesy::GridToGreenwichGeographic(cs, point->x, point->y, &lat, &lon);
        return geodesy::InsideProjectionDomain(*cs, lat, lon) ? 1 : 0;
    });
}
