// Grid ↔ geographic: round trips, the origin, the datum change, the NGO1948
// shift table, type dispatch and degenerate input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geodesy/constants.h"
#include "geodesy/projections.h"
#include "systems.h"

using namespace geotest;

namespace {

struct RoundTripCase {
    const char *name;
    SystemCase sys;
};

// Transverse Mercator on EUREF89 with the origin at the equator, at 58°, at
// the 1e-5 rad threshold and south of the equator, with scales around 1.
const RoundTripCase kRoundTrips[] = {
    {"utm32", kUtm32},
    {"ntm10", kNtm10},
    {"threshold", {1, "EUREF89", kGrs80A, kGrs80F, 15.0, 1e-5 / kDeg, 300000.0, 50.0, 0.9999}},
    {"south", {1, "EUREF89", kGrs80A, kGrs80F, -63.0, -30.0, 500000.0, 10000000.0, 1.0002}},
};

TEST(TransverseMercator, ForwardThenInverseReturnsTheInputWithinThreeDegrees) {
    for (const auto &c : kRoundTrips) {
        ZEL_COSYS cs = MakeSystem(c.sys);
        const double lat0 = c.sys.lat0Deg;
        for (double dLat : {-20.0, -5.0, 0.0, 7.5, 18.0})
            for (double dLon : {-3.0, -1.0, 0.0, 0.5, 3.0}) {
                const double lat = (lat0 + dLat) * kDeg, lon = (c.sys.lon0Deg + dLon) * kDeg;
                ZEL_XYZ g{};
                ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, lat, lon, 250.0, &g));
                EXPECT_EQ(250.0, g.z) << c.name; // EUREF89: the height passes unchanged
                ZEL_XY p{g.x, g.y};
                double lat2, lon2;
                vCoSysCalcLatitudeLongitude(&cs, &p, &lat2, &lon2);
                EXPECT_NEAR(lat, lat2, 1e-9) << c.name << " " << dLat << " " << dLon;
                EXPECT_NEAR(lon, lon2, 1e-9) << c.name << " " << dLat << " " << dLon;
            }
    }
}

