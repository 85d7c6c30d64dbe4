// Geodetic corrections of surveying: meridian convergence, earth radius,
// reduction of distances to the map plane and for height, and the direction
// corrections for the map projection and earth curvature. Each is evaluated
// by projection type with its own fixed formulas; degenerate input gives
// what the formulas give.
#pragma once

#include "kv9cosys.h"

namespace geodesy {

// Mathematical direction P→Q (counter-clockwise from east); 0 when both
// offsets are below 0.1 mm.
double DirectionBetween(const ZEL_XY &p, const ZEL_XY &q);
// Meridian convergence γ at a grid point, radians; 0 for unsupported types.
double MeridianConvergence(const ZEL_COSYS *cs, const ZEL_XY &point);
// Earth radius at the origin (pointMode 0), p1 (1) or ((n−1)·p1 + p2)/n;
// directional: the radius of curvature in the direction towards p2.
double EarthRadius(const ZEL_COSYS *cs, const ZEL_XY &p1, const ZEL_XY &p2, bool useGeographic, bool directional,
                   int pointMode);
// Map distance minus ellipsoid distance (distance on the ellipsoid when
// fromMap is false, on the map otherwise); 0 for unsupported types.
double DistanceToMapCorrection(const ZEL_COSYS *cs, const ZEL_XY &p1, const ZEL_XY &p2, double distance,
                               bool fromMap);
double HorizontalDirectionCorrection(const ZEL_COSYS *cs, const ZEL_XY &p1, const ZEL_XY &p2);
// Correction of a distance for the mean height H of its end points (heights
// plus instrument and target additions) on an earth of radius R: −d·H/(H+R).
// A point without height takes the system's mean height, which may ask the
// user once.
double HeightReductionCorrection(ZEL_COSYS *cs, const ZEL_XYZ &p1, const ZEL_XYZ &p2, float add1, float add2,
                                 double add1b, double add2b, double distance);
// Earth-curvature correction of a vertical direction over a map distance,
// with the refraction coefficient (the system's when refraction is 0) when
// withRefraction is positive.
double VerticalDirectionCorrection(const ZEL_COSYS *cs, float refraction, const ZEL_XY &p1, const ZEL_XY &p2,
                                   double distance, int withRefraction);

} // namespace geodesy
