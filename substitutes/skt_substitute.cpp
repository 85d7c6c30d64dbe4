// Substitute for a Statens Kartverk (SKT) transformation library: the seven
// entry points of natlib/skt_abi.h, computed with PROJ and a geoid grid.
//
// Systems (code, zone) and the EPSG systems they stand for:
//   3  UTM on ED50, zones 31..37        EPSG:23031..23037
//   4  NGO 1948, axes I..VIII (1..8)    EPSG:27391..27398
//   7  EUREF89 UTM, zones 31..37        EPSG:25831..25837
//   8  EUREF89 earth-centred X, Y, Z    EPSG:4936 (zone 0)
//   11 EUREF89 NTM, zones 5..30         EPSG:5105..5130
// SOSI codes map onto them: 1..8 NGO axes, 21..27 EUREF89 UTM 31..37, 31..37
// ED50 UTM, 205..230 NTM 5..30. Heights are ellipsoidal heights of the datum
// of each system, passed through PROJ as the third coordinate.
//
// __gdec interpolates bilinearly in the geoid grid file given to
// __InitSkTrans (the binary grid format of the catalogue's grid-file geoid
// models). Common-points and extra-points files are checked for existence and
// remembered; the substitute computes with PROJ alone.
//
// Error codes: 5 file cannot be opened, 19 point outside the area, 35 unknown
// system, 70 geoid not initialised or unreadable, 71 point outside the geoid
// grid, 73 not a geoid grid file; -1 a point transformed by an approximate
// (ballpark) operation. The library keeps global state and serialises
// nothing: its caller does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <proj.h>

#include "skt_exports.h"