// The library evaluates the Transverse Mercator series with multiple-angle
// identities and shared divisions; the plain, literal form of the formulas
// is kept here and both must agree to rounding.
struct LiteralTm {
    double a, f, e2, lat0, lon0, fe, fn, k;
    explicit LiteralTm(const ZEL_COSYS &cs)
        : a(cs.Datum.AMajor), f(1 / cs.Datum.ACompr), e2((2 - 1 / cs.Datum.ACompr) * (1 / cs.Datum.ACompr)),
          lat0(cs.RefLatitude), lon0(cs.RefLongitude), fe(cs.ShiftE), fn(cs.ShiftN), k(cs.Scale) {}
    double rho(double p) const { return (1 - e2) * a / std::pow(1 - e2 * std::sin(p) * std::sin(p), 1.5); }
    double nu(double p) const { return a / std::sqrt(1 - e2 * std::sin(p) * std::sin(p)); }
    double A() const { return a * (1 - f / 2 + f * f / 16 + f * f * f / 32); }
    double M(double p) const {
        return A() * (p - (3 * f / 4 + 3 * f * f / 8 + 15 * f * f * f / 128) * std::sin(2 * p) +
                      (15 * f * f / 64 + 15 * f * f * f / 64) * std::sin(4 * p) - (35 * f * f * f / 384) * std::sin(6 * p));
    }
    void forward(double p, double lam, double *x, double *y) const {
        const double s = std::sin(p), c = std::cos(p), t = std::tan(p), T = t * t;
        const double r = rho(p), n = nu(p), eta2 = n / r - 1, l = lam - lon0;
        double N = M(p) + (std::pow(l, 2) / 2) * n * s * c +
                   (std::pow(l, 4) / 24) * n * s * std::pow(c, 3) * (5 - T + 9 * eta2 + 4 * eta2 * eta2) +
                   (std::pow(l, 6) / 720) * n * s * std::pow(c, 5) * (61 - 58 * T + T * T);
        const double E = l * n * c + (std::pow(l, 3) / 6) * n * std::pow(c, 3) * (1 - T + eta2) +
                         (std::pow(l, 5) / 120) * n * std::pow(c, 5) * (5 - 18 * T + T * T);
        if (std::fabs(lat0) >= 1e-5) N = N - M(lat0);
        *y = fn + k * N;
        *x = fe + k * E;
    }
    void inverse(double x, double y, double *p, double *lam) const {
        const double mu = ((y - fn) / k + M(lat0)) / A();
        const double p1 = mu + (3 * f / 4 + 3 * f * f / 8 + 21 * f * f * f / 256) * std::sin(2 * mu) +
                          (21 * f * f / 64 + 21 * f * f * f / 64) * std::sin(4 * mu) +
                          (151 * f * f * f / 768) * std::sin(6 * mu);
        const double r1 = rho(p1), n1 = nu(p1), t = std::tan(p1), c = std::cos(p1), T = t * t, eta2 = n1 / r1 - 1;
        const double D = (x - fe) / (k * n1), Q = (x - fe) / (k * r1);
        *p = p1 - t * Q * D / 2 + t * Q * std::pow(D, 3) * (5 + 3 * T + eta2 - 9 * eta2 * T - 4 * eta2 * eta2) / 24 -
             t * Q * std::pow(D, 5) * (61 + 90 * T + 45 * T * T) / 720;
        const double u = (x - fe) / k;
        *lam = lon0 + u / (n1 * c) - std::pow(u, 3) * (1 + 2 * T + eta2) / (6 * std::pow(n1, 3) * c) +
               std::pow(u, 5) * (5 + 28 * T + 24 * T * T + 6 * eta2 + 8 * T * eta2) / (120 * std::pow(n1, 5) * c) -
               std::pow(u, 7) * (61 + 662 * T + 1320 * T * T + 720 * T * T * T) / (5040 * std::pow(n1, 7) * c);
    }
};

TEST(TransverseMercator, AgreesWithTheLiteralFormulasToRounding) {
    for (const auto &c : kRoundTrips) {
        ZEL_COSYS cs = MakeSystem(c.sys);
        const LiteralTm ref(cs);
        for (double dLat : {-40.0, -10.0, 0.0, 12.0, 25.0})
            for (double dLon : {-6.0, -2.5, 0.0, 1.0, 4.5}) {
                const double lat = (c.sys.lat0Deg + dLat) * kDeg, lon = (c.sys.lon0Deg + dLon) * kDeg;
                double x, y;
                ref.forward(lat, lon, &x, &y);
                ZEL_XYZ g{};
                ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, lat, lon, 0.0, &g));
                EXPECT_NEAR(x, g.x, 2e-9) << c.name;
                EXPECT_NEAR(y, g.y, 5e-9) << c.name;
                double wantLat, wantLon, gotLat, gotLon;
                ref.inverse(x, y, &wantLat, &wantLon);
                ZEL_XY p{x, y};
                vCoSysCalcLatitudeLongitude(&cs, &p, &gotLat, &gotLon);
                EXPECT_NEAR(wantLat, gotLat, 1e-15) << c.name;
                EXPECT_NEAR(wantLon, gotLon, 1e-15) << c.name;
            }
    }
}

TEST(TransverseMercator, OriginAtTheEquatorMapsToTheFalseOrigin) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    ZEL_XY g{};
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude(&cs, 0.0, cs.RefLongitude, &g));
    EXPECT_EQ(500000.0, g.x);
    EXPECT_EQ(0.0, g.y);
    double lat = 1, lon = 1;
    vCoSysCalcLatitudeLongitude(&cs, &g, &lat, &lon);
    EXPECT_EQ(0.0, lat);
    EXPECT_EQ(cs.RefLongitude, lon);
}

