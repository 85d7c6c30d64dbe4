// User coordinate systems: axis order and signs, angle units, directions,
// the accessors' clamping rules and reading an entry from the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "catalogue/records.h"
#include "geodesy/constants.h"
#include "geodesy/usersys.h"
#include "platform/ui.h"
#include "systems.h"
#include "test_support.h"

using namespace geotest;
using geodesy::kPi;

namespace {

ZEL_COSYS DefaultSystem() {
    ZEL_COSYS cs;
    std::memset(&cs, 0, sizeof cs);
    ResetCoSys(&cs);
    InitUserSysDefaults(&cs.UserSys);
    return cs;
}

TEST(UserSys, DefaultTripleIsNorthEastHeight) {
    ZEL_COSYS cs = DefaultSystem();
    const double user[3] = {6600000.0, 500000.0, 100.0};
    ZEL_XYZ m{};
    vCoSys2Math(&cs, user, &m);
    EXPECT_EQ(500000.0, m.x);
    EXPECT_EQ(6600000.0, m.y);
    EXPECT_EQ(100.0, m.z);
    double back[3] = {};
    vCoSys2User(&cs, &m, back);
    EXPECT_EQ(user[0], back[0]);
    EXPECT_EQ(user[1], back[1]);
    EXPECT_EQ(user[2], back[2]);
}

TEST(UserSys, SignsOffsetAndReorderedAxes) {
    ZEL_COSYS cs = DefaultSystem();
    vCoSysSetUserSysXYZindex(&cs, 2, 0, 1);
    vCoSysSetUserSysXYZdir(&cs, -1, 1, -1);
    vCoSysSetUserSysOffsetZ(&cs, 10.0);
    const double user[3] = {1.0, 2.0, 3.0};
    ZEL_XYZ m{};
    vCoSys2Math(&cs, user, &m);
    EXPECT_EQ(-3.0, m.x);
    EXPECT_EQ(1.0, m.y);
    EXPECT_EQ(-2.0 + 10.0, m.z);
    double back[3] = {};
    vCoSys2User(&cs, &m, back);
    EXPECT_EQ(1.0, back[0]);
    EXPECT_EQ(2.0, back[1]);
    EXPECT_EQ(3.0, back[2]);
    EXPECT_EQ(-7.0, dCoSysX2Math(&cs, 7.0));
    EXPECT_EQ(-7.0, dCoSysX2User(&cs, 7.0));
    EXPECT_EQ(7.0, dCoSysY2Math(&cs, 7.0));
    EXPECT_EQ(-7.0 + 10.0, dCoSysZ2Math(&cs, 7.0));
    EXPECT_EQ(-(7.0 - 10.0), dCoSysZ2User(&cs, 7.0));
}

struct ScaleCase {
    int unit;
    double user, radians;
};

// Unit changes in both directions, D.MMSS with its carries.
const ScaleCase kScaleCases[] = {
    {3, 100.0, kPi / 2},
    {3, -50.0, -kPi / 4},
    {1, 90.0, kPi / 2},
    {7, 45.0, kPi / 4}, // unknown units behave as degrees
    {2, 10.3, 10.5 * kDeg},
    {2, 10.5960, 11.0 * kDeg},      // 60 seconds carry into 10°60' and on into 11°
    {2, 10.6000, 11.0 * kDeg},      // 60 minutes carry into the degrees
    {2, -10.3, -10.5 * kDeg},
    {2, 123.4530, (123 + 45 / 60.0 + 30 / 3600.0) * kDeg},
};

TEST(UserSys, AngleUnits) {
    ZEL_COSYS cs = DefaultSystem();
    for (const auto &c : kScaleCases) {
        vCoSysSetUserSysAngleSystem(&cs, c.unit);
        EXPECT_EQ(c.unit, iCoSysGetUserSysAngleSystem(&cs));
        EXPECT_NEAR(c.radians, dCoSysScaleAng2Math(&cs, c.user), 1e-12) << c.unit << " " << c.user;
        if (c.unit != 2 || c.user == 10.3 || c.user == 123.4530) { // carried forms do not come back
            EXPECT_NEAR(c.user, dCoSysScaleAng2User(&cs, c.radians), 1e-9) << c.unit << " " << c.user;
        }
    }
    // Seconds keep their fraction in the further decimals: 1°02'03.5".
    vCoSysSetUserSysAngleSystem(&cs, 2);
    EXPECT_NEAR(1.020350, dCoSysScaleAng2User(&cs, (1 + 2 / 60.0 + 3.5 / 3600.0) * kDeg), 1e-10);
}

TEST(UserSys, DirectionsWithTheDefaults) {
    ZEL_COSYS cs = DefaultSystem(); // gon, clockwise from north; zenith angles
    EXPECT_NEAR(0.0, dCoSysHorDir2Math(&cs, 100.0), 1e-15);
    EXPECT_NEAR(kPi / 2, dCoSysHorDir2Math(&cs, 0.0), 1e-15);
    EXPECT_NEAR(kPi, dCoSysHorDir2Math(&cs, 300.0), 1e-15); // west
    EXPECT_NEAR(0.0, dCoSysHorDir2User(&cs, kPi / 2), 1e-12);
    EXPECT_NEAR(100.0, dCoSysHorDir2User(&cs, 0.0), 1e-12);
    EXPECT_NEAR(300.0, dCoSysHorDir2User(&cs, kPi), 1e-12);
    EXPECT_NEAR(0.0, dCoSysVerDir2Math(&cs, 100.0), 1e-15);
    EXPECT_NEAR(kPi / 2, dCoSysVerDir2Math(&cs, 0.0), 1e-15);
    EXPECT_NEAR(100.0, dCoSysVerDir2User(&cs, 0.0), 1e-12);
    EXPECT_NEAR(-kPi / 2, dCoSysHorAng2Math(&cs, 100.0), 1e-15); // clockwise user angles
    EXPECT_NEAR(100.0, dCoSysHorAng2User(&cs, -kPi / 2), 1e-12);
    EXPECT_NEAR(-kPi / 2, dCoSysVerAng2Math(&cs, 100.0), 1e-15);
    EXPECT_NEAR(-100.0, dCoSysVerAng2User(&cs, kPi / 2), 1e-12);
    // The vertical direction to math is not folded.
    EXPECT_NEAR(kPi / 2 + kPi, dCoSysVerDir2Math(&cs, -200.0), 1e-15);
}

TEST(UserSys, AdjustDirections) {
    const struct {
        double in, dir, ver;
    } cases[] = {
        {-kPi, kPi, 0.0},
        {3 * kPi, kPi, 0.0},
        {2.0, 2.0, kPi - 2.0},
        {-2.0, -2.0, -kPi + 2.0},
        {0.5, 0.5, 0.5},
        {kPi / 2, kPi / 2, kPi / 2},
        {-7.0, -7.0 + 2 * kPi, -7.0 + 2 * kPi},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(c.dir, dCoSysAdjustDirMath(c.in), 1e-14) << c.in;
        EXPECT_NEAR(c.ver, dCoSysAdjustVerDirMath(c.in), 1e-14) << c.in;
    }
    EXPECT_EQ(kPi, dCoSysAdjustDirMath(-kPi));
    // Huge and infinite values are folded without hanging.
    const double big = dCoSysAdjustDirMath(1e300);
    EXPECT_TRUE(big > -kPi && big <= kPi);
    EXPECT_TRUE(std::isnan(dCoSysAdjustDirMath(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(dCoSysAdjustVerDirMath(std::numeric_limits<double>::quiet_NaN())));
}

TEST(UserSys, NormalizeUserDirection) {
    ZEL_USERSYS u;
    InitUserSysDefaults(&u);
    const struct {
        int unit;
        double in, out;
    } cases[] = {
        {3, -0.05, -0.05}, {3, -0.2, 399.8}, {3, 401.0, 1.0},   {3, -401.0, 399.0},
        {2, -10.3, 349.296}, {2, 370.0, 10.0}, {1, -90.0, 270.0}, {1, -0.05, -0.05}, {1, 725.0, 5.0},
    };
    for (const auto &c : cases) {
        u.Angle = c.unit;
        EXPECT_NEAR(c.out, geodesy::NormalizeUserDir(u, c.in), 1e-12) << c.unit << " " << c.in;
    }
}

TEST(UserSys, AccessorsClampAndFilter) {
    ZEL_COSYS cs = DefaultSystem();
    int x, y, z;
    vCoSysSetUserSysXYZindex(&cs, 1, 1, 2); // X equals Y: nothing stored
    vCoSysGetUserSysXYZindex(&cs, &x, &y, &z);
    EXPECT_EQ(1, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(2, z);
    vCoSysSetUserSysXYZindex(&cs, 5, -3, 1); // clamped to (2, 0, 1)
    vCoSysGetUserSysXYZindex(&cs, &x, &y, &z);
    EXPECT_EQ(2, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(1, z);
    vCoSysSetUserSysXYZindex(&cs, 0, 2, 0); // X equals Z: nothing stored
    vCoSysGetUserSysXYZindex(&cs, &x, &y, &z);
    EXPECT_EQ(2, x);

    vCoSysSetUserSysXYZdir(&cs, -1, 0, 1);
    vCoSysGetUserSysXYZdir(&cs, &x, &y, &z);
    EXPECT_EQ(-1, x);
    EXPECT_EQ(1, y);
    EXPECT_EQ(1, z);
    vCoSysSetUserSysXYZdir(&cs, 2, -1, -5);
    vCoSysGetUserSysXYZdir(&cs, &x, &y, &z);
    EXPECT_EQ(-1, x);
    EXPECT_EQ(-1, y);
    EXPECT_EQ(1, z);

    int rot;
    double zero;
    vCoSysSetUserSysXYrotation(&cs, -1, 0.25);
    vCoSysGetUserSysXYrotation(&cs, &rot, &zero);
    EXPECT_EQ(-1, rot);
    EXPECT_EQ(0.25, zero);
    vCoSysSetUserSysZrotation(&cs, 7, -0.5); // not checked
    vCoSysGetUserSysZrotation(&cs, &rot, &zero);
    EXPECT_EQ(7, rot);
    EXPECT_EQ(-0.5, zero);
    double off = 0;
    vCoSysSetUserSysOffsetZ(&cs, -12.5);
    vCoSysGetUserSysOffsetZ(&cs, &off);
    EXPECT_EQ(-12.5, off);
    vCoSysSetUserSysAngleSystem(&cs, 42); // any value is stored
    EXPECT_EQ(42, iCoSysGetUserSysAngleSystem(&cs));
    // Null records are ignored.
    vCoSysSetUserSysXYZindex(nullptr, 0, 1, 2);
    EXPECT_EQ(0, iCoSysGetUserSysAngleSystem(nullptr));
    vCoSys2Math(nullptr, nullptr, nullptr);
}

class ReadUserCoordSystem : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(JoinPathStr(dir_.path(), "cosys.ini"),
                  "[UserCoordSystem]\n"
                  "DEFAULT=MatXIndex:1 MatYIndex:0 MatZIndex:2 Angle:3\n"
                  "ENH=MatXIndex:0 MatYIndex:1 MatZIndex:2 Angle:1 RotationXY:-1 ZeroDirXY:0 OffsetZ:5\n"
                  "ANGLEONLY=Angle:2\n"
                  "BROKEN=Angle:2 MatXIndex\n");
        CoSysSetPaths(dir_.path().c_str(), dir_.path().c_str());
    }
    static std::string JoinPathStr(const std::string &d, const char *n) { return d + "/" + n; }
    TempDir dir_;
};

TEST_F(ReadUserCoordSystem, FoundEntriesOverrideTheDefaults) {
    ZEL_COSYS cs = DefaultSystem();
    ASSERT_EQ(1, boCoSysReadUserCoordSystem(&cs, "ENH"));
    EXPECT_STREQ("ENH", cs.UserSys.Id);
    EXPECT_EQ(0, cs.UserSys.MatXIndex);
    EXPECT_EQ(1, cs.UserSys.MatYIndex);
    EXPECT_EQ(1, cs.UserSys.Angle);
    EXPECT_EQ(-1, cs.UserSys.RotationXY);
    EXPECT_EQ(0.0, cs.UserSys.ZeroDirXY);
    EXPECT_EQ(5.0, cs.UserSys.OffsetZ);
    // Degrees counter-clockwise from east: north is 90.
    EXPECT_NEAR(90.0, dCoSysHorDir2User(&cs, kPi / 2), 1e-12);

    // The record's own Id names the entry to read again.
    cs.UserSys.Angle = 3;
    ASSERT_EQ(1, boCoSysReadUserCoordSystem(&cs, cs.UserSys.Id));
    EXPECT_STREQ("ENH", cs.UserSys.Id);
    EXPECT_EQ(1, cs.UserSys.Angle);

    // A partial entry starts from the built-in defaults, not from ENH.
    ASSERT_EQ(1, boCoSysReadUserCoordSystem(&cs, "ANGLEONLY"));
    EXPECT_EQ(2, cs.UserSys.Angle);
    EXPECT_EQ(1, cs.UserSys.MatXIndex);
    EXPECT_EQ(1, cs.UserSys.RotationXY);
    EXPECT_EQ(0.0, cs.UserSys.OffsetZ);
}

TEST_F(ReadUserCoordSystem, MissingOrBrokenEntriesFallBackToTheDefault) {
    ScriptedUi ui;
    ScopedUi scope(ui);
    for (const char *name : {"NOSUCH", "BROKEN", ""}) {
        ZEL_COSYS cs = DefaultSystem();
        cs.UserSys.Angle = 99;
        EXPECT_EQ(0, boCoSysReadUserCoordSystem(&cs, name)) << name;
        EXPECT_EQ(DefaultUserSys().Angle, cs.UserSys.Angle);
        EXPECT_EQ(DefaultUserSys().MatXIndex, cs.UserSys.MatXIndex);
    }
    EXPECT_NE(std::string::npos, ui.Texts().find("Syntaks error in section UserCoordSystem for key BROKEN"));
    // Null system: the library's default is the target.
    EXPECT_EQ(0, boCoSysReadUserCoordSystem(nullptr, "NOSUCH"));
    EXPECT_STREQ("", DefaultUserSys().Id);
    EXPECT_EQ(1, boCoSysReadUserCoordSystem(nullptr, "DEFAULT"));
    EXPECT_STREQ("DEFAULT", DefaultUserSys().Id);
}

// Entries come from the Data catalogue once it exists, from the Sys
// catalogue before.
TEST(ReadUserCoordSystemNoEntry, SysCatalogueServesUntilADataFileExists) {
    TempDir sys, data;
    WriteFile(sys.path() + "/cosys.ini", "[UserCoordSystem]\nENH=MatXIndex:0 MatYIndex:1 Angle:1\n");
    CoSysSetPaths(sys.path().c_str(), data.path().c_str());
    ZEL_COSYS cs = DefaultSystem();
    ASSERT_EQ(1, boCoSysReadUserCoordSystem(&cs, "ENH"));
    EXPECT_EQ(0, cs.UserSys.MatXIndex);
    EXPECT_EQ(1, cs.UserSys.Angle);
    WriteFile(data.path() + "/cosys.ini", "[UserCoordSystem]\nOTHER=Angle:2\n");
    EXPECT_EQ(0, boCoSysReadUserCoordSystem(&cs, "ENH"));
    EXPECT_EQ(DefaultUserSys().MatXIndex, cs.UserSys.MatXIndex);
}

TEST(ReadUserCoordSystemNoEntry, DefaultCountsAsFoundWhenAbsent) {
    TempDir dir;
    WriteFile(dir.path() + "/cosys.ini", "[UserCoordSystem]\nOTHER=Angle:1\n");
    CoSysSetPaths(dir.path().c_str(), dir.path().c_str());
    ZEL_COSYS cs = DefaultSystem();
    cs.UserSys.Angle = 1;
    ASSERT_EQ(1, boCoSysReadUserCoordSystem(&cs, "DEFAULT"));
    EXPECT_STREQ("DEFAULT", cs.UserSys.Id);
    EXPECT_EQ(3, cs.UserSys.Angle);
    EXPECT_EQ(kPi / 2, cs.UserSys.ZeroDirXY);
}

} // namespace
