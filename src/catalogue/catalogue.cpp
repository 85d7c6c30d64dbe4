// Catalogue internals behind the exported functions: record lifecycle,
// catalogue access, enumeration and search, current systems, the default user
// system.
#include "platform/system.h"
#include "catalogue/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

#include "catalogue/codec.h"
#include "catalogue/entries.h"
#include "catalogue/pairs.h"
#include "catalogue/records.h"
#include "catalogue/sections.h"
#include "catalogue/sosi.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/guard.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {

// ---------------------------------------------------------------------------
// Library-wide state of the catalogue API
// ---------------------------------------------------------------------------

ZEL_COSYS *gCurrentCoSys = nullptr;
ZEL_COSYS_VER *gCurrentCoSysVer = nullptr;
ZEL_GEOIDE *gCurrentGeoide = nullptr;
ZEL_REFSYS *gCurrentRefSys = nullptr;
int gEnumCursorHor = -1;
int gEnumCursorVer = -1;

std::mutex gAttributeLock;
std::map<std::string, std::string> &Attributes() {
    static auto *store = new std::map<std::string, std::string>; // outlives static destructors
    return *store;
}

// A value of -9999 or less means "no mean height".
constexpr double kMeanZLimit = -9999.0;

// Entry names are read up to 49 characters.
constexpr size_t kEnumNameSize = 50;

size_t SizeOf(int size) { return size > 0 ? static_cast<size_t>(size) : 0; }

void Deliver(char *buffer, int size, const char *text) {
    if (buffer && size > 0) CopyBounded(buffer, text, SizeOf(size));
}

// Value of the first pair with the key (exact) in an entry value, or null.
// The value buffer is cut up by the tokenizer.
const char *FirstPair(char *value, const char *key) {
    char *cursor = value;
    while (cursor) {
        char *v = nullptr;
        char *k = NextToken(&cursor, &v);
        if (!k) break;
        if (v && std::strcmp(k, key) == 0) return v;
    }
    return nullptr;
}

// The catalogue a read would open now: the Data file when it exists, else the
// Sys file, else none; with its stamp.
std::string CatalogueForRead(FileStamp *stamp) {
    std::string path = CatalogueReadPath(LibraryCatalogueFile(kCatalogueFileName));
    return !path.empty() && TakeRegularFileStamp(path.c_str(), stamp) ? path : "";
}

// Read handle kept between the steps of an enumeration. It holds no open file,
// only the service's parsed copy, and serves a step only while a fresh open
// would read the same unchanged file: one stat per step instead of a full open
// keeps a walk over thousands of entries fast. The Data file is checked at
// every step; the Sys file, which the library never writes, while no Data
// file exists.
struct EnumSnapshot {
    IniFile *ini = nullptr;
    std::string sysFolder, dataFolder;
    bool fromData = false;
    FileStamp stamp;
};
EnumSnapshot gEnumSnapshot;

void DropEnumSnapshot() {
    IniClose(gEnumSnapshot.ini);
    gEnumSnapshot.ini = nullptr;
}

bool SnapshotStillValid() {
    const EnumSnapshot &snap = gEnumSnapshot;
    if (!snap.ini || snap.sysFolder != SysFolder() || snap.dataFolder != DataFolder()) return false;
    FileStamp data;
    const bool dataExists = TakeRegularFileStamp(JoinPath(DataFolder(), kCatalogueFileName), &data);
    return snap.fromData ? dataExists && data == snap.stamp : !dataExists;
}

IniFile *EnumCatalogue(bool fresh) {
    if (!fresh && SnapshotStillValid()) return gEnumSnapshot.ini;
    DropEnumSnapshot();
    FileStamp stamp;
    std::string path = CatalogueForRead(&stamp);
    if (path.empty()) return nullptr;
    EnumSnapshot &snap = gEnumSnapshot;
    snap.ini = IniOpen(path.c_str(), kIniRead);
    snap.sysFolder = SysFolder();
    snap.dataFolder = DataFolder();
    snap.fromData = path == JoinPath(DataFolder(), kCatalogueFileName);
    snap.stamp = stamp;
    return snap.ini;
}

