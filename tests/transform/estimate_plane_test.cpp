// Least-squares estimation in the plane object: pairing, exact recovery,
// agreement with an independent solve of the normal equations on noisy data,
// and the degenerate point sets that must fail instead of giving NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "transform/plane.h"
#include "transform/plane_estimate.h"

namespace {

struct UxDeleter {
    void operator()(UxTransform *ux) const { UxTransformRelease(ux); }
};
using UxPtr = std::unique_ptr<UxTransform, UxDeleter>;

struct Common {
    double x, y, X, Y;
};

UxPtr WithPairs(const std::vector<Common> &points) {
    UxPtr ux(UxTransformCreate());
    for (size_t i = 0; i < points.size(); ++i) {
        std::string id = "P" + std::to_string(i);
        ZEL_XYZ from{points[i].x, points[i].y, 0}, to{points[i].X, points[i].Y, 0};
        UxAddPair(ux.get(), 0, id.c_str(), &from, 1.0);
        UxAddPair(ux.get(), 1, id.c_str(), &to, 1.0);
    }
    return ux;
}

std::vector<Common> Through(const std::vector<std::pair<double, double>> &sources, const AffineParams &a,
                            double noise = 0.0, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-noise, noise);
    std::vector<Common> out;
    for (auto [x, y] : sources)
        out.push_back({x, y, a.A0 + a.A1 * x + a.A2 * y + u(gen), a.B0 + a.B1 * x + a.B2 * y + u(gen)});
    return out;
}

AffineParams FromHelmert(const HelmertParams &h) { return {h.A0, h.A1, -h.B1, h.B0, h.B1, h.A1}; }

std::vector<std::pair<double, double>> Spread(size_t n, double cx, double cy, double radius, unsigned seed = 3) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-radius, radius);
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < n; ++i) out.emplace_back(cx + u(gen), cy + u(gen));
    return out;
}

TEST(EstimatePairs, AddPairCodesAndLastSourceWins) {
    UxPtr ux(UxTransformCreate());
    ZEL_XYZ a{1, 2, 0}, b{3, 4, 0}, c{5, 6, 0}, d{7, 8, 0};
    EXPECT_EQ(UxAddPair(ux.get(), 0, "A", &a, 1.0), 0);
    EXPECT_EQ(UxAddPair(ux.get(), 0, "A", &b, 0.5), -2);
    EXPECT_EQ(UxAddPair(ux.get(), 1, "A", &c, 2.0), 0);
    EXPECT_EQ(UxAddPair(ux.get(), 1, "A", &d, 3.0), -2);
    ASSERT_EQ(ux->PairCount, 1);
    const UxPair &p = ux->Pairs[0];
    EXPECT_EQ(p.From.x, 3) << "the point is stored anyway";
    EXPECT_EQ(p.To.x, 7);
    EXPECT_EQ(p.Weight, 2.0) << "the largest weight of the calls that set a side";
    EXPECT_EQ(UxAddPair(nullptr, 0, "A", &a, 1.0), -1);

    // Identifiers longer than 20 characters stay apart, though the records
    // keep only 20 of them.
    EXPECT_EQ(UxAddPair(ux.get(), 0, "ABCDEFGHIJKLMNOPQRSTU1", &a, 1.0), 0);
    EXPECT_EQ(UxAddPair(ux.get(), 0, "ABCDEFGHIJKLMNOPQRSTU2", &b, 1.0), 0);
    EXPECT_EQ(ux->PairCount, 3);
    EXPECT_STREQ(ux->Pairs[2].Id, "ABCDEFGHIJKLMNOPQRST");
}

TEST(EstimatePairs, IncompletePairsAreDroppedAndTheRestStayFindable) {
    UxPtr ux(UxTransformCreate());
    ZEL_XYZ p{1, 1, 0};
    for (const char *id : {"A", "B", "D", "E"}) UxAddPair(ux.get(), 0, id, &p, 1.0);
    for (const char *id : {"B", "C", "D", "E"}) UxAddPair(ux.get(), 1, id, &p, 1.0);
    UxEstimate(ux.get(), kUxSeven);
    ASSERT_EQ(ux->PairCount, 3);
    ASSERT_EQ(ux->UsedCount, 3);
    EXPECT_STREQ(ux->Pairs[0].Id, "B");
    EXPECT_STREQ(ux->Pairs[1].Id, "D");
    ZEL_XYZ q{9, 9, 0};
    EXPECT_EQ(UxAddPair(ux.get(), 0, "D", &q, 1.0), -2);
    EXPECT_EQ(ux->Pairs[1].From.x, 9);
    EXPECT_EQ(UxAddPair(ux.get(), 0, "A", &q, 1.0), 0) << "a dropped identifier starts a new record";
    EXPECT_EQ(ux->PairCount, 4);
}

