#include "geodesy/geoid.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "geodesy/constants.h"
#include "geodesy/geoid_grid.h"
#include "geodesy/projections.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "projlink/proj_context.h"
#include "natlib/skt.h"

namespace {


// Geoid models and PROJ count longitudes from Greenwich (a Krovak system's
// own longitude is counted from Ferro).
void LatitudeLongitude(ZEL_COSYS *cs, double e, double n, double *lat, double *lon) {
    geodesy::GridToGreenwichGeographic(cs, e, n, lat, lon);
}

int SktGeoidHeight(ZEL_SKTREF *skt, ZEL_COSYS *cs, const char *pointId, double e, double n, double *out) {
    double lat, lon;
    LatitudeLongitude(cs, e, n, &lat, &lon);
    return SktRefGeoidHeight(skt, pointId ? pointId : "", e, n, lat, lon, out);
}

// A bare file name lives beside the library. The delivered catalogue keeps
// its sample grid beside cosys.ini in the Sys folder, which on this platform
// is not the library's folder: a bare name missing from the library's folder
// is looked for there too. The answer is remembered as long as the grid cache
// trusts a file without looking (it costs file-system look-ups otherwise).
const char *GeoidGridPath(const char *name, char (&path)[kMaxPath + 1]) {
    if (HasFolderPart(name)) {
        if (std::strlen(name) <= kMaxPath) return name;
        CopyBounded(path, name, sizeof path);
        return path;
    }
    // Each thread remembers its own last answer: threads computing points
    // at once never wait on one another for it.
    thread_local std::string lastName, lastModule, lastSys, lastPath;
    thread_local std::chrono::steady_clock::time_point lastAt;
    const auto now = std::chrono::steady_clock::now();
    if (name == lastName && lastModule == ModuleFolder() && lastSys == SysFolder() &&
        now - lastAt < GeoidGridRecheckInterval()) {
        CopyBounded(path, lastPath.c_str(), sizeof path);
        return path;
    }
    std::string resolved = JoinPath(ModuleFolder(), name);
    if (!FileExists(resolved.c_str()) && *SysFolder()) {
        std::string sys = JoinPath(SysFolder(), name);
        if (FileExists(sys.c_str())) resolved = sys;
    }
    lastName = name;
    lastModule = ModuleFolder();
    lastSys = SysFolder();
    lastPath = resolved;
    lastAt = now;
    CopyBounded(path, resolved.c_str(), sizeof path);
    return path;
}

int GridFileHeight(ZEL_GEOIDE *model, ZEL_COSYS *cs, double e, double n, double *out) {
    double lat, lon;
    LatitudeLongitude(cs, e, n, &lat, &lon);
    const double latDeg = lat * 180.0 / geodesy::kPi;
    const double lonDeg = lon * 180.0 / geodesy::kPi;

    char buffer[kMaxPath + 1];
    const char *path = GeoidGridPath(model->Skt.GeoideFilename, buffer);

    GeoidGridHeader h;
    float value = 0.0f;
    GeoidGridError error = GeoidGridFileHeight(path, latDeg, lonDeg, &value, &h);
    switch (error) {
    case GeoidGridError::kNone:
        *out = static_cast<double>(value);
        return 1;
    case GeoidGridError::kOutside:
        ReportErrorF(sZelPoGetText("The coordinates is not within the grid file bounding box\n Box is: (%.2lf, %.2lf) , "
                                "(%.2lf, %.2lf)\n Point is: (%.2lf, %.2lf)"),
                     h.latMin, h.lonMin, h.latMax, h.lonMax, latDeg, lonDeg);
        return 0;
    default:
        ReportErrorF(sZelPoGetText("Error reading grid file:\n%s"), GeoidGridErrorText(error, path).c_str());
        return 0;
    }
}

int ProjGeoidHeight(ZEL_COSYS_VER *ver, ZEL_COSYS *cs, double e, double n, double *out) {
    if (!cs->ProjContext) {
        cs->ProjContext = CreateProjContext();
        if (!cs->ProjContext) return 0;
    }
    PJ_CONTEXT *ctx = static_cast<PJ_CONTEXT *>(cs->ProjContext);
    double lat, lon;
    LatitudeLongitude(cs, e, n, &lat, &lon);
    if (!cs->ProjGeoidTrans) {
        std::string target = "EPSG:" + std::to_string(ver->EPSG);
        PJ *op = proj_create_crs_to_crs(ctx, "EPSG:4326", target.c_str(), nullptr);
        cs->ProjGeoidTrans = op;
        // Without the geoid grid PROJ falls back to a ballpark operation that
        // leaves the height unchanged: N would come out as 0 without any sign
        // of failure. Such an operation is kept like any other (making it
        // again would cost PROJ a database search per point) but refused:
        // shown once here, and every later point with this record fails.
        if (op && proj_coordoperation_has_ballpark_transformation(ctx, op)) {
            ReportErrorF(kProjNoGeoidModelMessage, ver->EPSG);
            return 0;
        }
    }
    PJ *op = static_cast<PJ *>(cs->ProjGeoidTrans);
    if (!op || proj_coordoperation_has_ballpark_transformation(ctx, op)) return 0;
    PJ_COORD c = proj_trans(op, PJ_INV, proj_coord(lat * 180.0 / geodesy::kPi, lon * 180.0 / geodesy::kPi, 0, 0));
    if (std::isnan(c.xyz.z) || std::isinf(c.xyz.z)) return 0;
    *out = c.xyz.z;
    return 1;
}

} // namespace

namespace geodesy {

int GeoidModelHeight(ZEL_GEOIDE *model, ZEL_COSYS *cs, const char *pointId, double easting, double northing,
                     double *n) {
    switch (model->GeoideCalcType) {
    case kGeoidModelSkt:
        return SktGeoidHeight(&model->Skt, cs, pointId, easting, northing, n);
    case kGeoidModelGrid:
        return GridFileHeight(model, cs, easting, northing, n);
    default:
        return 0;
    }
}

int VerticalGeoidHeight(ZEL_COSYS_VER *ver, ZEL_COSYS *cs, const char *pointId, double easting, double northing,
                        double *n) {
    switch (ver->GeoideHCalcMethod) {
    case kGeoidMethodModel:
        return GeoidModelHeight(&ver->Geoide, cs, pointId, easting, northing, n);
    case kGeoidMethodProj:
        return ProjGeoidHeight(ver, cs, easting, northing, n);
    default:
        return 0;
    }
}

int SystemGeoidHeight(ZEL_COSYS *cs, const char *pointId, double easting, double northing, double *n) {
    return SktGeoidHeight(&cs->Skt, cs, pointId, easting, northing, n);
}

void GeoidModelInfo(const ZEL_COSYS_VER *ver, char *buffer, size_t size) {
    switch (ver->GeoideHCalcMethod) {
    case kGeoidMethodNone:
    case kGeoidMethodNotStated:
        CopyBounded(buffer, "-", size);
        break;
    case kGeoidMethodProj:
        CopyBounded(buffer, sZelPoGetText("Calculated by PROJ"), size);
        break;
    case kGeoidMethodModel:
        CopyBounded(buffer, FileNameOfPath(ver->Geoide.Skt.GeoideFilename), size);
        break;
    default:
        break;
    }
}

} // namespace geodesy