// One step of an enumeration: entry `index` of the section.
bool EnumerateAt(const char *section, int index, int &cursor, char *id, int idSize, char *name, int nameSize) {
    IniFile *ini = EnumCatalogue(index == 0);
    char entry[kEnumNameSize];
    char value[kCatalogueValueSize];
    bool found = index >= 0 && IniSetSection(ini, section) &&
                 IniEntryAt(ini, static_cast<size_t>(index), entry, sizeof entry, value, sizeof value);
    if (!found) {
        cursor = -1;
        DropEnumSnapshot();
        return false;
    }
    cursor = index;
    const char *n = FirstPair(value, "Name");
    Deliver(id, idSize, entry);
    Deliver(name, nameSize, n ? n : "");
    return true;
}

// Id of the first entry of the section whose first `key` pair equals text
// without regard to case.
bool FindByKey(const char *section, const char *key, const char *text, char *id, int idSize) {
    // An empty code names no system: it would match the first entry that
    // has none.
    if (!text || !*text) return false;
    // A value equal to a text without quote or backslash stands in the entry
    // verbatim (the tokenizer only strips quotes and reduces \" and \\), so
    // entries without it need no tokenizing.
    const bool plain = !std::strpbrk(text, "\"\\");
    // Without letters (EPSG codes) case plays no part, and the plain search
    // is several times faster than the folding one.
    const bool caseless = std::none_of(text, text + std::strlen(text),
                                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    IniFile *ini = OpenCatalogueForRead();
    bool found = false;
    if (IniSetSection(ini, section)) {
        const size_t count = IniEntryCount(ini);
        char entry[kEnumNameSize];
        char value[kCatalogueValueSize];
        for (size_t i = 0; i < count && !found; ++i) {
            // The stored value as it stands first: most entries cannot hold
            // the text, and are passed over without a copy.
            const char *stored = IniEntryValueAt(ini, i);
            if (!stored) break;
            if (plain && !(caseless ? std::strstr(stored, text) : FindNoCase(stored, text))) continue;
            if (!IniEntryAt(ini, i, entry, sizeof entry, value, sizeof value)) break;
            const char *v = FirstPair(value, key);
            if (v && strcasecmp(v, text) == 0) {
                Deliver(id, idSize, entry);
                found = true;
            }
        }
    }
    IniClose(ini);
    return found;
}

// Case folding of the Windows code page (Latin-1 letters included), standing
// in for the user locale's comparison.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

bool EqualFolded(const char *a, const char *b) {
    for (;; ++a, ++b) {
        if (Fold(static_cast<unsigned char>(*a)) != Fold(static_cast<unsigned char>(*b))) return false;
        if (!*a) return true;
    }
}

template <typename T> T *NewRecord() { return static_cast<T *>(std::calloc(1, sizeof(T))); }

template <typename Fn> int WithCatalogueForRead(Fn &&fn) {
    IniFile *ini = OpenCatalogueForRead();
    int result = fn(ini);
    IniClose(ini);
    return result;
}

void Publish(const char *name, const char *text, size_t max) {
    std::string t = text ? text : "";
    if (t.size() > max) t.resize(max);
    AttributeSet(name, t.c_str());
}

} // namespace

// ---------------------------------------------------------------------------
// Internals
// ---------------------------------------------------------------------------

void AttributeSet(const char *name, const char *text) {
    if (!name) return;
    std::lock_guard<std::mutex> lock(gAttributeLock);
    Attributes()[name] = text ? text : "";
}

std::string AttributeGet(const char *name) {
    if (!name) return "";
    std::lock_guard<std::mutex> lock(gAttributeLock);
    auto it = Attributes().find(name);
    return it == Attributes().end() ? "" : it->second;
}

int EnumCursorHor() { return gEnumCursorHor; }
int EnumCursorVer() { return gEnumCursorVer; }

void ResetCatalogueApiState() {
    gCurrentCoSys = nullptr;
    gCurrentCoSysVer = nullptr;
    gCurrentGeoide = nullptr;
    gCurrentRefSys = nullptr;
    gEnumCursorHor = -1;
    gEnumCursorVer = -1;
    DropEnumSnapshot();
    std::lock_guard<std::mutex> lock(gAttributeLock);
    Attributes().clear();
}

