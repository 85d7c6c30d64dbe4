#include "catalogue/codec.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

#include "catalogue/pairs.h"
#include "catalogue/records.h"
#include "geodesy/constants.h"
#include "platform/format.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/report.h"
#include "platform/text.h"
#include "sheets/sheetdef.h"

// ---------------------------------------------------------------------------
// Number and text formatting
// ---------------------------------------------------------------------------

IniFile *OpenCatalogueForRead() { return OpenCatalogueFileForRead(LibraryCatalogueFile(kCatalogueFileName)); }
IniFile *OpenCatalogueForWrite() { return OpenCatalogueFileForWrite(LibraryCatalogueFile(kCatalogueFileName)); }

namespace {

// " KEY:value" with the value as "%.<decimals>f" gives it, trailing zeros
// trimmed, or the shortest text that reads back exactly where that format
// would cut it.
std::string NumberPair(const char *key, double value, int decimals) {
    return FormatC(" %s:%s", key, ExactNumber(value, decimals, true, value).c_str());
}

// The same for an angle kept in radians and written in degrees ("%.9f").
std::string DegreesPair(const char *key, double radians) {
    return FormatC(" %s:%s", key,
                   ExactNumber(radians * geodesy::kRadToDeg, 9, true, radians, geodesy::kDegToRad).c_str());
}

// Text for a quoted value: a double quote would end the value early, so it is
// stored as an apostrophe; line breaks cannot stand in an INI value.
std::string Quotable(const char *text) {
    std::string s = text ? text : "";
    for (char &c : s) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

// Text for a value written without quotes: quoted after all when it holds a
// blank or tab, which would end the value, another control character, which
// would end it for the search tokenizer, or a parenthesis, which would make
// that tokenizer swallow the pairs after it.
std::string Bare(const char *text) {
    std::string s = Quotable(text);
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '(' || c == ')') return "\"" + s + "\"";
    return s;
}

bool Store(IniFile *ini, const char *section, const char *id, const std::string &value) {
    if (!ini) return false;
    if (value.size() >= kCatalogueValueSize) {
        ReportErrorF("The entry %s of section %s is too long (%zu characters) and was not saved", id, section,
                     value.size());
        return false;
    }
    if (!IniPutStr(ini, section, id, value.c_str())) {
        ReportErrorF("Could not write the entry %s of section %s in the file %s", id, section, IniFileName(ini));
        return false;
    }
    return true;
}

bool Is(const char *key, const char *name) { return std::strcmp(key, name) == 0; }
double Degrees(const char *v) { return IniParseDouble(v) * geodesy::kDegToRad; }

// Value of an entry, or empty (a missing entry and an empty value are alike
// to the readers).
bool GetValue(IniFile *ini, const char *section, const char *id, char (&value)[kCatalogueValueSize]) {
    IniGetStr(ini, section, id, "", value, sizeof value);
    return value[0] != '\0';
}

} // namespace

// ---------------------------------------------------------------------------
// NextToken
// ---------------------------------------------------------------------------

char *NextToken(char **cursor, char **value) {
    if (value) *value = nullptr;
    if (!cursor || !*cursor || !**cursor) {
        if (cursor) *cursor = nullptr;
        return nullptr;
    }
    char *p = *cursor;
    while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
    if (!*p) {
        *cursor = nullptr;
        return nullptr;
    }
    char *token = p;
    bool quoted = false;
    int depth = 0;
    for (;;) {
        char c = *p;
        if (!c) {
            *cursor = nullptr;
            break;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            ++depth;
        } else if (!quoted && depth > 0 && c == ')') {
            if (--depth == 0) {
                ++p;
                if (*p) {
                    *p = '\0';
                    *cursor = p + 1;
                } else {
                    *cursor = nullptr;
                }
                break;
            }
        } else if (!quoted && depth == 0 && static_cast<unsigned char>(c) <= ' ') {
            *p = '\0';
            *cursor = p + 1;
            break;
        }
        ++p;
    }
    if (value) {
        char *colon = std::strchr(token, ':');
        if (colon) {
            *colon = '\0';
            char *v = colon + 1;
            size_t n = std::strlen(v);
            if (n >= 2 && v[0] == '"' && v[n - 1] == '"') {
                v[n - 1] = '\0';
                ++v;
            }
            char *out = v;
            for (char *in = v; *in; ++in) {
                if (in[0] == '\\' && (in[1] == '"' || in[1] == '\\')) ++in;
                *out++ = *in;
            }
            *out = '\0';
            *value = v;
        }
    }
    return token;
}