struct ExactCase {
    const char *name;
    int type;
    AffineParams truth; // a similarity for the Helmert rows
    std::vector<std::pair<double, double>> sources;
    bool redundant;
    // What the rounding of the target coordinates leaves determined: a
    // small spread far from the origin fixes the factors less well.
    double offsetTolerance = 1e-6, factorTolerance = 1e-12;
};

TEST(EstimateExact, RecoversTheParameters) {
    const HelmertParams ngo{601614.7056, 0.9993831012947, 6430112.2599, 0.0260067146306};
    const ExactCase cases[] = {
        {"helmert translation, four points", kUxHelmert, {100, 1, 0, 200, 0, 1}, {{0, 0}, {10, 0}, {0, 10}, {10, 10}},
         true},
        {"helmert NGO to UTM, 200 points", kUxHelmert, FromHelmert(ngo), Spread(200, 1000, 214000, 20000), true},
        {"helmert quarter turn, two points", kUxHelmert, {5, 0, -2, 7, 2, 0}, {{1, 1}, {4, 5}}, false},
        {"helmert in grid coordinates spread over 10 m", kUxHelmert, FromHelmert({-3.5, 1.00001, 7.25, 0.0001}),
         Spread(12, 598000, 6643000, 5), true, 1e-3, 1e-10},
        {"affine shear, three points", kUxAffine, {10, 1.001, 0.002, 20, -0.003, 0.998}, {{0, 0}, {100, 0}, {0, 100}},
         false},
        {"affine from UTM, 50 points", kUxAffine, {-12.5, 0.9999, 0.00012, 40.25, -0.00011, 1.00003},
         Spread(50, 598000, 6643000, 3000), true},
    };
    for (const ExactCase &c : cases) {
        SCOPED_TRACE(c.name);
        UxPtr ux = WithPairs(Through(c.sources, c.truth));
        std::string why;
        ASSERT_EQ(UxEstimate(ux.get(), c.type, &why), 1) << why;
        EXPECT_EQ(ux->Type, c.type);
        EXPECT_EQ(ux->Valid, 1);
        AffineParams got = c.type == kUxHelmert ? FromHelmert(ux->Helmert) : ux->Affine;
        EXPECT_NEAR(got.A0, c.truth.A0, c.offsetTolerance);
        EXPECT_NEAR(got.B0, c.truth.B0, c.offsetTolerance);
        for (auto [g, t] : {std::pair{got.A1, c.truth.A1}, {got.A2, c.truth.A2}, {got.B1, c.truth.B1},
                            {got.B2, c.truth.B2}})
            EXPECT_NEAR(g, t, c.factorTolerance);
        if (c.redundant)
            EXPECT_LT(ux->MeanError, 1e-6);
        else
            EXPECT_EQ(ux->MeanError, kNoRedundancy);
    }
}

// Least squares solved the plain way: normal equations of the model as
// written, on the raw coordinates, in long double with partial pivoting.
template <int U>
std::vector<long double> SolveNormal(const std::vector<Common> &pts,
                                     void (*rows)(const Common &, long double (&)[U], long double (&)[U])) {
    long double N[U][U + 1] = {};
    for (const Common &p : pts) {
        long double rx[U], ry[U];
        rows(p, rx, ry);
        for (int i = 0; i < U; ++i) {
            for (int j = 0; j < U; ++j) N[i][j] += rx[i] * rx[j] + ry[i] * ry[j];
            N[i][U] += rx[i] * p.X + ry[i] * p.Y;
        }
    }
    for (int k = 0; k < U; ++k) {
        int best = k;
        for (int i = k + 1; i < U; ++i)
            if (std::fabs(N[i][k]) > std::fabs(N[best][k])) best = i;
        std::swap(N[k], N[best]);
        for (int i = 0; i < U; ++i) {
            if (i == k) continue;
            long double f = N[i][k] / N[k][k];
            for (int j = k; j <= U; ++j) N[i][j] -= f * N[k][j];
        }
    }
    std::vector<long double> x(U);
    for (int k = 0; k < U; ++k) x[k] = N[k][U] / N[k][k];
    return x;
}

