// Point objects of the graphics-object library: the little the point-file
// reader needs. A point object stores what it is given and hands the
// coordinates back; one object is created per file and reused for every
// point of it.
#pragma once

#include "kv9cosys.h"

struct PoPoint;

// A new point at the origin with no rotation, identifier or label. kind is
// the object kind of the graphics library (0 for a plain point); null only
// when memory runs out.
PoPoint *PoPointCreate(int kind);
// Releases the object (null is accepted).
void vPoPointDelete(PoPoint *point);

void vPoPointSetP(PoPoint *point, const ZEL_XYZ *p);
void vPoPointSetRotation(PoPoint *point, double radians);
// Identifier text of the object (at most 46 characters are kept).
void vPoPointSetGuid(PoPoint *point, const char *guid);
// Label text (at most 511 characters are kept).
void vPoPointSetLabel(PoPoint *point, const char *label);

// The stored coordinates; 0 for a null object.
double dPoPointGetX(const PoPoint *point);
double dPoPointGetY(const PoPoint *point);
