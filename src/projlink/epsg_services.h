// EPSG and WKT services of PROJ's database. Each call works in a PROJ
// context of its own; none keeps PROJ state. Arguments are not checked here.
#pragma once

#include <cstddef>

// The EPSG code of PROJ's best identification of a WKT text; false when the
// text is empty or unknown or its best match is not an EPSG system.
bool EpsgFromWkt(const char *wkt, int *epsg);
// The ESRI WKT of an EPSG system into buffer (size > 0); false, buffer left
// as it is, when there is none or it would not fit whole.
bool EsriWktFromEpsg(int epsg, char *buffer, size_t size);
// The EPSG code of the compound system of the two; 0 when none.
int CompoundEpsgId(int horizontal, int vertical);
// The horizontal and vertical EPSG codes of a compound EPSG system; false
// unless it is one and both have codes.
bool DecomposeCompound(int compound, int *horizontal, int *vertical);
