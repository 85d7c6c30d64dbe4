// Geoid heights of a vertical system or a geoid model at a grid point of a
// horizontal system: through PROJ, a geoid grid file or an SKT library.
#pragma once

#include "kv9cosys.h"

// Message shown when PROJ offers only a ballpark operation for a vertical
// system (its geoid grid is not installed): %d is the vertical EPSG code.
inline constexpr const char *kProjNoGeoidModelMessage =
    "PROJ has no geoid model for EPSG:%d (the grid it needs is not installed); no geoid height is computed.";
