// Geoid heights of models and vertical systems: the grid-file way against
// PROJ's EGM96, the PROJ way, the messages, and the small accessors.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <proj.h>
#include <string>

#include "catalogue/codec.h"
#include "geodesy/geoid.h"
#include "geodesy/geoid_grid.h"
#include "kv9cosys.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Lets a unique_ptr own a record from CoSysCreate, so that it is closed even when a failing ASSERT
// leaves the test body early.
struct CoSysFree {
    void operator()(ZEL_COSYS *cs) const { CoSysClose(cs); }
};
// Vertical records from LoadCoSysVer have a release function of their own. The ones ProjVertical
// returns are plain values and never pass through here.
struct CoSysVerFree {
    void operator()(ZEL_COSYS_VER *v) const { FreeCoSysVer(v); }
};

// Points of southern and northern Norway in EUREF89 UTM 32 (easting, northing).
constexpr ZEL_XY kPoints[] = {{597423.0, 6643162.0}, {430000.0, 6720000.0}, {620000.0, 7040000.0},
                              {330000.0, 6500000.0}, {770000.0, 7640000.0}};

// Takes exactly six doubles, the four box corners and the two point coordinates of the bounding
// box message. Text beyond 511 characters would be cut off.
std::string Format(const char *format, double a, double b, double c, double d, double e, double f) {
    char text[512];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f);
    return text;
}

// A Sys folder holding the delivered catalogue and the sample grid, with a
// ProjData folder beside it.
class GeoidHeight : public ::testing::Test {
protected:
    // The files must be in place and the paths set before CoSysRead, which finds "EUR89 32"
    // through them. A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
    void SetUp() override {
        sys = tmp.MakeDir("Sys");
        std::string data = tmp.MakeDir("Data");
        for (const char *f : {"cosys.ini", "egm96_norway.bin"})
            fs::copy_file(DeliveredSysFolder() + "/" + f, sys + "/" + f);
        LinkProjData("/usr/share/proj", tmp / "ProjData");
        CoSysSetPaths(sys.c_str(), data.c_str());
        ClearGeoidGridCache();
        // With no wait between rechecks, a grid file replaced or removed on disk is noticed by the
        // very next call. The test that deletes grid files between two lookups relies on this.
        SetGeoidGridRecheckInterval(std::chrono::milliseconds(0));
        // As a host does: a record read with its derived datum constants.
        utm32.reset(CoSysCreate());
        vCoSysSetID(utm32.get(), "EUR89 32");
        ASSERT_EQ(CoSysRead(utm32.get()), 1);
        // Type 2 selects the grid file way. The name is bare, without a folder, so the library has
        // to search for the file.
        model.GeoideCalcType = 2;
        std::strcpy(model.Skt.GeoideFilename, "egm96_norway.bin");
    }
    // Paths, grid cache and recheck interval outlive the fixture, so they are put back for the
    // next test. This happens before the members are destroyed, while the temporary folder still
    // exists.
    void TearDown() override {
        CoSysSetPaths("", "");
        ClearGeoidGridCache();
        SetGeoidGridRecheckInterval(kGeoidGridRecheckDefault);
    }
    // Builds a vertical system without the catalogue: method 1 is the PROJ way, and the EPSG code
    // alone names the height system. All other fields stay zero.
    ZEL_COSYS_VER ProjVertical(int epsg) {
        ZEL_COSYS_VER v{};
        v.GeoideHCalcMethod = 1;
        v.EPSG = epsg;
        return v;
    }
    TempDir tmp;
    std::string sys;
    std::unique_ptr<ZEL_COSYS, CoSysFree> utm32;
    ZEL_GEOIDE model{};
    ScriptedUi ui;
    // Must be declared after ui: members are built in order and destroyed in reverse, so the scope
    // ends before the ui it was given.
    ScopedUi scope{ui};
};

TEST_F(GeoidHeight, GridFileAgreesWithProjEgm96) {
    // The sample grid holds EGM96 nodes; PROJ interpolates the same nodes.
    for (const ZEL_XY &p : kPoints) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y);
        double fromGrid = 0, fromProj = 0;
        ASSERT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), "P", p.x, p.y, &fromGrid), 1) << ui.Texts();
        ZEL_COSYS_VER egm96 = ProjVertical(5773);
        ASSERT_EQ(boCoSysVerGeoideCalculateHeight(&egm96, utm32.get(), "P", p.x, p.y, &fromProj), 1);
        // Two independent routes to the same height may differ by 2 mm. The range check that
        // follows catches the case where both are wrong alike, for example both 0.
        EXPECT_NEAR(fromGrid, fromProj, 2e-3);
        EXPECT_GT(fromGrid, 15.0); // EGM96 lies 15..50 m above the ellipsoid in Norway
        EXPECT_LT(fromGrid, 50.0);
    }
    // Successful lookups must be silent, so one stray message from any of the five points fails
    // the test.
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts();
}

