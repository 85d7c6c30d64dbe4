// EPSG and WKT services against the real PROJ database, with the ProjData
// folder found beside the catalogue and with none at all.
#include <gtest/gtest.h>
#include <proj.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kv9cosys.h"
#include "platform/folders.h"
#include "projlink/proj_context.h"
#include "test_support.h"

namespace {

// Checks EPSG code lookup, WKT identification, ESRI WKT output and the joining and splitting of
// compound codes against PROJ's own database. WKT for identification is mostly written by PROJ
// itself, so the expected code does not depend on the library's own writer. The fixture's tests
// run twice, with and without a ProjData folder beside Sys, and must give the same answers both
// times. SetUp points the library at fresh folders through CoSysSetPaths, a process-wide setting
// that TearDown empties again. Output variables start with marker values, so a refusal that still
// writes something is noticed.
constexpr const char *kSystemProjData = "/usr/share/proj";

// WKT of an EPSG code written by PROJ itself in the given dialect: the
// independent input for identification.
std::string WktOf(const char *definition, PJ_WKT_TYPE type) {
    // Declared before the object so that it is destroyed after it; a PROJ object must not outlive
    // its context.
    ProjContextPtr ctx(proj_context_create());
    ProjObjectPtr obj(proj_create(ctx.get(), definition));
    if (!obj) return "";
    const char *wkt = proj_as_wkt(ctx.get(), obj.get(), type, nullptr);
    // The text belongs to obj and dies with it, so it is copied into the returned string here. A
    // null, given when the dialect cannot express the system, becomes an empty string.
    return wkt ? wkt : "";
}

// Sys and Data folders, with or without a ProjData folder beside them.
class EpsgServices : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string sys = tmp.MakeDir("Sys");
        std::string data = tmp.MakeDir("Data");
        if (GetParam()) LinkProjData(kSystemProjData, tmp / "ProjData");
        CoSysSetPaths(sys.c_str(), data.c_str());
        // Proves that the parameter took effect: without this check the Missing run could quietly
        // find a folder and test the same thing as Found. It must come after CoSysSetPaths, which
        // decides where the folder is looked for.
        ASSERT_EQ(GetParam(), *SysProjDataFolder() != '\0');
    }
    // Runs before tmp is destroyed, so the library's paths are emptied while the folders still
    // exist.
    void TearDown() override { CoSysSetPaths("", ""); }
    TempDir tmp;
};

INSTANTIATE_TEST_SUITE_P(ProjData, EpsgServices, ::testing::Bool(),
                         [](const auto &p) { return p.param ? "Found" : "Missing"; });

TEST_P(EpsgServices, ContextSearchesDataThenSysProjData) {
    ProjContextPtr ctx(CreateProjContext());
    ASSERT_TRUE(ctx);
    // The database is found through the search paths (or PROJ's own default).
    ProjObjectPtr crs(proj_create(ctx.get(), "EPSG:25832"));
    ASSERT_TRUE(crs);
    EXPECT_EQ(FirstEpsgCode(crs.get()), 25832);
}

TEST_P(EpsgServices, IdentifiesWkt) {
    struct Case {
        const char *definition;
        PJ_WKT_TYPE dialect;
        int expected;
    } cases[] = {
        {"EPSG:25832", PJ_WKT2_2019, 25832},
        {"EPSG:25833", PJ_WKT1_GDAL, 25833},
        {"EPSG:4326", PJ_WKT2_2015, 4326},
        {"EPSG:5941", PJ_WKT2_2019, 5941},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        std::string wkt = WktOf(c.definition, c.dialect);
        ASSERT_FALSE(wkt.empty());
        // No valid code is -1, so a call that returns 1 without storing a result fails the next
        // check.
        int code = -1;
        EXPECT_EQ(boCoSysGetEPSGFromWKT(wkt.c_str(), &code), 1);
        EXPECT_EQ(code, c.expected);
    }
}

