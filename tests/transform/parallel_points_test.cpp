// Point calls on records of their own run on several threads at once and
// give, bit for bit, what one thread gives: a plane transformation, a PROJ
// engine, the projections and a geoid grid, with points that fail among
// them (their error text is the computing thread's own).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kv9cosys.h"
#include "test_support.h"

namespace {

constexpr int kPoints = 4000;
constexpr int kThreads = 4;

// One thread's records, read from the delivered catalogue.
struct Records {
    std::unique_ptr<ZEL_TRANS, void (*)(ZEL_TRANS *)> plane{pTransCreate(), vTransClose};
    std::unique_ptr<ZEL_TRANS, void (*)(ZEL_TRANS *)> proj{pTransCreate(), vTransClose};
    std::unique_ptr<ZEL_COSYS, void (*)(ZEL_COSYS *)> utm{CoSysCreate(), CoSysClose};
    std::unique_ptr<ZEL_COSYS_VER, void (*)(ZEL_COSYS_VER *)> egm{CoSysVerCreate(), CoSysVerClose};
    bool Read() {
        vTransSetId(plane.get(), "NGO3-EUR32 Oslo");
        vTransSetId(proj.get(), "EUR32-NTM10 PROJ");
        vCoSysSetID(utm.get(), "EUR89 32");
        vCoSysVerSetID(egm.get(), "EGM96");
        return boTransRead(plane.get()) && boTransRead(proj.get()) && CoSysRead(utm.get()) &&
               CoSysVerRead(egm.get());
    }
};

// Every result of a point, and what a failure said.
struct Answer {
    double v[10];
    int ok[5];
    int code;
    std::string why;
};

std::vector<Answer> Compute(Records &r) {
    std::vector<Answer> out(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        Answer &a = out[i];
        // every 97th point lies far outside everything, and fails
        const bool far = i % 97 == 0;
        const double e = far ? 1e9 : 560000 + 37.0 * (i % 1000), n = 6600000 + 53.0 * (i % 800);
        double status;
        a.ok[0] = boTransTransformCoords(r.plane.get(), "p", e - 596000, n - 6430000, 0, &a.v[0], &a.v[1], &status,
                                         &status);
        a.ok[1] = boTransTransformCoords(r.proj.get(), "p", e, n, 100, &a.v[2], &a.v[3], &status, &status);
        a.code = Kv9LastErrorCode();
        a.why = Kv9LastErrorText();
        const ZEL_XY xy{e, n};
        vCoSysCalcLatitudeLongitude(r.utm.get(), &xy, &a.v[4], &a.v[5]);
        a.v[6] = dCoSysMeridianConvergence(r.utm.get(), &xy);
        a.ok[2] = Kv9CoSysGridInsideProjectionDomain(r.utm.get(), &xy);
        a.ok[3] = boCoSysVerGeoideCalculateHeight(r.egm.get(), r.utm.get(), "p", e, n, &a.v[7]);
        ZEL_XY grid{};
        a.ok[4] = boCoSysFromDecimalLatitudeLongitude(r.utm.get(), 59 + i * 1e-4, 9 + i * 1e-4, &grid);
        a.v[8] = grid.x;
        a.v[9] = grid.y;
    }
    return out;
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

class ParallelPoints : public ::testing::Test {
protected:
    void SetUp() override {
        // The geoid grid's word on the far points, from any thread, unshown.
        KV9_UI_BACKEND quiet{};
        quiet.size = sizeof quiet;
        quiet.messageBox = [](void *, const char *, const char *, int, int) { return KV9_ANSWER_OK; };
        Kv9SetUiBackend(&quiet);
        CoSysSetPaths(DeliveredSysFolder().c_str(), data_.path().c_str());
        vTransSetPaths(DeliveredSysFolder().c_str(), data_.path().c_str());
    }
    void TearDown() override {
        Kv9SetUiBackend(nullptr);
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }
    TempDir data_;
};

TEST_F(ParallelPoints, ThreadsOnRecordsOfTheirOwnGiveTheAnswersOfOne) {
    Records one;
    ASSERT_TRUE(one.Read()) << Kv9LastErrorText();
    const std::vector<Answer> expected = Compute(one);
    ASSERT_FALSE(expected[0].ok[1]); // the far point fails, with its reason
    ASSERT_NE(expected[0].code, KV9_OK);
    ASSERT_TRUE(expected[1].ok[0] && expected[1].ok[1] && expected[1].ok[3]);

    // The records are read one thread at a time, beforehand.
    std::vector<Records> records(kThreads);
    for (Records &r : records) ASSERT_TRUE(r.Read()) << Kv9LastErrorText();
    std::vector<std::vector<Answer>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { got[t] = Compute(records[t]); });
    for (std::thread &t : threads) t.join();

    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPoints; ++i) {
            const Answer &a = got[t][i], &b = expected[i];
            SCOPED_TRACE("thread " + std::to_string(t) + ", point " + std::to_string(i));
            for (int k = 0; k < 10; ++k) ASSERT_TRUE(Same(a.v[k], b.v[k])) << k << ": " << a.v[k] << " " << b.v[k];
            for (int k = 0; k < 5; ++k) ASSERT_EQ(a.ok[k], b.ok[k]) << k;
            ASSERT_EQ(a.code, b.code);
            ASSERT_EQ(a.why, b.why);
        }
    }
}

} // namespace