// Unlike the test above, both systems come from the delivered cosys.ini, so this also checks that
// its entries name the right method, grid file and default height.
TEST_F(GeoidHeight, DeliveredVerticalSystemsUseTheSampleGridAndProj) {
    std::unique_ptr<ZEL_COSYS_VER, CoSysVerFree> grid(LoadCoSysVer("EGM96"));
    std::unique_ptr<ZEL_COSYS_VER, CoSysVerFree> proj(LoadCoSysVer("EGM96 PROJ"));
    ASSERT_TRUE(grid && proj);
    double a = 0, b = 0;
    ASSERT_EQ(boCoSysVerGeoideCalculateHeight(grid.get(), utm32.get(), "P", 597423, 6643162, &a), 1) << ui.Texts();
    ASSERT_EQ(boCoSysVerGeoideCalculateHeight(proj.get(), utm32.get(), "P", 597423, 6643162, &b), 1);
    EXPECT_NEAR(a, b, 2e-3);
    char info[64];
    vCoSysVerGetGeoideModelInfo(grid.get(), info, sizeof info);
    EXPECT_STREQ(info, "egm96_norway.bin");
    double def = 0;
    EXPECT_EQ(boCoSysVerGetDefaultGeoideHeight(grid.get(), &def), 1);
    EXPECT_EQ(def, 40.0);
}

// A Krovak system's own longitude is counted from Ferro; the geoid is looked
// up at the Greenwich longitude. Oracle: PROJ's krovak inverse of the same
// grid point and PROJ's EGM96 there.
TEST_F(GeoidHeight, KrovakPointsAreLookedUpAtTheirGreenwichLongitude) {
    std::unique_ptr<ZEL_COSYS, CoSysFree> krovak(CoSysCreate());
    vCoSysSetID(krovak.get(), "S-JTSK Krovak");
    ASSERT_EQ(CoSysRead(krovak.get()), 1);
    std::unique_ptr<ZEL_COSYS_VER, CoSysVerFree> egm96(LoadCoSysVer("EGM96 PROJ"));
    ASSERT_TRUE(egm96);
    // Longitude of origin 24.8333 is already the Greenwich value: 42.5 degrees east of Ferro less
    // 17.6667 gives 24.8333. The inverse therefore yields Greenwich longitudes directly.
    PJ *grid = proj_create(PJ_DEFAULT_CTX, "+proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 "
                                           "+alpha=30.2881397527778 +k=0.9999 +x_0=0 +y_0=0 +ellps=bessel");
    PJ *geoid = proj_create_crs_to_crs(PJ_DEFAULT_CTX, "EPSG:4326", "EPSG:5773", nullptr);
    ASSERT_TRUE(grid && geoid);
    const ZEL_XY prague{743000.0, 1043000.0}, kosice{262000.0, 1237000.0};
    for (const ZEL_XY &p : {prague, kosice}) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y);
        // The catalogue system counts both coordinates as positive, PROJ's krovak as negative, so
        // Prague goes in as (-743000, -1043000). The result is in radians.
        const PJ_COORD ll = proj_trans(grid, PJ_INV, proj_coord(-p.x, -p.y, 0, 0));
        // EPSG:4326 wants latitude first and in degrees. Run backwards, height 0 above the geoid
        // comes out as the ellipsoidal height, which is the geoid height itself; run forwards,
        // height 0 would give its negative.
        const PJ_COORD want =
            proj_trans(geoid, PJ_INV, proj_coord(proj_todeg(ll.lp.phi), proj_todeg(ll.lp.lam), 0, 0));
        double n = 0;
        ASSERT_EQ(boCoSysVerGeoideCalculateHeight(egm96.get(), krovak.get(), "P", p.x, p.y, &n), 1) << ui.Texts();
        EXPECT_NEAR(n, want.xyz.z, 1e-3);
    }
    // A fixed figure beside the oracle, so that an error shared by the library and the PROJ calls
    // above would still show.
    double n = 0;
    ASSERT_EQ(boCoSysVerGeoideCalculateHeight(egm96.get(), krovak.get(), "P", prague.x, prague.y, &n), 1);
    EXPECT_NEAR(n, 45.1, 0.3); // EGM96 at Prague
    proj_destroy(geoid);
    proj_destroy(grid);
}