// ---------------------------------------------------------------------------
// Record lifecycle
// ---------------------------------------------------------------------------

ZEL_COSYS *CreateCoSys() {
    ZEL_COSYS *cs = NewRecord<ZEL_COSYS>();
    if (cs) ResetCoSys(cs);
    return cs;
}

ZEL_COSYS_VER *CreateCoSysVer() {
    ZEL_COSYS_VER *v = NewRecord<ZEL_COSYS_VER>();
    if (v) ResetCoSysVer(v);
    return v;
}

ZEL_GEOIDE *CreateGeoide() {
    ZEL_GEOIDE *g = NewRecord<ZEL_GEOIDE>();
    if (g) ResetGeoide(g);
    return g;
}

ZEL_REFSYS *CreateRefSys() {
    ZEL_REFSYS *r = NewRecord<ZEL_REFSYS>();
    if (r) ResetRefSys(r);
    return r;
}

void CloseRecord(ZEL_COSYS *cs) {
    if (!cs) return ReportError("Can't close the coordinate system because pCoordSys is NULL");
    FreeCoSys(cs);
}

void CloseRecord(ZEL_COSYS_VER *v) {
    if (!v) return ReportError("Can't close the coordinate system because pCoordSysVer is NULL");
    FreeCoSysVer(v);
}

void CloseRecord(ZEL_GEOIDE *g) {
    if (!g) return ReportError("Can't close the geoide model because pointer is NULL");
    FreeGeoide(g);
}

void CloseRecord(ZEL_REFSYS *r) {
    if (!r) return ReportError("Can't close the reference system because pointer is NULL");
    FreeRefSys(r);
}

// ---------------------------------------------------------------------------
// Catalogue access
// ---------------------------------------------------------------------------

int ReadRecord(ZEL_COSYS *cs) {
    return WithCatalogueForRead([&](IniFile *ini) { return ReadCoSys(cs, ini); });
}

int ReadRecord(ZEL_COSYS_VER *v) {
    return WithCatalogueForRead([&](IniFile *ini) { return ReadCoSysVer(v, ini); });
}

int ReadRecord(ZEL_GEOIDE *g) {
    return WithCatalogueForRead([&](IniFile *ini) { return ReadGeoide(g, ini); });
}

int ReadRecord(ZEL_REFSYS *r) {
    return WithCatalogueForRead([&](IniFile *ini) { return ReadRefSys(r, ini); });
}

void SaveRecord(const ZEL_COSYS *cs) {
    if (!cs) return ReportError("Can't save the coordinate system because pCoordSys is NULL");
    WriteCatalogue([&](IniFile *ini) { return WriteCoordSystem(cs, ini) != 0; });
}

void SaveRecord(const ZEL_COSYS_VER *v) {
    if (!v) return ReportError("Can't save the coordinate system because pCoordSysVer is NULL");
    WriteCatalogue([&](IniFile *ini) { return WriteCoordSystemVer(v, ini) != 0; });
}

void SaveRecord(const ZEL_GEOIDE *g) {
    if (!g) return ReportError("Can't save because pointer to geoide is NULL");
    WriteCatalogue([&](IniFile *ini) { return WriteGeoidemodel(g, ini) != 0; });
}

void SaveRecord(const ZEL_REFSYS *r) {
    if (!r) return ReportError("Can't save because pointer to Reference system is NULL");
    WriteCatalogue([&](IniFile *ini) { return WriteReferansesystem(r, ini) != 0; });
}

void DeleteEntry(const char *section, const char *id) {
    WriteCatalogue([&](IniFile *ini) { return id && IniSetSection(ini, section) && IniDeleteEntry(ini, id); });
}

