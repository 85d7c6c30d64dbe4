/*
 * Runs points through national transformation libraries that are loaded at run time. One kind of
 * record converts coordinates between two systems; the others leave the position alone and change
 * the height by the geoid heights of one or two models. Set-up happens on the first point and its
 * results stay in the record's Skt block, so later points pass straight through to the
 * calculation. A failed set-up is remembered in SetupFailed and not tried again. The libraries,
 * their temporary copies and the horizontal system are held until ReleaseSktTrans.
 */
#include "transform/skt_trans.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <strings.h>
#include <unistd.h>

#include "platform/system.h"
#include "catalogue/catalogue.h"
#include "catalogue/sosi.h"
#include "geodesy/projections.h"
#include "natlib/skt.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"
#include "transform/engine.h"
#include "transform/kinds.h"
#include "transform/plane.h"
#include "transform/trans_error.h"

namespace {

constexpr size_t kCopyBlock = 128;

// The system's temporary folder; empty when its path would not fit.
std::string TempFolder() {
    std::string folder = SystemTempFolder();
    return folder.size() < kMaxPath ? folder : std::string();
}

// The library file to copy, from the library folders only (empty, with the
// refusal reported, for a name outside them): a name with the other
// system's ending that does not exist is this system's library of the same
// base name (X.dll is X.so on Linux, X.so is X.dll on Windows).
std::string LibraryFile(const char *dllName) {
    std::string refusal;
    std::string path = CatalogueLibraryPath(dllName, &refusal);
    if (path.empty()) {
        if (!refusal.empty()) ReportError(refusal.c_str());
        return path;
    }
    // The named file wins when it exists. The native name is not checked here: if that file is
    // missing too, opening it in CopyInBlocks fails.
    if (!FileExists(path.c_str())) {
        const std::string native = NativeLibraryName(path);
        if (!native.empty()) path = native;
    }
    return path;
}

// The source is opened first, so a missing library creates no target file. A failed copy may leave
// a partial target, which PrepareModel removes through RemoveTempCopy.
bool CopyInBlocks(const std::string &from, const std::string &to) {
    std::FILE *in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE *out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char block[kCopyBlock];
    size_t n;
    while (ok && (n = std::fread(block, 1, sizeof block, in)) > 0) ok = std::fwrite(block, 1, n, out) == n;
    // fread returns 0 both at the end of the file and on a read error; only ferror tells them
    // apart.
    ok = ok && !std::ferror(in);
    // Buffered bytes may not be written until fclose, so a full disk can show up only here.
    if (out && std::fclose(out) != 0) ok = false;
    std::fclose(in);
    return ok;
}

// Removes a temporary copy and the private folder made for it.
void RemoveTempCopy(char (&path)[257]) {
    // An empty path means there is no copy. Clearing the path at the end makes a second call
    // harmless.
    if (!path[0]) return;
    std::remove(path);
    std::string folder = FolderOfPath(path);
    // rmdir removes only an empty folder, so the file has to be deleted first.
    if (!folder.empty()) rmdir(folder.c_str());
    path[0] = '\0';
}

// Each geoid model gets its own copy of the library, so that the two models
// of a type-103 record are initialised independently: a library loaded twice
// from one file is one instance. Every copy lives in a folder of its own, so
// that records using the same library never overwrite a copy in use.
bool PrepareModel(ZEL_TRANS *t, int model) {
    ZEL_SKTTRANS &skt = t->Skt;
    char(&tempLib)[257] = model == 1 ? skt.TempLib1 : skt.TempLib2;
    const char *geoidFile = model == 1 ? skt.GeoideModelFile1 : skt.GeoideModelFile2;
    // A reference to the record's own pointer: assigning lib stores the library in the record,
    // where SktTransformPoint and ReleaseSktTrans find it.
    SktLib *&lib = model == 1 ? skt.Geoid1Lib : skt.Geoid2Lib;

    std::string base = FileNameOfPath(skt.DllName);
    // Only the last ending is cut: X.dll gives X, and model 2 is then copied to "X(2).tmp".
    if (size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    std::string templ = JoinPath(TempFolder().empty() ? "." : TempFolder().c_str(), "kv9cosys-skt-XXXXXX");
    // If no private folder can be made, the copy goes straight into the temporary folder.
    std::string folder = MakeTemporaryFolder(templ) ? templ : TempFolder();
    std::string temp = JoinPath(folder.c_str(), FormatC("%s(%d).tmp", base.c_str(), model).c_str());
    // Stored before copying, so that the failure paths below know what to remove.
    CopyField(tempLib, temp.c_str());
    const std::string original = LibraryFile(skt.DllName);
    if (!original.empty() && CopyInBlocks(original, temp))
        lib = LoadSktLibCopy(tempLib, tempLib, skt.CommonPointsFileName);
    // Reached with a null lib after a refused library name, a failed copy or a failed load alike.
    if (!lib) {
        SetTransLastErrorF(KV9_ERR_ENGINE, "Trans: error Could not load temporary dll%s", tempLib);
        ReportErrorF("Could not load temporary %s\nCannot trans type from Statens Kartverk", tempLib);
        RemoveTempCopy(tempLib);
        return false;
    }
    short error = 0;
    vTransSktInitSkTrans(lib, geoidFile, &error);
    if (error) {
        SetTransLastErrorF(KV9_ERR_ENGINE, "CoSys: vTransSktInitSkTrans(): Geoidefil: %s", geoidFile);
        // The library is unloaded before its file is deleted; ReleaseSktTrans keeps the same
        // order.
        FreeSktLib(lib);
        lib = nullptr;
        RemoveTempCopy(tempLib);
        return false;
    }
    return true;
}

bool SetUpNational(ZEL_TRANS *t) {
    ZEL_SKTTRANS &skt = t->Skt;
    // Zero means the codes have not been looked up yet, as iGetSosiSystem gives 0 for an unknown
    // system.
    if (skt.FromSosi == 0) {
        skt.FromSosi = static_cast<short>(iGetSosiSystem(t->FromCoSys));
        skt.ToSosi = static_cast<short>(iGetSosiSystem(t->ToCoSys));
        if (skt.FromSosi == 0 || skt.ToSosi == 0) {
            SetTransLastError(KV9_ERR_ENGINE, "Trans: error iGetSosiSystem");
            return false;
        }
    }
    if (skt.Lib) return true;
    SktLib *lib = LoadSktLib(skt.DllName, skt.CommonPointsFileName);
    if (!lib) {
        SetTransLastErrorF(KV9_ERR_ENGINE, "Trans: error Could not load %s", skt.DllName);
        ReportErrorF("Could not load %s\nCannot trans type from Statens Kartverk", skt.DllName);
        return false;
    }
    // Kept at once: a library that refuses the extra points stays loaded
    // until the record releases it.
    skt.Lib = lib;
    // Mode 0 switches the extra points off, a positive mode passes the file and mode on, and a
    // negative mode makes neither call.
    if (skt.ExtraPointsMode == 0) {
        vTransSktEkstrapktOff(lib);
    } else if (skt.ExtraPointsMode > 0) {
        short error = 0;
        vTransSktEkstrapktOn(lib, skt.ExtraPointsFileName, skt.ExtraPointsMode, &error);
        if (error) {
            SetTransLastErrorF(KV9_ERR_ENGINE, "Trans: vTransSktEkstrapktOn error: %d", error);
            return false;
        }
    }
    return true;
}

bool SetUpHeight(ZEL_TRANS *t) {
    ZEL_SKTTRANS &skt = t->Skt;
    // HorSys doubles as the mark that set-up has run. It is stored before the models are prepared,
    // so after a model failure it is SetupFailed that stops the next point.
    if (skt.HorSys) return true;
    ZEL_COSYS *hor = CreateCoSys();
    if (!hor) return false;
    CopyField(hor->Id, t->HorCoSysId[0] ? t->HorCoSysId : t->FromCoSys);
    if (!ReadRecord(hor)) {
        SetTransLastErrorF(KV9_ERR_NOT_FOUND, "Trans: error reading the horizontal system %s", hor->Id);
        CloseRecord(hor);
        return false;
    }
    skt.HorSys = hor;
    if (!PrepareModel(t, 1)) return false;
    // Only the two-model kind needs the second copy.
    return t->Kind != kKindSktGeoid || PrepareModel(t, 2);
}

} // namespace

int iGetSosiSystem(const char *id) {
    const SosiRow *row = SosiRowById(id);
    return row ? row->sosi : 0;
}

void LogSktPointError(int type, int code, const char *pointId, double x, double y, double h) {
    char errorText[301];
    SktErrorText(code, errorText, sizeof errorText);
    // \xf8 is a single-byte Norwegian letter; the escape ends there because y is not a hexadecimal
    // digit.
    const char *context = type == 102 || type == 103 ? "Beregning av geoideh\xf8yde." : "";
    SetTransLastError(FormatC("Trans: PunktId: %s E:%.2lf N:%.2lf H:%.2lf, %s SktTrans error: %d %s",
                              pointId ? pointId : "", x, y, h, context, code, errorText)
                          .c_str());
}

// Called for each point; once set up, the helpers return early.
int SetUpSkt(ZEL_TRANS *t) {
    if (t->SetupFailed) return 0;
    bool ok = t->Kind == kKindSkt ? SetUpNational(t) : SetUpHeight(t);
    if (!ok) t->SetupFailed = 1;
    return ok ? 1 : 0;
}

// Needs a successful SetUpSkt. The inputs are taken by value, so the outputs may point at the
// caller's own coordinates, as SktEngineTransform does.
int SktTransformPoint(ZEL_TRANS *t, const char *pointId, double x, double y, double h, double *outX, double *outY,
                      double *outH, double *status) {
    ZEL_SKTTRANS &skt = t->Skt;
    const bool inverse = UxGetDirection(t->Plane) == 1;
    short error = 0;
    if (t->Kind == kKindSkt) {
        if (!skt.Lib) return 0;
        if (skt.Lib->EurefNtm) {
            short fromSystem, fromZone, toSystem, toZone;
            if (!SktLookupZone(t->FromCoSys, &fromSystem, &fromZone) || !SktLookupZone(t->ToCoSys, &toSystem, &toZone))
                return 0;
            if (inverse) {
                std::swap(fromSystem, toSystem);
                std::swap(fromZone, toZone);
            }
            // The library takes and returns northing before easting, hence y before x on both
            // sides.
            vTransSktGeoTrans(skt.Lib, fromSystem, fromZone, y, x, h, toSystem, toZone, outY, outX, outH, &error);
        } else {
            short from = inverse ? skt.ToSosi : skt.FromSosi, to = inverse ? skt.FromSosi : skt.ToSosi;
            vTransSktSosiTrans(skt.Lib, from, y, x, h, to, outY, outX, outH, &error);
        }
        if (error > 0) {
            LogSktPointError(t->Kind, error, pointId, x, y, h);
            if (status) *status = kNoRemark;
            return 0;
        }
        // A negative code is a remark on a valid result: -3 returns 1 with status -3, whereas +3
        // has already failed above.
        if (status) *status = error < 0 ? error : kNoRemark;
        return 1;
    }

    const bool twoModels = t->Kind == kKindSktGeoid;
    if (!skt.Geoid1Lib || (twoModels && !skt.Geoid2Lib)) return 0;
    double latitude, longitude;
    ZEL_XY p{x, y};
    // The models are queried by latitude and longitude, so the grid position is converted first.
    geodesy::GridToGeographic(skt.HorSys, p.x, p.y, &latitude, &longitude);
    double n1 = 0.0, n2 = 0.0;
    vTransSktGdec(skt.Geoid1Lib, latitude, longitude, &n1, &error);
    // Skipped after a failure of the first model, so that its error code is not overwritten.
    if (!error && twoModels) vTransSktGdec(skt.Geoid2Lib, latitude, longitude, &n2, &error);
    if (error) {
        LogSktPointError(t->Kind, error, pointId, x, y, h);
        if (status) *status = kNoRemark;
        return 0;
    }
    *outX = x;
    *outY = y;
    // With n1 = 40 and n2 = 38, a height of 100 becomes 100 - (38 - 40) = 102, and the inverse
    // gives 102 - (40 - 38) = 100. With one model, 60 becomes 60 + 40 = 100 and the inverse
    // subtracts 40 again.
    if (twoModels)
        *outH = inverse ? h - (n1 - n2) : h - (n2 - n1);
    else
        *outH = inverse ? h - n1 : h + n1;
    return 1;
}

bool SktEngineTransform(ZEL_TRANS *t, const char *pointId, double *x, double *y, double *h, double *status) {
    if (!SetUpSkt(t)) return false;
    return SktTransformPoint(t, pointId, *x, *y, *h, x, y, h, status) != 0;
}

// Pointers are nulled and paths emptied as each part is released, so a second call finds nothing
// left to free.
void ReleaseSktTrans(ZEL_TRANS *t) {
    ZEL_SKTTRANS &skt = t->Skt;
    FreeSktLib(skt.Geoid2Lib);
    skt.Geoid2Lib = nullptr;
    RemoveTempCopy(skt.TempLib2);
    FreeSktLib(skt.Geoid1Lib);
    skt.Geoid1Lib = nullptr;
    RemoveTempCopy(skt.TempLib1);
    FreeSktLib(skt.Lib);
    skt.Lib = nullptr;
    if (skt.HorSys) CloseRecord(skt.HorSys);
    skt.HorSys = nullptr;
}
