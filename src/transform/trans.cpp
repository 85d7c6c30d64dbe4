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
#include "transform/kinds.h"

namespace {

char gTransSysFolder[kMaxPath + 1];
char gTransDataFolder[kMaxPath + 1];
char gTransLastError[257];

constexpr const char *kSection = "Transformation";
constexpr const char *kHeightSection = "HeightTransformation";
constexpr const char *kFileName = "trans.ini";

const char *SectionOf(bool height) { return height ? kHeightSection : kSection; }

bool Is(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

void SetId(ZEL_TRANS *t, const char *id) {
    ReleaseEngines(t);
    CopyField(t->Id, id);
}

// ---------------------------------------------------------------------------
// Reading

// Offers a key to the working kind; false when the kind has no such key in
// this section (the key is then ignored).
bool KindKey(const TransKindDesc *kind, bool height, const char *key, const char *value, ZEL_TRANS *t,
             TransParams &p) {
    if (!kind || !(kind->sections & (height ? kInHeight : kInHorizontal))) return false;
    if (kind->calcDate && Is(key, "CalcDate")) {
        CopyField(t->CalcDate, value);
        return true;
    }
    for (const TransField &f : kind->fields) {
        if (!Is(key, f.key) && !(f.alias && Is(key, f.alias))) continue;
        char *member = reinterpret_cast<char *>(&p) + f.offset;
        switch (f.type) {
        case FieldType::Number: FieldNumber(p, f) = IniParseDouble(value); break;
        case FieldType::Text: CopyBounded(member, value, f.size); break;
        case FieldType::Short: *reinterpret_cast<short *>(member) = static_cast<short>(IniParseInt(value)); break;
        }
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
    const TransKindDesc *kind = TransKindOf(code);
    return kind ? Tr(kind->name) : "";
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

    TransParams params;
    int type = 0;
    const TransKindDesc *kind = nullptr;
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
        if (Is(key, "Type")) {
            type = IniParseInt(v);
            kind = TransKindOf(type);
        } else if (Is(key, fromKey))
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
            KindKey(kind, height, key, v, t, params);
    }

    t->Kind = kKindPlane;
    if (kind && (kind->sections & (height ? kInHeight : kInHorizontal))) {
        if (IsExternalKind(*kind)) t->Kind = type;
        kind->take(t, params);
    } else if (t->Plane) {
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
    const TransKindDesc *kind = TransKindOf(type);
    const int section = height ? kInHeight : kInHorizontal;
    // The Transformation section writes a kind's keys only for a record with
    // a plane object.
    if (kind && (kind->sections & section) && (height || t->Plane)) {
        TransParams params;
        if (const UxTransform *ux = t->Plane) {
            params.seven = ux->Seven;
            params.helmert = ux->Helmert;
            params.affine = ux->Affine;
            params.recursive = ux->Recursive;
        }
        params.skt = t->Skt;
        params.gtrans = t->Gtrans;
        if (kind->calcDate) AppendCalcDate(out, t->CalcDate);
        for (const TransField &f : kind->fields) {
            if (!(f.written & section)) continue;
            const char *key = height && f.aliasInHeight ? f.alias : f.key;
            const char *member = reinterpret_cast<const char *>(&params) + f.offset;
            switch (f.type) {
            case FieldType::Number: AppendNumber(out, key, FieldNumber(params, f), f.decimals); break;
            case FieldType::Text: AppendText(out, key, member); break;
            case FieldType::Short: AppendInt(out, key, *reinterpret_cast<const short *>(member)); break;
            }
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
    if (!t || t->Kind == kKindPlane) return;
    const TransKindDesc *kind = TransKindOf(t->Kind);
    if (kind && kind->release) kind->release(t);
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
