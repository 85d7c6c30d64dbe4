#include "natlib/skt.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <strings.h>

#include "platform/system.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/logfile.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {

constexpr short kSktException = 9999;
constexpr size_t kSktPathBuffer = 257;

int gSktMessageCount = 0;
int gInitFailCount = 0;
SktLib *gSharedSktLib = nullptr;
char gSharedDllName[kMaxPath + 1];
char gSharedGeoideFile[kMaxPath + 1];

bool ContainsNoCase(const char *text, const char *part) { return text && FindNoCase(text, part) != nullptr; }

// A data file named without folder lives beside this library. The delivered
// catalogue keeps its geoid grid beside cosys.ini in the Sys folder, which on
// this platform is not the library's folder: a bare name missing beside the
// library is looked for there too.
std::string BesideLibrary(const char *name) {
    if (HasFolderPart(name)) return name;
    std::string beside = JoinPath(ModuleFolder(), name);
    if (!FileExists(beside.c_str()) && *SysFolder()) {
        std::string sys = JoinPath(SysFolder(), name);
        if (FileExists(sys.c_str())) return sys;
    }
    return beside;
}

// The file's path in a 257-character buffer, with its length, for the
// library's file entry points.
template <typename Fn> void CallWithPath(Fn fn, const char *file, short *error) {
    char buffer[kSktPathBuffer];
    CopyBounded(buffer, BesideLibrary(file ? file : "").c_str(), sizeof buffer);
    short length = static_cast<short>(std::strlen(buffer));
    fn(buffer, &length, error);
}

// Calls into a library under SktLock: the libraries keep global state.
template <typename Fn> void Locked(short *error, Fn fn) {
    std::lock_guard<std::mutex> guard(SktLock());
    try {
        fn();
    } catch (...) {
        *error = kSktException;
    }
}

template <typename T> T Entry(void *module, const char *name) { return reinterpret_cast<T>(DynSymbol(module, name)); }

void ReleaseShared() {
    if (gSharedSktLib) FreeSktLib(gSharedSktLib);
    gSharedSktLib = nullptr;
}

// The zone table's 48 Ids, read from the Id itself: "NGO I" .. "NGO VIII"
// (NGO 1948 axes 1..8), "EUR89 31" .. "EUR89 37" (EUREF89 UTM), "UTM31" ..
// "UTM37" (ED50 UTM) and "NTM05" .. "NTM30". Every point of a EUREF-NTM
// transformation asks for both of its systems, so no search.
bool TwoDigits(const char *p, short lo, short hi, short &value) {
    if (!(p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' && p[2] == '\0')) return false;
    value = static_cast<short>((p[0] - '0') * 10 + (p[1] - '0'));
    return value >= lo && value <= hi;
}

bool ZoneOfId(const char *id, short &system, short &zone) {
    static const char *const roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};
    if (std::strncmp(id, "EUR89 ", 6) == 0) {
        system = kSktSystemEuref89Utm;
        return TwoDigits(id + 6, 31, 37, zone);
    }
    if (std::strncmp(id, "UTM", 3) == 0) {
        system = kSktSystemUtmEd50;
        return TwoDigits(id + 3, 31, 37, zone);
    }
    if (std::strncmp(id, "NTM", 3) == 0) {
        system = kSktSystemNtm;
        return TwoDigits(id + 3, 5, 30, zone);
    }
    if (std::strncmp(id, "NGO ", 4) == 0) {
        system = kSktSystemNgo1948;
        for (short n = 1; n <= 8; ++n)
            if (std::strcmp(id + 4, roman[n - 1]) == 0) {
                zone = n;
                return true;
            }
    }
    return false;
}

} // namespace

std::mutex &SktLock() {
    static std::mutex lock;
    return lock;
}

SktLib *LoadSktLib(const char *name, const char *commonFile) {
    if (!name || !*name) return nullptr;
    std::string refusal;
    const std::string path = CatalogueLibraryPath(name, &refusal);
    if (path.empty()) {
        // Told as a bad library is: once until the SKT messages are reset,
        // since the catalogue records retry the load at every point.
        if (!refusal.empty() && ++gSktMessageCount < 2) ReportError(refusal.c_str());
        return nullptr;
    }
    return LoadSktLibCopy(path.c_str(), name, commonFile);
}