// ---------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------

std::string CoordSystemValue(const ZEL_COSYS *cs) {
    if (!cs) return "";
    std::string v = FormatC("%s:\"%s\"", "Name", Quotable(cs->Name).c_str());
    v += FormatC(" %s:%s", "Datum", Bare(cs->Datum.Id).c_str());
    v += FormatC(" %s:%s", "Projection", Bare(cs->Projection.Id).c_str());
    v += DegreesPair("RefLongitude", cs->RefLongitude);
    v += DegreesPair("RefLatitude", cs->RefLatitude);
    v += NumberPair("ShiftE", cs->ShiftE, 6);
    v += NumberPair("ShiftN", cs->ShiftN, 6);
    v += NumberPair("Scale", cs->Scale, 6);
    v += FormatC(" %s:%s", "SheetSystem", Bare(cs->SheetSystem).c_str());
    v += FormatC(" %s:%d", "Standard", cs->Standard);
    v += NumberPair("DefaultGeoideH", cs->DefaultGeoideH, 6);
    if (cs->Skt.DllName[0]) {
        v += FormatC(" %s:%s", "SktDllName", Bare(cs->Skt.DllName).c_str());
        v += FormatC(" %s:\"%s\"", "SktGeoideFilename", Quotable(cs->Skt.GeoideFilename).c_str());
    }
    v += FormatC(" %s:%d", "EPSG", cs->EPSG);
    v += FormatC(" %s:%s", "NationalId", Bare(cs->NationalId).c_str());
    if (cs->UserCoordSystem[0]) v += FormatC(" %s:%s", "UserCoordSystem", Bare(cs->UserCoordSystem).c_str());
    return v;
}

std::string DatumValue(const ZEL_DATUM *d) {
    if (!d || !d->Id[0]) return "";
    std::string v = FormatC("%s:\"%s\" ", "Name", Quotable(d->Name).c_str());
    v += FormatC(" %s:%d", "EPSG", d->EPSG);
    v += NumberPair("AMajor", d->AMajor, 9);
    v += NumberPair("ACompr", d->ACompr, 9);
    v += FormatC(" %s:%d", "Standard", d->Standard);
    return v;
}

std::string VerDatumValue(const ZEL_VERDATUM *d) {
    if (!d || !d->Id[0]) return "";
    std::string v = FormatC("%s:\"%s\" ", "Name", Quotable(d->Name).c_str());
    v += FormatC(" %s:%d", "EPSG", d->EPSG);
    v += FormatC(" %s:%d", "Standard", d->Standard ? 1 : 0);
    return v;
}

std::string ProjectionValue(const ZEL_PROJECTION *p) {
    if (!p || !p->Id[0]) return "";
    return FormatC("%s:\"%s\"", "Name", Quotable(p->Name).c_str());
}

std::string GeoidemodelValue(const ZEL_GEOIDE *g) {
    if (!g || !g->Id[0]) return "";
    std::string v = FormatC("%s:\"%s\" ", "Name", Quotable(g->Name).c_str());
    v += FormatC("%s:%s ", "DefaultGeoideH", ExactNumber(g->DefaultGeoideH, 3, false, g->DefaultGeoideH).c_str());
    v += FormatC("%s:%d ", "GeoideCalcType", g->GeoideCalcType);
    v += FormatC("%s:\"%s\" ", "DllFileName", Quotable(g->Skt.DllName).c_str());
    v += FormatC("%s:\"%s\"", "GeoideFilename", Quotable(g->Skt.GeoideFilename).c_str());
    return v;
}

