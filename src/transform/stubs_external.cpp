// Stand-ins for the SKT and Gtrans engines until their own files provide
// them; an engine's file replaces its two functions here (plain definitions,
// so that a forgotten stand-in is a link error rather than a silent choice).
// Each stand-in fails the point cleanly: the set-up fails once with a reason
// in the last error and the record is marked so that later points fail
// silently, as after any failed set-up.
#include "transform/engine.h"
#include "transform/trans.h"

namespace {

bool Unavailable(ZEL_TRANS *t, const char *what) {
    if (t->SetupFailed) return false;
    SetTransLastErrorF("Trans: %s transformations are not available", what);
    t->SetupFailed = 1;
    return false;
}

} // namespace

bool SktEngineTransform(ZEL_TRANS *t, double *, double *, double *, double *) {
    return Unavailable(t, "Statens Kartverk");
}
void ReleaseSktTrans(ZEL_TRANS *) {}

bool GtransEngineTransform(ZEL_TRANS *t, double *, double *, double *) {
    return Unavailable(t, "Gtrans");
}
void ReleaseGtransTrans(ZEL_TRANS *) {}
