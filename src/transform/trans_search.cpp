// The default transformation of a pair of systems.
#include <cstring>

#include "catalogue/api.h"
#include "catalogue/records.h"
#include "platform/ini.h"
#include "transform/trans.h"

namespace {

bool IsCandidate(const ZEL_TRANS *t, const char *sourceId, const char *targetId) {
    return (UxGetReversible(t->Plane) == 1 || TransType(t) == kKindSkt) && std::strcmp(t->FromCoSys, sourceId) == 0 &&
           std::strcmp(t->ToCoSys, targetId) == 0;
}

ZEL_TRANS *ReadDefault(const char *targetId, const char *sourceId, bool height) {
    ZEL_TRANS *t = pTransCreate();
    if (!t) return nullptr;
    if (!FindDefaultTrans(t, sourceId ? sourceId : "", targetId, height)) {
        vTransClose(t);
        return nullptr;
    }
    return t;
}

// Id of the first SOSI table row with the EPSG code, or null.
const char *IdOfEpsg(int epsg) {
    if (epsg <= 0) return nullptr;
    for (const SosiRow &row : SosiTable())
        if (row.epsg == epsg) return row.id;
    return nullptr;
}

} // namespace

int FindDefaultTrans(ZEL_TRANS *t, const char *sourceId, const char *targetId, bool height) {
    if (!t || !sourceId || !targetId) return 0;
    IniFile *ini = OpenTransIniForRead();
    if (!ini) return 0;
    char chosen[sizeof t->Id] = "";
    bool found = false;
    for (int more = TransFirst(ini, t, height); more; more = TransNext(ini, t, height)) {
        if (!IsCandidate(t, sourceId, targetId)) continue;
        if (!found || t->Default) {
            CopyField(chosen, t->Id);
            found = true;
        }
        if (t->Default) break;
    }
    int ok = 0;
    if (found) {
        vTransSetId(t, chosen);
        ok = ReadTrans(t, ini, height);
    }
    IniClose(ini);
    return ok;
}

void TransDropCache() {}

extern "C" {

KV9_API ZEL_TRANS *pTransReadDefaultFromTransform(const char *targetId, const char *sourceId) {
    if (!targetId) return nullptr;
    try {
        return ReadDefault(targetId, sourceId, false);
    } catch (...) {
        return nullptr;
    }
}

KV9_API ZEL_TRANS *pTransReadDefaultFromEPSG(const char *targetId, int sourceEpsg) {
    if (!targetId) return nullptr;
    try {
        const char *sourceId = IdOfEpsg(sourceEpsg);
        return sourceId ? ReadDefault(targetId, sourceId, false) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"

KV9_API ZEL_TRANS *pTransReadDefaultFromHeightTransform(const ZEL_COSYS_VER *target, const char *sourceId) {
    if (!target) return nullptr;
    try {
        return ReadDefault(target->Id, sourceId, true);
    } catch (...) {
        return nullptr;
    }
}

KV9_API ZEL_TRANS *pTransReadDefaultFromHeightEPSG(const ZEL_COSYS_VER *target, int sourceEpsg) {
    if (!target) return nullptr;
    try {
        const char *sourceId = IdOfEpsg(sourceEpsg);
        return sourceId ? ReadDefault(target->Id, sourceId, true) : nullptr;
    } catch (...) {
        return nullptr;
    }
}