TEST(EstimateNoisy, MatchesAnIndependentSolveAndItsMeanError) {
    const HelmertParams ngo{601614.7056, 0.9993831012947, 6430112.2599, 0.0260067146306};
    auto pts = Through(Spread(60, 1000, 214000, 8000), FromHelmert(ngo), 0.05);

    // Helmert: unknowns A0, A1, B1, B0.
    auto h = SolveNormal<4>(pts, [](const Common &p, long double (&rx)[4], long double (&ry)[4]) {
        long double x[4] = {1, p.x, -p.y, 0}, y[4] = {0, p.y, p.x, 1};
        std::copy(x, x + 4, rx);
        std::copy(y, y + 4, ry);
    });
    UxPtr ux = WithPairs(pts);
    ASSERT_EQ(UxEstimate(ux.get(), kUxHelmert), 1);
    EXPECT_NEAR(ux->Helmert.A0, static_cast<double>(h[0]), 1e-6);
    EXPECT_NEAR(ux->Helmert.A1, static_cast<double>(h[1]), 1e-12);
    EXPECT_NEAR(ux->Helmert.B1, static_cast<double>(h[2]), 1e-12);
    EXPECT_NEAR(ux->Helmert.B0, static_cast<double>(h[3]), 1e-6);
    long double vv = 0;
    for (const Common &p : pts) {
        long double fx = h[0] + h[1] * p.x - h[2] * p.y, fy = h[3] + h[2] * p.x + h[1] * p.y;
        vv += (fx - p.X) * (fx - p.X) + (fy - p.Y) * (fy - p.Y);
    }
    EXPECT_NEAR(ux->MeanError, std::sqrt(static_cast<double>(vv) / (2 * 60 - 4)), 1e-9);
    EXPECT_GT(ux->MeanError, 0.01);

    // Affine: unknowns A0, A1, A2, B0, B1, B2.
    auto a = SolveNormal<6>(pts, [](const Common &p, long double (&rx)[6], long double (&ry)[6]) {
        long double x[6] = {1, p.x, p.y, 0, 0, 0}, y[6] = {0, 0, 0, 1, p.x, p.y};
        std::copy(x, x + 6, rx);
        std::copy(y, y + 6, ry);
    });
    UxPtr ua = WithPairs(pts);
    ASSERT_EQ(UxEstimate(ua.get(), kUxAffine), 1);
    const AffineParams &g = ua->Affine;
    double want[6] = {g.A0, g.A1, g.A2, g.B0, g.B1, g.B2};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(want[k], static_cast<double>(a[k]), k % 3 == 0 ? 1e-6 : 1e-12) << "unknown " << k;
    vv = 0;
    for (const Common &p : pts) {
        long double fx = a[0] + a[1] * p.x + a[2] * p.y, fy = a[3] + a[4] * p.x + a[5] * p.y;
        vv += (fx - p.X) * (fx - p.X) + (fy - p.Y) * (fy - p.Y);
    }
    EXPECT_NEAR(ua->MeanError, std::sqrt(static_cast<double>(vv) / (2 * 60 - 6)), 1e-9);
}

TEST(EstimateEdges, TwoPointsGiveTheSimilarityThroughBoth) {
    std::vector<Common> two = {{100, 200, 1100, 5200}, {300, 250, 1290, 5260}};
    UxPtr h = WithPairs(two), a = WithPairs(two);
    ASSERT_EQ(UxEstimate(h.get(), kUxHelmert), 1);
    ASSERT_EQ(UxEstimate(a.get(), kUxAffine), 1);
    for (const Common &p : two) {
        ZEL_XYZ in{p.x, p.y, 0}, out;
        ASSERT_EQ(iUxTransformCoords(h.get(), &in, &out), 0);
        EXPECT_NEAR(out.x, p.X, 1e-9);
        EXPECT_NEAR(out.y, p.Y, 1e-9);
    }
    EXPECT_EQ(h->MeanError, kNoRedundancy);
    EXPECT_EQ(a->MeanError, kNoRedundancy);
    const AffineParams s = FromHelmert(h->Helmert);
    EXPECT_DOUBLE_EQ(a->Affine.A0, s.A0);
    EXPECT_DOUBLE_EQ(a->Affine.A2, s.A2);
    EXPECT_DOUBLE_EQ(a->Affine.B2, s.B2);
}