std::string ReferansesystemValue(const ZEL_REFSYS *r) {
    if (!r || !r->Id[0]) return "";
    std::string v = FormatC(" %s:%s ", "Datum", Bare(r->Datum.Id).c_str());
    v += FormatC(" %s:%s ", "VerDatum", Bare(r->VerDatum.Id).c_str());
    v += FormatC(" %s:%s ", "Geoidemodel", Bare(r->Geoidemodel.Id).c_str());
    return v;
}

std::string CoordSystemVerValue(const ZEL_COSYS_VER *v) {
    if (!v) return "";
    std::string s = FormatC("%s:\"%s\"", "Name", Quotable(v->Name).c_str());
    s += FormatC(" %s:%d", "EPSG", v->EPSG);
    s += FormatC(" %s:%s", "NationalId", Bare(v->NationalId).c_str());
    s += FormatC(" %s:%s", "VerDatum", Bare(v->VerDatum).c_str());
    s += FormatC(" %s:%d", "Standard", v->Standard ? 1 : 0);
    if (v->GeoideFromRefSys == 0) {
        s += FormatC(" %s:%d", "GeoideHCalcMethod", v->GeoideHCalcMethod);
        if (v->GeoideHCalcMethod == geodesy::kGeoidMethodModel) s += FormatC(" %s:%s", "GeoideModel", Bare(v->Geoide.Id).c_str());
    }
    return s;
}

int WriteCoordSystem(const ZEL_COSYS *cs, IniFile *ini) {
    return cs && Store(ini, "CoordSystem", cs->Id, CoordSystemValue(cs));
}

int WriteCoordSystemVer(const ZEL_COSYS_VER *v, IniFile *ini) {
    return v && Store(ini, "CoordSystemVer", v->Id, CoordSystemVerValue(v));
}

int WriteDatum(const ZEL_DATUM *d, IniFile *ini) {
    if (!d) return 0;
    return !d->Id[0] || Store(ini, "Datum", d->Id, DatumValue(d));
}

int WriteVerDatum(const ZEL_VERDATUM *d, IniFile *ini) {
    if (!d) return 0;
    return !d->Id[0] || Store(ini, "VerDatum", d->Id, VerDatumValue(d));
}

int WriteProjection(const ZEL_PROJECTION *p, IniFile *ini) {
    if (!p) return 0;
    return !p->Id[0] || Store(ini, "Projection", p->Id, ProjectionValue(p));
}

int WriteGeoidemodel(const ZEL_GEOIDE *g, IniFile *ini) {
    if (!g) return 0;
    return !g->Id[0] || Store(ini, "Geoidemodel", g->Id, GeoidemodelValue(g));
}

int WriteReferansesystem(const ZEL_REFSYS *r, IniFile *ini) {
    if (!r) return 0;
    return !r->Id[0] || Store(ini, "Referansesystem", r->Id, ReferansesystemValue(r));
}

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

namespace {

constexpr const char *kNgoAxes[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};

// The zone of an NGO or NUTM system is the text after the first blank of Id.
bool ZoneFromId(ZEL_COSYS *cs) {
    const bool ngo = std::strcmp(cs->SheetSystem, "NGO") == 0;
    if (!ngo && std::strcmp(cs->SheetSystem, "NUTM") != 0) return true;
    if (!std::strchr(cs->Id, ' ')) {
        ReportErrorF("Syntaks error for coordinate system %s, can't find axis from from CoSysID", cs->Name);
        return false;
    }
    const char *blank = cs->Id[0] ? std::strchr(cs->Id + 1, ' ') : nullptr;
    if (!blank) {
        ReportErrorF("Syntaks error for coordinate system %s, can't find axis from CoSysID", cs->Name);
        return false;
    }
    const char *zone = blank + 1;
    if (!ngo) {
        cs->Zone = IniParseInt(zone);
        return true;
    }
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(zone, kNgoAxes[i]) == 0) {
            cs->Zone = i + 1;
            return true;
        }
    ReportErrorF("Syntaks error for coordinat system %s, can't find sone from CoSysID", cs->Name);
    return true;
}

} // namespace

