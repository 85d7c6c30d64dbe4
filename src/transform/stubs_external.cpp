// Stand-ins for the external engines until their own files provide them.
//
// They are weak definitions: the engines' strong definitions replace them in
// the shared library, and because this file sorts after the engines' files in
// the static core (skt_*, gtrans_*, proj_* < stubs_*), the linker pulls the
// engines' members first there too. Each stand-in fails the point cleanly:
// the set-up fails once with a reason in the last error and the record is
// marked so that later points fail silently, as after any failed set-up.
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

__attribute__((weak)) bool SktEngineTransform(ZEL_TRANS *t, double *, double *, double *, double *) {
    return Unavailable(t, "Statens Kartverk");
}
__attribute__((weak)) void ReleaseSktTrans(ZEL_TRANS *) {}

__attribute__((weak)) bool GtransEngineTransform(ZEL_TRANS *t, double *, double *, double *) {
    return Unavailable(t, "Gtrans");
}
__attribute__((weak)) void ReleaseGtransTrans(ZEL_TRANS *) {}

__attribute__((weak)) bool ProjEngineTransform(ZEL_TRANS *t, double *, double *, double *) {
    return Unavailable(t, "PROJ");
}
__attribute__((weak)) void ReleaseProjTrans(ZEL_TRANS *) {}
