// Geoid heights of a vertical system or a geoid model at a grid point of a
// horizontal system: through PROJ, a geoid grid file or an SKT library.
#pragma once

#include "kv9cosys.h"

// Message shown when PROJ offers only a ballpark operation for a vertical
// system (its geoid grid is not installed): %d is the vertical EPSG code.
inline constexpr const char *kProjNoGeoidModelMessage =
    "PROJ has no geoid model for EPSG:%d (the grid it needs is not installed); no geoid height is computed.";

namespace geodesy {

// Geoid height N at a grid point of cs by the model's method (SKT library or
// grid file); 0 when the method is unknown or the point has no height.
int GeoidModelHeight(ZEL_GEOIDE *model, ZEL_COSYS *cs, const char *pointId, double easting, double northing,
                     double *n);
// Geoid height by the vertical system's method: its geoid model or PROJ.
int VerticalGeoidHeight(ZEL_COSYS_VER *ver, ZEL_COSYS *cs, const char *pointId, double easting, double northing,
                        double *n);
// Geoid height from the horizontal system's own SKT reference.
int SystemGeoidHeight(ZEL_COSYS *cs, const char *pointId, double easting, double northing, double *n);
// Text naming how the vertical system finds geoid heights ("-", PROJ, or the
// model's file name), cut to size; an unknown method leaves the buffer as it is.
void GeoidModelInfo(const ZEL_COSYS_VER *ver, char *buffer, size_t size);

} // namespace geodesy