TEST_P(EpsgServices, UnidentifiedWktLeavesCodeUntouched) {
    // A custom projection PROJ can parse but that matches no EPSG system.
    std::string custom = WktOf("+proj=tmerc +lon_0=7.123 +k=0.9 +x_0=12345 +ellps=GRS80 +type=crs", PJ_WKT2_2019);
    ASSERT_FALSE(custom.empty());
    for (const char *wkt : {"", "not a WKT at all", "PROJCS[\"broken\",GEOGCS[", custom.c_str()}) {
        SCOPED_TRACE(wkt);
        int code = 77;
        EXPECT_EQ(boCoSysGetEPSGFromWKT(wkt, &code), 0);
        EXPECT_EQ(code, 77);
    }
    int code = 77;
    EXPECT_EQ(boCoSysGetEPSGFromWKT(nullptr, &code), 0);
    // The WKT is valid here, so only the missing output pointer can cause the refusal. The
    // temporary string lives until the call has returned.
    EXPECT_EQ(boCoSysGetEPSGFromWKT(WktOf("EPSG:25832", PJ_WKT2_2019).c_str(), nullptr), 0);
    EXPECT_EQ(code, 77);
}

TEST_P(EpsgServices, EsriWktIsOneUnindentedLine) {
    // Filled with 'x' so that the end of the text read below must have been written by the call.
    std::vector<char> buffer(65536, 'x');
    ASSERT_EQ(boCoSysGetEsriWKTFromEPSG(25832, buffer.data(), 65536), 1);
    std::string wkt = buffer.data();
    EXPECT_EQ(wkt.rfind("PROJCS[\"ETRS_1989_UTM_Zone_32N\"", 0), 0u) << wkt;
    EXPECT_EQ(wkt.find('\n'), std::string::npos);
    EXPECT_EQ(wkt.find("  "), std::string::npos);
    EXPECT_NE(wkt.find("Transverse_Mercator"), std::string::npos);
    // The ESRI text identifies back as the same system.
    int code = 0;
    EXPECT_EQ(boCoSysGetEPSGFromWKT(wkt.c_str(), &code), 1);
    EXPECT_EQ(code, 25832);
}

TEST_P(EpsgServices, EsriWktBufferSizes) {
    std::vector<char> full(65536);
    ASSERT_EQ(boCoSysGetEsriWKTFromEPSG(25833, full.data(), 65536), 1);
    // Length without the terminator, so a buffer of this size is one byte short and length + 1 is
    // the smallest that works.
    const int length = static_cast<int>(std::strlen(full.data()));

    // Refusals come in two kinds. A size of 0, below 0 or above 65536, or a code that is not
    // positive, leaves the buffer alone; a text that does not fit or an unknown code leaves an
    // empty string.
    struct Case {
        int code;
        int size;
        int result;
        const char *after; // buffer text afterwards; null = untouched
    } cases[] = {
        {25833, 0, 0, nullptr},          {25833, 1, 0, ""},
        {25833, length, 0, ""},          {25833, 65537, 0, nullptr},
        {25833, -3, 0, nullptr},         {0, 100, 0, nullptr},
        {-25833, 100, 0, nullptr},       {999999, 100, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " size " << c.size);
        std::vector<char> buffer(70000, 'x');
        // Ends the 'x' filling, so a string comparison stops inside the buffer even if the call
        // wrote no terminator.
        buffer.back() = '\0';
        EXPECT_EQ(boCoSysGetEsriWKTFromEPSG(c.code, buffer.data(), c.size), c.result);
        if (c.after)
            EXPECT_STREQ(buffer.data(), c.after);
        else
            EXPECT_EQ(buffer[0], 'x');
    }
    std::vector<char> exact(length + 1, 'x');
    EXPECT_EQ(boCoSysGetEsriWKTFromEPSG(25833, exact.data(), length + 1), 1);
    EXPECT_STREQ(exact.data(), full.data());
    EXPECT_EQ(boCoSysGetEsriWKTFromEPSG(25833, nullptr, 100), 0);
}

