// Transformation engine: one point at a time with one record, the point
// counters, the statistics text and the documentation of the parameters.
//
// Plane records (Kind 100) run in their UxTransform. The external types are
// handed to their engines through the hooks below; each engine lives in its
// own files and sets itself up at the first point of a record.
#pragma once

#include "kv9cosys.h"

// Hooks of the external engines. A transform hook:
//  - returns false at once, without a message, when t->SetupFailed is set;
//  - otherwise sets up its objects on first use (stored in the record's
//    block), and on a failed set-up reports it, sets t->SetupFailed and
//    returns false;
//  - transforms (x, y, h) in place in the direction of the record's plane
//    object (0 FromCoSys to ToCoSys, 1 back); the SKT hook gets the caller's
//    status output (may be null) and writes it where its type defines a
//    status (9999.0 for no remark), leaving it untouched otherwise; the
//    point identifier names the point in the SKT engine's error text;
//  - on failure leaves a reason in the last error (SetTransLastError) unless
//    the engine stays silent by design, and returns false.
// The engine counts every point and every failure; hooks count nothing.
// A release hook destroys the objects of its block and nulls the pointers.
//
// SKT libraries, types 101, 102 and 103.
bool SktEngineTransform(ZEL_TRANS *t, const char *pointId, double *x, double *y, double *h, double *status);
void ReleaseSktTrans(ZEL_TRANS *t);
// Gtrans TF files, type 104 (no status).
bool GtransEngineTransform(ZEL_TRANS *t, double *x, double *y, double *h);
void ReleaseGtransTrans(ZEL_TRANS *t);
// PROJ, types 105 and 106.
bool ProjEngineTransform(ZEL_TRANS *t, double *x, double *y, double *h);
void ReleaseProjTrans(ZEL_TRANS *t);
