// Geodetic corrections held against exact answers: PROJ's meridian
// convergence (proj_factors) and geodesics on the system's ellipsoid
// (geod_inverse) between the grid points' geographic positions.
//
// The formulas are approximations with per-type conventions; the tolerances
// in the table are about twice the agreement measured (lines of 15-25 km,
// 60-130 km from the origin):
//   convergence: TM 1.3e-11 rad, Lambert 3e-15, Krovak 2.4e-12; stereographic
//     1.8e-7 (PROJ's sterea is a different construction), EOV 8.5e-7 (the
//     formula works on the Gauss sphere only).
//   distance: TM 0.8 mm (UTM, 130 km out) and 25 µm (NTM), Lambert 4.2 mm
//     (radius ν(φ0) instead of the mean radius), stereographic 0.14 mm,
//     Krovak 15 µm. EOV as written counts the grid scale 0.99993 twice (in
//     its point scales and in the final ·k), so it equals the exact value
//     plus D·(k − 1) — 7 cm per km; kept as written, recorded here.
//   direction: TM 3.9e-9 rad, stereographic 1.5e-9, Krovak 1.1e-8, EOV 1e-9,
//     Lambert 5.6e-7 (third-order terms). The sign column records that the
//     Lambert and stereographic corrections have the opposite sign of the
//     TM, Krovak and EOV ones (chord direction minus the direction of the
//     projected geodesic at p1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <geodesic.h>
#include <limits>
#include <memory>
#include <proj.h>

#include "geodesy/constants.h"
#include "geodesy/corrections.h"
#include "geodesy/projections.h"
#include "platform/ui.h"
#include "systems.h"

using namespace geotest;
using geodesy::kPi;

