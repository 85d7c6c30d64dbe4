#include "transform/trans.h"

#include <cstring>

#include "catalogue/records.h"
#include "platform/guard.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "transform/kinds.h"

namespace {

void SetId(ZEL_TRANS *t, const char *id) {
    ReleaseEngines(t);
    CopyField(t->Id, id);
}

} // namespace

// ---------------------------------------------------------------------------
// Reading and enumeration

int ReadTrans(ZEL_TRANS *t, IniFile *ini, bool height) {
    if (!t) return 0;
    char value[kTransValueSize];
    if (!TransEntryValue(t, ini, height, value)) return 0;
    // The record takes the entry's content: objects an engine loaded for the
    // previous content are released first.
    ReleaseEngines(t);
    return DecodeTrans(t, value, height);
}

int TransFirst(IniFile *ini, ZEL_TRANS *t, bool height) {
    if (!ini || !t) return 0;
    TransSetSection(ini, height);
    char name[kTransNameSize], value[600];
    if (!IniFirstEntry(ini, name, sizeof name, value, sizeof value)) return 0;
    SetId(t, name);
    return ReadTrans(t, ini, height);
}

int TransNext(IniFile *ini, ZEL_TRANS *t, bool height) {
    if (!ini || !t) return 0;
    char name[kTransNameSize], value[600];
    if (!IniNextEntry(ini, name, sizeof name, value, sizeof value)) return 0;
    SetId(t, name);
    return ReadTrans(t, ini, height);
}

int ClearOtherDefaults(IniFile *ini, const ZEL_TRANS *t, bool height) {
    if (!ini || !t) return 0;
    ZEL_TRANS *other = pTransCreate();
    if (!other) return 0;
    int ok = 1;
    for (int more = TransFirst(ini, other, height); more; more = TransNext(ini, other, height)) {
        // The record's own entry, whose name may differ in case and outer
        // blanks (entry names ignore both).
        if (IniSameName(other->Id, t->Id)) continue;
        if (other->Default && std::strcmp(other->FromCoSys, t->FromCoSys) == 0 &&
            std::strcmp(other->ToCoSys, t->ToCoSys) == 0) {
            other->Default = 0;
            if (!WriteTrans(other, ini, height)) ok = 0;
        }
    }
    vTransClose(other);
    return ok;
}

int SaveTrans(ZEL_TRANS *t, bool height) {
    if (!t) return 0;
    IniFile *ini = OpenTransIniForWrite();
    if (!ini) return 0;
    int ok = WriteTrans(t, ini, height);
    if (ok && t->Default && t->Default != t->DefaultAtEdit) ClearOtherDefaults(ini, t, height);
    // A failed close leaves the file on disk unchanged: nothing was saved.
    if (!CloseTransIniForWrite(ini)) ok = 0;
    return ok;
}

void ReleaseEngines(ZEL_TRANS *t) {
    if (!t || t->Kind == kKindPlane) return;
    const TransKindDesc *kind = TransKindOf(t->Kind);
    if (kind && kind->release) kind->release(t);
}

// ---------------------------------------------------------------------------
// Exported record functions

extern "C" {

KV9_API void vTransSetPaths(const char *sysFolder, const char *dataFolder) {
    GuardVoid([&] {
        SetTransFolders(sysFolder, dataFolder);
        boCoSysReadUserCoordSystem(nullptr, "DEFAULT");
    });
}

KV9_API ZEL_TRANS *pTransCreate(void) {
    return Guard<ZEL_TRANS *>(nullptr, [&]() -> ZEL_TRANS * {
        ZEL_TRANS *t = new ZEL_TRANS{};
        t->Kind = kKindPlane;
        t->Plane = UxTransformCreate();
        t->CommonFrom = new TransPointList();
        t->CommonTo = new TransPointList();
        t->Residuals = new TransResidualList();
        return t;
    });
}

KV9_API void vTransClose(ZEL_TRANS *trans) {
    if (!trans) return;
    GuardVoid([&] {
        ReleaseEngines(trans);
    });
    UxTransformRelease(trans->Plane);
    delete trans->CommonFrom;
    delete trans->CommonTo;
    delete trans->Residuals;
    delete trans;
}

KV9_API int boTransRead(ZEL_TRANS *trans) {
    if (!trans) return 0;
    return Guard<int>(0, [&]() -> int {
        IniFile *ini = OpenTransIniForRead();
        if (!ini) return 0;
        int ok = ReadTrans(trans, ini, false);
        IniClose(ini);
        return ok;
    });
}

KV9_API int boTransReadHeight(ZEL_TRANS *trans) {
    if (!trans) return 0;
    return Guard<int>(0, [&]() -> int {
        IniFile *ini = OpenTransIniForRead();
        if (!ini) return 0;
        int ok = ReadTrans(trans, ini, true);
        IniClose(ini);
        return ok;
    });
}

KV9_API int boTransSave(ZEL_TRANS *trans) {
    return Guard<int>(0, [&]() -> int {
        return SaveTrans(trans, false);
    });
}

KV9_API int boTransSaveHeight(ZEL_TRANS *trans) {
    return Guard<int>(0, [&]() -> int {
        return SaveTrans(trans, true);
    });
}

KV9_API const char *sTransGetId(ZEL_TRANS *trans) { return trans ? trans->Id : ""; }
KV9_API const char *sTransGetFromCoSysId(ZEL_TRANS *trans) { return trans ? trans->FromCoSys : ""; }
KV9_API const char *sTransGetToCoSysId(ZEL_TRANS *trans) { return trans ? trans->ToCoSys : ""; }
KV9_API const char *sTransGetCoSysHorIdForHeightTrans(ZEL_TRANS *trans) { return trans ? trans->HorCoSysId : ""; }

KV9_API void vTransSetId(ZEL_TRANS *trans, const char *id) {
    if (!trans) return;
    GuardVoid([&] {
        SetId(trans, id);
    });
}

KV9_API void vTransSetFromCoSysId(ZEL_TRANS *trans, const char *id) {
    if (trans) CopyField(trans->FromCoSys, id);
}
KV9_API void vTransSetToCoSysId(ZEL_TRANS *trans, const char *id) {
    if (trans) CopyField(trans->ToCoSys, id);
}
KV9_API void vTransSetCoSysHorIdForHeightTrans(ZEL_TRANS *trans, const char *id) {
    if (trans) CopyField(trans->HorCoSysId, id);
}

KV9_API int iTransGetDirection(ZEL_TRANS *trans) { return trans ? UxGetDirection(trans->Plane) : 0; }
KV9_API void vTransSetDirection(ZEL_TRANS *trans, int direction) {
    if (trans) UxSetDirection(trans->Plane, direction);
}

KV9_API int boTransIsHeightTransformation(ZEL_TRANS *trans) {
    if (!trans) return 0;
    return trans->Kind == kKindSktHeight || trans->Kind == kKindSktGeoid || trans->HorCoSysId[0] ? 1 : 0;
}

} // extern "C"

KV9_API int boTransExistsId(const char *id) {
    return Guard<int>(0, [&]() -> int {
        return TransExists(id, false);
    });
}

KV9_API int boTransExistsHeightId(const char *id) {
    return Guard<int>(0, [&]() -> int {
        return TransExists(id, true);
    });
}