TEST_P(EpsgServices, EsriWktOfSystemUsesItsEpsg) {
    ZEL_COSYS cs{};
    char buffer[4096] = "x";
    EXPECT_EQ(boCoSysGetEsriWKT(nullptr, buffer, sizeof buffer), 0);
    // A zeroed system has EPSG 0, which is refused like the null system, and the buffer keeps its
    // "x".
    EXPECT_EQ(boCoSysGetEsriWKT(&cs, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "x");
    cs.EPSG = 4258;
    EXPECT_EQ(boCoSysGetEsriWKT(&cs, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer).rfind("GEOGCS[\"GCS_ETRS_1989\"", 0), 0u) << buffer;
}

TEST_P(EpsgServices, CompoundCodes) {
    struct Case {
        int horizontal, vertical, compound;
    } cases[] = {
        {25832, 5941, 5972}, // ETRS89 / UTM 32N + NN2000 height
        {25833, 5941, 5973},
        {4326, 5773, 9707},  // WGS 84 + EGM96 height
        {25832, 25833, 0},   // two horizontal systems make no compound
        {25832, 999999, 0},
        {0, 5941, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "+" << c.vertical);
        EXPECT_EQ(iCoSysGetCrsCompoundEpsgId(c.horizontal, c.vertical), c.compound);
        // An expected 0 means refused, so there is no code to split again.
        if (c.compound == 0) continue;
        int h = -1, v = -1;
        EXPECT_EQ(boCoSysGetCrsCompoundEpsgIdDecomposed(c.compound, &h, &v), 1);
        EXPECT_EQ(h, c.horizontal);
        EXPECT_EQ(v, c.vertical);
    }
}

TEST_P(EpsgServices, DecomposeRefusesNonCompoundCodes) {
    for (int code : {25832, 5941, 999999, 0, -5972}) {
        SCOPED_TRACE(code);
        // Two different markers, so that a value stored in the wrong variable would show as well.
        int h = -1, v = -2;
        EXPECT_EQ(boCoSysGetCrsCompoundEpsgIdDecomposed(code, &h, &v), 0);
        EXPECT_EQ(h, -1);
        EXPECT_EQ(v, -2);
    }
    int h = 0;
    // 5972 does split, so the null pointer alone causes the refusal; h staying 0 shows that no
    // half result is stored.
    EXPECT_EQ(boCoSysGetCrsCompoundEpsgIdDecomposed(5972, &h, nullptr), 0);
    EXPECT_EQ(boCoSysGetCrsCompoundEpsgIdDecomposed(5972, nullptr, &h), 0);
    EXPECT_EQ(h, 0);
}

TEST(FirstEpsgCode, SkipsOtherAuthorities) {
    ProjContextPtr ctx(proj_context_create());
    // An ESRI-only object has no EPSG identifier; an EPSG object has one.
    ProjObjectPtr esri(proj_create(ctx.get(), "ESRI:102100"));
    ProjObjectPtr epsg(proj_create(ctx.get(), "EPSG:3857"));
    ProjObjectPtr plain(proj_create(ctx.get(), "+proj=longlat +ellps=GRS80 +type=crs"));
    ASSERT_TRUE(esri && epsg && plain);
    // ESRI:102100 and EPSG:3857 both describe Web Mercator, yet the first gives 0: the function
    // reports an identifier the object carries and does not search for an equal system.
    EXPECT_EQ(FirstEpsgCode(esri.get()), 0);
    EXPECT_EQ(FirstEpsgCode(epsg.get()), 3857);
    EXPECT_EQ(FirstEpsgCode(plain.get()), 0);
    EXPECT_EQ(FirstEpsgCode(nullptr), 0);
    EXPECT_EQ(EpsgCodeValue("5972"), 5972);
    EXPECT_EQ(EpsgCodeValue("abc"), 0);
    EXPECT_EQ(EpsgCodeValue(nullptr), 0);
}

} // namespace