const char *RefSysIdOf(const char *datumId, const char *verDatumId) {
    IniFile *ini = OpenCatalogueForRead();
    const char *result = nullptr;
    ForEachRefSys(ini, [&](const char *name, const ZEL_REFSYS &r) {
        if (std::strcmp(r.Datum.Id, datumId) != 0 || std::strcmp(r.VerDatum.Id, verDatumId) != 0) return false;
        result = ScratchString(name);
        return true;
    });
    IniClose(ini);
    return result;
}

bool ReadVerDatumOf(const ZEL_COSYS_VER *v, ZEL_VERDATUM *d) {
    std::memset(d, 0, sizeof *d);
    if (!v) return false;
    CopyField(d->Id, v->VerDatum); // the first 20 characters name the entry
    IniFile *ini = OpenCatalogueForRead();
    int ok = Contain<int>(0, [&] { return ReadVerDatum(d, ini, 0); });
    IniClose(ini);
    return ok != 0;
}

// ---------------------------------------------------------------------------
// Enumeration and search
// ---------------------------------------------------------------------------

// The classic enumeration counted afresh from the first entry at every step;
// the indexed access of the INI service delivers entry n directly, so a full
// enumeration costs one cached open per step.
bool EnumerateFirst(bool vertical, char *id, int idSize, char *name, int nameSize) {
    int &cursor = vertical ? gEnumCursorVer : gEnumCursorHor;
    return EnumerateAt(vertical ? kSecCoordSystemVer : kSecCoordSystem, 0, cursor, id, idSize, name, nameSize);
}

bool EnumerateNext(bool vertical, char *id, int idSize, char *name, int nameSize) {
    int &cursor = vertical ? gEnumCursorVer : gEnumCursorHor;
    if (cursor < 0) return false;
    return EnumerateAt(vertical ? kSecCoordSystemVer : kSecCoordSystem, cursor + 1, cursor, id, idSize, name, nameSize);
}

bool FindSystemName(const char *id, char *name, int nameSize, bool vertical) {
    IniFile *ini = OpenCatalogueForRead();
    bool found = false;
    if (IniSetSection(ini, vertical ? kSecCoordSystemVer : kSecCoordSystem)) {
        const size_t count = IniEntryCount(ini);
        char entry[kEnumNameSize];
        for (size_t i = 0; i < count && !found; ++i) {
            if (!IniEntryAt(ini, i, entry, sizeof entry, nullptr, 0)) break;
            if (!EqualFolded(entry, id)) continue;
            char value[kCatalogueValueSize];
            IniEntryAt(ini, i, nullptr, 0, value, sizeof value);
            const char *n = FirstPair(value, "Name");
            Deliver(name, nameSize, n ? n : "");
            found = true;
        }
    }
    IniClose(ini);
    return found;
}

bool FindIdByCode(bool vertical, const char *key, const char *code, char *id, int idSize) {
    Deliver(id, idSize, "");
    return FindByKey(vertical ? kSecCoordSystemVer : kSecCoordSystem, key, code, id, idSize);
}

bool FindHorIdByNationalId(const char *national, char *id, int idSize) {
    if (FindIdByCode(false, "NationalId", national, id, idSize)) return true;
    int code = national ? IniParseInt(national) : 0;
    if (code <= 0) return false;
    const SosiRow *row = SosiRowByCode(code);
    if (!row) return false;
    Deliver(id, idSize, row->id);
    return true;
}

// ---------------------------------------------------------------------------
// Derived fields
// ---------------------------------------------------------------------------

int EpsgOf(const ZEL_COSYS *cs) {
    if (!cs) return 0;
    if (cs->EPSG > 0) return cs->EPSG;
    const SosiRow *row = SosiRowById(cs->Id);
    return row ? row->epsg : 0;
}

int EpsgOf(const ZEL_COSYS_VER *v) { return v && v->EPSG > 0 ? v->EPSG : 0; }

int SosiCodeOf(const ZEL_COSYS *cs) {
    const SosiRow *row = cs ? SosiRowById(cs->Id) : nullptr;
    return row ? row->sosi : 0;
}

const char *NationalIdOf(const ZEL_COSYS *cs) {
    if (cs->NationalId[0]) return cs->NationalId;
    int code = SosiCodeOf(cs);
    if (code <= 0) return "";
    return ScratchString(std::to_string(code).c_str());
}

