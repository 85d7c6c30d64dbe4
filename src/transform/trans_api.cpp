// Exported transformation functions: record life cycle, trans.ini, fields,
// the default search, points, estimation and the last error. Each checks its
// arguments and calls one internal function under the guard. Four of them
// have C++ linkage, as the header declares them.
#include <cmath>

#include "platform/guard.h"
#include "platform/text.h"
#include "transform/engine.h"
#include "transform/estimate.h"
#include "transform/kinds.h"
#include "transform/plane.h"
#include "transform/trans.h"

// ---------------------------------------------------------------------------
// Record life cycle and trans.ini

extern "C" KV9_API void vTransSetPaths(const char *sysFolder, const char *dataFolder) {
    GuardVoid([&] { SetTransPaths(sysFolder, dataFolder); });
}

extern "C" KV9_API ZEL_TRANS *pTransCreate(void) { return Guard<ZEL_TRANS *>(nullptr, CreateTrans); }

extern "C" KV9_API void vTransClose(ZEL_TRANS *trans) {
    GuardVoidKeepError([&] {
        if (trans) CloseTrans(trans);
    });
}

extern "C" KV9_API int boTransRead(ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans ? ReadTransFromFile(trans, false) : 0; });
}

extern "C" KV9_API int boTransReadHeight(ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans ? ReadTransFromFile(trans, true) : 0; });
}

extern "C" KV9_API int boTransSave(ZEL_TRANS *trans) {
    return Guard(0, [&] { return SaveTrans(trans, false); });
}

extern "C" KV9_API int boTransSaveHeight(ZEL_TRANS *trans) {
    return Guard(0, [&] { return SaveTrans(trans, true); });
}

KV9_API int boTransExistsId(const char *id) {
    return Guard(0, [&] { return TransExists(id, false); });
}

KV9_API int boTransExistsHeightId(const char *id) {
    return Guard(0, [&] { return TransExists(id, true); });
}

// ---------------------------------------------------------------------------
// Fields

extern "C" KV9_API const char *sTransGetId(ZEL_TRANS *trans) {
    return Guard<const char *>("", [&] { return trans ? trans->Id : ""; });
}
extern "C" KV9_API const char *sTransGetFromCoSysId(ZEL_TRANS *trans) {
    return Guard<const char *>("", [&] { return trans ? trans->FromCoSys : ""; });
}
extern "C" KV9_API const char *sTransGetToCoSysId(ZEL_TRANS *trans) {
    return Guard<const char *>("", [&] { return trans ? trans->ToCoSys : ""; });
}
extern "C" KV9_API const char *sTransGetCoSysHorIdForHeightTrans(ZEL_TRANS *trans) {
    return Guard<const char *>("", [&] { return trans ? trans->HorCoSysId : ""; });
}

extern "C" KV9_API void vTransSetId(ZEL_TRANS *trans, const char *id) {
    GuardVoid([&] {
        if (trans) SetTransId(trans, id);
    });
}
extern "C" KV9_API void vTransSetFromCoSysId(ZEL_TRANS *trans, const char *id) {
    GuardVoid([&] {
        if (trans) CopyField(trans->FromCoSys, id);
    });
}
extern "C" KV9_API void vTransSetToCoSysId(ZEL_TRANS *trans, const char *id) {
    GuardVoid([&] {
        if (trans) CopyField(trans->ToCoSys, id);
    });
}
extern "C" KV9_API void vTransSetCoSysHorIdForHeightTrans(ZEL_TRANS *trans, const char *id) {
    GuardVoid([&] {
        if (trans) CopyField(trans->HorCoSysId, id);
    });
}

extern "C" KV9_API int iTransGetDirection(ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans ? UxGetDirection(trans->Plane) : 0; });
}
extern "C" KV9_API void vTransSetDirection(ZEL_TRANS *trans, int direction) {
    GuardVoid([&] {
        if (trans) UxSetDirection(trans->Plane, direction);
    });
}

extern "C" KV9_API int boTransIsHeightTransformation(ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans && IsHeightTrans(trans) ? 1 : 0; });
}

// ---------------------------------------------------------------------------
// The default search

extern "C" KV9_API ZEL_TRANS *pTransReadDefaultFromTransform(const char *targetId, const char *sourceId) {
    return Guard<ZEL_TRANS *>(nullptr, [&] { return targetId ? ReadDefaultTrans(targetId, sourceId, false) : nullptr; });
}

