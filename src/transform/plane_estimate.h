// Least-squares estimation of Helmert and affine parameters from common
// points, inside the plane object: the points of one identifier are collected
// as a pair (source and target), the complete pairs are used with weight 1.
//
// Helmert: x' = A0 + A1·x − B1·y, y' = B0 + B1·x + A1·y (4 unknowns).
// Affine:  x' = A0 + A1·x + A2·y, y' = B0 + B1·x + B2·y (6 unknowns).
// Both start from the closed-form similarity through the centroids and
// iterate the normal equations at most 10 times, until no offset changes by
// more than 1 mm and no factor by more than 1e-6. MeanError is the mean
// error of one coordinate, √(vv / (2n − u)), or 99999.0 when the points leave
// no redundancy (two points; three points for the affine type).
#pragma once

#include <string>

#include "transform/plane.h"

inline constexpr double kNoRedundancy = 99999.0;
inline constexpr int kMaxEstimateIterations = 10;

// Stores a point of an identifier on one side (0 source, 1 target). The pair
// is found by the whole identifier; its record keeps the first 20
// characters. 0; -2 when that side of the identifier was already given (the
// new point replaces the old one); -1 when memory runs out or an argument is
// null.
int UxAddPair(UxTransform *ux, int side, const char *id, const ZEL_XYZ *p, double weight);

// Makes room for n more identifiers (a hint; nothing else changes).
void UxReservePairs(UxTransform *ux, size_t n);

// Drops the pairs that lack a side, then estimates the type's parameters
// from the complete pairs: 2 Helmert, 3 affine; 1 and 7 keep their
// parameters; 10 needs more than two pairs. 1 with Type set and Valid 1; 0
// with Valid 0 (Type and the other parameters as they were) and the reason
// in *why when given: fewer than two pairs, source points that coincide,
// source points on one line (affine), no convergence, or a type that cannot
// be estimated. Never succeeds with parameters that are not finite.
int UxEstimate(UxTransform *ux, int type, std::string *why = nullptr);
