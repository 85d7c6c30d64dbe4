// The SKT engine of a transformation record (types 101, 102 and 103): set-up
// at the first point, one point at a time, release with the record.
#pragma once

#include "kv9cosys.h"

// Prepares the record's libraries: 1 when ready; 0 at once when SetupFailed
// is set, else after the reason (last error, and a message for libraries that
// cannot be loaded) with SetupFailed set. Types 102 and 103 load a private
// copy of the library per geoid model ("NAME(1).tmp", "NAME(2).tmp" in a
// folder of their own under the temporary folder), removed at release.
int SetUpSkt(ZEL_TRANS *t);
// One point: (x, y, h) in, outputs already holding the input. Type 101
// writes the status (9999.0, or the library's negative remark code); 102 and
// 103 leave it. 1 on success; 0 with the point's error in the last error.
int SktTransformPoint(ZEL_TRANS *t, const char *pointId, double x, double y, double h, double *outX, double *outY,
                      double *outH, double *status);

// The SOSI code of the first SOSI-table row with this Id, or 0.
int iGetSosiSystem(const char *id);
// The point's SKT error into the last transformation error.
void LogSktPointError(int type, int code, const char *pointId, double x, double y, double h);