namespace {

struct PjDeleter {
    void operator()(PJ *p) const { proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

struct Oracle {
    const char *name;
    SystemCase sys;
    const char *proj;
    double projSign;       // PROJ's grid is ours times this (Krovak: negated)
    ZEL_XY p1, p2;         // a line in the system's area
    double convTolerance;  // radians
    double distTolerance;  // metres, on the correction
    double dirSign;        // our direction correction = dirSign × exact arc-to-chord angle
    double dirTolerance;   // radians
    bool scaleTwice;       // EOV: the correction carries an extra D·(k − 1)
};

// Lines of about 15-25 km, well away from the origin, so that every
// correction is clearly non-zero.
const Oracle kOracles[] = {
    {"tm", kUtm32, "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=GRS80", 1.0,
     {620000.0, 6650000.0}, {635000.0, 6668000.0}, 3e-11, 1.5e-3, 1.0, 8e-9, false},
    {"ntm", kNtm10, "+proj=tmerc +lat_0=58 +lon_0=10.5 +k=1 +x_0=100000 +y_0=1000000 +ellps=GRS80", 1.0,
     {40000.0, 1150000.0}, {52000.0, 1130000.0}, 3e-11, 1e-4, 1.0, 8e-9, false},
    {"lambert", {2, "EUREF89", kGrs80A, kGrs80F, 10.0, 60.0, 500000.0, 1000000.0, 1.0},
     "+proj=lcc +lat_1=60 +lat_0=60 +lon_0=10 +k_0=1 +x_0=500000 +y_0=1000000 +ellps=GRS80", 1.0,
     {560000.0, 1110000.0}, {575000.0, 1090000.0}, 1e-12, 8e-3, -1.0, 1.2e-6, false},
    {"stereographic", {3, "EUREF89", kGrs80A, kGrs80F, 5.0, 52.0, 155000.0, 463000.0, 0.9999079},
     "+proj=sterea +lat_0=52 +lon_0=5 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=GRS80", 1.0,
     {230000.0, 520000.0}, {215000.0, 540000.0}, 4e-7, 3e-4, -1.0, 4e-9, false},
    {"krovak", kKrovak,
     "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 +x_0=0 +y_0=0 "
     "+ellps=bessel",
     -1.0, {600000.0, 1150000.0}, {615000.0, 1170000.0}, 1e-11, 4e-5, 1.0, 2.5e-8, false},
    {"eov", kEov,
     "+proj=somerc +lat_0=47.1443937222222 +lon_0=19.0485717777778 +k_0=0.99993 +x_0=650000 +y_0=200000 "
     "+ellps=GRS67",
     1.0, {720000.0, 280000.0}, {735000.0, 262000.0}, 2e-6, 1e-3, 1.0, 4e-9, true},
};

struct Exact {
    double mapDist, geodesicDist, arcToChord, convergenceAtP1;
};

Exact ExactValues(const Oracle &o, const ZEL_COSYS &cs) {
    PjPtr p(proj_create(PJ_DEFAULT_CTX, o.proj));
    EXPECT_TRUE(p);
    PJ_COORD c1 = proj_trans(p.get(), PJ_INV, proj_coord(o.projSign * o.p1.x, o.projSign * o.p1.y, 0, 0));
    PJ_COORD c2 = proj_trans(p.get(), PJ_INV, proj_coord(o.projSign * o.p2.x, o.projSign * o.p2.y, 0, 0));
    geod_geodesic g;
    geod_init(&g, cs.Datum.AMajor, 1.0 / cs.Datum.ACompr);
    double s12, azi1, azi2;
    geod_inverse(&g, proj_todeg(c1.lp.phi), proj_todeg(c1.lp.lam), proj_todeg(c2.lp.phi), proj_todeg(c2.lp.lam), &s12,
                 &azi1, &azi2);
    const PJ_FACTORS f = proj_factors(p.get(), c1);
    // Grid bearing of the geodesic's tangent at p1 (PROJ's convergence is
    // the angle from grid north to true north, clockwise negative).
    const double dx = o.projSign * (o.p2.x - o.p1.x), dy = o.projSign * (o.p2.y - o.p1.y);
    const double tangent = kPi / 2 - (azi1 * kDeg - f.meridian_convergence);
    double arc = std::atan2(dy, dx) - tangent;
    arc = std::remainder(arc, 2 * kPi);
    return {std::hypot(dx, dy), s12, arc, f.meridian_convergence};
}

TEST(CorrectionsOracle, ConvergenceDistanceAndDirectionByType) {
    for (const auto &o : kOracles) {
        ZEL_COSYS cs = MakeSystem(o.sys);
        const Exact ex = ExactValues(o, cs);
        ZEL_XY p1 = o.p1, p2 = o.p2;

        const double gamma = dCoSysMeridianConvergence(&cs, &p1);
        std::printf("[ measured ] %-13s convergence %.12f, PROJ %.12f, diff %.3g rad\n", o.name, gamma,
                    ex.convergenceAtP1, gamma - ex.convergenceAtP1);
        EXPECT_NEAR(ex.convergenceAtP1, gamma, o.convTolerance) << o.name;

        // Map minus ellipsoid distance, from either end.
        double exact = ex.mapDist - ex.geodesicDist;
        if (o.scaleTwice) exact += ex.geodesicDist * (cs.Scale - 1.0);
        const double fromEllipsoid = dCorrectionDist2MapProj(&cs, &p1, &p2, ex.geodesicDist, 0);
        const double fromMap = dCorrectionDist2MapProj(&cs, &p1, &p2, ex.mapDist, 1);
        std::printf("[ measured ] %-13s distance correction %.6f / %.6f m, exact %.6f m, diff %.3g m\n", o.name,
                    fromEllipsoid, fromMap, exact, std::max(std::fabs(fromEllipsoid - exact), std::fabs(fromMap - exact)));
        EXPECT_NEAR(exact, fromEllipsoid, o.distTolerance) << o.name;
        EXPECT_NEAR(exact, fromMap, o.distTolerance) << o.name;

        const double dir = dCorrectionHorDirForMapProj(&cs, &p1, &p2);
        std::printf("[ measured ] %-13s direction correction %.4g rad, exact arc-to-chord %.4g rad, diff %.3g\n",
                    o.name, dir, ex.arcToChord, dir - o.dirSign * ex.arcToChord);
        EXPECT_NEAR(o.dirSign * ex.arcToChord, dir, o.dirTolerance) << o.name;
    }
}

TEST(Corrections, ConvergenceVanishesOnTheCentralMeridianAndChangesSign) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    for (double n : {6.2e6, 6.9e6, 7.8e6}) {
        ZEL_XY mid{500000.0, n}, east{560000.0, n}, west{440000.0, n};
        EXPECT_EQ(0.0, dCoSysMeridianConvergence(&cs, &mid));
        const double ge = dCoSysMeridianConvergence(&cs, &east), gw = dCoSysMeridianConvergence(&cs, &west);
        EXPECT_GT(ge, 0.0);
        EXPECT_LT(gw, 0.0);
        EXPECT_NEAR(ge, -gw, 1e-12);
    }
    SystemCase bad = kUtm32;
    bad.type = 5;
    ZEL_COSYS unsupported = MakeSystem(bad);
    ZEL_XY p{560000.0, 6.6e6};
    EXPECT_EQ(0.0, dCoSysMeridianConvergence(&unsupported, &p));
}

TEST(Corrections, EarthRadiusPointsAndDirections) {
    const SystemCase lambertCase{2, "EUREF89", kGrs80A, kGrs80F, 10.0, 60.0, 500000.0, 1000000.0, 1.0};
    ZEL_COSYS lambert = MakeSystem(lambertCase);
    ZEL_XY a{530000.0, 1040000.0}, b{560000.0, 1100000.0};
    EXPECT_EQ(dCoSysNormalCurvRadius(&lambert, lambert.RefLatitude), dCoSysGetEarthRadius(&lambert, &a, &b, 0, 0, 0));

    ZEL_COSYS tm = MakeSystem(kNtm10);
    ZEL_XY p1{100000.0, 1300000.0}, p2{100000.0, 1360000.0}, p3{160000.0, 1300000.0};
    // Gaussian mean radius at the footpoint latitude of the chosen point:
    // pointMode 3 is a third of the way from p1.
    const double phi = dCoSysLatitude(&tm, (1320000.0 - tm.ShiftN) / tm.Scale);
    EXPECT_NEAR(std::sqrt(dCoSysMeridianCurvRadius(&tm, phi) * dCoSysNormalCurvRadius(&tm, phi)),
                dCoSysGetEarthRadius(&tm, &p1, &p2, 0, 0, 3), 1e-6);
    // Directional radius on the central meridian: ρ towards north, ν towards east.
    const double phi1 = dCoSysLatitude(&tm, (1300000.0 - tm.ShiftN) / tm.Scale);
    EXPECT_NEAR(dCoSysMeridianCurvRadius(&tm, phi1), dCoSysGetEarthRadius(&tm, &p1, &p2, 0, 1, 1), 1e-6);
    EXPECT_NEAR(dCoSysNormalCurvRadius(&tm, phi1), dCoSysGetEarthRadius(&tm, &p1, &p3, 0, 1, 1), 1e-6);
    // Geographic latitude of the point instead of the footpoint: off the
    // central meridian they differ.
    ZEL_XY q{160000.0, 1300000.0};
    EXPECT_NE(dCoSysGetEarthRadius(&tm, &q, &p2, 0, 0, 1), dCoSysGetEarthRadius(&tm, &q, &p2, 1, 0, 1));
}

TEST(Corrections, DistanceOnTheCentralMeridianIsTheScaleDifference) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    ZEL_XY p1{500000.0, 6600000.0}, p2{500000.0, 6609000.0};
    for (double D : {1.0, 9000.0, 9999.0}) {
        const double want = D * (cs.Scale - 1.0);
        EXPECT_NEAR(want, dCorrectionDist2MapProj(&cs, &p1, &p2, D, 0), 4 * (std::nextafter(D, 2 * D) - D)) << D;
    }
}

// The higher-order distance term switches on at D = 10000 m or |x1| = 70000 m:
// the correction jumps there by the term (≈1e-7 m for this line), while it is
// continuous where the term vanishes (x1 = x2).
TEST(Corrections, HigherOrderDistanceTermThresholds) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    cs.RefLatitude = 0.0;
    auto corr = [&](double x1, double x2, double D) {
        ZEL_XY a{500000.0 + x1, 7700000.0}, b{500000.0 + x2, 7707000.0};
        return dCorrectionDist2MapProj(&cs, &a, &b, D, 0);
    };
    const double eps = 1e-7;
    // In D, at x1 = 60 km.
    const double jumpD = corr(60000, 67000, 10000.0) - corr(60000, 67000, 10000.0 - eps);
    EXPECT_GT(std::fabs(jumpD), 1e-8);
    EXPECT_LT(std::fabs(corr(60000, 60000, 10000.0) - corr(60000, 60000, 10000.0 - eps)), 1e-9);
    // In x1, for D below 10000: 69999 m leaves the term out.
    const double below = corr(69999.0, 76999.0, 9999.0), at = corr(70000.0, 77000.0, 9999.0);
    const double farther = corr(70001.0, 77001.0, 9999.0);
    const double jumpX = (at - below) - (farther - at); // curvature of the smooth part is negligible
    EXPECT_GT(std::fabs(jumpX), 1e-8);
}

