// Earth-centred conversions of the EUREF89 UTM systems through the SKT
// library of the system or of a geoid model.
#include "external_fixture.h"

namespace {

// Converts grid points to earth-centred coordinates and back, once through a system record that
// names its own SKT library and once through a geoid model that names it. The tests check the
// values against PROJ, that unsupported systems and missing arguments return 0 without a message,
// and how library errors are worded and limited. The last test compares geoid heights from the
// same grid. The scripted UI collects messages over a whole test, so the expected counts depend on
// the order of the calls.
class Geocentric : public External {
protected:
    // "EUR89 <zone>" with the substitute and the delivered geoid grid.
    CoSysPtr Utm(const char *id, const char *dll = "SktTrans_SKT2LAN1_EU89.dll") {
        // The record is filled by hand and not read from the catalogue, so an id the catalogue may
        // not hold, even an empty one, still gives a record to test with.
        CoSysPtr cs(CoSysCreate());
        vCoSysSetID(cs.get(), id);
        CopyField(cs->Skt.DllName, dll);
        CopyField(cs->Skt.GeoideFilename, "egm96_norway.bin");
        return cs;
    }
};

// Reference values: cs2cs -d 4 EPSG:2583z EPSG:4936 (PROJ 9), heights
// ellipsoidal.
TEST_F(Geocentric, RoundTripsAgreeWithProj) {
    struct {
        const char *id;
        ZEL_XYZ grid, xyz;
    } rows[] = {
        {"EUR89 32", {500000, 6650000, 100}, {3158999.8137, 500336.4175, 5499857.7126}},
        {"EUR89 32", {597000, 6645000, 0}, {3147684.1414, 596785.0593, 5496630.2125}},
        {"EUR89 33", {255000, 7040000, 1500.5}, {2819504.2838, 501804.4705, 5681624.5221}},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.id);
        CoSysPtr cs = Utm(r.id);
        ZEL_XYZ xyz{}, back{};
        ASSERT_EQ(boCoSysToEarthCentric(cs.get(), "p", &r.grid, &xyz), 1);
        EXPECT_NEAR(xyz.x, r.xyz.x, 0.001);
        EXPECT_NEAR(xyz.y, r.xyz.y, 0.001);
        EXPECT_NEAR(xyz.z, r.xyz.z, 0.001);
        // The inverse starts from the computed xyz, not the reference value, so this checks that
        // the two directions undo each other.
        ASSERT_EQ(boCoSysFromEarthCentric(cs.get(), "p", &xyz, &back), 1);
        EXPECT_NEAR(back.x, r.grid.x, 0.001);
        EXPECT_NEAR(back.y, r.grid.y, 0.001);
        EXPECT_NEAR(back.z, r.grid.z, 0.001);
        EXPECT_EQ(cs->Skt.Engaged, 1);
        // The geoid-model variants name the system by its Id.
        ZEL_GEOIDE model{};
        CopyField(model.Skt.DllName, "SktTrans_SKT2LAN1_EU89.so");
        CopyField(model.Skt.GeoideFilename, "egm96_norway.bin");
        ZEL_XYZ xyz2{}, back2{};
        ASSERT_EQ(boCoSysGeoideToEarthCentric(r.id, &model, "p", &r.grid, &xyz2), 1);
        // Compared exactly, without a tolerance: for the same id, library and grid the model
        // variant must give the very same numbers as the system variant.
        EXPECT_EQ(xyz2.x, xyz.x);
        EXPECT_EQ(xyz2.z, xyz.z);
        ASSERT_EQ(boCoSysGeoideFromEarthCentric(r.id, &model, "p", &xyz2, &back2), 1);
        EXPECT_EQ(back2.y, back.y);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Geocentric, RefusalsAreSilent) {
    ZEL_XYZ in{500000, 6650000, 0}, out{};
    // Only the exact form "EUR89 <zone>" is accepted here. "UTM32" and "NGO III" are refused
    // although the SKT zone look-up knows them, and "eur89 32" fails because case counts.
    for (const char *id : {"ETRS89 32", "UTM32", "NGO III", "NTM10", "eur89 32", ""}) {
        CoSysPtr cs = Utm(id);
        EXPECT_EQ(boCoSysToEarthCentric(cs.get(), "p", &in, &out), 0) << id;
        EXPECT_EQ(boCoSysFromEarthCentric(cs.get(), "p", &in, &out), 0) << id;
    }
    CoSysPtr noLibrary = Utm("EUR89 32", "");
    EXPECT_EQ(boCoSysToEarthCentric(noLibrary.get(), "p", &in, &out), 0);
    CoSysPtr missing = Utm("EUR89 32", "NoSuchSkt.dll");
    EXPECT_EQ(boCoSysToEarthCentric(missing.get(), "p", &in, &out), 0);
    CoSysPtr cs = Utm("EUR89 32");
    ZEL_GEOIDE model{};
    EXPECT_EQ(boCoSysToEarthCentric(nullptr, "p", &in, &out), 0);
    EXPECT_EQ(boCoSysFromEarthCentric(cs.get(), "p", nullptr, &out), 0);
    EXPECT_EQ(boCoSysGeoideToEarthCentric(nullptr, &model, "p", &in, &out), 0);
    EXPECT_EQ(boCoSysGeoideFromEarthCentric("EUR89 32", nullptr, "p", &in, &out), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Geocentric, LibraryErrorIsReportedOncePerPoint) {
    CoSysPtr cs = Utm("EUR89 32", "SktFault.so");
    std::string g = dir / "n.txt";
    WriteFile(g, "40\n");
    CopyField(cs->Skt.GeoideFilename, g.c_str());
    // The script makes the library's conversion answer with error 19. It must be set before the
    // first call and stays in force for both directions until TearDown clears it.
    Script("geo=19");
    ZEL_XYZ in{500000, 6650000, 100}, out{};
    EXPECT_EQ(boCoSysToEarthCentric(cs.get(), "P7", &in, &out), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The fault library's outputs: 100 * 7 + 32, 100 * 8 + 0, height + 1.
    EXPECT_EQ(ui.messages[0].text,
              "CoSys(SkTrans.dll): Feil ved Beregning av jordsentriske koordinater fra kartplan koordinater. PunktId: "
              "P7 X:732.00 Y:800.00  Z:101.00\nError code: 19 : X eller Y-verdi utenfor omr\xe5"
              "de");
    EXPECT_EQ(boCoSysFromEarthCentric(cs.get(), "P8", &in, &out), 0);
    ASSERT_EQ(ui.messages.size(), 2u);
    // The numbers here equal the input point 500000 6650000 100, whereas the forward message above
    // shows what the library wrote.
    EXPECT_EQ(ui.messages[1].text,
              "CoSys(SkTrans.dll): Feil ved Beregning av kartplan koordinater fra jordsentriske koordinater. PunktId: "
              "P8 X:500000.00 Y:6650000.00  Z:100.00\nError code: 19 : X eller Y-verdi utenfor omr\xe5"
              "de");
    // Four messages at most until a record is used for the first time.
    for (int i = 0; i < 5; ++i) boCoSysToEarthCentric(cs.get(), "P", &in, &out);
    // Two messages were already shown, so five more failures would make seven; the limit lets only
    // two of them through.
    EXPECT_EQ(ui.messages.size(), 4u);
    // A new record has not been engaged yet, so its first use restarts the count and the fifth
    // message appears. Reusing cs would stay silent.
    CoSysPtr fresh = Utm("EUR89 32", "SktFault.so");
    CopyField(fresh->Skt.GeoideFilename, g.c_str());
    boCoSysToEarthCentric(fresh.get(), "P", &in, &out);
    EXPECT_EQ(ui.messages.size(), 5u);
}

// The SKT geoid height of a geoid model (type 1) and of a system's own
// reference: the delivered grid through the substitute, and a library error
// that is logged, not shown.
TEST_F(Geocentric, SktGeoidHeights) {
    CoSysPtr hor = System("EUR89 32");
    ZEL_GEOIDE model{};
    model.GeoideCalcType = 1;
    CopyField(model.Skt.DllName, "SktTrans_SKT2LAN1_EU89.dll");
    CopyField(model.Skt.GeoideFilename, "egm96_norway.bin");
    ZEL_GEOIDE grid = model;
    // Only the calculation type differs from model; library and grid file stay the same, so the
    // two heights must agree.
    grid.GeoideCalcType = 2;
    double n = 0, fromGrid = 0;
    ASSERT_EQ(boCoSysGeoideCalculateHeight(&model, hor.get(), "p", 597000, 6645000, &n), 1);
    ASSERT_EQ(boCoSysGeoideCalculateHeight(&grid, hor.get(), "p", 597000, 6645000, &fromGrid), 1);
    EXPECT_NEAR(n, fromGrid, 0.001);
    // Keeps the comparison above from passing when both ways return 0.
    EXPECT_GT(n, 30);

    CopyField(hor->Skt.DllName, "SktTrans_SKT2LAN1_EU89.dll");
    CopyField(hor->Skt.GeoideFilename, "egm96_norway.bin");
    double own = 0;
    ASSERT_EQ(boCoSysCalcGeoideH(hor.get(), "p", 597000, 6645000, &own), 1);
    EXPECT_EQ(own, n);
    // Outside the grid (45 N): 0, logged only.
    own = -1;
    EXPECT_EQ(boCoSysCalcGeoideH(hor.get(), "p", 500000, 5000000, &own), 0);
    // A failed call leaves the output as it was, so a caller has to look at the return value and
    // not at the height.
    EXPECT_EQ(own, -1);
    EXPECT_TRUE(ui.messages.empty());
    // No library: 0.
    CopyField(hor->Skt.DllName, "");
    // The same record has just worked with a library; clearing the name must stop it from using
    // the one already loaded.
    EXPECT_EQ(boCoSysCalcGeoideH(hor.get(), "p", 597000, 6645000, &own), 0);
}

} // namespace