TEST_F(GeoidHeight, GridFileFailuresAreShown) {
    std::string good = ReadFile(sys + "/egm96_norway.bin");
    // Zeroing the eight bytes at offset 36 leaves the file at full length, but its description
    // must be refused just like one that is cut short.
    std::string zeroSpacing = good;
    std::memset(&zeroSpacing[36], 0, 8);
    // The file keeps its 64-byte header and 20 rows of 512 bytes, 10304 bytes in all. Rows are
    // 0.25 degrees apart, and the point lies near 59.9 N: counted down from 72 N that is about row
    // 48, past the end of the file.
    WriteFile(tmp / "short.bin", good.substr(0, 64 + 512 * 20)); // rows 0..19 of 61 (57..72 N)
    WriteFile(tmp / "zero.bin", zeroSpacing);
    // Thirty bytes are fewer than the 64-byte header, so reading stops at the description, before
    // any row is sought.
    WriteFile(tmp / "stub.bin", good.substr(0, 30));
    struct Case {
        std::string file;
        double e, n;
        std::string message;
    } cases[] = {
        {tmp / "missing.bin", 597423, 6643162, "Error reading grid file:\nError opening file " + tmp / "missing.bin"},
        {tmp / "stub.bin", 597423, 6643162, "Error reading grid file:\nError trying to read grid file description"},
        {tmp / "zero.bin", 597423, 6643162, "Error reading grid file:\nError trying to read grid file description"},
        {tmp / "short.bin", 597423, 6643162,
         "Error reading grid file:\nInvalid record number for grid file, end of file reached"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The messages of earlier cases must go, or the count of exactly one below would fail from
        // the second case on.
        ui.messages.clear();
        std::strcpy(model.Skt.GeoideFilename, c.file.c_str());
        // An impossible height as a marker: a failed call must return 0 and also leave the
        // caller's value alone.
        double n = -7;
        EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), "P", c.e, c.n, &n), 0);
        EXPECT_EQ(n, -7);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
    }
}

TEST_F(GeoidHeight, PointOutsideTheGridShowsBoxAndPoint) {
    // 45 N is south of the grid (57..72 N, 4..32 E).
    ZEL_XY p{500000, 5000000};
    double lat, lon, n = -7;
    // The expected point is computed by the library's own conversion, so this test checks the
    // message and not the projection. The angles are in radians, hence the factor 180 / M_PI
    // below.
    vCoSysCalcLatitudeLongitude(utm32.get(), &p, &lat, &lon);
    EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), "P", p.x, p.y, &n), 0);
    EXPECT_EQ(n, -7);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              Format("The coordinates is not within the grid file bounding box\n Box is: (%.2lf, %.2lf) , "
                     "(%.2lf, %.2lf)\n Point is: (%.2lf, %.2lf)",
                     57.0, 4.0, 72.0, 32.0, lat * 180 / M_PI, lon * 180 / M_PI));
    // Spells out the box in plain digits, latitude before longitude, so that the corner order is
    // pinned without going through Format.
    EXPECT_NE(ui.messages[0].text.find("Box is: (57.00, 4.00) , (72.00, 32.00)"), std::string::npos);
}

TEST_F(GeoidHeight, BareFileNameIsLookedForBesideTheLibraryFirst) {
    // A grid of constant 12.5 m beside the library shadows the Sys folder's file.
    // (named after this test's own temporary folder: unique among the runs
    // beside the same library)
    TempDir unique;
    std::string name = "kv9-test-" + fs::path(unique.path()).filename().string() + ".bin";
    std::string beside = JoinPath(ModuleFolder(), name.c_str());
    std::string flat = ReadFile(sys + "/egm96_norway.bin");
    for (size_t row = 0; row < 61; ++row)
        for (size_t col = 0; col < 113; ++col) {
            float v = 12.5f;
            // Overwrites the nodes and leaves the header alone, so the box stays the same. The
            // last node, row 60 and column 112, is at 64 + 30720 + 448 = 31232; the rest of each
            // 512-byte row is not touched.
            std::memcpy(&flat[64 + row * 512 + col * 4], &v, 4);
        }
    // The same name now exists in both folders with different heights, so the value returned tells
    // which file was read.
    fs::copy_file(sys + "/egm96_norway.bin", sys + "/" + name);
    WriteFile(beside, flat);
    std::strcpy(model.Skt.GeoideFilename, name.c_str());
    double n = 0;
    EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), "P", 597423, 6643162, &n), 1);
    // Exact comparison works because 12.5 has an exact float value and all nodes are equal, so
    // interpolation has nothing to round.
    EXPECT_EQ(n, 12.5);
    // Removing the first file must make the next call fall back to the Sys folder instead of
    // answering from the cached grid.
    fs::remove(beside);
    EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), "P", 597423, 6643162, &n), 1);
    EXPECT_GT(n, 30.0); // the Sys folder's EGM96 copy
    fs::remove(sys + "/" + name);
    EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), "P", 597423, 6643162, &n), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    // When neither folder has the file, the message names the path beside the library, the first
    // place searched, and not the Sys folder.
    EXPECT_EQ(ui.messages[0].text, "Error reading grid file:\nError opening file " + beside);
}

