// A stream of points through one transformation record: the engine behind
// `cosys transform`.
//
// Input: one point a line, `id x y [h]`, the fields separated by blanks or
// tabs, or by commas (a line with a comma is split at commas only, blanks
// around them allowed). Blank lines and lines starting with '#' are skipped.
// Numbers are read locale-free.
//
// Output: each transformed point as `id x y [h]` with the line's separator
// style (", " becomes ","; blanks become one blank); a coordinate keeps the
// decimals of its input field, at least `minDecimals`. A point the engine
// refuses goes to the error stream with the engine's last error, a malformed
// line with its line number; both are skipped.
#pragma once

#include <cstdio>

#include "kv9cosys.h"

struct PointStreamResult {
    long lines = 0;       // lines read
    long transformed = 0; // points written
    long failed = 0;      // points the engine refused
    long malformed = 0;   // lines that are no point
    bool writeError = false;
};

inline constexpr int kDefaultMinDecimals = 4;

PointStreamResult TransformPointStream(ZEL_TRANS *t, std::FILE *in, std::FILE *out, std::FILE *err,
                                       int minDecimals = kDefaultMinDecimals);
