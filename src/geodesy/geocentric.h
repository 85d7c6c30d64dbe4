// Earth-centred (geocentric) X, Y, Z of grid points of the Norwegian EUREF89
// UTM systems, through the SKT library of an SKT reference.
#pragma once

#include "kv9cosys.h"

namespace geodesy {

// Grid point (x easting, y northing, z height) of the system `id` to X, Y, Z
// and back. 0 when the reference has no library, `id` is not an EUREF89 UTM
// zone, or the library reports an error (reported to the user with pointId).
int ToEarthCentric(ZEL_SKTREF *skt, const char *id, const char *pointId, const ZEL_XYZ *grid, ZEL_XYZ *xyz);
int FromEarthCentric(ZEL_SKTREF *skt, const char *id, const char *pointId, const ZEL_XYZ *xyz, ZEL_XYZ *grid);

} // namespace geodesy
