// The library's projection formulas held against PROJ's implementations of
// the same projections with the same parameters.
//
// Transverse Mercator: PROJ's tmerc is exact (Krüger series to n^6); the
// Gauss–Krüger series used here are truncated, which costs ~0.3 mm at 3°
// from the central meridian and ~1 cm at 6°. Required: 1 mm within ±3°.
//
// The other types have only an inverse here, and several differ from PROJ by
// construction; the tolerances below are the agreement measured, recorded
// so that a change in either is noticed:
//   Lambert (one standard parallel, four fixed iterations): 3.9e-13 rad
//     (2.5 µm) within ±200 km of the origin.
//   Krovak (series from the Gauss sphere, fixed constants): 2.5e-11 rad
//     (0.16 mm) over the S-JTSK area.
//   Oblique stereographic (sphere of radius ν(φ0) touching at the origin)
//     against PROJ's sterea (Gauss conformal sphere), a different
//     construction: 2.1e-8 rad (0.13 m) at the corners 283 km from the
//     origin, about 7 cm at 200 km.
//   EOV (fixed series from the Gauss sphere, not conformal) against PROJ's
//     somerc with the EPSG:23700 parameters: 4 m at Budapest, 15 m at the
//     western border, 30 m at the north-eastern, 36.4 m at the far corner
//     of EPSG's area of use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <proj.h>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/codec.h"
#include "geodesy/projections.h"
#include "install/crs_install.h"
#include "platform/ini.h"
#include "systems.h"
#include "test_support.h"

using namespace geotest;

constexpr double kPiTest = 3.141592653589793;