SktLib *LoadSktLibCopy(const char *path, const char *name, const char *commonFile) {
    if (!path || !*path || !name) return nullptr;
    void *module = DynLoad(path);
    if (!module) return nullptr;
    auto *lib = new SktLib{};
    lib->Module = module;
    lib->EurefNtm = ContainsNoCase(name, "SKT2LAN1_EU89");
    lib->InitSkTrans = Entry<SktInitSkTransFn>(module, "__InitSkTrans");
    lib->GeoTrans = Entry<SktGeoTransFn>(module, "__GeoTrans");
    lib->EkstrapktOn = Entry<SktEkstrapktOnFn>(module, "__EkstrapktOn");
    lib->EkstrapktOff = Entry<SktEkstrapktOffFn>(module, "__EkstrapktOff");
    lib->SosiTrans = Entry<SktSosiTransFn>(module, "__SosiTrans");
    lib->gdec = Entry<SktGdecFn>(module, "__gdec");
    lib->FellesPunkt = Entry<SktFellesPunktFn>(module, "__FellesPunkt");

    bool ok = true;
    if (ContainsNoCase(name, "SKT2LAN") && !ContainsNoCase(name, "SKT2LAN1_EU89") && commonFile && *commonFile) {
        if (!lib->FellesPunkt) {
            ok = false;
        } else {
            short error = 0;
            vTransSktFellesPunkt(lib, commonFile, &error);
            if (error) {
                ReportSktError("vTransSktFellesPunkt()", error, false);
                ok = false;
            }
        }
    }
    if (ok && !(lib->InitSkTrans && lib->GeoTrans && lib->SosiTrans && lib->gdec)) ok = false;
    if (ok) return lib;
    FreeSktLib(lib);
    if (++gSktMessageCount < 2) {
        std::string text = FormatC(
            "Bad dll: %s\nThe dll is missing one or several vital functions used for transformations.", name);
        if (text.size() > 499) text.resize(499);
        ReportError(text.c_str());
    }
    return nullptr;
}

bool FreeSktLib(SktLib *lib) {
    if (!lib) return false;
    bool unloaded = DynFree(lib->Module);
    delete lib;
    return unloaded;
}

void vTransSktInitSkTrans(SktLib *lib, const char *geoidFile, short *error) {
    *error = 0;
    try {
        CallWithPath(lib->InitSkTrans, geoidFile, error);
    } catch (...) {
        *error = kSktException;
    }
}

void vTransSktFellesPunkt(SktLib *lib, const char *commonFile, short *error) {
    *error = 0;
    try {
        CallWithPath(lib->FellesPunkt, commonFile, error);
    } catch (...) {
        *error = kSktException;
    }
}

void vTransSktEkstrapktOn(SktLib *lib, const char *file, short mode, short *error) {
    *error = 0;
    if (!lib->EkstrapktOn) return;
    char buffer[kSktPathBuffer + 44]; // the record's field: 300 characters
    CopyBounded(buffer, file ? file : "", sizeof buffer);
    short length = static_cast<short>(std::strlen(buffer));
    try {
        lib->EkstrapktOn(buffer, &length, &mode, error);
    } catch (...) {
        *error = kSktException;
    }
}

void vTransSktEkstrapktOff(SktLib *lib) {
    if (!lib->EkstrapktOff) return;
    try {
        lib->EkstrapktOff();
    } catch (...) {
    }
}

void vTransSktSosiTrans(SktLib *lib, short fromSosi, double northing, double easting, double height, short toSosi,
                        double *northingOut, double *eastingOut, double *heightOut, short *error) {
    *error = 0;
    Locked(error, [&] {
        lib->SosiTrans(&fromSosi, &northing, &easting, &height, &toSosi, northingOut, eastingOut, heightOut, error);
    });
}

void vTransSktGeoTrans(SktLib *lib, short fromSystem, short fromZone, double northing, double easting, double height,
                       short toSystem, short toZone, double *northingOut, double *eastingOut, double *heightOut,
                       short *error) {
    *error = 0;
    Locked(error, [&] {
        lib->GeoTrans(&fromSystem, &fromZone, &northing, &easting, &height, &toSystem, &toZone, northingOut,
                      eastingOut, heightOut, error);
    });
}

void vTransSktGdec(SktLib *lib, double latitude, double longitude, double *geoidHeight, short *error) {
    *error = 0;
    *geoidHeight = 0.0;
    Locked(error, [&] { lib->gdec(&latitude, &longitude, geoidHeight, error); });
}

SktLib *LoadSktForRef(const char *name, const char *geoidFile, int *engaged) {
    if (!engaged) return gSharedSktLib;
    if (!name) name = "";
    if (!geoidFile) geoidFile = "";
    if (*engaged == 0) {
        gSktMessageCount = 0;
        gInitFailCount = 0;
    }
    if (!(gSharedSktLib && strcasecmp(name, gSharedDllName) == 0 && strcasecmp(geoidFile, gSharedGeoideFile) == 0)) {
        ReleaseShared();
        gSharedSktLib = LoadSktLib(name, "");
        if (gSharedSktLib) {
            short error = 0;
            vTransSktInitSkTrans(gSharedSktLib, geoidFile, &error);
            if (error) {
                if (gInitFailCount < 1)
                    ReportSktError(FormatC("CoSys: vTransSktInitSkTrans(): Geoidefil: %s", geoidFile).c_str(), error,
                                   false);
                ++gInitFailCount;
                ReleaseShared();
            }
        }
    }
    CopyBounded(gSharedDllName, name, sizeof gSharedDllName);
    CopyBounded(gSharedGeoideFile, geoidFile, sizeof gSharedGeoideFile);
    *engaged = 1;
    return gSharedSktLib;
}

