// cosys crs search and cosys install on the delivered catalogue, a fresh Data
// folder and the real PROJ database.
#include <gtest/gtest.h>

#include <string>

#include "cosys_cli.h"

namespace {

class CosysInstallCli : public CosysCli {
protected:
    std::string DataCatalogue() { return ReadFile(dir_ / "cosys.ini"); }
};

bool HasLine(const std::string &out, const std::string &start, const std::string &contains) {
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind(start, 0) == 0 && line.find(contains) != std::string::npos) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

TEST_F(CosysInstallCli, SearchFiltersAndTellsWhatInstalls) {
    struct Case {
        const char *args;
        int status;
        const char *start, *contains; // a line of the output
    };
    const Case cases[] = {
        // The delivered "EUR89 32" carries 25832: the code is installed.
        {"crs search 'utm zone 32'", 0, "25832   projected installed", "ETRS89 / UTM zone 32N"},
        {"crs search 'utm zone 30'", 0, "25830   projected new", "ETRS89 / UTM zone 30N"},
        {"crs search --code 2154", 0, "2154    projected refused:parameters", "Lambert Conic Conformal (2SP)"},
        {"crs search --type vertical --lat 60 --lon 10 nn2000", 0, "5941    vertical  installed", "NN2000 height"},
        {"crs search --all --code 3035", 0, "3035    projected refused:method", "LAEA Europe"},
        // Its vertical part is the delivered NN2000 (5941); the geographic
        // part is never installed.
        {"crs search --all --code 5942", 0, "5942    compound  installed", "ETRS89 + NN2000 height"},
        {"crs search --code 5942 --type compound", 1, "", ""}, // geographic first component: hidden
    };
    for (const Case &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (*c.start) {
            EXPECT_TRUE(HasLine(r.out, c.start, c.contains)) << c.args << "\n" << r.out;
        }
    }
    EXPECT_EQ(Cosys("crs search --type geographic x").status, 2);
}

TEST_F(CosysInstallCli, InstallWritesOnceAndDryRunWritesNothing) {
    // A code the catalogue holds under its own Id is installed already, its
    // datum being the one that system names; nothing is written.
    CliResult held = Cosys("install 25832");
    ASSERT_EQ(held.status, 0) << held.err;
    EXPECT_TRUE(HasLine(held.out, "  Installed Hor. coordinate system", "EUR89 32")) << held.out;
    EXPECT_TRUE(HasLine(held.out, "  Installed Hor. datum", "EUREF89")) << held.out;
    EXPECT_NE(held.out.find("Nothing to install"), std::string::npos) << held.out;
    EXPECT_EQ(DataCatalogue(), "");

    // Without that system in the Data catalogue, 25832 is new.
    std::string sys = ReadFile(DeliveredSysFolder() + "/cosys.ini");
    const size_t line = sys.find("\nEUR89 32=");
    ASSERT_NE(line, std::string::npos);
    sys.erase(line + 1, sys.find('\n', line + 1) - line);
    WriteFile(dir_ / "cosys.ini", sys);
    CliResult dry = Cosys("install --dry-run 25832");
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_TRUE(HasLine(dry.out, "  New       Hor. coordinate system", "EPSG:25832  ETRS89 / UTM zone 32N")) << dry.out;
    EXPECT_TRUE(HasLine(dry.out, "  [Datum] EPSG:6258=", "AMajor:6378137")) << dry.out;
    EXPECT_TRUE(HasLine(dry.out, "  [CoordSystem] EPSG:25832=", "Projection:1")) << dry.out;
    EXPECT_EQ(DataCatalogue(), sys);

    CliResult done = Cosys("install EPSG:25832");
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_NE(DataCatalogue().find("EPSG:25832=Name:\"ETRS89 / UTM zone 32N\""), std::string::npos);
    // The installed system is a catalogue system like any other.
    CliResult show = Cosys("from-geo EPSG:25832 60 9");
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("500000.000"), std::string::npos) << show.out;

    CliResult again = Cosys("install 25832");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(HasLine(again.out, "  Installed Hor. datum", "EPSG:6258")) << again.out;
    EXPECT_NE(again.out.find("Nothing to install"), std::string::npos) << again.out;
    EXPECT_TRUE(HasLine(Cosys("crs search --code 25832").out, "25832   projected installed", "UTM zone 32N"));
}

TEST_F(CosysInstallCli, RefusalsAndPartialInstalls) {
    struct Case {
        const char *args;
        int status;
        const char *err; // part of standard error
        const char *out; // part of standard output
    };
    const Case cases[] = {
        {"install 2154", 1, "All the necessary projection parameters are not supported.", ""},
        {"install 4326", 1, "cannot be installed", ""},
        {"install 2037", 1, "deprecated", ""},
        {"install 999999", 1, "not a coordinate reference system", ""},
        {"install abc", 2, "no EPSG code", ""},
        // The projected part is refused; the vertical part installs.
        {"install 6893", 0, "Projection method is not supported.", "[CoordSystemVer] EPSG:3855="},
    };
    for (const Case &c : cases) {
        CliResult r = Cosys(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << "\n" << r.out;
    }
    EXPECT_EQ(DataCatalogue().find("EPSG:3395="), std::string::npos) << DataCatalogue();
    EXPECT_NE(DataCatalogue().find("EPSG:1027="), std::string::npos);
}

} // namespace