TEST(TransverseMercator, DecimalFunctionsTakeDegrees) {
    ZEL_COSYS cs = MakeSystem(kNgo3);
    ZEL_XYZ r{}, d{};
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, 60.5 * kDeg, 9.25 * kDeg, 50.0, &r));
    ASSERT_EQ(1, boCoSysFromDecimalLatitudeLongitude3d(&cs, 60.5, 9.25, 50.0, &d));
    EXPECT_EQ(r.x, d.x);
    EXPECT_EQ(r.y, d.y);
    EXPECT_EQ(r.z, d.z);
    ZEL_XY r2{}, d2{};
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude(&cs, 60.5 * kDeg, 9.25 * kDeg, &r2));
    ASSERT_EQ(1, boCoSysFromDecimalLatitudeLongitude(&cs, 60.5, 9.25, &d2));
    EXPECT_EQ(r2.x, d2.x);
    EXPECT_EQ(r2.y, d2.y);
}

// The two-dimensional forward runs the datum change with h = 100 m, which
// matters once the ellipsoid changes.
TEST(TransverseMercator, TwoDimensionalForwardUsesAHeightOf100Metres) {
    ZEL_COSYS cs = MakeSystem(kNgo3);
    ZEL_XY g2{};
    ZEL_XYZ at100{}, at0{};
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude(&cs, 61.0 * kDeg, 11.0 * kDeg, &g2));
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, 61.0 * kDeg, 11.0 * kDeg, 100.0, &at100));
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, 61.0 * kDeg, 11.0 * kDeg, 0.0, &at0));
    EXPECT_EQ(at100.x, g2.x);
    EXPECT_EQ(at100.y, g2.y);
    EXPECT_GT(std::hypot(at100.x - at0.x, at100.y - at0.y), 1e-4);
}

// The same grid on ED50 (international ellipsoid): a datum other than
// EUREF89 without a shift table.
SystemCase OnEd50(SystemCase def) {
    def.datum = "ED50";
    def.a = 6378388.0;
    def.invf = 297.0;
    return def;
}

// Change of ellipsoid without a shift: the earth-centred point is the same,
// so the height above the other ellipsoid follows from the geometry. Checked
// against a closed-form reverse conversion.
TEST(TransverseMercator, OtherDatumGetsTheHeightAboveItsOwnEllipsoid) {
    ZEL_COSYS cs = MakeSystem(OnEd50(kNtm10));
    const double lat = 62.0 * kDeg, lon = 11.0 * kDeg, h = 500.0;
    ZEL_XYZ g{};
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, lat, lon, h, &g));
    // Earth-centred point of the input on GRS80 ...
    const double e2E = geodesy::kEuref89E2;
    const double NE = kGrs80A / std::sqrt(1 - e2E * std::sin(lat) * std::sin(lat));
    const double X = (NE + h) * std::cos(lat) * std::cos(lon), Y = (NE + h) * std::cos(lat) * std::sin(lon);
    const double Z = ((1 - e2E) * NE + h) * std::sin(lat);
    // ... and of the output on the international ellipsoid.
    double lat2, lon2;
    ZEL_XY p{g.x, g.y};
    vCoSysCalcLatitudeLongitude(&cs, &p, &lat2, &lon2);
    const double f = 1 / 297.0, e2 = (2 - f) * f;
    const double N = 6378388.0 / std::sqrt(1 - e2 * std::sin(lat2) * std::sin(lat2));
    EXPECT_NEAR(X, (N + g.z) * std::cos(lat2) * std::cos(lon2), 1e-3);
    EXPECT_NEAR(Y, (N + g.z) * std::cos(lat2) * std::sin(lon2), 1e-3);
    EXPECT_NEAR(Z, ((1 - e2) * N + g.z) * std::sin(lat2), 1e-3);
    EXPECT_GT(std::fabs(g.z - h), 10.0);
}