namespace {

constexpr const char *kRefSysSyntax = "Syntaks error in section Reference system for key %s";

// Pair handler that fills the three Id fields of a reference system.
auto ReferansesystemPair(ZEL_REFSYS *r) {
    return [r](const char *key, const char *v) {
        if (Is(key, "Datum"))
            CopyField(r->Datum.Id, v);
        else if (Is(key, "VerDatum"))
            CopyField(r->VerDatum.Id, v);
        else if (Is(key, "Geoidemodel"))
            CopyField(r->Geoidemodel.Id, v);
    };
}

} // namespace

void ForEachRefSys(IniFile *ini, const std::function<bool(const char *name, const ZEL_REFSYS &r)> &fn) {
    if (!IniSetSection(ini, "Referansesystem")) return;
    const size_t count = IniEntryCount(ini);
    for (size_t i = 0; i < count; ++i) {
        char name[101]; // entry names are read up to 100 characters
        char value[kCatalogueValueSize];
        if (!IniEntryAt(ini, i, name, sizeof name, value, sizeof value)) break;
        ZEL_REFSYS r;
        std::memset(&r, 0, sizeof r);
        if (ForEachPair(value, kRefSysSyntax, name, ReferansesystemPair(&r)) && fn(name, r)) return;
    }
}

int ReadCoordSystem(ZEL_COSYS *cs, IniFile *ini) {
    if (!cs) return 0;
    CopyField(cs->UserCoordSystem, "DEFAULT");
    char value[kCatalogueValueSize];
    if (!GetValue(ini, "CoordSystem", cs->Id, value)) return 0;
    cs->DefaultGeoideH = 0.0;
    cs->Scale = 1.0;
    bool ok = ForEachPair(value, "Syntaks error in section CoordSystem for key %s", cs->Id,
                          [cs](const char *key, const char *v) {
                              if (Is(key, "Name"))
                                  CopyField(cs->Name, v);
                              else if (Is(key, "Datum"))
                                  CopyField(cs->Datum.Id, v);
                              else if (Is(key, "Projection"))
                                  CopyField(cs->Projection.Id, v);
                              else if (Is(key, "RefLongitude"))
                                  cs->RefLongitude = Degrees(v);
                              else if (Is(key, "RefLatitude"))
                                  cs->RefLatitude = Degrees(v);
                              else if (Is(key, "ShiftE"))
                                  cs->ShiftE = IniParseDouble(v);
                              else if (Is(key, "ShiftN"))
                                  cs->ShiftN = IniParseDouble(v);
                              else if (Is(key, "Scale"))
                                  cs->Scale = IniParseDouble(v);
                              else if (Is(key, "SheetSystem"))
                                  CopyField(cs->SheetSystem, v);
                              else if (Is(key, "Standard"))
                                  cs->Standard = IniParseInt(v);
                              else if (Is(key, "DefaultGeoideH"))
                                  cs->DefaultGeoideH = IniParseDouble(v);
                              else if (Is(key, "SktDllName"))
                                  CopyField(cs->Skt.DllName, v);
                              else if (Is(key, "SktGeoideFilename"))
                                  CopyField(cs->Skt.GeoideFilename, v);
                              else if (Is(key, "EPSG"))
                                  cs->EPSG = IniParseInt(v);
                              else if (Is(key, "NationalId"))
                                  CopyField(cs->NationalId, v);
                              else if (Is(key, "UserCoordSystem"))
                                  CopyField(cs->UserCoordSystem, v);
                          });
    return ok && ZoneFromId(cs);
}

