// Geoid heights of a vertical system or a geoid model at a grid point of a
// horizontal system: through PROJ, a geoid grid file or an SKT library.
#pragma once

#include "kv9cosys.h"

// The SKT way of a geoid model or a horizontal system: the SKT engine installs
// a function that obtains the library of skt, calls its geoid entry point with
// latitude and longitude (radians) and reports a failure itself. Until one is
// installed the SKT way fails without a message.
using SktGeoidFunction = int (*)(ZEL_SKTREF *skt, const char *pointId, double easting, double northing,
                                 double latitude, double longitude, double *n);
void SetSktGeoidFunction(SktGeoidFunction fn);

// Message shown when PROJ offers only a ballpark operation for a vertical
// system (its geoid grid is not installed): %d is the vertical EPSG code.
inline constexpr const char *kProjNoGeoidModelMessage =
    "PROJ has no geoid model for EPSG:%d (the grid it needs is not installed); no geoid height is computed.";