TEST(Corrections, EovShortDistanceIsZeroAndUnsupportedTypesAreNeutral) {
    ZEL_COSYS eov = MakeSystem(kEov);
    ZEL_XY a{700000.0, 250000.0}, b{700000.0, 250000.004};
    EXPECT_EQ(0.0, dCorrectionDist2MapProj(&eov, &a, &b, 0.005, 0));
    EXPECT_EQ(0.0, dCorrectionDist2MapProj(&eov, &a, &b, -0.005, 1));
    SystemCase other = kUtm32;
    other.type = 7;
    ZEL_COSYS cs = MakeSystem(other);
    ZEL_XY p{600000.0, 6.6e6}, q{610000.0, 6.61e6};
    EXPECT_EQ(0.0, dCorrectionDist2MapProj(&cs, &p, &q, 14000.0, 0));
    EXPECT_EQ(0.0, dCorrectionHorDirForMapProj(&cs, &p, &q));
}

TEST(Corrections, HeightReductionUsesTheMeanHeightForMissingHeights) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    cs.MeanZValid = 1;
    cs.MeanZ = 400.0;
    ZEL_XYZ a{600000.0, 6.6e6, 0.0}, b{605000.0, 6.605e6, 200.0};
    ZEL_XY a2{a.x, a.y}, b2{b.x, b.y};
    const double R = dCoSysGetEarthRadius(&cs, &a2, &b2, 1, 1, 2);
    const double D = 7071.0;
    // H = ((400 + 1.5 + 0.25f) + (200 − 1.5 + 0.1f)) / 2 with the floats widened.
    const double H = ((400.0 + 1.5 + double(0.25f)) + (200.0 - 1.5 + double(0.1f))) / 2.0;
    EXPECT_NEAR(-D * H / (H + R), dCorrectionDistForHeight(&cs, &a, &b, 0.25f, 0.1f, 1.5, -1.5, D), 1e-12);
    // Heights below 1e-5 m in magnitude count as missing, others do not.
    ZEL_XYZ tiny{a.x, a.y, 5e-6}, small{a.x, a.y, -2e-5};
    EXPECT_EQ(dCorrectionDistForHeight(&cs, &a, &b, 0, 0, 0, 0, D), dCorrectionDistForHeight(&cs, &tiny, &b, 0, 0, 0, 0, D));
    EXPECT_NE(dCorrectionDistForHeight(&cs, &a, &b, 0, 0, 0, 0, D),
              dCorrectionDistForHeight(&cs, &small, &b, 0, 0, 0, 0, D));
}