namespace {

// The frame shared by the sub-entity readers: an empty Id gives a zero record;
// a missing entry is reported with notFound (Id, file) unless that is null;
// every pair of the entry goes to apply, a syntax error being reported with
// syntaxFormat.
template <typename T, typename Fn>
int ReadSubEntry(T *record, IniFile *ini, const char *section, const char *notFound, const char *syntaxFormat,
                 Fn &&apply) {
    if (!record) return 0;
    if (!record->Id[0]) {
        std::memset(record, 0, sizeof *record);
        return 1;
    }
    char value[kCatalogueValueSize];
    if (!GetValue(ini, section, record->Id, value)) {
        if (notFound) ReportErrorF(notFound, record->Id, IniFileName(ini));
        return 0;
    }
    return ForEachPair(value, syntaxFormat, record->Id, apply);
}

} // namespace

int ReadDatum(ZEL_DATUM *d, IniFile *ini, int quiet) {
    return ReadSubEntry(d, ini, "Datum", quiet ? nullptr : "Could not find the datum %s in the file %s",
                        "Syntaks error in section Datum for key %s", [d](const char *key, const char *v) {
                            if (Is(key, "Name"))
                                CopyField(d->Name, v);
                            else if (Is(key, "AMajor"))
                                d->AMajor = IniParseDouble(v);
                            else if (Is(key, "ACompr"))
                                d->ACompr = IniParseDouble(v);
                            else if (Is(key, "Standard"))
                                d->Standard = IniParseInt(v);
                            else if (Is(key, "EPSG"))
                                d->EPSG = IniParseInt(v);
                        });
}

int ReadVerDatum(ZEL_VERDATUM *d, IniFile *ini, int quiet) {
    return ReadSubEntry(d, ini, "VerDatum", quiet ? nullptr : "Could not find the datum %s in the file %s",
                        "Syntaks error in section VerDatum for key %s", [d](const char *key, const char *v) {
                            if (Is(key, "Name"))
                                CopyField(d->Name, v);
                            else if (Is(key, "EPSG"))
                                d->EPSG = IniParseInt(v);
                            else if (Is(key, "Standard"))
                                d->Standard = IniParseInt(v) > 0 ? 1 : 0;
                        });
}

int ReadProjection(ZEL_PROJECTION *p, IniFile *ini) {
    return ReadSubEntry(p, ini, "Projection", "Could not find the projection %s in the file %s",
                        "Syntaks error in section Projection for key %s", [p](const char *key, const char *v) {
                            if (Is(key, "Name")) CopyField(p->Name, v);
                            p->Type = IniParseInt(p->Id);
                        });
}

int ReadGeoidemodel(ZEL_GEOIDE *g, IniFile *ini) {
    return ReadSubEntry(g, ini, "Geoidemodel", "Could not find the Geoidemodel %s in the file %s",
                        "Syntaks error in section Geoidemodel for key %s", [g](const char *key, const char *v) {
                            if (Is(key, "DefaultGeoideH"))
                                g->DefaultGeoideH = IniParseDouble(v);
                            else if (Is(key, "GeoideCalcType"))
                                g->GeoideCalcType = IniParseInt(v);
                            else if (Is(key, "DllFileName"))
                                CopyField(g->Skt.DllName, v);
                            else if (Is(key, "GeoideFilename"))
                                CopyField(g->Skt.GeoideFilename, v);
                            else if (Is(key, "Name"))
                                CopyField(g->Name, v);
                        });
}

int ReadReferansesystem(ZEL_REFSYS *r, IniFile *ini) {
    return ReadSubEntry(r, ini, "Referansesystem", "Could not find the Reference system %s in the file %s",
                        kRefSysSyntax, ReferansesystemPair(r));
}