namespace {

struct PjDeleter {
    void operator()(PJ *p) const { proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

PjPtr Make(const char *definition) {
    PjPtr p(proj_create(PJ_DEFAULT_CTX, definition));
    EXPECT_TRUE(p) << definition;
    return p;
}

// Forward with PROJ: geographic degrees → grid metres.
ZEL_XY ProjForward(PJ *p, double latDeg, double lonDeg) {
    PJ_COORD c = proj_coord(proj_torad(lonDeg), proj_torad(latDeg), 0, 0);
    c = proj_trans(p, PJ_FWD, c);
    return {c.xy.x, c.xy.y};
}

// Inverse with PROJ: grid metres → latitude, longitude in radians.
void ProjInverse(PJ *p, double x, double y, double *lat, double *lon) {
    PJ_COORD c = proj_coord(x, y, 0, 0);
    c = proj_trans(p, PJ_INV, c);
    *lon = c.lp.lam;
    *lat = c.lp.phi;
}

struct TmCase {
    const char *name;
    SystemCase sys;
    const char *proj; // PROJ's definition of the same grid (EPSG 25832, EPSG 5110)
    double latFrom, latTo;
};

const TmCase kTmCases[] = {
    {"EUR89 32", kUtm32, "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80", 55.0, 72.0},
    {"NTM10", kNtm10, "+proj=tmerc +lat_0=58 +lon_0=10.5 +k=1 +x_0=100000 +y_0=1000000 +ellps=GRS80", 57.5, 65.0},
};

TEST(ProjOracle, TransverseMercatorAgreesWithinOneMillimetreInsideThreeDegrees) {
    for (const auto &c : kTmCases) {
        ZEL_COSYS cs = MakeSystem(c.sys);
        PjPtr p = Make(c.proj);
        ASSERT_TRUE(p);
        double worst = 0.0;
        for (double lat = c.latFrom; lat <= c.latTo + 1e-9; lat += 0.5)
            for (double dLon = -3.0; dLon <= 3.0 + 1e-9; dLon += 0.25) {
                const ZEL_XY want = ProjForward(p.get(), lat, c.sys.lon0Deg + dLon);
                ZEL_XY got{};
                ASSERT_EQ(1, boCoSysFromDecimalLatitudeLongitude(&cs, lat, c.sys.lon0Deg + dLon, &got));
                const double d = std::hypot(got.x - want.x, got.y - want.y);
                worst = std::max(worst, d);
                EXPECT_LT(d, 1e-3) << c.name << " lat " << lat << " dLon " << dLon;
                // And the inverse of PROJ's grid point lands on the input.
                double lat2, lon2;
                vCoSysCalcLatitudeLongitude(&cs, &want, &lat2, &lon2);
                EXPECT_NEAR(lat * kDeg, lat2, 2e-10) << c.name;
                EXPECT_NEAR((c.sys.lon0Deg + dLon) * kDeg, lon2, 4e-10) << c.name;
            }
        std::printf("[ measured ] %s: worst forward difference to PROJ tmerc %.3g m\n", c.name, worst);
    }
}

// The delivered catalogue's systems against PROJ's operation from EUREF89
// (EPSG:4258) to their EPSG codes.
TEST(ProjOracle, DeliveredSystemsAgreeWithTheirEpsgDefinitions) {
    TempDir data;
    CoSysSetPaths(DeliveredSysFolder().c_str(), data.path().c_str());
    const struct {
        const char *id, *epsg;
        double lon0;
    } systems[] = {{"EUR89 32", "EPSG:25832", 9.0}, {"EUR89 33", "EPSG:25833", 15.0}, {"NTM10", "EPSG:5110", 10.5}};
    for (const auto &s : systems) {
        ZEL_COSYS *cs = LoadCoSys(s.id);
        ASSERT_TRUE(cs) << s.id;
        PjPtr raw(proj_create_crs_to_crs(PJ_DEFAULT_CTX, "EPSG:4258", s.epsg, nullptr));
        ASSERT_TRUE(raw) << s.epsg;
        PjPtr op(proj_normalize_for_visualization(PJ_DEFAULT_CTX, raw.get()));
        ASSERT_TRUE(op);
        for (double lat = 58.0; lat <= 71.0; lat += 1.0)
            for (double dLon = -3.0; dLon <= 3.0; dLon += 1.5) {
                PJ_COORD c = proj_trans(op.get(), PJ_FWD, proj_coord(s.lon0 + dLon, lat, 0, 0));
                ZEL_XY got{};
                ASSERT_EQ(1, boCoSysFromDecimalLatitudeLongitude(cs, lat, s.lon0 + dLon, &got));
                EXPECT_LT(std::hypot(got.x - c.xy.x, got.y - c.xy.y), 1e-3) << s.id << " " << lat << " " << dLon;
            }
        CoSysClose(cs);
    }
}

// PROJ's definition of a projected EPSG system as a bare projection on its
// ellipsoid: no datum shift, no axis swap, Greenwich longitudes in (a prime
// meridian such as Oslo's stays in the definition). Null for codes PROJ does
// not know as a projected system.
PjPtr ProjectionOfEpsg(int code, double *west, double *south, double *east, double *north) {
    PjPtr crs(proj_create(PJ_DEFAULT_CTX, ("EPSG:" + std::to_string(code)).c_str()));
    if (!crs || proj_get_type(crs.get()) != PJ_TYPE_PROJECTED_CRS) return nullptr;
    if (!proj_get_area_of_use(PJ_DEFAULT_CTX, crs.get(), west, south, east, north, nullptr)) return nullptr;
    const char *def = proj_as_proj_string(PJ_DEFAULT_CTX, crs.get(), PJ_PROJ_5, nullptr);
    if (!def) return nullptr;
    std::string kept;
    std::istringstream words(def);
    for (std::string w; words >> w;)
        if (w.rfind("+towgs84=", 0) != 0 && w.rfind("+axis=", 0) != 0 && w != "+type=crs" && w != "+no_defs")
            kept += w + " ";
    return Make(kept.c_str());
}

// Every system of the delivered catalogue against PROJ's definition of its
// EPSG code: points of the system's area go to the grid with PROJ and come
// back with the library's inverse. The difference measures the catalogue's
// constants (central meridian, origin, false easting and northing, scale,
// ellipsoid). Allowed beyond a millimetre only what the formulas are known to
// give: EOV (metres, measured in its own test; its constants are compared
// with PROJ's parameters here) and the oblique stereographic
// (centimetres).
TEST(ProjOracle, EveryDeliveredSystemMatchesTheProjectionOfItsEpsgCode) {
    TempDir data;
    CoSysSetPaths(DeliveredSysFolder().c_str(), data.path().c_str());
    IniFile *ini = IniOpen((DeliveredSysFolder() + "/cosys.ini").c_str(), kIniRead);
    ASSERT_TRUE(ini);
    ASSERT_TRUE(IniSetSection(ini, "CoordSystem"));
    const size_t count = IniEntryCount(ini);
    EXPECT_GT(count, 40u);
    for (size_t i = 0; i < count; ++i) {
        char id[100], value[400];
        ASSERT_TRUE(IniEntryAt(ini, i, id, sizeof id, value, sizeof value));
        ZEL_COSYS *cs = CoSysCreate();
        vCoSysSetID(cs, id);
        ASSERT_TRUE(CoSysRead(cs)) << id;
        double west, south, east, north;
        PjPtr p = ProjectionOfEpsg(cs->EPSG, &west, &south, &east, &north);
        ASSERT_TRUE(p) << id << " EPSG:" << cs->EPSG;
        const int type = cs->Projection.Type;
        if (type == 12) {
            PJ_PROJ_INFO info = proj_pj_info(p.get());
            std::string def = info.definition;
            auto param = [&](const char *name) {
                size_t at = def.find(std::string(name) + "=");
                return at == std::string::npos ? 0.0 : std::atof(def.c_str() + at + std::strlen(name) + 1);
            };
            // Not the centre's latitude: the point on the ellipsoid the
            // series counts from (see the EOV test below).
            EXPECT_NEAR(cs->RefLatitude / kDeg, 47.0 + 10.0 / 60.0, 1e-9) << id;
            EXPECT_NEAR(param("lat_0"), 47.1443937222222, 1e-9) << id;
            EXPECT_NEAR(cs->RefLongitude / kDeg, param("lon_0"), 1e-9) << id;
            EXPECT_NEAR(cs->Scale, param("k_0"), 1e-12) << id;
            EXPECT_EQ(cs->ShiftE, param("x_0")) << id;
            EXPECT_EQ(cs->ShiftN, param("y_0")) << id;
            CoSysClose(cs);
            continue;
        }
        const double tolerance = type == 3 ? 0.05 : 1e-3;
        // Krovak grids are westing and southing, PROJ's plain krovak gives
        // their negatives; its longitudes are counted from Ferro.
        const double sign = type == 11 ? -1.0 : 1.0;
        const double lonOffset = type == 11 ? (17.0 + 40.0 / 60.0) * kDeg : 0.0;
        double worst = 0.0;
        for (double fy : {0.25, 0.5, 0.75})
            for (double fx : {0.25, 0.5, 0.75}) {
                const double latDeg = south + fy * (north - south), lonDeg = west + fx * (east - west);
                const ZEL_XY grid = ProjForward(p.get(), latDeg, lonDeg);
                const ZEL_XY g{sign * grid.x, sign * grid.y};
                double lat, lon;
                vCoSysCalcLatitudeLongitude(cs, &g, &lat, &lon);
                lon -= lonOffset;
                const double metres = 6.38e6 * std::hypot(lat - latDeg * kDeg,
                                                           std::cos(lat) * (lon - lonDeg * kDeg));
                worst = std::max(worst, metres);
                EXPECT_LT(metres, tolerance) << id << " EPSG:" << cs->EPSG << " at " << latDeg << " " << lonDeg;
            }
        std::printf("[ measured ] %s (EPSG:%d): worst %.3g m\n", id, cs->EPSG, worst);
        CoSysClose(cs);
    }
    IniClose(ini);
    CoSysSetPaths("", "");
}

// Systems installed from PROJ's database, against the same bare projection:
// prime meridians other than Greenwich (Oslo, Ferro, Lisbon), whose central
// meridian the catalogue holds from Greenwich, and zones across the
// antimeridian (UTM zone 1, whose area of use ends at 180°; the Fiji grid,
// whose area of use crosses it). Points of the area of use, and points on the
// far side of ±180° from the central meridian, go to the grid with PROJ and
// come back with the library's inverse; the round trip through the library's
// own forward must land on PROJ's grid point too, on the system's ellipsoid.
TEST(ProjOracle, InstalledSystemsAcrossPrimeMeridiansAndTheAntimeridian) {
    TempDir data;
    CoSysSetPaths(DeliveredSysFolder().c_str(), data.path().c_str());
    const struct {
        int code;
        double refLongitudeDeg; // stored, from Greenwich
        std::vector<std::pair<double, double>> extra; // (lat, lon) beyond the area's inner grid
    } cases[] = {
        {27393, 10.0 + 43.0 / 60.0 + 22.5 / 3600.0, {}},
        {27391, 6.0 + 3.0 / 60.0 + 22.5 / 3600.0, {}},
        {31251, 28.0 - (17.0 + 40.0 / 60.0), {}},
        {20790, 1.0 - (9.0 + 7.0 / 60.0 + 54.862 / 3600.0), {}},
        {32601, -177.0, {{60.0, 179.9}, {70.0, 179.5}, {0.0, -179.0}}},
        {3460, 178.75, {{-17.0, -179.9}, {-16.0, 179.99}, {-18.0, -178.5}}},
    };
    CrsDatabase db;
    ASSERT_TRUE(db.context());
    for (const auto &c : cases) {
        const size_t at = db.Find(std::to_string(c.code));
        ASSERT_NE(at, CrsDatabase::npos) << c.code;
        CrsAnalysis analysis = AnalyseCrs(db.context(), db.at(at), false);
        ASSERT_TRUE(analysis.Installable()) << c.code;
        ReadInstalledFlags(analysis.plan);
        ASSERT_TRUE(InstallNewParts(analysis.plan, false)) << c.code;
        // A code a delivered system carries (NGO III is 27393) is that
        // system, not installed again: it is held to PROJ as it stands.
        const std::string id = analysis.plan.parts[kPartHorSystem].ShownId();
        ZEL_COSYS *cs = CoSysCreate();
        vCoSysSetID(cs, id.c_str());
        ASSERT_TRUE(CoSysRead(cs)) << id;
        EXPECT_NEAR(c.refLongitudeDeg * kDeg, cs->RefLongitude, 1e-9) << id;

        double west, south, east, north;
        PjPtr p = ProjectionOfEpsg(c.code, &west, &south, &east, &north);
        ASSERT_TRUE(p) << id;
        if (east < west) east += 360.0; // an area across the antimeridian
        std::vector<std::pair<double, double>> points = c.extra;
        for (double fy : {0.1, 0.5, 0.9})
            for (double fx : {0.1, 0.5, 0.9}) points.push_back({south + fy * (north - south), west + fx * (east - west)});
        double worst = 0.0;
        for (const auto &[latDeg, lonDeg] : points) {
            const ZEL_XY g = ProjForward(p.get(), latDeg, lonDeg);
            double lat, lon;
            vCoSysCalcLatitudeLongitude(cs, &g, &lat, &lon);
            EXPECT_GT(lon, -kPiTest) << id;
            EXPECT_LE(lon, kPiTest) << id;
            const double dLon = std::remainder(lon - lonDeg * kDeg, 2 * kPiTest);
            const double metres = 6.38e6 * std::hypot(lat - latDeg * kDeg, std::cos(lat) * dLon);
            worst = std::max(worst, metres);
            EXPECT_LT(metres, 1e-3) << id << " at " << latDeg << " " << lonDeg;
            // The library's forward on a system of this ellipsoid: the same
            // record with the datum named EUREF89 takes the input as it is.
            ZEL_COSYS same = *cs;
            std::strcpy(same.Datum.Id, "EUREF89");
            ZEL_XY back{};
            ASSERT_EQ(1, boCoSysFromLatitudeLongitude(&same, latDeg * kDeg, lonDeg * kDeg, &back));
            EXPECT_LT(std::hypot(back.x - g.x, back.y - g.y), 1e-3) << id << " at " << latDeg << " " << lonDeg;
        }
        std::printf("[ measured ] installed %s: worst %.3g m\n", id.c_str(), worst);
        CoSysClose(cs);
    }
    CoSysSetPaths("", "");
}

// Inverse comparisons: grid points around the origin, our latitude and
// longitude against PROJ's inverse of the same point.
struct InverseCase {
    const char *name;
    SystemCase sys;
    const char *proj;
    double lonOffsetDeg; // ours minus PROJ's longitude origin (Krovak counts from Ferro)
    double x0, y0, halfWidth;
    bool negateForProj; // PROJ's krovak takes −westing, −southing
    double tolerance;   // radians
};

const InverseCase kInverseCases[] = {
    {"lambert", {2, "EUREF89", kGrs80A, kGrs80F, 10.0, 60.0, 500000.0, 1000000.0, 1.0},
     "+proj=lcc +lat_1=60 +lat_0=60 +lon_0=10 +k_0=1 +x_0=500000 +y_0=1000000 +ellps=GRS80", 0.0, 500000.0,
     1000000.0, 200000.0, false, 2e-12},
    {"krovak", kKrovak,
     "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +x_0=0 +y_0=0 "
     "+ellps=bessel",
     17.0 + 40.0 / 60.0, 700000.0, 1100000.0, 250000.0, true, 4e-11},
    {"stereographic", {3, "EUREF89", kGrs80A, kGrs80F, 5.0, 52.0, 155000.0, 463000.0, 0.9999079},
     "+proj=sterea +lat_0=52 +lon_0=5 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=GRS80", 0.0, 155000.0, 463000.0,
     200000.0, false, 2.5e-8},
};

TEST(ProjOracle, InversesAgreeAsMeasured) {
    for (const auto &c : kInverseCases) {
        ZEL_COSYS cs = MakeSystem(c.sys);
        PjPtr p = Make(c.proj);
        ASSERT_TRUE(p);
        double worst = 0.0;
        for (double dx = -c.halfWidth; dx <= c.halfWidth + 1e-6; dx += c.halfWidth / 4)
            for (double dy = -c.halfWidth; dy <= c.halfWidth + 1e-6; dy += c.halfWidth / 4) {
                const ZEL_XY g{c.x0 + dx, c.y0 + dy};
                double lat, lon, wantLat, wantLon;
                vCoSysCalcLatitudeLongitude(&cs, &g, &lat, &lon);
                const double sign = c.negateForProj ? -1.0 : 1.0;
                ProjInverse(p.get(), sign * g.x, sign * g.y, &wantLat, &wantLon);
                lon -= c.lonOffsetDeg * kDeg;
                const double d = std::max(std::fabs(lat - wantLat), std::fabs(lon - wantLon));
                worst = std::max(worst, d);
                EXPECT_LT(d, c.tolerance) << c.name << " at " << g.x << " " << g.y;
            }
        std::printf("[ measured ] %s: worst inverse difference to PROJ %.3g rad (%.3g m)\n", c.name, worst,
                    worst * 6.38e6);
    }
}

// EOV against PROJ's EPSG:23700 (somerc, the exact double projection): the
// fixed series from the Gauss sphere to the ellipsoid is not PROJ's, and the
// difference grows away from the origin. Measured over a 41 × 41 grid of EPSG's
// area-of-use box (45.74°–48.58° N, 16.11°–22.90° E): 36.4 m at its
// north-eastern corner (outside the country), 12.2 m within ±120 km east and
// ±80 km north of the origin; at the places below as listed. The catalogue's
// RefLatitude is 47°10', where the series counts from; with the grid origin
// 47°08'39.8" stored instead every point lands 2.47 km south.
TEST(ProjOracle, EovStaysWithinTheMeasuredMetresOfSomercOverHungary) {
    ZEL_COSYS cs = MakeSystem(kEov);
    PjPtr p = Make("+proj=somerc +lat_0=47.1443937222222 +lon_0=19.0485717777778 +k_0=0.99993 +x_0=650000 "
                   "+y_0=200000 +ellps=GRS67");
    ASSERT_TRUE(p);
    auto metresOff = [&](double latDeg, double lonDeg) {
        const ZEL_XY g = ProjForward(p.get(), latDeg, lonDeg);
        double lat, lon;
        vCoSysCalcLatitudeLongitude(&cs, &g, &lat, &lon);
        return 6.38e6 * std::hypot(lat - latDeg * kDeg, std::cos(lat) * (lon - lonDeg * kDeg));
    };
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            worst = std::max(worst, metresOff(45.74 + (48.58 - 45.74) * i / 40, 16.11 + (22.90 - 16.11) * j / 40));
    std::printf("[ measured ] eov: worst difference to PROJ somerc over the area of use %.3g m\n", worst);
    EXPECT_LT(worst, 37.0);
    const struct {
        const char *place;
        double lat, lon, metres; // measured, rounded up
    } places[] = {
        {"Budapest", 47.4979, 19.0402, 4.0},       {"Pecs", 46.0727, 18.2323, 6.0},
        {"Szeged", 46.2530, 20.1414, 6.5},         {"Sopron", 47.6817, 16.5845, 15.0},
        {"Szentgotthard", 46.9525, 16.2736, 15.0}, {"Debrecen", 47.5316, 21.6273, 14.5},
        {"Zahony", 48.4086, 22.1769, 30.0},
    };
    for (const auto &pl : places) EXPECT_LT(metresOff(pl.lat, pl.lon), pl.metres) << pl.place;
    // The grid origin is the projection centre of EPSG:23700.
    const ZEL_XY origin{650000.0, 200000.0};
    double lat, lon;
    vCoSysCalcLatitudeLongitude(&cs, &origin, &lat, &lon);
    EXPECT_NEAR(47.1443937222222 * kDeg, lat, 1e-8);
    EXPECT_NEAR(19.0485717777778 * kDeg, lon, 1e-9);

    // Not conformal: east-west and north-south scales of the inverse differ
    // (measured up to 1.6e-4 within ±150 km, ±100 km), as an independent
    // evaluation of the written formulas gives.
    double anisotropy = 0.0;
    const double h = 10.0;
    for (double dx = -150000.0; dx <= 150000.0; dx += 50000.0)
        for (double dy = -100000.0; dy <= 100000.0; dy += 50000.0) {
            const ZEL_XY p0{650000.0 + dx, 200000.0 + dy}, pe{p0.x + h, p0.y}, pn{p0.x, p0.y + h};
            double lat0, lon0, latE, lonE, latN, lonN;
            vCoSysCalcLatitudeLongitude(&cs, &p0, &lat0, &lon0);
            vCoSysCalcLatitudeLongitude(&cs, &pe, &latE, &lonE);
            vCoSysCalcLatitudeLongitude(&cs, &pn, &latN, &lonN);
            const double rho = geodesy::MeridianCurvRadius(&cs, lat0), nu = geodesy::NormalCurvRadius(&cs, lat0);
            const double kEast = h / std::hypot(rho * (latE - lat0), nu * std::cos(lat0) * (lonE - lon0));
            const double kNorth = h / std::hypot(rho * (latN - lat0), nu * std::cos(lat0) * (lonN - lon0));
            anisotropy = std::max(anisotropy, std::fabs(kEast / kNorth - 1.0));
        }
    std::printf("[ measured ] eov: east-west / north-south scale differ by up to %.3g\n", anisotropy);
    EXPECT_GT(anisotropy, 1e-4);
    EXPECT_LT(anisotropy, 2.5e-4);
}

} // namespace