TEST(Corrections, HeightReductionAsksOnceForAMissingMeanHeight) {
    ScriptedUi ui;
    ScopedUi scope(ui);
    ui.inputs.push_back(std::string("250"));
    ZEL_COSYS cs = MakeSystem(kUtm32); // reset: no mean height
    ZEL_XYZ a{600000.0, 6.6e6, 0.0}, b{605000.0, 6.605e6, 0.0};
    ZEL_XY a2{a.x, a.y}, b2{b.x, b.y};
    const double R = dCoSysGetEarthRadius(&cs, &a2, &b2, 1, 1, 2);
    EXPECT_NEAR(-5000.0 * 250.0 / (250.0 + R), dCorrectionDistForHeight(&cs, &a, &b, 0, 0, 0, 0, 5000.0), 1e-12);
    EXPECT_EQ(1u, ui.prompts.size());
    dCorrectionDistForHeight(&cs, &a, &b, 0, 0, 0, 0, 5000.0);
    EXPECT_EQ(1u, ui.prompts.size());
}

TEST(Corrections, VerticalDirectionCurvatureAndRefraction) {
    ZEL_COSYS cs = MakeSystem(kUtm32);
    ZEL_XY a{600000.0, 6.6e6}, b{606000.0, 6.608e6};
    const double D = 10000.0;
    const double R = dCoSysGetEarthRadius(&cs, &a, &b, 1, 1, 2);
    const double se = D - dCorrectionDist2MapProj(&cs, &a, &b, D, 1);
    const double curvature = se / R * 0.5;
    EXPECT_NEAR(curvature, dCorrectionVerDirForMapProj(&cs, 0.0f, &a, &b, D, 0), 1e-15);
    EXPECT_NEAR(curvature, dCorrectionVerDirForMapProj(&cs, 0.2f, &a, &b, D, -1), 1e-15);
    // Refraction 0.0 takes the system's coefficient (0.13 after a reset).
    EXPECT_NEAR(curvature * (1.0 - double(0.13f)), dCorrectionVerDirForMapProj(&cs, 0.0f, &a, &b, D, 1), 1e-15);
    EXPECT_NEAR(curvature * (1.0 - double(0.2f)), dCorrectionVerDirForMapProj(&cs, 0.2f, &a, &b, D, 1), 1e-15);
    cs.RefractionCoeff = 0.07f;
    EXPECT_NEAR(curvature * (1.0 - double(0.07f)), dCorrectionVerDirForMapProj(&cs, 0.0f, &a, &b, D, 2), 1e-15);
}