extern "C" KV9_API ZEL_TRANS *pTransReadDefaultFromEPSG(const char *targetId, int sourceEpsg) {
    return Guard<ZEL_TRANS *>(nullptr, [&] {
        return targetId ? ReadDefaultTransFromEpsg(targetId, sourceEpsg, false) : nullptr;
    });
}

KV9_API ZEL_TRANS *pTransReadDefaultFromHeightTransform(const ZEL_COSYS_VER *target, const char *sourceId) {
    return Guard<ZEL_TRANS *>(nullptr, [&] { return target ? ReadDefaultTrans(target->Id, sourceId, true) : nullptr; });
}

KV9_API ZEL_TRANS *pTransReadDefaultFromHeightEPSG(const ZEL_COSYS_VER *target, int sourceEpsg) {
    return Guard<ZEL_TRANS *>(nullptr, [&] {
        return target ? ReadDefaultTransFromEpsg(target->Id, sourceEpsg, true) : nullptr;
    });
}

// ---------------------------------------------------------------------------
// Points, statistics, documentation

namespace {

// A host's point loop through a plane Helmert or affine record, without the
// general path's calls and table walk: the same formulas and checks, a few
// nanoseconds a point, and nothing that can throw. True when the point went
// through (counted, no remark); a point that fails takes the general path,
// which counts it and words the failure.
inline bool PlanePointFast(ZEL_TRANS *t, double x, double y, double h, double *outX, double *outY, double *outH,
                           double *status) {
    if (!t || t->Kind != kKindPlane || !t->Plane) return false;
    UxTransform &ux = *t->Plane;
    double ox, oy;
    bool ok;
    if (ux.Type == kUxHelmert)
        ok = HelmertFormula(ux.Helmert, ux.Direction, x, y, ox, oy);
    else if (ux.Type == kUxAffine)
        ok = AffineFormula(ux.Affine, ux.Direction, x, y, ox, oy);
    else
        return false;
    // A coordinate that is not finite makes both formulas' results not
    // finite, so the results' check covers the input's as well.
    if (!ok || !std::isfinite(ox) || !std::isfinite(oy)) return false;
    ClearLastError();
    ++ux.PointsTotal;
    if (status) *status = kNoRemark;
    if (outX) *outX = ox;
    if (outY) *outY = oy;
    if (outH) *outH = h;
    return true;
}

// Every other point: its own function, so that the fast path above needs no
// stack frame. On failure the outputs get the input point unchanged.
[[gnu::noinline]] int TransformCoordsGeneral(ZEL_TRANS *trans, const char *pointId, double x, double y, double h,
                                             double *outX, double *outY, double *outH, double *status) {
    double ox = x, oy = y, oh = h;
    const bool ok = Guard(false, [&] { return trans && TransformPoint(trans, pointId, &ox, &oy, &oh, status); });
    if (!ok) {
        ox = x;
        oy = y;
        oh = h;
    }
    if (outX) *outX = ox;
    if (outY) *outY = oy;
    if (outH) *outH = oh;
    return ok ? 1 : 0;
}

} // namespace

extern "C" KV9_API int boTransTransformCoords(ZEL_TRANS *trans, const char *pointId, double x, double y, double h,
                                              double *outX, double *outY, double *outH, double *status) {
    if (PlanePointFast(trans, x, y, h, outX, outY, outH, status)) return 1;
    return TransformCoordsGeneral(trans, pointId, x, y, h, outX, outY, outH, status);
}

extern "C" KV9_API const char *sTransGetStatistics(ZEL_TRANS *trans) {
    return Guard<const char *>("", [&] { return trans ? TransStatistics(trans) : ""; });
}

extern "C" KV9_API const char *sTransGetDocumentation(ZEL_TRANS *trans) {
    return Guard<const char *>("", [&] { return TransDocumentation(trans); });
}

// ---------------------------------------------------------------------------
// Estimation and the last error

extern "C" KV9_API int boTransCalculateTransParams(ZEL_TRANS *trans, int type, const char *fromFile,
                                                   const char *toFile, const char *reportFile) {
    return Guard(0, [&] { return CalculateTransParams(trans, type, fromFile, toFile, reportFile); });
}

extern "C" KV9_API const char *sTransGetLastError(void) {
    return GuardKeepError<const char *>("", TransLastError);
}