int ReadCoordSystemVer(ZEL_COSYS_VER *v, IniFile *ini) {
    if (!v) return 0;
    char value[kCatalogueValueSize];
    if (!GetValue(ini, "CoordSystemVer", v->Id, value)) return 0;
    bool ok = ForEachPair(value, "Syntaks error in section CoordSystemVer for key %s", v->Id,
                          [v](const char *key, const char *s) {
                              if (Is(key, "Name"))
                                  CopyField(v->Name, s);
                              else if (Is(key, "EPSG"))
                                  v->EPSG = IniParseInt(s);
                              else if (Is(key, "Standard"))
                                  v->Standard = IniParseInt(s) > 0 ? 1 : 0;
                              else if (Is(key, "NationalId"))
                                  CopyField(v->NationalId, s);
                              else if (Is(key, "VerDatum"))
                                  CopyField(v->VerDatum, s);
                              else if (Is(key, "GeoideHCalcMethod"))
                                  v->GeoideHCalcMethod = IniParseInt(s);
                              else if (Is(key, "GeoideModel"))
                                  CopyField(v->Geoide.Id, s);
                          });
    if (!ok) return 0;
    if (v->GeoideHCalcMethod == geodesy::kGeoidMethodNotStated) DeriveGeoideFromRefSys(v, ini);
    return 1;
}

void DeriveGeoideFromRefSys(ZEL_COSYS_VER *v, IniFile *ini) {
    if (!v) return;
    ForEachRefSys(ini, [v, ini](const char *, const ZEL_REFSYS &r) {
        if (std::strcmp(r.VerDatum.Id, v->VerDatum) != 0 || v->GeoideHCalcMethod > 0) return false;
        v->GeoideFromRefSys = 1;
        if (strcasecmp(r.Geoidemodel.Id, "None") == 0) {
            v->GeoideHCalcMethod = geodesy::kGeoidMethodNone;
            return false;
        }
        v->GeoideHCalcMethod = geodesy::kGeoidMethodModel;
        CopyField(v->Geoide.Id, r.Geoidemodel.Id);
        ReadGeoidemodel(&v->Geoide, ini);
        return true;
    });
}

// ---------------------------------------------------------------------------
// Record loaders
// ---------------------------------------------------------------------------

namespace {

template <typename T> T *NewRecord() { return static_cast<T *>(std::calloc(1, sizeof(T))); }

// Resets a record to its defaults, keeping its Id.
template <typename T> void ResetKeepingId(T *record, void (*reset)(T *)) {
    char id[sizeof record->Id];
    CopyField(id, record->Id);
    reset(record);
    CopyField(record->Id, id);
}

// A zero-filled record of a pointer-free kind with the Id, filled by read;
// null when the read fails.
template <typename T> T *LoadZeroFilled(const char *id, IniFile *ini, int (*read)(T *, IniFile *)) {
    T *record = NewRecord<T>();
    if (!record) return nullptr;
    CopyField(record->Id, id);
    if (read(record, ini)) return record;
    std::free(record);
    return nullptr;
}

// UserSys from the system's UserCoordSystem: Data folder, then Sys folder,
// else the library default.
void ResolveUserSys(ZEL_COSYS *cs) {
    const ZEL_USERSYS def = DefaultUserSys();
    cs->UserSys = def;
    if (!cs->UserCoordSystem[0]) return;
    if (ReadUserSysByPath(DataFolder(), &cs->UserSys, cs->UserCoordSystem)) return;
    if (ReadUserSysByPath(SysFolder(), &cs->UserSys, cs->UserCoordSystem)) return;
    cs->UserSys = def;
}

// Opens the catalogue for a loader and closes it afterwards.
template <typename T> T *WithCatalogue(const char *id, T *(*load)(const char *, IniFile *)) {
    IniFile *ini = OpenCatalogueForRead();
    T *record = load(id, ini);
    IniClose(ini);
    return record;
}

} // namespace

void ReadSheetSystem(ZEL_COSYS *cs) {
    if (!cs) return;
    const char *name = cs->SheetSystem;
    if (!name[0] || std::strcmp(name, "NGO") == 0 || std::strcmp(name, "NUTM") == 0) return;
    IniFile *ini = OpenCatalogueFileForRead(LibraryCatalogueFile("cosyssht.ini"));
    if (!ini) return;
    ZEL_SHEETSYS def;
    if (ReadSheetSystemSection(ini, name, &def)) {
        auto *owned = static_cast<ZEL_SHEETSYS *>(std::malloc(sizeof(ZEL_SHEETSYS)));
        if (owned) {
            std::memcpy(owned, &def, sizeof def);
            std::free(cs->SheetDef);
            cs->SheetDef = owned;
        }
    }
    IniClose(ini);
}

