// Exported additions for transformations: C names for the four functions
// with C++ linkage, the entries of trans.ini, a record's type, reversibility
// and stored form, and what an estimation left in the record. Each checks its
// arguments and calls internal functions under the guard.
#include <string>

#include "platform/guard.h"
#include "platform/last_error.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "transform/kinds.h"
#include "transform/plane.h"
#include "transform/plane_estimate.h"
#include "transform/trans.h"
#include "transform/trans_file.h"

namespace {

// The Id of entry `index` of the section, or "" past the end or without a
// trans.ini.
std::string EntryName(bool height, int index) {
    if (index < 0) return "";
    IniFile *ini = OpenTransIniForRead();
    if (!ini) return "";
    IniSetSection(ini, height ? "HeightTransformation" : "Transformation");
    char name[kTransNameSize], value[8];
    std::string result;
    if (IniEntryAt(ini, static_cast<size_t>(index), name, sizeof name, value, sizeof value)) result = name;
    IniClose(ini);
    return result;
}

int EntryCount(bool height) {
    IniFile *ini = OpenTransIniForRead();
    if (!ini) return -1;
    IniSetSection(ini, height ? "HeightTransformation" : "Transformation");
    char name[kTransNameSize], value[8];
    int n = 0;
    while (IniEntryAt(ini, static_cast<size_t>(n), name, sizeof name, value, sizeof value)) ++n;
    IniClose(ini);
    return n;
}

struct NamedParam {
    const char *name;
    double value;
};

// The estimated parameters of the record's plane type, named and valued as
// the report, the documentation and the edit dialogs show them (in the
// user's axes of the record's systems), so that no reader meets one A0 here
// and another there.
int Params(const ZEL_TRANS *t, NamedParam (&out)[6]) {
    if (HelmertParams h; UxGetHelmert(t->Plane) && GetHelmertParams(t, &h, 0)) {
        out[0] = {"A0", h.A0};
        out[1] = {"A1", h.A1};
        out[2] = {"B0", h.B0};
        out[3] = {"B1", h.B1};
        return 4;
    }
    if (AffineParams a; UxGetAffine(t->Plane) && GetAffineParams(t, &a, 0)) {
        out[0] = {"A0", a.A0};
        out[1] = {"A1", a.A1};
        out[2] = {"A2", a.A2};
        out[3] = {"B0", a.B0};
        out[4] = {"B1", a.B1};
        out[5] = {"B2", a.B2};
        return 6;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// C names of the type-decorated functions

extern "C" KV9_API int Kv9TransSaveNew(ZEL_TRANS *trans, int height) {
    return Guard(0, [&] {
        if (!trans) {
            SetLastError(KV9_ERR_ARGUMENT, "no transformation record");
            return 0;
        }
        return SaveTrans(trans, height != 0, true);
    });
}

extern "C" KV9_API int Kv9TransExistsId(const char *id) {
    return Guard(0, [&] { return TransExists(id, false); });
}

extern "C" KV9_API int Kv9TransExistsHeightId(const char *id) {
    return Guard(0, [&] { return TransExists(id, true); });
}

extern "C" KV9_API ZEL_TRANS *Kv9TransReadDefaultFromHeightTransform(const ZEL_COSYS_VER *target,
                                                                      const char *sourceId) {
    return Guard<ZEL_TRANS *>(nullptr, [&] { return target ? ReadDefaultTrans(target->Id, sourceId, true) : nullptr; });
}

extern "C" KV9_API ZEL_TRANS *Kv9TransReadDefaultFromHeightEPSG(const ZEL_COSYS_VER *target, int sourceEpsg) {
    return Guard<ZEL_TRANS *>(nullptr, [&] {
        return target ? ReadDefaultTransFromEpsg(target->Id, sourceEpsg, true) : nullptr;
    });
}

// ---------------------------------------------------------------------------
// Entries of trans.ini

extern "C" KV9_API int Kv9TransCount(int height) {
    return Guard(-1, [&] {
        const int n = EntryCount(height != 0);
        if (n < 0) SetLastError(KV9_ERR_FILE, "Trans: there is no trans.ini in the folders of vTransSetPaths");
        return n;
    });
}

extern "C" KV9_API const char *Kv9TransIdAt(int height, int index) {
    return Guard<const char *>("", [&] { return ScratchString(EntryName(height != 0, index).c_str()); });
}

// ---------------------------------------------------------------------------
// A record's type and stored form

extern "C" KV9_API int Kv9TransGetType(const ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans ? TransType(trans) : 0; });
}

extern "C" KV9_API const char *Kv9TransTypeName(int type) {
    return Guard<const char *>("", [&] { return TransTypeName(type); });
}

extern "C" KV9_API int Kv9TransIsReversible(const ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans && trans->Plane && UxGetReversible(trans->Plane) == 1 ? 1 : 0; });
}

extern "C" KV9_API const char *Kv9TransGetStoredForm(const ZEL_TRANS *trans, int height) {
    return Guard<const char *>("", [&] { return trans ? ScratchString(TransValue(trans, height != 0).c_str()) : ""; });
}

// ---------------------------------------------------------------------------
// What an estimation left in the record

extern "C" KV9_API int Kv9TransEstimateParamCount(const ZEL_TRANS *trans) {
    return Guard(0, [&] {
        NamedParam p[6];
        return trans ? Params(trans, p) : 0;
    });
}

extern "C" KV9_API int Kv9TransEstimateParam(const ZEL_TRANS *trans, int index, const char **name, double *value) {
    return Guard(0, [&] {
        NamedParam p[6];
        const int n = trans ? Params(trans, p) : 0;
        if (index < 0 || index >= n) return 0;
        if (name) *name = p[index].name;
        if (value) *value = p[index].value;
        return 1;
    });
}

extern "C" KV9_API int Kv9TransShownFirstAxis(const ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans && trans->Plane ? (ShownFirstRowIsNorth(trans) ? 'N' : 'E') : 0; });
}

extern "C" KV9_API int Kv9TransEstimateCommonPoints(const ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans && trans->Plane ? trans->Plane->UsedCount : 0; });
}

extern "C" KV9_API int Kv9TransEstimateMeanError(const ZEL_TRANS *trans, double *meanError) {
    return Guard(0, [&] {
        if (!trans || !trans->Plane) return 0;
        if (meanError) *meanError = trans->Plane->MeanError;
        return trans->Plane->MeanError != kNoRedundancy ? 1 : 0;
    });
}

extern "C" KV9_API int Kv9TransResidualCount(const ZEL_TRANS *trans) {
    return Guard(0, [&] { return trans && trans->Residuals ? static_cast<int>(trans->Residuals->items.size()) : 0; });
}

extern "C" KV9_API int Kv9TransResidual(const ZEL_TRANS *trans, int index, const char **id, double *x, double *y,
                                        double *dE, double *dN) {
    return Guard(0, [&] {
        if (!trans || !trans->Residuals || index < 0 ||
            static_cast<size_t>(index) >= trans->Residuals->items.size())
            return 0;
        const TransResidual &r = trans->Residuals->items[static_cast<size_t>(index)];
        if (id) *id = r.Id;
        if (x) *x = r.x;
        if (y) *y = r.y;
        if (dE) *dE = r.dE;
        if (dN) *dN = r.dN;
        return 1;
    });
}
