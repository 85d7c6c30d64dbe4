// User coordinate systems: conversions between the user's axis order, signs,
// height offset, angle unit and direction conventions (ZEL_USERSYS) and the
// library's mathematical convention (x east, y north, z height; directions
// counter-clockwise from east in (−π, π]; vertical directions as elevation).
#pragma once

#include "kv9cosys.h"

namespace geodesy {

// Unit change only (no sign, no zero direction), by u.Angle: 3 gon,
// 2 sexagesimal D.MMSS, anything else decimal degrees.
double ScaleAngleToMath(const ZEL_USERSYS &u, double angle);
double ScaleAngleToUser(const ZEL_USERSYS &u, double radians);
// A user direction brought back into one turn; values between −0.1 and 0
// stay negative.
double NormalizeUserDir(const ZEL_USERSYS &u, double direction);
// Direction into (−π, π]; vertical direction folded into [−π/2, π/2].
double AdjustDirection(double direction);
double AdjustVerticalDirection(double direction);

double HorizontalDirToMath(const ZEL_USERSYS &u, double direction);
double HorizontalDirToUser(const ZEL_USERSYS &u, double direction);
double VerticalDirToMath(const ZEL_USERSYS &u, double direction);
double VerticalDirToUser(const ZEL_USERSYS &u, double direction);

// The user's triple (in the user's axis order and signs, height with its
// offset) to the mathematical point, and back. Axis indices of a damaged
// record are held to 0..2.
void UserTripleToMath(const ZEL_USERSYS &u, const double *user, ZEL_XYZ *out);
void MathToUserTriple(const ZEL_USERSYS &u, const ZEL_XYZ &math, double *user);
// New axis order (indices held to 0..2); refused whole when x repeats y or z.
void SetUserAxisOrder(ZEL_USERSYS &u, int x, int y, int z);
// New axis signs; each value other than 1 or −1 leaves its sign unchanged.
void SetUserAxisSigns(ZEL_USERSYS &u, int x, int y, int z);

} // namespace geodesy