int ReadCoSys(ZEL_COSYS *cs, IniFile *ini) {
    if (!cs) return 0;
    ResetKeepingId(cs, ResetCoSys);
    if (!ReadCoordSystem(cs, ini) || !ReadDatum(&cs->Datum, ini, 0) || !ReadProjection(&cs->Projection, ini)) {
        cs->UserSys = DefaultUserSys();
        return 0;
    }
    UpdateDatumConstants(cs);
    ResolveUserSys(cs);
    ReadSheetSystem(cs);
    return 1;
}

ZEL_COSYS *LoadCoSys(const char *id, IniFile *ini) {
    ZEL_COSYS *cs = NewRecord<ZEL_COSYS>();
    if (!cs) return nullptr;
    CopyField(cs->Id, id);
    if (!ReadCoordSystem(cs, ini) || !ReadDatum(&cs->Datum, ini, 0) || !ReadProjection(&cs->Projection, ini)) {
        FreeCoSys(cs);
        return nullptr;
    }
    ResolveUserSys(cs);
    ReadSheetSystem(cs);
    return cs;
}

ZEL_COSYS *LoadCoSys(const char *id) { return WithCatalogue<ZEL_COSYS>(id, LoadCoSys); }

int ReadCoSysVer(ZEL_COSYS_VER *v, IniFile *ini) {
    if (!v) return 0;
    ResetKeepingId(v, ResetCoSysVer);
    if (!ReadCoordSystemVer(v, ini)) return 0;
    ReadGeoidemodel(&v->Geoide, ini);
    return 1;
}

ZEL_COSYS_VER *LoadCoSysVer(const char *id, IniFile *ini) {
    ZEL_COSYS_VER *v = NewRecord<ZEL_COSYS_VER>();
    if (!v) return nullptr;
    ResetCoSysVer(v);
    CopyField(v->Id, id);
    if (!ReadCoordSystemVer(v, ini)) {
        FreeCoSysVer(v);
        return nullptr;
    }
    ReadGeoidemodel(&v->Geoide, ini);
    return v;
}

ZEL_COSYS_VER *LoadCoSysVer(const char *id) { return WithCatalogue<ZEL_COSYS_VER>(id, LoadCoSysVer); }

int ReadGeoide(ZEL_GEOIDE *g, IniFile *ini) {
    if (!g) return 0;
    ResetKeepingId(g, ResetGeoide);
    return ReadGeoidemodel(g, ini);
}

ZEL_GEOIDE *LoadGeoide(const char *id, IniFile *ini) { return LoadZeroFilled(id, ini, ReadGeoidemodel); }

ZEL_GEOIDE *LoadGeoide(const char *id) { return WithCatalogue<ZEL_GEOIDE>(id, LoadGeoide); }

int ReadRefSys(ZEL_REFSYS *r, IniFile *ini) {
    if (!r) return 0;
    ResetKeepingId(r, ResetRefSys);
    return ReadReferansesystem(r, ini);
}

ZEL_REFSYS *LoadRefSys(const char *id, IniFile *ini) { return LoadZeroFilled(id, ini, ReadReferansesystem); }

ZEL_REFSYS *LoadRefSys(const char *id) { return WithCatalogue<ZEL_REFSYS>(id, LoadRefSys); }

void FreeCoSys(ZEL_COSYS *cs) {
    if (!cs) return;
    ReleaseCoSysObjects(cs);
    std::free(cs);
}

void FreeCoSysVer(ZEL_COSYS_VER *v) { std::free(v); }
void FreeGeoide(ZEL_GEOIDE *g) { std::free(g); }
void FreeRefSys(ZEL_REFSYS *r) { std::free(r); }