TEST_F(GeoidHeight, ProjWayKeepsItsObjectsInTheHorizontalSystem) {
    ZEL_COSYS_VER egm96 = ProjVertical(5773);
    double first = 0, second = 0;
    ASSERT_EQ(boCoSysVerGeoideCalculateHeight(&egm96, utm32.get(), "P", 597423, 6643162, &first), 1);
    // The PROJ operation is kept in the horizontal record, not in the vertical one. An unchanged
    // pointer after the second call shows that it was reused.
    void *op = utm32->ProjGeoidTrans;
    ASSERT_NE(op, nullptr);
    ASSERT_NE(utm32->ProjContext, nullptr);
    ASSERT_EQ(boCoSysVerGeoideCalculateHeight(&egm96, utm32.get(), "P", 597423, 6643162, &second), 1);
    EXPECT_EQ(utm32->ProjGeoidTrans, op);
    EXPECT_EQ(first, second);
}

TEST_F(GeoidHeight, ProjWayRefusesGuessesAndUnknownCodes) {
    // An unknown code gives no operation and no message; the next call tries again.
    ZEL_COSYS_VER unknown = ProjVertical(999999);
    double n = -7;
    EXPECT_EQ(boCoSysVerGeoideCalculateHeight(&unknown, utm32.get(), "P", 597423, 6643162, &n), 0);
    // Nothing was stored for the unknown code, which is why the NN2000 call below can still create
    // an operation in the same record.
    EXPECT_EQ(utm32->ProjGeoidTrans, nullptr);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts();
    // NN2000's grid is not installed: PROJ's ballpark answer would be N = 0.
    ZEL_COSYS_VER nn2000 = ProjVertical(5941);
    EXPECT_EQ(boCoSysVerGeoideCalculateHeight(&nn2000, utm32.get(), "P", 597423, 6643162, &n), 0);
    EXPECT_EQ(n, -7);
    ASSERT_EQ(ui.messages.size(), 1u);
    char expected[256];
    // The text is built from the library's own format constant, so rewording the message does not
    // break this test.
    std::snprintf(expected, sizeof expected, kProjNoGeoidModelMessage, 5941);
    EXPECT_EQ(ui.messages[0].text, expected);
    // The refused operation stays in the record (released with it): later
    // points neither ask PROJ again (a database search each) nor repeat the
    // message, and the record keeps its operation whatever system is passed.
    void *kept = utm32->ProjGeoidTrans;
    EXPECT_NE(kept, nullptr);
    ZEL_COSYS_VER egm96 = ProjVertical(5773);
    for (ZEL_COSYS_VER *v : {&nn2000, &egm96}) {
        EXPECT_EQ(boCoSysVerGeoideCalculateHeight(v, utm32.get(), "P", 597423, 6643162, &n), 0);
        EXPECT_EQ(n, -7);
    }
    EXPECT_EQ(utm32->ProjGeoidTrans, kept);
    EXPECT_EQ(ui.messages.size(), 1u) << ui.Texts();
    // A fresh record makes a new operation.
    std::unique_ptr<ZEL_COSYS, CoSysFree> other(CoSysCreate());
    vCoSysSetID(other.get(), "EUR89 32");
    ASSERT_EQ(CoSysRead(other.get()), 1);
    // The same EGM96 system that was refused above succeeds here, so the refusal belonged to the
    // first record and not to the code 5773.
    EXPECT_EQ(boCoSysVerGeoideCalculateHeight(&egm96, other.get(), "P", 597423, 6643162, &n), 1);
}