TEST(EstimateEdges, ThreeAffinePointsFitExactly) {
    std::vector<Common> three = {{0, 0, 3, 4}, {10, 0, 25, 6}, {0, 10, 1, 37}};
    UxPtr ux = WithPairs(three);
    ASSERT_EQ(UxEstimate(ux.get(), kUxAffine), 1);
    EXPECT_EQ(ux->MeanError, kNoRedundancy);
    for (const Common &p : three) {
        ZEL_XYZ in{p.x, p.y, 0}, out;
        ASSERT_EQ(iUxTransformCoords(ux.get(), &in, &out), 0);
        EXPECT_NEAR(out.x, p.X, 1e-9);
        EXPECT_NEAR(out.y, p.Y, 1e-9);
    }
}

struct FailCase {
    const char *name;
    int type;
    std::vector<Common> points;
    const char *reason; // part of the reason
};

TEST(EstimateFailures, DegeneratePointSetsFailWithAReason) {
    std::vector<Common> same(5, Common{598000.123, 6643000.456, 1, 2});
    std::vector<Common> line;
    for (int i = 0; i < 6; ++i) line.push_back({598000.1 + 3.7 * i, 6643000.3 + 1.3 * i, 10.0 * i, 20.0 * i + (i % 2)});
    std::vector<Common> vertical;
    for (int i = 0; i < 4; ++i) vertical.push_back({598000.1, 6643000.3 + i, 1.0 * i, 2.0 * i});
    const FailCase cases[] = {
        {"no points", kUxHelmert, {}, "0 common points"},
        {"one point", kUxAffine, {{1, 2, 3, 4}}, "1 common points"},
        {"identical source points, helmert", kUxHelmert, same, "coincide"},
        {"identical source points, affine", kUxAffine, same, "coincide"},
        {"two identical points", kUxHelmert, {{5, 5, 1, 1}, {5, 5, 2, 2}}, "coincide"},
        {"points on a slanted line, affine", kUxAffine, line, "one line"},
        {"points on a grid line, affine", kUxAffine, vertical, "one line"},
        {"three points on a line, affine", kUxAffine, {line[0], line[1], line[2]}, "one line"},
        {"position dependent with two points", kUxPosDependent, {{0, 0, 1, 1}, {1, 1, 2, 2}}, "more than 2"},
        {"unknown type", 5, {{0, 0, 1, 1}, {1, 1, 2, 2}}, "type 5"},
        {"coordinates that are not finite", kUxHelmert, {{0, 0, 1, 1}, {1, 1, NAN, 2}}, "not finite"},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.name);
        UxPtr ux = WithPairs(c.points);
        UxSetHelmert(ux.get(), {1, 2, 3, 4});
        std::string why;
        EXPECT_EQ(UxEstimate(ux.get(), c.type, &why), 0);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(ux->Valid, 0);
        EXPECT_EQ(ux->Type, kUxHelmert) << "the type stays";
        EXPECT_EQ(ux->Helmert.A0, 1);
        EXPECT_EQ(ux->Helmert.B1, 4);
        EXPECT_TRUE(std::isfinite(ux->Affine.A1));
    }
    // Points on a line still fix a similarity.
    UxPtr ux = WithPairs(line);
    EXPECT_EQ(UxEstimate(ux.get(), kUxHelmert), 1);
}

TEST(EstimateTypes, TypesWithoutEstimationKeepTheirParameters) {
    std::vector<Common> three = {{0, 0, 3, 4}, {10, 0, 25, 6}, {0, 10, 1, 37}};
    UxPtr seven = WithPairs(three);
    UxSetSeven(seven.get(), {1, 2, 3, 0.1, 0.2, 0.3, 1.5});
    ASSERT_EQ(UxEstimate(seven.get(), kUxSeven), 1);
    EXPECT_EQ(seven->Type, kUxSeven);
    EXPECT_EQ(seven->Valid, 1);
    EXPECT_EQ(seven->Seven.T3, 3);
    EXPECT_EQ(seven->Seven.D, 1.5);

    UxPtr pos = WithPairs(three);
    ASSERT_EQ(UxEstimate(pos.get(), kUxPosDependent), 1);
    EXPECT_EQ(pos->Type, kUxPosDependent);
    ZEL_XYZ in{0, 0, 0}, out;
    EXPECT_EQ(iUxTransformCoords(pos.get(), &in, &out), -1) << "a position-dependent object transforms nothing";
}

} // namespace
