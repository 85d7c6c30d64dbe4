// The delivered trans.ini: every entry reads and writes back byte for byte,
// and the defaults of its system pairs carry a point in central Oslo to the
// coordinates the published datum shift gives (within each fit's residuals).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "trans_fixture.h"

namespace {

class DeliveredTrans : public ::testing::Test {
protected:
    void SetUp() override {
        IniDropCache();
        TransDropCache();
        CoSysSetPaths(sys_.c_str(), data_.path().c_str());
        vTransSetPaths(sys_.c_str(), data_.path().c_str());
    }
    void TearDown() override {
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }
    std::string sys_ = DeliveredSysFolder();
    TempDir data_;
};

TEST_F(DeliveredTrans, EveryEntryRoundTrips) {
    IniFile *ini = OpenTransIniForRead();
    ASSERT_NE(ini, nullptr);
    for (bool height : {false, true}) {
        IniSetSection(ini, height ? "HeightTransformation" : "Transformation");
        char name[kTransNameSize], value[kTransValueSize];
        for (size_t i = 0; IniEntryAt(ini, i, name, sizeof name, value, sizeof value); ++i) {
            SCOPED_TRACE(name);
            TransPtr t = NewTrans(name);
            ASSERT_EQ(ReadTrans(t.get(), ini, height), 1) << sTransGetLastError();
            EXPECT_EQ(TransValue(t.get(), height), value);
        }
    }
    IniClose(ini);
}

TEST_F(DeliveredTrans, DefaultsCarryAPointInOslo) {
    // One point in three systems: EUREF89 UTM 32 (597000, 6645000), NGO 1948
    // axis III and EUREF89 NTM 10, as the datum shift and projections give it.
    const ZEL_XY utm{597000, 6645000}, ngo{977.2097, 214994.9562}, ntm{113171.9834, 1215127.7510};
    struct {
        const char *from, *to;
        ZEL_XY in, expected;
        double tolerance;
        int type;
    } rows[] = {
        {"NGO III", "EUR89 32", ngo, utm, 0.25, 2},
        {"EUR89 32", "NGO III", utm, ngo, 0.25, 2},
        {"EUR89 32", "NTM10", utm, ntm, 0.21, 7},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
        TransPtr t(pTransReadDefaultFromTransform(r.to, r.from));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(TransType(t.get()), r.type);
        double x, y, h, st;
        ASSERT_EQ(boTransTransformCoords(t.get(), "oslo", r.in.x, r.in.y, 100, &x, &y, &h, &st), 1);
        EXPECT_NEAR(x, r.expected.x, r.tolerance);
        EXPECT_NEAR(y, r.expected.y, r.tolerance);
        // And back with the same record.
        vTransSetDirection(t.get(), 1);
        double bx, by, bh;
        ASSERT_EQ(boTransTransformCoords(t.get(), "oslo", x, y, h, &bx, &by, &bh, &st), 1);
        EXPECT_NEAR(bx, r.in.x, 1e-6);
        EXPECT_NEAR(by, r.in.y, 1e-6);
        EXPECT_NEAR(bh, 100, 1e-6);
    }
    // The affine alternative of the same pair, by name.
    TransPtr affine = NewTrans("NGO3-EUR32 Oslo affine");
    ASSERT_EQ(boTransRead(affine.get()), 1);
    double x, y, h, st;
    ASSERT_EQ(boTransTransformCoords(affine.get(), "oslo", ngo.x, ngo.y, 0, &x, &y, &h, &st), 1);
    EXPECT_NEAR(x, utm.x, 0.25);
    EXPECT_NEAR(y, utm.y, 0.25);
}

} // namespace