// A change of ellipsoid without a shift keeps the longitude, in every
// quadrant: systems installed from the EPSG registry sit anywhere, and the
// earth-centred X is negative beyond 90° from Greenwich.
TEST(TransverseMercator, OtherDatumKeepsTheLongitudeInEveryQuadrant) {
    for (double lon0 : {141.0, -100.0, 93.0, -177.0, 21.0}) {
        SystemCase def{1, "TOKYO", 6377397.155, 299.1528128, lon0, 0.0, 500000.0, 0.0, 0.9996};
        ZEL_COSYS cs = MakeSystem(def);
        for (double dLon : {-2.5, 0.0, 2.5}) {
            const double lat = 36.0 * kDeg, lon = (lon0 + dLon) * kDeg;
            ZEL_XYZ g{};
            ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, lat, lon, 50.0, &g));
            EXPECT_NEAR(500000.0, g.x, 230000.0) << lon0 << " " << dLon;
            ZEL_XY p{g.x, g.y};
            double lat2, lon2;
            vCoSysCalcLatitudeLongitude(&cs, &p, &lat2, &lon2);
            EXPECT_NEAR(lon, lon2, 1e-9) << lon0 << " " << dLon;
            EXPECT_NEAR(lat, lat2, 1e-4) << lon0 << " " << dLon; // geodetic latitude differs by the ellipsoids
        }
    }
}

// On the equator the earth-centred Z of a change of ellipsoid is 0; the
// latitude iteration must still give the point's grid coordinates, next to
// those of a point a hair's breadth north.
TEST(TransverseMercator, OtherDatumOnTheEquator) {
    ZEL_COSYS cs = MakeSystem(OnEd50(kUtm32));
    for (double lonDeg : {9.0, 10.5, 7.0}) {
        ZEL_XYZ atZero{}, near{};
        ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, 0.0, lonDeg * kDeg, 0.0, &atZero));
        ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&cs, 1e-12, lonDeg * kDeg, 0.0, &near));
        EXPECT_NEAR(near.x, atZero.x, 1e-4) << lonDeg;
        EXPECT_NEAR(near.y, atZero.y, 1e-4) << lonDeg;
        EXPECT_NEAR(near.z, atZero.z, 1e-4) << lonDeg;
    }
}

TEST(NgoShiftTable, NearestRowWithTiesGoingToTheHigherRow) {
    using geodesy::kNgoShiftTable;
    using geodesy::NearestNgoShiftRow;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(i, NearestNgoShiftRow(kNgoShiftTable[i].lat, kNgoShiftTable[i].lon));
    EXPECT_EQ(0, NearestNgoShiftRow(70.069, 27.993));
    EXPECT_EQ(0, NearestNgoShiftRow(80.0, 40.0));
    EXPECT_EQ(14, NearestNgoShiftRow(50.0, 5.0));
    // A point exactly half-way between rows 9 and 12 (same distance in
    // floating point) takes row 12: search the bisector for an exact tie.
    const auto &r9 = kNgoShiftTable[8], &r12 = kNgoShiftTable[11];
    auto dist = [](const geodesy::NgoShiftRow &r, double la, double lo) {
        const double a = r.lat - la, b = r.lon - lo;
        return std::sqrt(a * a + b * b);
    };
    double lat = 0, lon = 0;
    bool tie = false;
    for (int i = 0; i < 2000 && !tie; ++i) {
        lon = 6.3 + i * 1e-4;
        double lo = r12.lat, hi = r9.lat; // row 12 is nearer at lo, row 9 at hi
        for (int j = 0; j < 200; ++j) {
            lat = (lo + hi) / 2.0;
            if (dist(r12, lat, lon) < dist(r9, lat, lon))
                lo = lat;
            else
                hi = lat;
        }
        for (int u = 0; u < 4; ++u) lat = std::nextafter(lat, -90.0);
        for (int u = 0; u < 9 && !tie; ++u) {
            tie = dist(r9, lat, lon) == dist(r12, lat, lon);
            if (!tie) lat = std::nextafter(lat, 90.0);
        }
    }
    ASSERT_TRUE(tie);
    ASSERT_EQ(dist(r9, lat, lon), dist(r12, lat, lon));
    EXPECT_EQ(11, NearestNgoShiftRow(lat, lon));
}

