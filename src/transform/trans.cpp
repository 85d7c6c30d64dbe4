#include "transform/trans.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>

#include "catalogue/codec.h"
#include "catalogue/pairs.h"
#include "catalogue/records.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "transform/engine.h"

namespace {

char gTransSysFolder[kMaxPath + 1];
char gTransDataFolder[kMaxPath + 1];
char gTransLastError[257];

constexpr const char *kSection = "Transformation";
constexpr const char *kHeightSection = "HeightTransformation";
constexpr const char *kFileName = "trans.ini";

const char *SectionOf(bool height) { return height ? kHeightSection : kSection; }

struct TypeName {
    int code;
    const char *name;
};
constexpr TypeName kTypeNames[] = {
    {1, "Recursive"},
    {2, "Helmert"},
    {3, "Affin"},
    {7, "7-parameter"},
    {10, "Pos dependant"},
    {101, "Statens Kartverk"},
    {102, "Height transformation: Statens Kartverk"},
    {103, "Height differences between geoide models"},
    {104, "Swedish Surveying Department - Gtrans"},
    {105, "PROJ - Open Source Geospatial Foundation"},
    {106, "Height transformation: PROJ"},
};

bool Is(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

void SetId(ZEL_TRANS *t, const char *id) {
    ReleaseEngines(t);
    CopyField(t->Id, id);
}

// ---------------------------------------------------------------------------
// Reading

struct NumKey {
    const char *key;
    double *field;
    int decimals; // as written: offsets 4, factors and angles 13, recursive 3
};

// Numeric keys of the plane types, in written order: the one key list of
// the reader and the writer.
struct PlaneBuffers {
    SevenParams seven{};
    HelmertParams helmert{};
    AffineParams affine{};
    RecursiveParams recursive{};

    // Returns the number of keys of the type (at most 20) and fills keys.
    int Keys(int type, NumKey *keys) {
        int n = 0;
        switch (type) {
        case kUxRecursive: {
            RecursiveParams &r = recursive;
            keys[n++] = {"PX", &r.PX, 3};
            keys[n++] = {"PY", &r.PY, 3};
            keys[n++] = {"SX", &r.SX, 3};
            keys[n++] = {"SY", &r.SY, 3};
            static const char *const a[8] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
            static const char *const b[8] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
            for (int k = 0; k < 8; ++k) keys[n++] = {a[k], &r.A[k], 3};
            for (int k = 0; k < 8; ++k) keys[n++] = {b[k], &r.B[k], 3};
            break;
        }
        case kUxHelmert:
            keys[n++] = {"A0", &helmert.A0, 4};
            keys[n++] = {"A1", &helmert.A1, 13};
            keys[n++] = {"B0", &helmert.B0, 4};
            keys[n++] = {"B1", &helmert.B1, 13};
            break;
        case kUxAffine:
            keys[n++] = {"A0", &affine.A0, 4};
            keys[n++] = {"A1", &affine.A1, 13};
            keys[n++] = {"A2", &affine.A2, 13};
            keys[n++] = {"B0", &affine.B0, 4};
            keys[n++] = {"B1", &affine.B1, 13};
            keys[n++] = {"B2", &affine.B2, 13};
            break;
        case kUxSeven:
            keys[n++] = {"T1", &seven.T1, 4};
            keys[n++] = {"T2", &seven.T2, 4};
            keys[n++] = {"T3", &seven.T3, 4};
            keys[n++] = {"R1", &seven.R1, 13};
            keys[n++] = {"R2", &seven.R2, 13};
            keys[n++] = {"R3", &seven.R3, 13};
            keys[n++] = {"D", &seven.D, 13};
            break;
        default:
            break;
        }
        return n;
    }
};

// Offers a type-specific key to the working type; false when the type has no
// such key (the key is then ignored).
bool TypeKey(int type, bool height, const char *key, const char *value, ZEL_TRANS *t, PlaneBuffers &plane,
             ZEL_SKTTRANS &skt, ZEL_GTRANS &gtrans) {
    if (height && type != kKindSktHeight && type != kKindSktGeoid) return false;
    if (type == kUxHelmert || type == kUxAffine) {
        if (Is(key, "CalcDate")) {
            CopyField(t->CalcDate, value);
            return true;
        }
    }
    if (type == kUxRecursive || type == kUxHelmert || type == kUxAffine || type == kUxSeven) {
        NumKey keys[20];
        int n = plane.Keys(type, keys);
        for (int i = 0; i < n; ++i)
            if (Is(key, keys[i].key)) {
                *keys[i].field = IniParseDouble(value);
                return true;
            }
        return false;
    }
    if (type == kKindSkt || type == kKindSktHeight || type == kKindSktGeoid) {
        if (Is(key, "DllName")) {
            CopyField(skt.DllName, value);
            return true;
        }
        if (type == kKindSkt || type == kKindSktHeight) {
            if (Is(key, "CommonPointsFileName")) {
                CopyField(skt.CommonPointsFileName, value);
                return true;
            }
        }
        if (type == kKindSkt) {
            if (Is(key, "ExtraPointsFileName")) {
                CopyField(skt.ExtraPointsFileName, value);
                return true;
            }
            if (Is(key, "ExtraPointsMode")) {
                skt.ExtraPointsMode = static_cast<short>(IniParseInt(value));
                return true;
            }
            return false;
        }
        if (Is(key, "GeoideModelFile1") || Is(key, "HeightRefFile")) {
            CopyField(skt.GeoideModelFile1, value);
            return true;
        }
        if (type == kKindSktGeoid && Is(key, "GeoideModelFile2")) {
            CopyField(skt.GeoideModelFile2, value);
            return true;
        }
        return false;
    }
    if (type == kKindGtrans && Is(key, "GtransTfFileName")) {
        CopyField(gtrans.GtransTfFileName, value);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Writing

std::string Quoted(const char *text) {
    // A double quote cannot stand inside a quoted value; the catalogue
    // stores it as a single quote.
    std::string s = text;
    for (char &c : s)
        if (c == '"') c = '\'';
    return s;
}

void AppendText(std::string &out, const char *key, const char *text) {
    out += ' ';
    out += key;
    out += ":\"";
    out += Quoted(text);
    out += '"';
}

// " CalcDate:date", bare as the format has it; quoted only when a bare value
// would be cut (a blank or control character) or taken for a quoted one (a
// leading quote), which would lose the pairs after it.
void AppendCalcDate(std::string &out, const char *date) {
    bool bare = date[0] != '"';
    for (const char *c = date; *c && bare; ++c) bare = static_cast<unsigned char>(*c) > ' ';
    if (!bare) return AppendText(out, "CalcDate", date);
    out += " CalcDate:";
    out += date;
}

void AppendInt(std::string &out, const char *key, int value) { fmt::format_to(std::back_inserter(out), " {}:{}", key, value); }

// " KEY:value" with the value formatted with the given number of decimals
// (as printf's %.Nf) and trailing zeros trimmed, or the shortest text that
// reads back exactly where those decimals would cut it.
void AppendNumber(std::string &out, const char *key, double value, int decimals) {
    std::string number = ExactNumber(value, decimals, true, value);
    out += ' ';
    out += key;
    out += ':';
    out += number;
}

} // namespace

// ---------------------------------------------------------------------------
// Folders, last error, type names

const char *TransSysFolder() { return gTransSysFolder; }
const char *TransDataFolder() { return gTransDataFolder; }

void SetTransLastError(const char *text) { CopyBounded(gTransLastError, text, sizeof gTransLastError); }

void SetTransLastErrorF(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    SetTransLastError(text.c_str());
}

const char *TransLastError() { return gTransLastError; }

const char *TransTypeName(int code) {
    for (const TypeName &t : kTypeNames)
        if (t.code == code) return Tr(t.name);
    return "";
}

int TransTypeFromName(const char *text) {
    if (!text) return -1;
    for (int code = 0; code <= 110; ++code) {
        const char *name = TransTypeName(code);
        if (*name && std::strcmp(name, text) == 0) return code;
    }
    return -1;
}

int TransType(const ZEL_TRANS *t) {
    if (!t) return 0;
    return t->Kind == kKindPlane ? UxGetType(t->Plane) : t->Kind;
}

// ---------------------------------------------------------------------------
// The file

namespace {
CatalogueFile TransIniFile() { return {gTransSysFolder, gTransDataFolder, kFileName}; }
} // namespace

std::string TransIniReadPath() { return CatalogueReadPath(TransIniFile()); }

IniFile *OpenTransIniForRead() { return OpenCatalogueFileForRead(TransIniFile()); }

IniFile *OpenTransIniForWrite() {
    TransDropCache();
    std::string message;
    if (!PrepareDataCopy(TransIniFile(), &message)) {
        SetTransLastError(message.c_str());
        return nullptr;
    }
    IniFile *ini = IniOpen(JoinPath(gTransDataFolder, kFileName), kIniUpdate);
    if (!ini) SetTransLastError("Trans: error opening trans.ini file");
    return ini;
}

// ---------------------------------------------------------------------------
// The entry codec

int ReadTrans(ZEL_TRANS *t, IniFile *ini, bool height) {
    if (!t) return 0;
    char value[kTransValueSize];
    IniGetStr(ini, SectionOf(height), t->Id, "", value, sizeof value);
    if (!value[0]) {
        const char *file = ini ? IniFileName(ini) : nullptr;
        SetTransLastErrorF("Could not find the transformation %s in the file %s", t->Id, file ? file : "");
        return 0;
    }
    // The record takes the entry's content: objects an engine loaded for the
    // previous content are released, fields the entry leaves out are empty.
    ReleaseEngines(t);
    t->FromCoSys[0] = t->ToCoSys[0] = t->Description[0] = t->CalcDate[0] = '\0';
    t->Default = 0;
    UxSetReversible(t->Plane, 0);

    PlaneBuffers plane;
    ZEL_SKTTRANS skt{};
    ZEL_GTRANS gtrans{};
    int type = 0;
    const char *fromKey = height ? "FromCoSysVer" : "FromCoSys";
    const char *toKey = height ? "ToCoSysVer" : "ToCoSys";
    char *cursor = value;
    while (*cursor) {
        char *v = nullptr;
        char *key = ParsePair(&cursor, &v);
        if (!key) {
            SetTransLastErrorF(height ? "Syntax error in section HeightTransformation for key %s"
                                      : "Syntax error in section Transformation for key %s",
                               t->Id);
            return 0;
        }
        if (Is(key, "Type"))
            type = IniParseInt(v);
        else if (Is(key, fromKey))
            CopyField(t->FromCoSys, v);
        else if (Is(key, toKey))
            CopyField(t->ToCoSys, v);
        else if (Is(key, "Description"))
            CopyField(t->Description, v);
        else if (Is(key, "Reversible"))
            UxSetReversible(t->Plane, IniParseInt(v));
        else if (Is(key, "Default"))
            t->Default = IniParseInt(v);
        else
            TypeKey(type, height, key, v, t, plane, skt, gtrans);
    }

    t->Kind = kKindPlane;
    bool taken = true;
    if (!height) {
        switch (type) {
        case kUxRecursive: UxSetRecursive(t->Plane, plane.recursive); break;
        case kUxHelmert: UxSetHelmert(t->Plane, plane.helmert); break;
        case kUxAffine: UxSetAffine(t->Plane, plane.affine); break;
        case kUxSeven: UxSetSeven(t->Plane, plane.seven); break;
        case kKindSkt:
        case kKindSktHeight:
        case kKindSktGeoid:
            t->Skt = skt;
            t->Kind = type;
            break;
        case kKindGtrans:
            t->Gtrans = gtrans;
            t->Kind = type;
            break;
        case kKindProj:
        case kKindProjHeight: t->Kind = type; break;
        default: taken = false; break;
        }
    } else {
        switch (type) {
        case kKindSktHeight:
        case kKindSktGeoid:
            t->Skt = skt;
            t->Kind = type;
            break;
        case kKindProjHeight: t->Kind = type; break;
        default: taken = false; break;
        }
    }
    if (!taken && t->Plane) {
        // A type without parameters here (10, or one this section does not
        // hold) must not keep transforming with the previous entry's plane
        // parameters: the record then transforms no point.
        t->Plane->Type = type == kUxPosDependent ? kUxPosDependent : kUxNone;
        t->Plane->Valid = 0;
    }
    return 1;
}

std::string TransValue(const ZEL_TRANS *t, bool height) {
    if (!t) return "";
    const int type = TransType(t);
    std::string out = fmt::format("Type:{}", type);
    AppendText(out, height ? "FromCoSysVer" : "FromCoSys", t->FromCoSys);
    AppendText(out, height ? "ToCoSysVer" : "ToCoSys", t->ToCoSys);
    AppendText(out, "Description", t->Description);
    AppendInt(out, "Reversible", UxGetReversible(t->Plane));
    AppendInt(out, "Default", t->Default);
    const UxTransform *ux = t->Plane;
    const ZEL_SKTTRANS &skt = t->Skt;
    if (!height && ux) {
        switch (type) {
        case kUxRecursive:
        case kUxHelmert:
        case kUxAffine:
        case kUxSeven: {
            if (type == kUxHelmert || type == kUxAffine) AppendCalcDate(out, t->CalcDate);
            PlaneBuffers plane{ux->Seven, ux->Helmert, ux->Affine, ux->Recursive};
            NumKey keys[20];
            int n = plane.Keys(type, keys);
            for (int i = 0; i < n; ++i) AppendNumber(out, keys[i].key, *keys[i].field, keys[i].decimals);
            break;
        }
        case kKindSkt:
            AppendText(out, "DllName", skt.DllName);
            AppendText(out, "CommonPointsFileName", skt.CommonPointsFileName);
            AppendText(out, "ExtraPointsFileName", skt.ExtraPointsFileName);
            AppendInt(out, "ExtraPointsMode", skt.ExtraPointsMode);
            break;
        case kKindSktHeight:
            AppendText(out, "DllName", skt.DllName);
            AppendText(out, "GeoideModelFile1", skt.GeoideModelFile1);
            break;
        case kKindSktGeoid:
            AppendText(out, "DllName", skt.DllName);
            AppendText(out, "GeoideModelFile1", skt.GeoideModelFile1);
            AppendText(out, "GeoideModelFile2", skt.GeoideModelFile2);
            break;
        case kKindGtrans: AppendText(out, "GtransTfFileName", t->Gtrans.GtransTfFileName); break;
        default: break;
        }
    } else if (height) {
        if (type == kKindSktHeight) {
            AppendText(out, "DllName", skt.DllName);
            AppendText(out, "HeightRefFile", skt.GeoideModelFile1);
            AppendText(out, "CommonPointsFileName", skt.CommonPointsFileName);
        } else if (type == kKindSktGeoid) {
            AppendText(out, "DllName", skt.DllName);
            AppendText(out, "GeoideModelFile1", skt.GeoideModelFile1);
            AppendText(out, "GeoideModelFile2", skt.GeoideModelFile2);
        }
    }
    if (out.size() >= kTransValueSize) {
        // Cutting the value would store a damaged entry.
        SetTransLastErrorF("Trans: the transformation %s is too long for trans.ini", t->Id);
        return "";
    }
    return out;
}

int WriteTrans(const ZEL_TRANS *t, IniFile *ini, bool height) {
    if (!t || !ini) return 0;
    std::string value = TransValue(t, height);
    if (value.empty()) return 0;
    if (!IniPutStr(ini, SectionOf(height), t->Id, value.c_str())) {
        SetTransLastErrorF("Trans: could not write the transformation %s", t->Id);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Enumeration, search and maintenance

int TransFirst(IniFile *ini, ZEL_TRANS *t, bool height) {
    if (!ini || !t) return 0;
    IniSetSection(ini, SectionOf(height));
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

int DeleteTrans(const char *name, bool height, IniFile *ini) {
    bool own = !ini;
    if (own) ini = OpenTransIniForWrite();
    if (!ini) return 0;
    TransDropCache();
    IniSetSection(ini, SectionOf(height));
    int ok = IniDeleteEntry(ini, name) ? 1 : 0;
    if (own && !IniClose(ini)) {
        SetTransLastError("Trans: error writing trans.ini file");
        ok = 0;
    }
    return ok;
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

int CheckNewTransId(const char *name, bool height) {
    if (!name || !*name) {
        ReportError(Tr("ID is illegal."));
        return 0;
    }
    if (TransExists(name, height)) {
        ReportError(Tr("ID already exists"));
        return 0;
    }
    return 1;
}

int TransExists(const char *name, bool height) {
    if (!name) return 0;
    IniFile *ini = OpenTransIniForRead();
    if (!ini) return 0;
    IniSetSection(ini, SectionOf(height));
    int found = IniEntryIndex(ini, name) >= 0 ? 1 : 0;
    IniClose(ini);
    return found;
}

int SaveTrans(ZEL_TRANS *t, bool height) {
    if (!t) return 0;
    IniFile *ini = OpenTransIniForWrite();
    if (!ini) return 0;
    int ok = WriteTrans(t, ini, height);
    if (ok && t->Default && t->Default != t->DefaultAtEdit) ClearOtherDefaults(ini, t, height);
    if (!IniClose(ini)) {
        // The file on disk is unchanged: nothing was saved.
        SetTransLastError("Trans: error writing trans.ini file");
        ok = 0;
    }
    TransDropCache();
    return ok;
}

void ReleaseEngines(ZEL_TRANS *t) {
    if (!t) return;
    switch (t->Kind) {
    case kKindSkt:
    case kKindSktHeight:
    case kKindSktGeoid: ReleaseSktTrans(t); break;
    case kKindGtrans: ReleaseGtransTrans(t); break;
    case kKindProj:
    case kKindProjHeight: ReleaseProjTrans(t); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Exported record functions

extern "C" {

KV9_API void vTransSetPaths(const char *sysFolder, const char *dataFolder) {
    GuardVoid([&] {
        CopyBounded(gTransSysFolder, sysFolder, sizeof gTransSysFolder);
        CopyBounded(gTransDataFolder, dataFolder, sizeof gTransDataFolder);
        TransDropCache();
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

KV9_API const char *sTransGetLastError(void) { return gTransLastError; }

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