int SktLookupZone(const char *id, short *system, short *zone) {
    short s = 0, z = 0;
    if (!id || !ZoneOfId(id, s, z)) return 0;
    if (system) *system = s;
    if (zone) *zone = z;
    return 1;
}

// The texts are Windows-1252, as every text of the library.
const char *SktErrorText(int code, char *buffer, size_t size) {
    const char *text;
    switch (static_cast<short>(code)) {
    case 1: text = "Finner ikke korrekt fil-informasjon i SKTRFNOR.INI"; break;
    case 5: text = "Feil under \xe5pning, eller finner ikke SKTRFNOR.INI"; break;
    case 19: text = "X eller Y-verdi utenfor omr\xe5" "de"; break;
    case 35: text = "Feil i inndata / Feil Frasys eller Tilsys"; break;
    case 70:
    case 270: text = "Feil ved lesing av geoidemodellen."; break;
    case 71:
    case 271:
        text = "Punktet utenfor geoidemodellens dekningsomr\xe5" "de. Koordinatene m\xe5 v\xe6re i Euref89.";
        break;
    case 73:
    case 273: text = "Ulovlig geoidefil."; break;
    default: text = "Annen feil."; break;
    }
    CopyBounded(buffer, text, size);
    return buffer;
}

void ReportSktError(const char *context, int code, bool log) {
    int n = ++gSktMessageCount;
    if (n > 4) return;
    char errorText[301];
    SktErrorText(code, errorText, sizeof errorText);
    std::string text = FormatC(n < 4 ? "CoSys(SkTrans.dll): Feil ved %s\nError code: %d : %s"
                                     : "CoSys(SkTrans.dll): Feil ved %s\nError code: %d : %s\nIgnorerer resten av "
                                       "feilmeldingene.",
                               context ? context : "", code, errorText);
    if (text.size() > 499) text.resize(499);
    if (log)
        LogPrint("%s", text.c_str());
    else
        ReportError(text.c_str());
}

int SktRefGeoidHeight(ZEL_SKTREF *skt, const char *pointId, double easting, double northing, double latitude,
                      double longitude, double *n) {
    SktLib *lib = LoadSktForRef(skt->DllName, skt->GeoideFilename, &skt->Engaged);
    if (!lib) return 0;
    double value = 0.0;
    short error = 0;
    vTransSktGdec(lib, latitude, longitude, &value, &error);
    if (error == 0) {
        *n = value;
        return 1;
    }
    std::string text =
        FormatC("Beregning av geoideh\xf8yde. PunktId: %s E:%.2lf N:%.2lf", pointId ? pointId : "", easting, northing);
    if (text.size() > 199) text.resize(199);
    ReportSktError(text.c_str(), error, true);
    return 0;
}

const char *SktLibDescription(const char *name) {
    if (ContainsNoCase(name, "SKT2LAN1_EU89")) return "EUREF <-> NTM transformasjoner";
    if (ContainsNoCase(name, "SKT2NOR")) return "Gammel landsformel";
    if (ContainsNoCase(name, "SKT2LAN")) return "Landsformel";
    return "Fylkes/kommuneformel";
}

int SktLibsPresent() { return FolderMatches(ModuleFolder(), "Skt*.dll").empty() ? 0 : 1; }

std::vector<SktLibRow> ListSktLibs(const char *folder, const char *selected, int *selectedRow, bool *ok) {
    std::vector<SktLibRow> rows;
    if (selectedRow) *selectedRow = -1;
    // A record written on the other system names the library as that one
    // does ("X.so" for this folder's "X.dll"): the row of the file it loads.
    const std::string native = selected ? NativeLibraryName(selected) : std::string();
    for (const std::string &name : FolderMatches(folder, "Skt*.dll", ok)) {
        if (selectedRow && selected &&
            (strcasecmp(name.c_str(), selected) == 0 || (!native.empty() && strcasecmp(name.c_str(), native.c_str()) == 0)))
            *selectedRow = static_cast<int>(rows.size());
        rows.push_back({name, SktLibDescription(name.c_str())});
    }
    return rows;
}

void ResetSktState() {
    ReleaseShared();
    gSktMessageCount = 0;
    gInitFailCount = 0;
    gSharedDllName[0] = gSharedGeoideFile[0] = '\0';
}

int SktMessageCount() { return gSktMessageCount; }