// The NGO1948 forward subtracts the row's shift from the earth-centred
// point: the same system under another datum name (no shift) differs by
// roughly the shift's horizontal part.
TEST(NgoShiftTable, Ngo1948ForwardAppliesTheRowShift) {
    ZEL_COSYS ngo = MakeSystem(kNgo3);
    SystemCase other = kNgo3;
    other.datum = "BESSEL";
    ZEL_COSYS plain = MakeSystem(other);
    const double lat = 70.069 * kDeg, lon = 27.993 * kDeg;
    ZEL_XYZ a{}, b{};
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&ngo, lat, lon, 0.0, &a));
    ASSERT_EQ(1, boCoSysFromLatitudeLongitude3d(&plain, lat, lon, 0.0, &b));
    // Row 1: (323.48, −190.56, 552.65) m; its component along the local
    // north is −sinφ cosλ dX − sinφ sinλ dY + cosφ dZ, along east −sinλ dX + cosλ dY.
    const double dX = 323.48, dY = -190.56, dZ = 552.65;
    const double north = -std::sin(lat) * std::cos(lon) * dX - std::sin(lat) * std::sin(lon) * dY + std::cos(lat) * dZ;
    const double east = -std::sin(lon) * dX + std::cos(lon) * dY;
    const double gridDist = std::hypot(a.x - b.x, a.y - b.y);
    EXPECT_NEAR(std::hypot(north, east), gridDist, 0.05 * gridDist);
}

TEST(Projections, UnsupportedTypesGiveZeros) {
    for (int type : {0, 4, 10, 13, -1}) {
        SystemCase def = kUtm32;
        def.type = type;
        ZEL_COSYS cs = MakeSystem(def);
        ZEL_XY p{500000, 6600000};
        double lat = 1, lon = 1;
        vCoSysCalcLatitudeLongitude(&cs, &p, &lat, &lon);
        EXPECT_EQ(0.0, lat);
        EXPECT_EQ(0.0, lon);
    }
    // The forward exists for Transverse Mercator only; z stays untouched.
    for (int type : {2, 3, 11, 12, 99}) {
        SystemCase def = kUtm32;
        def.type = type;
        ZEL_COSYS cs = MakeSystem(def);
        ZEL_XYZ g{7, 8, 9};
        EXPECT_EQ(0, boCoSysFromLatitudeLongitude3d(&cs, 1.0, 0.2, 5.0, &g)) << type;
        EXPECT_EQ(0.0, g.x);
        EXPECT_EQ(0.0, g.y);
        EXPECT_EQ(9.0, g.z);
        ZEL_XY g2{7, 8};
        EXPECT_EQ(0, boCoSysFromDecimalLatitudeLongitude(&cs, 60.0, 10.0, &g2));
        EXPECT_EQ(0.0, g2.x);
        EXPECT_EQ(0.0, g2.y);
    }
}

TEST(Projections, LatitudeByType) {
    ZEL_COSYS tm = MakeSystem(kNtm10);
    // Footpoint of the arc from the origin to φ is φ (series truncated at f³).
    for (double latDeg : {0.0, 45.0, 58.0, 66.5, 71.2}) {
        const double phi = latDeg * kDeg;
        const double reduced = geodesy::MeridianArc(&tm, phi) - tm.Datum.MeridianArc0;
        EXPECT_NEAR(phi, dCoSysLatitude(&tm, reduced), 1e-10) << latDeg;
    }
    ZEL_COSYS krovak = MakeSystem(kKrovak);
    EXPECT_EQ(0.842121364087264, dCoSysLatitude(&krovak, 12345.0));
    EXPECT_EQ(0.842121364087264, dCoSysLatitude(&krovak, -1e9));
    for (int type : {2, 3, 12, 77}) {
        SystemCase def = kNtm10;
        def.type = type;
        ZEL_COSYS cs = MakeSystem(def);
        EXPECT_EQ(cs.RefLatitude, dCoSysLatitude(&cs, 5000.0)) << type;
    }
}

