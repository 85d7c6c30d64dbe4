// The cosys epsg commands on the delivered catalogue and the real PROJ
// database: WKT in and out, compound codes, and the exit codes of bad input.
#include <gtest/gtest.h>
#include <proj.h>

#include <string>

#include "cosys_cli.h"
#include "projlink/proj_context.h"

namespace {

// WKT written by PROJ itself, independent of the library's own WKT output.
std::string ProjWkt(const char *definition, PJ_WKT_TYPE type) {
    ProjContextPtr ctx(proj_context_create());
    ProjObjectPtr obj(proj_create(ctx.get(), definition));
    const char *wkt = obj ? proj_as_wkt(ctx.get(), obj.get(), type, nullptr) : nullptr;
    return wkt ? wkt : "";
}

class CosysEpsgCli : public CosysCli {};

TEST_F(CosysEpsgCli, EsriWktIsOneLineThatIdentifiesBack) {
    CliResult r = Cosys("epsg wkt 25832");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("PROJCS[\"ETRS_1989_UTM_Zone_32N\",GEOGCS[\"GCS_ETRS_1989\"", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out; // one line, ended
    // The printed text read back from a file and from stdin.
    std::string file = dir_ / "esri.wkt";
    WriteFile(file, r.out);
    for (const std::string &args : {"epsg from-wkt '" + file + "'", "epsg from-wkt - <'" + file + "'"}) {
        CliResult back = Cosys(args);
        EXPECT_EQ(back.status, 0) << args << "\n" << back.err;
        EXPECT_EQ(back.out, "25832\n") << args;
    }
}

TEST_F(CosysEpsgCli, FromWktReadsWholeMultiLineFiles) {
    struct {
        const char *definition;
        PJ_WKT_TYPE type;
        const char *out;
    } cases[] = {
        {"EPSG:5972", PJ_WKT2_2019, "5972\n"}, // compound: ETRS89 / UTM 32N + NN2000 height
        {"EPSG:25833", PJ_WKT1_GDAL, "25833\n"},
        {"EPSG:5941", PJ_WKT2_2015, "5941\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.definition);
        std::string wkt = ProjWkt(c.definition, c.type);
        ASSERT_NE(wkt.find('\n'), std::string::npos); // PROJ's default is indented, many lines
        std::string file = dir_ / "in.wkt";
        WriteFile(file, wkt);
        CliResult r = Cosys("epsg from-wkt '" + file + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(CosysEpsgCli, CompoundAndSplit) {
    struct {
        const char *args;
        int status;
        const char *out;
    } cases[] = {
        {"epsg compound 25832 5941", 0, "5972\n"},
        {"epsg compound 4326 5773", 0, "9707\n"},
        {"epsg split 5972", 0, "25832 5941\n"},
        {"epsg split 9707", 0, "4326 5773\n"},
        {"epsg compound 25832 25833", 1, ""}, // two horizontal systems
        {"epsg compound 25832 999999", 1, ""},
        {"epsg split 25832", 1, ""}, // not a compound system
        {"epsg split 999999", 1, ""},
    };
    for (const auto &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err.empty(), c.status == 0) << c.args << "\n" << r.err;
    }
}

TEST_F(CosysEpsgCli, RefusalsAndBadArguments) {
    WriteFile(dir_ / "garbage.wkt", "PROJCS[\"broken\",GEOGCS[");
    struct {
        std::string args;
        int status;
        std::string err; // exact text on stderr
    } cases[] = {
        {"epsg wkt 999999", 1, "cosys: no ESRI WKT for EPSG:999999\n"},
        {"epsg from-wkt '" + dir_ / "garbage.wkt" + "'", 1, "cosys: the WKT is not identified as an EPSG system\n"},
        {"epsg from-wkt - </dev/null", 1, "cosys: the WKT is not identified as an EPSG system\n"},
        {"epsg from-wkt '" + dir_ / "missing.wkt" + "'", 1, "cosys: cannot read " + dir_ / "missing.wkt" + "\n"},
        {"epsg compound 25832 999999", 1, "cosys: no EPSG compound system of EPSG:25832 and EPSG:999999\n"},
        {"epsg split 25832", 1, "cosys: EPSG:25832 is not a compound system of two EPSG systems\n"},
    };
    for (const auto &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // Codes must be whole positive numbers; counts of arguments are fixed.
    for (const char *args : {"epsg wkt", "epsg wkt 0", "epsg wkt -25832", "epsg wkt 25832x", "epsg wkt 25832 25833",
                             "epsg wkt 99999999999", "epsg from-wkt", "epsg from-wkt a b", "epsg compound 25832",
                             "epsg compound 25832 NN2000", "epsg split", "epsg split 5972.0"}) {
        CliResult r = Cosys(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("usage: cosys epsg ", 0), 0u) << args << "\n" << r.err;
    }
}

} // namespace
