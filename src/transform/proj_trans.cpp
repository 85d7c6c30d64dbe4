#include "transform/proj_trans.h"

#include <cmath>
#include <proj.h>

#include "catalogue/catalogue.h"
#include "catalogue/codec.h"
#include "platform/folders.h"
#include "platform/report.h"
#include "platform/translate.h"
#include "projlink/proj_context.h"
#include "transform/engine.h"
#include "transform/kinds.h"
#include "transform/plane.h"
#include "transform/trans_error.h"

namespace {

int HorizontalEpsg(const char *id) {
    ZEL_COSYS *cs = LoadCoSys(id);
    int code = EpsgOf(cs);
    FreeCoSys(cs);
    return code;
}

int VerticalEpsg(const char *id) {
    ZEL_COSYS_VER *v = LoadCoSysVer(id);
    int code = EpsgOf(v);
    FreeCoSysVer(v);
    return code;
}

// PROJ's own reason when it has one, else the given message.
void ReportProjFailure(PJ_CONTEXT *ctx, const char *message) {
    int err = ctx ? proj_context_errno(ctx) : 0;
    const char *text = err ? proj_context_errno_string(ctx, err) : nullptr;
    SetTransLastError(KV9_ERR_ENGINE, text && *text ? text : sZelPoGetText(message));
}

} // namespace

int BuildProjCrsStrings(ZEL_TRANS *t, std::string *source, std::string *target) {
    int horFrom, horTo, verFrom = 0, verTo = 0;
    if (t->Kind == kKindProjHeight) {
        // The horizontal part is the same on both sides: only heights change.
        horFrom = horTo = HorizontalEpsg(t->HorCoSysId);
        verFrom = VerticalEpsg(t->FromCoSys);
        verTo = VerticalEpsg(t->ToCoSys);
    } else {
        horFrom = HorizontalEpsg(t->FromCoSys);
        horTo = HorizontalEpsg(t->ToCoSys);
    }
    if (!(horFrom >= 1 && horTo >= 1) && !(verFrom >= 1 && verTo >= 1)) {
        SetTransLastError(KV9_ERR_ENGINE, sZelPoGetText("Proj: To or from system is missing EPSG code"));
        return 0;
    }
    *source = "EPSG:" + std::to_string(horFrom);
    *target = "EPSG:" + std::to_string(horTo);
    if (verFrom >= 1 && verTo >= 1) {
        *source += "+" + std::to_string(verFrom);
        *target += "+" + std::to_string(verTo);
    }
    return 1;
}

int CreateProjTrans(ZEL_TRANS *t, const std::string &source, const std::string &target) {
    if (!*DataProjDataFolder() && !*SysProjDataFolder()) {
        SetTransLastError(KV9_ERR_ENGINE, sZelPoGetText("Proj: Could not find ProjData dir"));
        return 0;
    }
    PJ_CONTEXT *ctx = CreateProjContext();
    t->Proj.Context = ctx;
    if (!ctx) {
        SetTransLastError(KV9_ERR_ENGINE, sZelPoGetText("Proj: Undefined error"));
        return 0;
    }
    PJ *op = proj_create_crs_to_crs(ctx, source.c_str(), target.c_str(), nullptr);
    t->Proj.Operation = op;
    if (!op) {
        ReportProjFailure(ctx, "Proj: Undefined error");
        return 0;
    }
    // Without the grid of a height transformation PROJ falls back to an
    // operation that returns every height unchanged: refused, as a computed
    // height that is silently the input would be a failure reported as success.
    if (t->Kind == kKindProjHeight && proj_coordoperation_has_ballpark_transformation(ctx, op)) {
        SetTransLastErrorF(KV9_ERR_ENGINE, kProjBallparkHeightMessage, source.c_str(), target.c_str());
        return 0;
    }
    PJ *normalized = proj_normalize_for_visualization(ctx, op);
    t->Proj.Normalized = normalized;
    if (!normalized) {
        ReportProjFailure(ctx, "Proj: Undefined error when trying to create transformation");
        return 0;
    }
    return 1;
}

int SetUpProj(ZEL_TRANS *t, int *created) {
    if (created) *created = 0;
    if (t->SetupFailed) return 0;
    if (t->Proj.Context) return 1;
    std::string source, target;
    if (BuildProjCrsStrings(t, &source, &target) && CreateProjTrans(t, source, target)) {
        if (created) *created = 1;
        return 1;
    }
    ReportErrorF("Could not set up PROJ, error msg:\n%s", TransLastError());
    t->SetupFailed = 1;
    return 0;
}

bool ProjEngineTransform(ZEL_TRANS *t, double *x, double *y, double *h) {
    if (!SetUpProj(t, nullptr)) return false;
    PJ *normalized = static_cast<PJ *>(t->Proj.Normalized);
    if (!normalized) return false;
    // The coordinates go to PROJ as they are (easting or longitude first,
    // degrees for geographic systems) and its answer is taken as it comes.
    PJ_DIRECTION direction = UxGetDirection(t->Plane) == 1 ? PJ_INV : PJ_FWD;
    // The error of an earlier point must not name this one; the reset itself
    // costs more than the look, and is rarely needed.
    if (proj_errno(normalized)) proj_errno_reset(normalized);
    PJ_COORD out = proj_trans(normalized, direction, proj_coord(*x, *y, *h, 0));
    // A point PROJ cannot transform comes back as its error value (HUGE_VAL
    // in every component): a failed point, not a result.
    if (!std::isfinite(out.v[0]) || !std::isfinite(out.v[1]) || !std::isfinite(out.v[2])) {
        const int err = proj_errno(normalized);
        const char *text = err ? proj_context_errno_string(static_cast<PJ_CONTEXT *>(t->Proj.Context), err) : nullptr;
        SetTransLastErrorF("Proj: the point could not be transformed: %s",
                           text && *text ? text : "no result");
        return false;
    }
    *x = out.v[0];
    *y = out.v[1];
    *h = out.v[2];
    return true;
}

void ReleaseProjTrans(ZEL_TRANS *t) {
    if (!t) return;
    proj_destroy(static_cast<PJ *>(t->Proj.Normalized));
    t->Proj.Normalized = nullptr;
    proj_destroy(static_cast<PJ *>(t->Proj.Operation));
    t->Proj.Operation = nullptr;
    if (t->Proj.Context) proj_context_destroy(static_cast<PJ_CONTEXT *>(t->Proj.Context));
    t->Proj.Context = nullptr;
}
