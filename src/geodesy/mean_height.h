// The mean height of a coordinate system, which corrections use for points
// without a height.
#pragma once

#include "kv9cosys.h"

namespace geodesy {

// The record's mean height when it holds one; otherwise the user is asked
// (through the UI backend) until a number is given, cancelling asks again, and
// the answer is kept in the record. Never throws: a failure while asking
// leaves the record's mean height 0 and not valid.
double MeanHeightOrAsk(ZEL_COSYS *cs);

} // namespace geodesy