TEST(Projections, RadiiOfCurvature) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    const double f = 1 / kGrs80F, e2 = (2 - f) * f;
    EXPECT_NEAR(kGrs80A * (1 - e2), dCoSysMeridianCurvRadius(&cs, 0.0), 1e-8);
    EXPECT_NEAR(kGrs80A, dCoSysNormalCurvRadius(&cs, 0.0), 1e-8);
    const double polar = kGrs80A / std::sqrt(1 - e2); // both radii meet at the pole
    EXPECT_NEAR(polar, dCoSysMeridianCurvRadius(&cs, geodesy::kHalfPi), 1e-6);
    EXPECT_NEAR(polar, dCoSysNormalCurvRadius(&cs, -geodesy::kHalfPi), 1e-6);
    double e = -1, n = -1, z = -1;
    cs.ShiftE = 123.5;
    cs.ShiftN = -7.25;
    vCoSysGetShiftXYZ(&cs, &e, &n, &z);
    EXPECT_EQ(123.5, e);
    EXPECT_EQ(-7.25, n);
    EXPECT_EQ(0.0, z);
}

TEST(Projections, DegenerateInputNeitherCrashesNorHangs) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const SystemCase lambert{2, "X", kGrs80A, kGrs80F, 10.0, 60.0, 0, 0, 1};
    const SystemCase stereo{3, "X", kGrs80A, kGrs80F, 10.0, 60.0, 0, 0, 1};
    for (SystemCase def : {kUtm32, kNgo3, lambert, stereo, kKrovak, kEov}) {
        for (double k : {1.0, 0.0}) {
            def.k = k;
            ZEL_COSYS cs = MakeSystem(def);
            for (ZEL_XY p : {ZEL_XY{nan, 1}, ZEL_XY{inf, -inf}, ZEL_XY{1e300, 1e300}, ZEL_XY{0, 0}}) {
                double lat, lon;
                vCoSysCalcLatitudeLongitude(&cs, &p, &lat, &lon);
            }
            ZEL_XYZ g{};
            boCoSysFromLatitudeLongitude3d(&cs, nan, 0.1, 0, &g);
            boCoSysFromLatitudeLongitude3d(&cs, inf, 1e300, 0, &g);
            boCoSysFromLatitudeLongitude3d(&cs, 0.0, 0.0, 0, &g); // Z = 0 in the datum change
        }
    }
    // Null arguments.
    double lat = 1, lon = 1;
    ZEL_XY p{1, 2};
    vCoSysCalcLatitudeLongitude(nullptr, &p, &lat, &lon);
    EXPECT_EQ(0.0, lat);
    EXPECT_EQ(0.0, lon);
    ZEL_XYZ g{1, 2, 3};
    EXPECT_EQ(0, boCoSysFromLatitudeLongitude3d(nullptr, 0.1, 0.1, 0, &g));
    EXPECT_EQ(0, boCoSysFromLatitudeLongitude(nullptr, 0.1, 0.1, nullptr));
    EXPECT_EQ(0.0, dCoSysNormalCurvRadius(nullptr, 0.1));
}

} // namespace