TEST(Corrections, DegenerateInputNeitherCrashesNorHangs) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const auto &o : kOracles) {
        SystemCase def = o.sys;
        for (double k : {1.0, 0.0}) {
            def.k = k;
            ZEL_COSYS cs = MakeSystem(def);
            cs.MeanZValid = 1;
            cs.MeanZ = 0.0;
            for (ZEL_XY p : {ZEL_XY{cs.ShiftE, cs.ShiftN}, ZEL_XY{nan, 0}, ZEL_XY{inf, 1e300}}) {
                ZEL_XY q = p;
                ZEL_XYZ p3{p.x, p.y, 0}, q3{q.x, q.y, 0};
                dCoSysMeridianConvergence(&cs, &p);
                for (int mode : {0, 1, 2, 3, -1}) dCoSysGetEarthRadius(&cs, &p, &q, 1, 1, mode);
                dCorrectionDist2MapProj(&cs, &p, &q, 20000.0, 0);
                dCorrectionDistForHeight(&cs, &p3, &q3, 0, 0, 0, 0, 100.0);
                dCorrectionHorDirForMapProj(&cs, &p, &q);
                dCorrectionVerDirForMapProj(&cs, 0, &p, &q, 100.0, 1);
            }
        }
    }
    ZEL_XY p{0, 0};
    EXPECT_EQ(0.0, dCoSysMeridianConvergence(nullptr, &p));
    EXPECT_EQ(0.0, dCoSysGetEarthRadius(nullptr, &p, &p, 0, 0, 0));
    EXPECT_EQ(0.0, dCorrectionDist2MapProj(nullptr, &p, &p, 1.0, 0));
    EXPECT_EQ(0.0, dCorrectionDistForHeight(nullptr, nullptr, nullptr, 0, 0, 0, 0, 1.0));
}

} // namespace