void SetMeanZ(ZEL_COSYS *cs, double meanZ) {
    cs->MeanZ = meanZ;
    cs->MeanZValid = meanZ > kMeanZLimit ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Current systems
// ---------------------------------------------------------------------------

// The pointer is swapped first: a failed publication leaves the new system
// current all the same.
ZEL_COSYS *SetCurrent(ZEL_COSYS *cs) {
    ZEL_COSYS *previous = gCurrentCoSys;
    gCurrentCoSys = cs;
    ContainVoid([&] {
        Publish("MapCoordSysID", cs ? cs->Id : "", 63);
        Publish("MapCoordSysName", cs ? cs->Name : "", 63);
        Publish("MapCoordSysEPSG", std::to_string(EpsgOf(cs)).c_str(), 63);
    });
    return previous;
}

ZEL_COSYS_VER *SetCurrent(ZEL_COSYS_VER *v) {
    ZEL_COSYS_VER *previous = gCurrentCoSysVer;
    gCurrentCoSysVer = v;
    ContainVoid([&] {
        Publish("MapVertCoordSysID", v ? v->Id : "", 255);
        Publish("MapVertCoordSysName", v ? v->Name : "", 255);
        Publish("MapVertCoordSysEPSG", std::to_string(EpsgOf(v)).c_str(), 255);
    });
    return previous;
}

ZEL_GEOIDE *SetCurrent(ZEL_GEOIDE *g) {
    ZEL_GEOIDE *previous = gCurrentGeoide;
    gCurrentGeoide = g;
    ContainVoid([&] {
        Publish("MapGeoideModelID", g ? g->Id : "", 255);
        Publish("MapGeoideModelName", g ? g->Name : "", 255);
    });
    return previous;
}

ZEL_REFSYS *SetCurrent(ZEL_REFSYS *r) {
    ZEL_REFSYS *previous = gCurrentRefSys;
    gCurrentRefSys = r;
    ContainVoid([&] { Publish("MapRefSysID", r ? r->Id : "", 127); });
    return previous;
}

ZEL_COSYS *CurrentCoSys() { return gCurrentCoSys; }
ZEL_COSYS_VER *CurrentCoSysVer() { return gCurrentCoSysVer; }
ZEL_GEOIDE *CurrentGeoide() { return gCurrentGeoide; }
ZEL_REFSYS *CurrentRefSys() { return gCurrentRefSys; }

// ---------------------------------------------------------------------------
// Folders and the default user system
// ---------------------------------------------------------------------------

void SetCatalogueFolders(const char *sysFolder, const char *dataFolder) {
    SetLibraryFolders(sysFolder, dataFolder);
    ZEL_USERSYS def;
    InitUserSysDefaults(&def);
    CopyField(def.Id, "DEFAULT");
    ReadUserSysByPath(SysFolder(), &def, "DEFAULT");
    SetDefaultUserSys(def);
}

int ReadUserCoordSystem(ZEL_COSYS *cs, const char *name) {
    // A working copy; the default is replaced whole at the end.
    ZEL_USERSYS target = cs ? cs->UserSys : DefaultUserSys();
    auto keep = [&] {
        if (cs)
            cs->UserSys = target;
        else
            SetDefaultUserSys(target);
    };
    // The name may be the target's own Id, which the defaults clear.
    char id[sizeof target.Id];
    CopyField(id, name);
    InitUserSysDefaults(&target);
    CopyField(target.Id, id);
    // An empty name names no entry (the handle reader would take it as
    // "reset to zeros").
    bool found = false;
    if (target.Id[0]) {
        // The Data file when it exists, else the delivered Sys file, as
        // every catalogue read: on an installation without a Data file
        // the Sys entries (its "DEFAULT" among them) stay in force.
        IniFile *ini = OpenCatalogueForRead();
        found = ReadUserSysByHandle(&target, ini);
        IniClose(ini);
    }
    if (found) {
        keep();
        return 1;
    }
    target.Id[0] = '\0';
    if (cs)
        cs->UserSys = DefaultUserSys();
    else
        keep();
    return 0;
}