namespace {

using geodesy::kPi;

// Systems whose zone straddles the antimeridian: UTM zone 1 (central
// meridian 177° W) and the Fiji map grid (178.75° E). Grid values of PROJ's
// tmerc with the same parameters (cs2cs on the bare projection).
struct AntimeridianCase {
    const char *name;
    SystemCase sys;
    double latDeg, lonDeg; // the point, on the far side of ±180° from λ0
    double x, y;           // PROJ's grid point, metres
};
constexpr double kWgs84F = 298.257223563, kWgs72A = 6378135.0, kWgs72F = 298.26;
const AntimeridianCase kAntimeridian[] = {
    {"utm1 at 179.9E", {1, "EUREF89", kGrs80A, kWgs84F, -177.0, 0.0, 500000.0, 0.0, 0.9996}, 60.0, 179.9, 327131.364,
     6655462.684},
    {"fiji at 179.9W", {1, "EUREF89", kWgs72A, kWgs72F, 178.75, -17.0, 2000000.0, 4000000.0, 0.99985}, -17.0, -179.9,
     2143745.364, 3999504.814},
};

TEST(Projections, LongitudeDifferencesAcrossTheAntimeridianAreWrapped) {
    for (const auto &c : kAntimeridian) {
        ZEL_COSYS cs = MakeSystem(c.sys);
        ZEL_XY p{};
        ASSERT_EQ(1, boCoSysFromDecimalLatitudeLongitude(&cs, c.latDeg, c.lonDeg, &p)) << c.name;
        EXPECT_NEAR(c.x, p.x, 1e-3) << c.name;
        EXPECT_NEAR(c.y, p.y, 1e-3) << c.name;
        // The same meridian written a turn away gives the same grid point.
        ZEL_XY q{};
        const double turn = c.lonDeg > 0 ? -360.0 : 360.0;
        ASSERT_EQ(1, boCoSysFromDecimalLatitudeLongitude(&cs, c.latDeg, c.lonDeg + turn, &q)) << c.name;
        EXPECT_NEAR(p.x, q.x, 1e-6) << c.name;
        EXPECT_NEAR(p.y, q.y, 1e-6) << c.name;
        // And back: the longitude comes out in (−180°, 180°], not past it.
        double lat, lon;
        vCoSysCalcLatitudeLongitude(&cs, &p, &lat, &lon);
        EXPECT_NEAR(c.latDeg * kDeg, lat, 1e-10) << c.name;
        EXPECT_NEAR(c.lonDeg * kDeg, lon, 1e-10) << c.name;
        // Meridian convergence sees the point on its own side of λ0.
        const double gamma = dCoSysMeridianConvergence(&cs, &p);
        EXPECT_LT(std::fabs(gamma), 0.05) << c.name;
    }
}

// Every inverse type returns longitudes in (−π, π], also for an origin on
// the antimeridian itself.
TEST(Projections, InverseLongitudesStayWithinHalfATurn) {
    const SystemCase systems[] = {
        {1, "EUREF89", kGrs80A, kGrs80F, 180.0, 0.0, 500000.0, 0.0, 0.9996},
        {2, "EUREF89", kGrs80A, kGrs80F, 180.0, 60.0, 500000.0, 1000000.0, 1.0},
        {3, "EUREF89", kGrs80A, kGrs80F, -180.0, 52.0, 155000.0, 463000.0, 1.0},
        {12, "HD72", 6378160.0, 298.247167427, 180.0, 47.1666666667, 650000.0, 200000.0, 0.99993},
    };
    for (const auto &s : systems) {
        ZEL_COSYS cs = MakeSystem(s);
        for (double dx : {-100000.0, -1.0, 0.0, 1.0, 100000.0}) {
            const ZEL_XY g{s.fe + dx, s.fn + 1000.0};
            double lat, lon;
            vCoSysCalcLatitudeLongitude(&cs, &g, &lat, &lon);
            EXPECT_GT(lon, -kPi) << "type " << s.type << " dx " << dx;
            EXPECT_LE(lon, kPi) << "type " << s.type << " dx " << dx;
            EXPECT_NEAR(kPi, std::fabs(lon), 0.05) << "type " << s.type << " dx " << dx;
        }
    }
    for (double l : {0.0, kPi, -kPi, 3 * kPi, -2.5 * kPi, 7.0})
        EXPECT_TRUE(geodesy::WrapLongitude(l) > -kPi && geodesy::WrapLongitude(l) <= kPi) << l;
    EXPECT_EQ(kPi, geodesy::WrapLongitude(-kPi));
    EXPECT_EQ(0.25, geodesy::WrapLongitude(0.25));
}

} // namespace