TEST_F(GeoidHeight, MethodsAndTypesWithoutComputation) {
    double n = -7;
    // Works on a copy, so model keeps type 2 and stays valid for the null pointer calls further
    // down.
    ZEL_GEOIDE other = model;
    for (int type : {0, 1, 3, 9}) { // 1: the model names no SKT library
        other.GeoideCalcType = type;
        EXPECT_EQ(boCoSysGeoideCalculateHeight(&other, utm32.get(), "P", 597423, 6643162, &n), 0);
    }
    ZEL_COSYS_VER v{};
    for (int method : {-1, 0, 3}) {
        v.GeoideHCalcMethod = method;
        EXPECT_EQ(boCoSysVerGeoideCalculateHeight(&v, utm32.get(), "P", 597423, 6643162, &n), 0);
    }
    utm32->Skt.DllName[0] = '\0'; // a system without an SKT library
    EXPECT_EQ(boCoSysCalcGeoideH(utm32.get(), "P", 597423, 6643162, &n), 0);
    EXPECT_EQ(boCoSysGeoideCalculateHeight(nullptr, utm32.get(), "P", 0, 0, &n), 0);
    EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, nullptr, "P", 0, 0, &n), 0);
    // Model, system and point are good ones here, so only the null pointers can account for the 0.
    EXPECT_EQ(boCoSysGeoideCalculateHeight(&model, utm32.get(), nullptr, 597423, 6643162, nullptr), 0);
    EXPECT_EQ(boCoSysVerGeoideCalculateHeight(nullptr, utm32.get(), "P", 0, 0, &n), 0);
    EXPECT_EQ(boCoSysCalcGeoideH(nullptr, "P", 0, 0, &n), 0);
    // n is never reset in this test, so this one check covers every call above that was given its
    // address.
    EXPECT_EQ(n, -7);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts();
}

// Needs no fixture: the accessors only read the records built here, with no paths, grid files or
// PROJ data.
TEST(GeoidAccessors, DefaultsTypesAndModelInfo) {
    ZEL_GEOIDE g{};
    g.DefaultGeoideH = 39.25;
    g.GeoideCalcType = 2;
    EXPECT_EQ(dCoSysGeoideGetDefaultHeight(&g), 39.25);
    EXPECT_EQ(dCoSysGeoideGetDefaultHeight(nullptr), 0.0);
    EXPECT_EQ(iCoSysGeoideGetType(&g), 2);
    EXPECT_EQ(iCoSysGeoideGetType(nullptr), 0);

    ZEL_COSYS_VER v{};
    v.Geoide = g;
    // A path with backslashes, of which only the part after the last one may appear in the model
    // info.
    std::strcpy(v.Geoide.Skt.GeoideFilename, "C:\\geoid\\model.bin");
    // size counts the terminating zero: 5 leaves room for "Calc" and 6 for "model". Size 0 and the
    // unknown method 7 must not write at all, while methods -1 and 0 give a dash.
    struct Case {
        int method;
        int size;
        const char *text;
    } cases[] = {
        {-1, 10, "-"}, {0, 10, "-"}, {1, 40, "Calculated by PROJ"}, {1, 5, "Calc"},
        {2, 40, "model.bin"}, {2, 6, "model"}, {7, 40, "untouched"}, {2, 0, "untouched"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " size " << c.size);
        v.GeoideHCalcMethod = c.method;
        // Refilled for each case, so "untouched" can only remain if the call wrote nothing.
        char buffer[64] = "untouched";
        vCoSysVerGetGeoideModelInfo(&v, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
    }
    // Passes simply by returning: a null record and a null buffer must be ignored, even with a
    // size above zero.
    vCoSysVerGetGeoideModelInfo(nullptr, nullptr, 10);

    double out = -1;
    // The record still holds the default 39.25, but under the PROJ method it is not reported and
    // out keeps its value. Method 2 then returns it from the same record.
    v.GeoideHCalcMethod = 1;
    EXPECT_EQ(boCoSysVerGetDefaultGeoideHeight(&v, &out), 0);
    EXPECT_EQ(out, -1);
    v.GeoideHCalcMethod = 2;
    EXPECT_EQ(boCoSysVerGetDefaultGeoideHeight(&v, &out), 1);
    EXPECT_EQ(out, 39.25);
    EXPECT_EQ(boCoSysVerGetDefaultGeoideHeight(nullptr, &out), 0);
    EXPECT_EQ(boCoSysVerGetDefaultGeoideHeight(&v, nullptr), 0);
}

} // namespace
