// Catalogue records: resets, copies and the derived datum constants.
#pragma once

#include <cstddef>

#include "kv9cosys.h"

// Fixed values of the catalogue records.
inline constexpr double kDefaultAMajor = 6377492.0176; // NGO 1948 (Bessel-type) ellipsoid
inline constexpr double kDefaultACompr = 299.1528;
inline constexpr double kDefaultRefLongitude = 0.10570150282390658; // 6°03'22.5" E, NGO axis I
inline constexpr double kDefaultRefLatitude = 1.0122909661567112;   // 58° N
inline constexpr double kFallbackAMajor = 6390000.0;
inline constexpr double kFallbackACompr = 300.0;
inline constexpr double kNoMeanZ = -99999999.9;
inline constexpr float kDefaultRefraction = 0.13f;

void ResetCoSys(ZEL_COSYS *cs);
void ResetCoSysVer(ZEL_COSYS_VER *v);
void ResetGeoide(ZEL_GEOIDE *g);
void ResetRefSys(ZEL_REFSYS *r);
// Releases the objects a horizontal system owns (sheet definition, PROJ
// operation, PROJ context) and nulls the pointers.
void ReleaseCoSysObjects(ZEL_COSYS *cs);
// Copies src into dst; dst gets its own sheet definition and no PROJ objects.
void CopyCoSys(ZEL_COSYS *dst, const ZEL_COSYS *src);
void UpdateDatumConstants(ZEL_COSYS *cs);
void InitUserSysDefaults(ZEL_USERSYS *u);

// The library-wide user coordinate system "DEFAULT": the user system a reset
// horizontal system starts with and one that names no readable user system
// keeps. These two functions are its only owner. It starts as the built-in
// defaults (InitUserSysDefaults, no Id); each load (CoSysSetPaths, and
// boCoSysReadUserCoordSystem with a null system, which vTransSetPaths runs)
// replaces it whole, and the last load wins. Reads and replacements are
// serialised; a read is a copy.
ZEL_USERSYS DefaultUserSys();
void SetDefaultUserSys(const ZEL_USERSYS &u);