namespace {

struct Grid {
    bool loaded = false;
    double latMin = 0, latMax = 0, lonMin = 0, lonMax = 0, dLat = 0, dLon = 0;
    int rows = 0, cols = 0;
    std::vector<float> values; // row-major, northernmost row first
};

struct Operation {
    PJ *pj = nullptr;
    bool ballpark = false;
};

struct State {
    Grid grid;
    PJ_CONTEXT *ctx = nullptr;
    std::map<long, Operation> ops;
    std::string commonPoints, extraPoints;
    short extraMode = 0;
    ~State() {
        for (auto &[key, op] : ops)
            if (op.pj) proj_destroy(op.pj);
        if (ctx) proj_context_destroy(ctx);
    }
} g;

std::string Text(const char *buffer, const short *length) {
    size_t n = length && *length > 0 ? static_cast<size_t>(*length) : 0;
    size_t end = 0;
    while (end < n && buffer[end]) ++end;
    return std::string(buffer, end);
}

bool Exists(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The grid format: a 64-byte header (doubles LatMin, LatMax, LonMin, LonMax,
// DLat, DLon at offset 4), then rows of ColCount floats from the north, each
// padded to the next multiple of 64 bytes (a full 64 when already a multiple).
short LoadGrid(const std::string &path, Grid &grid) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return 70;
    unsigned char header[64];
    short error = 0;
    if (std::fread(header, 1, sizeof header, f) != sizeof header) {
        error = 73;
    } else {
        double h[6];
        std::memcpy(h, header + 4, sizeof h);
        Grid n;
        n.latMin = h[0], n.latMax = h[1], n.lonMin = h[2], n.lonMax = h[3], n.dLat = h[4], n.dLon = h[5];
        bool sane = true;
        for (double v : h) sane = sane && std::isfinite(v);
        sane = sane && n.dLat > 0 && n.dLon > 0 && n.latMax > n.latMin && n.lonMax > n.lonMin &&
               n.latMin >= -90 && n.latMax <= 90 && (n.latMax - n.latMin) / n.dLat < 100000 &&
               (n.lonMax - n.lonMin) / n.dLon < 100000;
        if (!sane) {
            error = 73;
        } else {
            n.rows = static_cast<int>(std::lround((n.latMax - n.latMin) / n.dLat)) + 1;
            n.cols = static_cast<int>(std::lround((n.lonMax - n.lonMin) / n.dLon)) + 1;
            const size_t pad = (4u * n.cols / 64 + 1) * 64 - 4u * n.cols;
            n.values.resize(static_cast<size_t>(n.rows) * n.cols);
            for (int r = 0; r < n.rows && !error; ++r) {
                if (std::fread(&n.values[static_cast<size_t>(r) * n.cols], 4, n.cols, f) != static_cast<size_t>(n.cols))
                    error = 73;
                else if (r + 1 < n.rows && std::fseek(f, static_cast<long>(pad), SEEK_CUR) != 0)
                    error = 73;
            }
            if (!error) {
                n.loaded = true;
                grid = std::move(n);
            }
        }
    }
    std::fclose(f);
    return error;
}

// Bilinear interpolation between the four nodes around the point.
short GridHeight(const Grid &grid, double latDeg, double lonDeg, double &n) {
    if (!grid.loaded) return 70;
    if (!(latDeg >= grid.latMin && latDeg <= grid.latMax && lonDeg >= grid.lonMin && lonDeg <= grid.lonMax))
        return 71;
    double fr = (grid.latMax - latDeg) / grid.dLat; // rows from the north
    double fc = (lonDeg - grid.lonMin) / grid.dLon;
    int r = std::min(static_cast<int>(fr), grid.rows - 2);
    int c = std::min(static_cast<int>(fc), grid.cols - 2);
    double v = fr - r, u = fc - c; // v towards the south, u towards the east
    auto at = [&](int rr, int cc) { return static_cast<double>(grid.values[static_cast<size_t>(rr) * grid.cols + cc]); };
    double north = at(r, c) + (at(r, c + 1) - at(r, c)) * u;
    double south = at(r + 1, c) + (at(r + 1, c + 1) - at(r + 1, c)) * u;
    n = north + (south - north) * v;
    return 0;
}

int EpsgOf(int system, int zone) {
    switch (system) {
    case kSktSystemUtmEd50: return zone >= 31 && zone <= 37 ? 23000 + zone : 0;
    case kSktSystemNgo1948: return zone >= 1 && zone <= 8 ? 27390 + zone : 0;
    case kSktSystemEuref89Utm: return zone >= 31 && zone <= 37 ? 25800 + zone : 0;
    case kSktSystemGeocentric: return zone == 0 ? 4936 : 0;
    case kSktSystemNtm: return zone >= 5 && zone <= 30 ? 5100 + zone : 0;
    default: return 0;
    }
}

bool SystemOfSosi(int sosi, short &system, short &zone) {
    if (sosi >= 1 && sosi <= 8) system = kSktSystemNgo1948, zone = static_cast<short>(sosi);
    else if (sosi >= 21 && sosi <= 27) system = kSktSystemEuref89Utm, zone = static_cast<short>(sosi + 10);
    else if (sosi >= 31 && sosi <= 37) system = kSktSystemUtmEd50, zone = static_cast<short>(sosi);
    else if (sosi >= 205 && sosi <= 230) system = kSktSystemNtm, zone = static_cast<short>(sosi - 200);
    else return false;
    return true;
}

const Operation *OperationFor(int fromEpsg, int toEpsg) {
    long key = static_cast<long>(fromEpsg) * 100000 + toEpsg;
    auto it = g.ops.find(key);
    if (it != g.ops.end()) return it->second.pj ? &it->second : nullptr;
    if (!g.ctx) g.ctx = proj_context_create();
    Operation op;
    std::string from = "EPSG:" + std::to_string(fromEpsg), to = "EPSG:" + std::to_string(toEpsg);
    if (PJ *raw = proj_create_crs_to_crs(g.ctx, from.c_str(), to.c_str(), nullptr)) {
        op.pj = proj_normalize_for_visualization(g.ctx, raw);
        proj_destroy(raw);
    }
    if (op.pj) {
        op.ballpark = proj_coordoperation_has_ballpark_transformation(g.ctx, op.pj) != 0;
    }
    return (g.ops[key] = op).pj ? &g.ops[key] : nullptr;
}

// Northing, easting (X, Y for the earth-centred system) and height.
short Transform(short fromSystem, short fromZone, double n, double e, double h, short toSystem, short toZone,
                double &nOut, double &eOut, double &hOut) {
    int fromEpsg = EpsgOf(fromSystem, fromZone), toEpsg = EpsgOf(toSystem, toZone);
    if (!fromEpsg || !toEpsg) return 35;
    if (!std::isfinite(n) || !std::isfinite(e) || !std::isfinite(h)) return 19;
    const Operation *op = OperationFor(fromEpsg, toEpsg);
    if (!op) return 35;
    PJ_COORD c;
    if (fromSystem == kSktSystemGeocentric)
        c = proj_coord(n, e, h, 0); // X, Y, Z
    else
        c = proj_coord(e, n, h, 0);
    PJ_COORD r = proj_trans(op->pj, PJ_FWD, c);
    if (!std::isfinite(r.xyz.x) || !std::isfinite(r.xyz.y) || !std::isfinite(r.xyz.z) || r.xyz.x == HUGE_VAL)
        return 19;
    if (toSystem == kSktSystemGeocentric) {
        nOut = r.xyz.x;
        eOut = r.xyz.y;
    } else {
        eOut = r.xyz.x;
        nOut = r.xyz.y;
    }
    hOut = r.xyz.z;
    return op->ballpark ? -1 : 0;
}

} // namespace

SKT_EXPORT void __InitSkTrans(char *path, short *length, short *error) {
    Grid grid;
    *error = LoadGrid(Text(path, length), grid);
    if (!*error) g.grid = std::move(grid);
}

SKT_EXPORT void __FellesPunkt(char *path, short *length, short *error) {
    std::string file = Text(path, length);
    *error = Exists(file) ? 0 : 5;
    if (!*error) g.commonPoints = file;
}

SKT_EXPORT void __EkstrapktOn(char *file, short *length, short *mode, short *error) {
    std::string name = Text(file, length);
    if (*mode != 1 && *mode != 2) {
        *error = 35;
    } else {
        *error = Exists(name) ? 0 : 5;
    }
    if (!*error) {
        g.extraPoints = name;
        g.extraMode = *mode;
    }
}

SKT_EXPORT void __EkstrapktOff(void) {
    g.extraPoints.clear();
    g.extraMode = 0;
}

SKT_EXPORT void __GeoTrans(short *fromSystem, short *fromZone, double *northing, double *easting, double *height,
                           short *toSystem, short *toZone, double *northingOut, double *eastingOut,
                           double *heightOut, short *error) {
    *error = Transform(*fromSystem, *fromZone, *northing, *easting, *height, *toSystem, *toZone, *northingOut,
                       *eastingOut, *heightOut);
}

SKT_EXPORT void __SosiTrans(short *fromSosi, double *northing, double *easting, double *height, short *toSosi,
                            double *northingOut, double *eastingOut, double *heightOut, short *error) {
    short fs, fz, ts, tz;
    if (!SystemOfSosi(*fromSosi, fs, fz) || !SystemOfSosi(*toSosi, ts, tz)) {
        *error = 35;
        return;
    }
    *error = Transform(fs, fz, *northing, *easting, *height, ts, tz, *northingOut, *eastingOut, *heightOut);
}

SKT_EXPORT void __gdec(double *latitude, double *longitude, double *geoidHeight, short *error) {
    constexpr double kDegrees = 180.0 / 3.141592653589793;
    *error = GridHeight(g.grid, *latitude * kDegrees, *longitude * kDegrees, *geoidHeight);
}