namespace {

// The domain each projection type states, at its edges; the predicate takes
// Greenwich longitudes for every type (Krovak's grid counts from Ferro).
TEST(Projections, InsideTheStatedDomainByType) {
    const SystemCase utm1{1, "EUREF89", kGrs80A, kGrs80F, -177.0, 0.0, 500000.0, 0.0, 0.9996};
    const SystemCase lambert{2, "EUREF89", kGrs80A, kGrs80F, 10.0, 60.0, 500000.0, 1000000.0, 1.0};
    const SystemCase stereo{3, "EUREF89", kGrs80A, kGrs80F, 5.0, 52.0, 155000.0, 463000.0, 0.9999079};
    SystemCase other = kUtm32;
    other.type = 7;
    const struct {
        const char *what;
        SystemCase sys;
        double lat, lon; // degrees
        bool inside;
    } cases[] = {
        {"tm 5.9 deg east", kUtm32, 60.0, 14.9, true},
        {"tm 6.1 deg west", kUtm32, 60.0, 2.9, false},
        {"tm beyond 84 N", kUtm32, 84.5, 9.0, false},
        {"tm across the antimeridian", utm1, 60.0, 179.9, true},
        {"tm the other side of the earth", utm1, 60.0, 3.0, false},
        {"lambert 19.5 deg north", lambert, 79.5, 10.0, true},
        {"lambert 20.5 deg south", lambert, 39.5, 10.0, false},
        {"lambert other hemisphere", lambert, -60.0, 10.0, false},
        {"lambert 29 deg west", lambert, 60.0, -19.0, true},
        {"lambert 31 deg east", lambert, 60.0, 41.0, false},
        {"stereographic 1.85 deg of arc", stereo, 52.0, 8.0, true},
        {"stereographic 2.15 deg of arc", stereo, 52.0, 8.5, false},
        {"krovak Prague", kKrovak, 50.08, 14.42, true},
        {"krovak Munich", kKrovak, 48.14, 11.58, false},
        {"eov Budapest", kEov, 47.50, 19.04, true},
        {"eov Zagreb", kEov, 45.81, 15.98, false},
        {"unsupported type", other, 60.0, 9.0, false},
    };
    for (const auto &c : cases) {
        const ZEL_COSYS cs = MakeSystem(c.sys);
        EXPECT_EQ(c.inside, geodesy::InsideProjectionDomain(cs, c.lat * kDeg, c.lon * kDeg)) << c.what;
        EXPECT_EQ(c.inside, Kv9CoSysInsideProjectionDomain(&cs, c.lat, c.lon) == 1) << c.what << " (exported, degrees)";
    }
    // the grid form: Prague's S-JTSK point through the inverse, whose
    // longitude counts from Ferro, is inside; at 60 N a UTM point 320 km east
    // of the meridian (about 5.8 deg) is inside, 360 km (6.5 deg) is not
    const ZEL_COSYS krovak = MakeSystem(kKrovak), utm = MakeSystem(kUtm32);
    double lat, lon;
    const ZEL_XY prague{743000.0, 1043000.0};
    geodesy::GridToGeographic(&krovak, prague.x, prague.y, &lat, &lon);
    ASSERT_NEAR(lat / kDeg, 50.08, 0.1);
    EXPECT_EQ(Kv9CoSysGridInsideProjectionDomain(&krovak, &prague), 1);
    const ZEL_XY east{500000.0 + 320000.0, 6670000.0}, farEast{500000.0 + 360000.0, 6670000.0};
    EXPECT_EQ(Kv9CoSysGridInsideProjectionDomain(&utm, &east), 1);
    EXPECT_EQ(Kv9CoSysGridInsideProjectionDomain(&utm, &farEast), 0);
    EXPECT_EQ(Kv9CoSysGridInsideProjectionDomain(nullptr, &east), 0);
    const ZEL_COSYS cs = MakeSystem(kUtm32);
    EXPECT_FALSE(geodesy::InsideProjectionDomain(cs, std::nan(""), 9.0 * kDeg));
    EXPECT_FALSE(geodesy::InsideProjectionDomain(cs, 91.0 * kDeg, 9.0 * kDeg));
}

} // namespace
