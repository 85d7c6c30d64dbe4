// cosys end to end: command lines with their standard input, expected
// output and exit status, on the delivered catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../transform/point_files.h"
#include "cosys_cli.h"

namespace {

struct Case {
    std::string args;  // shell words after the folders
    std::string input; // standard input
    int status;
    std::string out; // exact standard output; "~text": output holds text
    std::string err; // a text standard error must hold ("" : anything)
};

class CosysTable : public CosysCli {
protected:
    void Check(const Case &c) {
        std::string args = c.args;
        if (!c.input.empty()) {
            WriteFile(dir_ / "stdin.txt", c.input);
            args += " <'" + (dir_ / "stdin.txt") + "'";
        }
        CliResult r = Cosys(args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        if (c.out.rfind("~", 0) == 0)
            EXPECT_NE(r.out.find(c.out.substr(1)), std::string::npos) << c.args << "\n" << r.out;
        else
            EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
};

TEST_F(CosysTable, HelpVersionAndUsage) {
    const Case cases[] = {
        {"--version", "", 0, "cosys (kv9cosys) 0.1.0\n", ""},
        {"--help", "", 0, "~usage: cosys [OPTIONS] SUBCOMMAND\n", ""},
        {"to-geo --help", "", 0, "~usage: cosys to-geo [OPTIONS] ID [E N | FILE]\n", ""},
        {"trans --help", "", 0, "~usage: cosys trans [OPTIONS] SUBCOMMAND\n", ""},
        {"trans show --help", "", 0, "~usage: cosys trans show [OPTIONS] ID\n", ""},
        {"to-geo --help", "", 0, "~not EUREF89", ""},
        // --help after an argument is neither help nor an Id
        {"show 'EUR89 32' --help", "", 2, "", "usage: cosys show [OPTIONS] ID\ncosys: "},
        {"", "", 2, "", "usage: cosys [OPTIONS] SUBCOMMAND\ncosys: A subcommand is required\n"},
        {"trans", "", 2, "", "usage: cosys trans [OPTIONS] SUBCOMMAND\n"},
        {"list --bogus", "", 2, "", "usage: cosys list [OPTIONS]\n"},
        {"nosuch", "", 2, "", "usage: cosys [OPTIONS] SUBCOMMAND\n"},
        {"to-geo --decimals", "", 2, "", "usage: cosys to-geo "},
        {"to-geo --decimals 99 'EUR89 32' 1 2", "", 2, "", "usage: cosys to-geo "},
        {"to-geo --dms --gon 'EUR89 32' 1 2", "", 2, "", "usage: cosys to-geo "},
        {"to-geo 'EUR89 32' 1 2 3", "", 2, "", "usage: cosys to-geo "},
        {"show a b", "", 2, "", "usage: cosys show "},
    };
    for (const Case &c : cases) Check(c);
    // Every command and group has its own help.
    for (const char *cmd : {"list", "show", "find", "to-geo", "from-geo", "convergence", "geoid", "transform",
                            "trans", "trans list", "trans show", "trans default", "epsg", "epsg wkt",
                            "epsg from-wkt", "epsg compound", "epsg split", "sheet", "sheet name", "sheet limits",
                            "sheet extent"}) {
        CliResult r = Cosys(std::string(cmd) + " --help");
        EXPECT_EQ(r.status, 0) << cmd;
        EXPECT_NE(r.out.find(std::string("usage: cosys ") + cmd + " "), std::string::npos) << cmd << "\n" << r.out;
    }
}

TEST_F(CosysTable, PointsFromTheCommandLine) {
    const Case cases[] = {
        // negative coordinates are arguments, not options
        {"from-geo 'EUR89 32' -33 9", "", 0, "500000.000 -3651286.944\n", ""},
        {"from-geo --decimals 1 'EUR89 32' 60 9", "", 0, "500000.0 6651411.2\n", ""},
        {"to-geo --dms 'EUR89 32' 500000 6651411.190", "", 0,
         "         latitude longitude (datum EUREF89 (ETRS89))\ndms      59d59'59.99999\"N 9d00'00.00000\"E\n", ""},
        {"to-geo --gon --decimals 4 'NGO III' 1000 10000", "", 0,
         "         latitude longitude (datum NGO 1948)\ngon      64.5442 11.9332\n", ""},
        {"convergence --decimals 3 'EUR89 32' 600000 6651411", "", 0, "degrees  1.552\ngon      1.725\n", ""},
        // a number above 1 is a scale denominator
        {"sheet name 'EUR89 33' 10000 600000 6650000", "", 0, "33-10-515-135\n", ""},
        {"sheet name 'EUR89 33' 1:10000 600000 6650000", "", 0, "33-10-515-135\n", ""},
        // a far-off value in a message by its magnitude
        {"sheet name 'EUR89 33' 10000 1e300 6650000", "", 1, "", "holds 1e+300 6650000\n"},
        {"geoid --decimals 1 EGM96 'EUR89 32' 597423 6643162", "", 0, "39.2\n", ""},
        // outside the domain
        {"from-geo 'EUR89 32' 95 9", "", 1, "", "cosys: latitude or longitude out of range\n"},
        {"to-geo 'EUR89 32' 1e30 5", "", 1, "", "cosys: no latitude and longitude"},
        // a lone number is neither a point nor a file
        {"to-geo 'EUR89 32' 1", "", 2, "", "cosys: give E N, or a file of points\n"},
        {"from-geo 'EUR89 32' 60 north", "", 2, "", "cosys: 'north' is no number\n"},
    };
    for (const Case &c : cases) Check(c);
}

TEST_F(CosysTable, Filters) {
    const Case cases[] = {
        // a CSV header gives way to the column names; comments and blank
        // lines stay; a failed point and a line that is no point print '*'
        // after the id they have
        {"to-geo 'EUR89 32'", "# survey 7\nid,E,N\nP1,500000,6651411.19\nP2,1e30,5\n\nP3 600000 6600000\nbad\x01line\n",
         1,
         "# latitude longitude in degrees, datum EUREF89 (ETRS89)\n# survey 7\nid,latitude,longitude\n"
         "P1,59.9999999984,9.0000000000\nP2,*,*\n\nP3 59.5264083062 10.7677653658\nbad\x01line * *\n",
         "cosys: line 4, point P2: no latitude and longitude"},
        {"to-geo 'EUR89 32' -", "P1 500000 6651411.19\nbad\x01line\n", 1, "~\nbad\x01line * *\n",
         "cosys: line 2: not a point (expected: [id] E N): bad\\x01line\n"},
        {"to-geo --dms 'NGO III'", "1000\t10000\n", 0,
         "# latitude longitude in dms, datum NGO 1948\n58d05'23.25148\"N\t10d44'23.53933\"E\n", ""},
        {"from-geo 'EUR89 32'", "P1 60 9\n60 9 100\nX 95 9\n", 1,
         "# easting northing [height] in EUR89 32 from EUREF89 latitude longitude\n"
         "P1 500000.000 6651411.190\n500000.000 6651411.190 100.000\nX * *\n",
         "cosys: line 3, point X: latitude or longitude out of range\n"},
        {"convergence --gon --decimals 2 NTM10", "a 100000 1300000\n", 0,
         "# meridian convergence in gon\na 0.00\n", ""},
        {"sheet name 'EUR89 33' 1:10000", "a 600000 6650000\nb 1 1\n", 1, "a 33-10-515-135\nb *\n",
         "cosys: line 2, point b: no sheet of 'EUR89 33' (sheet system 'NUTM') holds 1 1\n"},
        {"geoid EGM96 'EUR89 32'", "597423,6643162\n500000,5000000\n", 1, "39.191\n*\n",
         "cosys: line 2: no geoid height for 'EGM96' (egm96_norway.bin)\n"},
        {"to-geo 'EUR89 32' /", "", 1, "", "cosys: / is a folder, not a file of points\n"},
        {"to-geo 'EUR89 32' /nonexistent", "", 1, "", "cosys: cannot open /nonexistent: "},
        {"epsg from-wkt /", "", 1, "", "cosys: / is a folder, not a WKT file\n"},
    };
    for (const Case &c : cases) Check(c);
}

// Every filter reads a line by one rule: a first field that is no number is
// the id, --id makes the first field the id whatever it holds; a failed line
// keeps its id; latitudes beyond 90 and longitudes beyond 180 fail.
TEST_F(CosysTable, PointLinesFollowOneRule) {
    const Case cases[] = {
        // E N H is not "id E N"
        {"to-geo 'EUR89 32'", "500000 6651411.19 12\n", 1, "~\n* *\n", "not a point (expected: [id] E N)"},
        {"to-geo 'EUR89 32'", "500000 6651411.19\n", 0, "~\n59.9999999984 9.0000000000\n", ""},
        // a point number first
        {"from-geo --id 'EUR89 32'", "1 60 9\n", 0, "~\n1 500000.000 6651411.190\n", ""},
        {"from-geo 'EUR89 32'", "q 95 9\nr 60 181\n", 1, "~\nq * *\nr * *\n", "out of range"},
        // the plain x y lines of cs2cs users, and a failed line keeps its id
        {"transform 'NGO3-EUR32 Oslo'", "977.2097 214994.9562\np2 abc def\n", 1,
         "597000.0000 6645000.0000\np2 * *\n", "line 2: not a point (expected: [id] x y [h])"},
        {"transform --id 'NGO3-EUR32 Oslo'", "7 977.2097 214994.9562\n", 0, "7 597000.0000 6645000.0000\n", ""},
        {"sheet name --id 'NGO III' 10000", "1 1500 212000\n", 0, "~1 ", ""},
    };
    for (const Case &c : cases) Check(c);
}

TEST_F(CosysTable, Transform) {
    const Case cases[] = {
        // the line's separator and the input's decimals are kept; counts
        // only with --stats
        {"transform 'NGO3-EUR32 Oslo'", "P1\t977.2097\t214994.9562\nP2, 977.21 ,214994.96,5.5\n", 0,
         "P1\t597000.0000\t6645000.0000\nP2,597000.0002,6645000.0038,5.5000\n", ""},
        {"transform --stats --decimals 1 'NGO3-EUR32 Oslo'", "P1 977.2097 214994.9562\n", 0,
         "P1 597000.0000 6645000.0000\n",
         "Total number of points successfully transformed: 1\nTotal number of points failed: 0\n"},
        // a failed point prints '*' in its place, in user's words
        {"transform 'EUR32-NTM10 PROJ'", "# far away\np 1e9 6645000 100\nq 597000 6645000\n", 1,
         "~# far away\np * * *\nq ", "cosys: line 2, point p: the point could not be transformed"},
        // height transformations: what to add
        {"transform 'NN1954-NN2000 PROJ'", "p 597000 6645000 100\n", 1, "",
         "'NN1954-NN2000 PROJ' is a height transformation: add --height and --hor HORID"},
        {"transform --height 'NN1954-NN2000 PROJ'", "p 597000 6645000 100\n", 2, "",
         "needs the horizontal system of the points: add --hor HORID\n"},
        // an SKT height transformation would read its vertical source as the
        // horizontal system ("error reading the horizontal system EGM96")
        {"transform --height 'EGM96-EUREF89h SKT'", "p 597000 6645000 100\n", 2, "",
         "needs the horizontal system of the points: add --hor HORID\n"},
        {"transform --height 'NGO3-EUR32 Oslo'", "", 1, "", "is a horizontal transformation: leave out --height"},
        {"transform", "", 2, "", "cosys: give a transformation Id, or --from and --to\n"},
        {"transform --from 'EUR89 32' NGO3-EUR32", "", 2, "", "cosys: give both --from and --to\n"},
        // PROJ between two systems without an entry of trans.ini
        {"transform --from 'EUR89 32' --to EPSG:4258", "p1 500000 6651411.190\n", 0, "p1 9.000000000 59.999999998\n",
         ""},
        {"transform --from EPSG:4258 --to NTM10 --decimals 3", "p1,10.5,58\n", 0, "p1,100000.000,1000000.000\n", ""},
        {"transform --from 'NO SUCH' --to NTM10", "", 1, "",
         "cosys: 'NO SUCH' is neither a system of the catalogue nor EPSG:n\n"},
        {"ops 'EUR89 32' EPSG:4258", "", 0,
         "~1 candidate operation from EUR89 32 to EPSG:4258 (best first):\n 1. INVERSE(EPSG):16032, Inverse of UTM "
         "zone 32N\n",
         ""},
        {"ops 'NGO III' 'EUR89 32'", "", 0, "~accuracy: 3.00 m; area: Norway - onshore\n", ""},
        // the area ends without a full stop before what follows it
        {"ops NN1954 NN2000", "", 0, "~area: Norway - onshore; a grid it needs is missing\n", ""},
        // --all lists in PROJ's order, not best first
        {"ops --all 'EUR89 32' EPSG:4258", "", 0, "~1 candidate operation from EUR89 32 to EPSG:4258 (in PROJ's order):\n",
         ""},
        // an EPSG code with a leading zero is the code
        {"find --epsg 025832", "", 0, "EUR89 32\n", ""},
        {"install --dry-run 025832", "", 0, "~EPSG:25832 ETRS89 / UTM zone 32N\n", ""},
        // show names the entry as the catalogue spells it
        {"show 'eur89 32'", "", 0, "~Horizontal system EUR89 32\n", ""},
        {"show --vertical nn2000", "", 0, "~Vertical system NN2000\n", ""},
        {"ops EPSG:4258 EPSG:999999", "", 1, "", "cosys: PROJ does not know EPSG:999999"},
        // ballpark operations (the real one needs a missing grid) are refused
        // unless allowed; ops marks them
        {"transform --from NN1954 --to NN2000", "p 597000 6645000 100\n", 1, "p * * *\n",
         "point p: PROJ offers only a ballpark operation from NN1954 to NN2000"},
        {"transform --from EPSG:5941 --to EPSG:5773", "p 59 10 100\n", 1, "p * * *\n",
         "add --allow-ballpark"},
        {"transform --allow-ballpark --from EPSG:5941 --to EPSG:5773", "p 10 59 100\n", 0,
         "p 10.0000 59.0000 100.0000\n", ""},
        {"ops EPSG:5941 EPSG:5773", "", 0, "~(ballpark vertical transformation) [ballpark: values pass unchanged]\n",
         ""},
        // a geographic or compound-geographic target: 9 decimals
        {"transform --from 'EUR89 32' --to EPSG:4326+5773 --allow-ballpark", "p 597000 6645000 100\n", 0,
         "~p 10.735567", ""},
        {"transform --from EPSG:5942 --to EPSG:9518 --allow-ballpark", "p 10 59 100\n", 0, "~p 10.000000000 59.000000000 ", ""},
        // a height transformation of a line without a height fails the point
        {"transform --from EPSG:5942 --to EPSG:4326+5773 --allow-ballpark", "p1 597000 6645000\n", 1, "p1 * *\n",
         "point p1: the point has no height for a height transformation"},
    };
    for (const Case &c : cases) Check(c);
}

TEST_F(CosysTable, UnwritableOutputFails) {
    for (const char *args : {"from-geo 'EUR89 32' 60 9", "list", "epsg wkt 25832"}) {
        CliResult r = Cosys(std::string(args) + " >/dev/full");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("cosys: cannot write the output: No space left on device\n"), std::string::npos)
            << args << "\n" << r.err;
    }
}

TEST_F(CosysTable, MissingOrUnreadableCatalogueIsNamed) {
    const std::string empty = dir_.MakeDir("empty"), junk = dir_.MakeDir("junk"), data = dir_ / "data";
    WriteFile(empty + "/cosys.ini", "");
    WriteFile(junk + "/cosys.ini", "\x7f" "ELF binary junk\n");
    WriteFile(dir_ / "plain.txt", "not a folder\n");
    const struct {
        std::string sys;
        std::string err;
    } cases[] = {
        {"/nonexistent", "cosys: the catalogue folder /nonexistent does not exist\n"},
        {dir_ / "plain.txt", "cosys: the catalogue folder " + (dir_ / "plain.txt") + " is not a folder\n"},
        {empty, "cosys: the catalogue " + empty + "/cosys.ini holds no coordinate systems"},
        {junk, "cosys: the catalogue " + junk + "/cosys.ini holds no coordinate systems"},
        {dir_.MakeDir("none"), "cosys: no catalogue: neither " + data + " nor " + (dir_ / "none") +
                                   " holds cosys.ini\n"},
    };
    for (const auto &c : cases)
        for (const char *cmd : {"list", "to-geo 'EUR89 32' 1 2", "sheet extent 'NGO I'"}) {
            CliResult r = CosysWith("--sys '" + c.sys + "' --data '" + data + "' " + cmd);
            EXPECT_EQ(r.status, 1) << c.sys << " " << cmd;
            EXPECT_EQ(r.out, "") << c.sys << " " << cmd;
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.sys << " " << cmd;
        }
    // trans.ini the same way; PROJ between EPSG codes needs no catalogue
    for (const char *cmd : {"trans list", "trans show 'NGO3-EUR32 Oslo'", "transform 'NGO3-EUR32 Oslo' /dev/null"}) {
        CliResult r = CosysWith("--sys '" + empty + "' --data '" + data + "' " + cmd);
        EXPECT_EQ(r.status, 1) << cmd;
        EXPECT_EQ(r.err, "cosys: no catalogue: neither " + data + " nor " + empty + " holds trans.ini\n") << cmd;
    }
    WriteFile(dir_ / "geo.txt", "p 10 60\n");
    CliResult proj = CosysWith("--sys /nonexistent transform --from EPSG:4258 --to EPSG:25832 '" + (dir_ / "geo.txt") +
                               "'");
    EXPECT_EQ(proj.status, 0) << proj.err;
    EXPECT_EQ(proj.out, "p 555776.2668 6651832.7353\n");
}

TEST_F(CosysTable, ReadingCreatesNoDataFolder) {
    const std::string data = dir_ / "never";
    for (const char *cmd : {"list", "show 'EUR89 32'", "trans list", "to-geo 'EUR89 32' 500000 6651411"}) {
        CliResult r = CosysWith("--sys '" + DeliveredSysFolder() + "' --data '" + data + "' " + cmd);
        EXPECT_EQ(r.status, 0) << cmd << "\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(data));
}

} // namespace

namespace {

// The Data folder comes from XDG_DATA_HOME, else HOME; a relative path is
// ignored, and without any cosys fails rather than write into ./kv9cosys.
TEST_F(CosysTable, DataFolderNeedsAnAbsoluteBase) {
    const std::string sys = "--sys '" + DeliveredSysFolder() + "' ";
    const std::string base = dir_.path();
    struct {
        std::string env;
        int status;
        std::string err;
    } const cases[] = {
        {"env -u HOME -u XDG_DATA_HOME", 1, "cosys: no Data folder: neither XDG_DATA_HOME nor HOME"},
        {"env -u HOME XDG_DATA_HOME=rel", 1, "cosys: no Data folder"},
        {"env HOME=rel XDG_DATA_HOME=", 1, "cosys: no Data folder"},
        {"env HOME='" + base + "/h' XDG_DATA_HOME=rel", 0, ""},
        {"env -u HOME XDG_DATA_HOME='" + base + "/x'", 0, ""},
    };
    for (const auto &c : cases) {
        CliResult r = CosysWith(sys + "show 'EUR89 32'", c.env);
        EXPECT_EQ(r.status, c.status) << c.env << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.env << "\n" << r.err;
    }
    // --data names it without either
    CliResult r = CosysWith(sys + "--data '" + base + "/d' show 'EUR89 32'", "env -u HOME -u XDG_DATA_HOME");
    EXPECT_EQ(r.status, 0) << r.err;
}

// The dialog commands open real windows; without a display they say so and
// fail rather than wait for a user who cannot come.
TEST_F(CosysTable, DialogsWithoutADisplayFailAtOnce) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char *v = std::getenv(name)) saved.emplace_back(name, v);
        SetEnv(name, nullptr);
    }
    for (std::string dialog : {"systems", "vertical", "geoids", "refsys", "datums", "transformations",
                               "height-transformations", "install", "choose 'NGO III' 'EUR89 32'"}) {
        CliResult r = Cosys("dialog " + dialog);
        EXPECT_EQ(r.status, 1) << dialog;
        EXPECT_NE(r.err.find("cosys: dialog " + dialog.substr(0, dialog.find(' ')) + ": "), std::string::npos)
            << r.err;
    }
    // a display that does not answer (no server on :99, nor "unix:98.0")
    // is a message and status 1, not Qt's abort
    for (const char *display : {":99", "unix:98.0"}) {
        SetEnv("DISPLAY", display);
        CliResult r = Cosys("dialog systems");
        EXPECT_EQ(r.status, 1) << display << "\n" << r.err;
        EXPECT_NE(r.err.find("cosys: dialog systems: the X display '" + std::string(display) + "' does not answer"),
                  std::string::npos)
            << r.err;
    }
    SetEnv("DISPLAY", nullptr);
    for (const auto &[name, value] : saved) SetEnv(name.c_str(), value.c_str());
}

} // namespace

namespace {

// How a surveyor types a command: '--' before the coordinates, an option
// after the transformation's Id, a file with CR LF lines.
TEST_F(CosysTable, CommandLineHabits) {
    const Case cases[] = {
        // '--' ends the options; a negative number after it is a coordinate
        {"to-geo --decimals 3 'EUR89 32' -- 500000 6651411.190", "", 0, "~degrees  60.000 9.000\n", ""},
        {"from-geo 'EUR89 32' -- -33 9", "", 0, "500000.000 -3651286.944\n", ""},
        {"from-geo -- 'EUR89 32' -33 9", "", 0, "500000.000 -3651286.944\n", ""},
        // an Id that begins with '-' still needs '--' before it
        {"show -- --help", "", 1, "", "--help"},
        // transform's arguments are an Id and a file: options may follow them
        {"transform 'NGO3-EUR32 Oslo' --stats", "p 977.2097 214994.9562\n", 0, "p 597000.0000 6645000.0000\n",
         "Total number of points successfully transformed: 1\n"},
        {"transform 'NGO3-EUR32 Oslo' -- -", "p 977.2097 214994.9562\n", 0, "p 597000.0000 6645000.0000\n", ""},
        // elsewhere an option after the arguments is named, not opened as a file
        {"to-geo 'EUR89 32' --dms", "", 2, "", "cosys: '--dms' is an option: options come before the arguments"},
        // CR LF lines stay CR LF, LF lines LF
        {"to-geo --decimals 2 'EUR89 32'", "# a\r\np1 500000 6651411.19\r\n\r\nbad\r\n", 1,
         "# latitude longitude in degrees, datum EUREF89 (ETRS89)\r\n# a\r\np1 60.00 9.00\r\n\r\nbad * *\r\n", ""},
        {"transform 'NGO3-EUR32 Oslo'", "# c\r\np,977.2097,214994.9562\n", 0, "# c\r\np,597000.0000,6645000.0000\n", ""},
        // a height transformation of a line without a height fails the point
        {"transform --height --hor 'EUR89 32' 'EGM96-EUREF89h SKT'", "p1 597000 6645000\np2 597000 6645000 100\n", 1,
         "~p1 * *\np2 597000.0000 6645000.0000 ", "line 1, point p1: the point has no height for a height transformation"},
    };
    for (const Case &c : cases) Check(c);
}

} // namespace

namespace {

// Points outside a projection's domain are computed, and one warning counts
// them; inside it nothing is said.
TEST_F(CosysTable, PointsOutsideTheDomainAreCountedInAWarning) {
    const std::string warning = "cosys: warning: ";
    const struct {
        std::string args, input;
        std::string out; // "~text": output holds text
        long outside;    // 0: no warning
    } cases[] = {
        {"to-geo --decimals 2 'EUR89 32' 500000 6651411", "", "~degrees  60.00 9.00\n", 0},
        {"to-geo --decimals 2 'EUR89 32' 1500000 6650000", "", "~degrees  58.80 26.44\n", 1},
        {"to-geo --decimals 2 'EUR89 32'", "a 500000 6651411\nb 1500000 6650000\nc -500000 6650000\n",
         "~\na 60.00 9.00\nb 58.80 26.44\nc ", 2},
        {"from-geo 'EUR89 32' 60 9", "", "500000.000 6651411.190\n", 0},
        {"from-geo 'EUR89 32'", "a 60 30\nb 60 9\nc 60 -20\n", "~\na 1657789.291 6838298.053\nb ", 2},
        {"convergence --decimals 1 'EUR89 32' 1500000 6650000", "", "~degrees  15.", 1},
        {"convergence --decimals 1 'EUR89 32'", "600000 6650000\n", "~\n1.6\n", 0},
    };
    for (const auto &c : cases) {
        Check({c.args, c.input, 0, c.out, ""});
        CliResult r = Cosys(c.args + (c.input.empty() ? "" : " <'" + (dir_ / "stdin.txt") + "'"));
        if (c.outside == 0) {
            EXPECT_EQ(r.err.find(warning), std::string::npos) << c.args << "\n" << r.err;
        } else {
            EXPECT_NE(r.err.find(warning + std::to_string(c.outside) + (c.outside == 1 ? " point lies" : " points lie") +
                                 " outside the domain of the projection of 'EUR89 32'"),
                      std::string::npos)
                << c.args << "\n" << r.err;
        }
    }
}

// from-geo on a datum other than EUREF89: the library changes the ellipsoid
// only, and says so; --datum-shift takes PROJ's datum change (OSGB36 by
// Helmert: 108 m from the ellipsoid change alone, cs2cs EPSG:4258 EPSG:27700
// gives 468748.556 233978.339 at 52 -1).
TEST_F(CosysTable, FromGeoSaysWhatBecomesOfTheDatum) {
    ASSERT_EQ(Cosys("install 27700").status, 0);
    const Case cases[] = {
        {"from-geo EPSG:27700 52 -1", "", 0, "468644.152 233949.894\n",
         "cosys: note: datum Ordnance Survey of Great Britain 1936: its ellipsoid only, no datum shift"},
        {"from-geo EPSG:27700", "p 52 -1\n", 0, "~ (datum Ordnance Survey of Great Britain 1936: its ellipsoid only, "
                                               "no datum shift, which can be metres to hundreds of metres; "
                                               "--datum-shift for PROJ's)\np 468644.152 233949.894\n", ""},
        {"from-geo --datum-shift EPSG:27700 52 -1", "", 0, "468748.556 233978.339\n", ""},
        {"from-geo --datum-shift EPSG:27700", "p 52 -1 100\n", 0,
         "~(datum Ordnance Survey of Great Britain 1936 through PROJ's datum change)\np 468748.554 233978.340 52.", ""},
        {"from-geo 'NGO III'", "p 60 11\n", 0, "~(datum NGO 1948 through the built-in NGO1948 shift table)\np ", ""},
        {"from-geo 'EUR89 32'", "p 60 9\n", 0, "# easting northing [height] in EUR89 32 from EUREF89 latitude "
                                              "longitude\np 500000.000 6651411.190\n", ""},
        {"from-geo --help", "", 0, "~no datum shift (108 m for OSGB36", ""},
    };
    for (const Case &c : cases) Check(c);
}

} // namespace

namespace {

// The catalogue is Windows-1252, the terminal UTF-8: arguments that name
// entries are converted on the way in, what cosys prints on the way out, and
// a character Windows-1252 lacks is named.
TEST_F(CosysTable, CatalogueCodePageAtTheEdge) {
    const Case cases[] = {
        {"sheet limits 'NGO III' 'C\xC3\x86" "461'", "", 0, "76800 2208000 83200 2212800\n", ""},
        {"sheet name 'NGO III' 50000 80000 2210000", "", 0, "C\xC3\x86" "461\n", ""},
        {"sheet name 'NGO III' 50000", "p 80000 2210000\n", 0, "p C\xC3\x86" "461\n", ""},
        // the user's Id comes back in the message as it was typed
        {"show '\xC3\x98stre'", "", 1, "", "\xC3\x98stre"},
        {"show '\xC5\x81\xC3\xB3" "d\xC5\xBA'", "", 2, "", "Windows-1252 has no U+0141 '\xC5\x81'"},
        {"transform --height --hor '\xE2\x82\xAC' 'EGM96-EUREF89h SKT'", "p 1 2 3\n", 1, "~p * * *", "\xE2\x82\xAC"},
        {"transform '\xE2\x88\x9A'", "", 2, "", "Windows-1252 has no U+221A"},
    };
    for (const Case &c : cases) Check(c);
    // an Id typed in UTF-8 is stored in the catalogue's code page
    std::vector<TextPoint> from, to;
    for (int i = 0; i < 3; ++i) {
        from.push_back({"P" + std::to_string(i), 1000.0 * i, 500.0 * (i * i)});
        to.push_back({"P" + std::to_string(i), 1000.0 * i + 10, 500.0 * (i * i) + 20});
    }
    WriteFile(dir_ / "a.zel", ZelText("NGO III", from));
    WriteFile(dir_ / "b.zel", ZelText("EUR89 32", to));
    CliResult r = Cosys("estimate --type helmert '" + (dir_ / "a.zel") + "' '" + (dir_ / "b.zel") +
                        "' --save 'M\xC3\xA5lepunkt' --from 'NGO III' --to 'EUR89 32'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Saved as 'M\xC3\xA5lepunkt'"), std::string::npos) << r.out;
    EXPECT_NE(ReadFile(dir_ / "trans.ini").find("M\xE5lepunkt=Type:2"), std::string::npos);
    EXPECT_EQ(Cosys("trans show 'M\xC3\xA5lepunkt'").status, 0);
}

} // namespace

// Several threads compute chunks of a file: the output, the messages and the
// status are those of one thread, line for line, across chunk boundaries
// (the file is a few chunks long) and with every kind of line: comments,
// the header, blank lines, CR LF, failed points and lines that are no point.
TEST_F(CosysTable, ThreadsGiveTheOutputOfOne) {
    auto file = [&](const std::string &name, double e0, double n0, double step, bool geo) {
        std::string text = "# survey\r\nid,E,N\n";
        char line[128];
        for (int i = 0; i < 24000; ++i) {
            const double e = e0 + step * (i % 997), n = n0 + step * (i % 1009);
            if (i % 5000 == 17) text += "\n";
            if (i % 4999 == 3) text += "bad line 1,5 2\n";
            if (i % 3001 == 7) {
                text += geo ? "far 95 9\n" : "far 1e30 5\n";
                continue;
            }
            if (i % 3 == 2)
                std::snprintf(line, sizeof line, "%.3f\t%.3f\n", e, n);
            else
                std::snprintf(line, sizeof line, i % 3 ? "p%d %.3f %.3f\r\n" : "p%d,%.3f,%.3f\n", i, e, n);
            text += line;
        }
        WriteFile(dir_ / name, text);
        return "'" + (dir_ / name) + "'";
    };
    const std::string utm = file("utm.txt", 560000, 6600000, 90, false);
    const std::string ngo = file("ngo.txt", -20000, 200000, 40, false);
    const std::string geo = file("geo.txt", 59, 9, 0.001, true);
    const struct {
        std::string command, rest;
    } runs[] = {
        {"transform", "'NGO3-EUR32 Oslo' " + ngo}, // a plane transformation
        {"transform", "'EUR32-NTM10 PROJ' " + utm}, // the PROJ engine of a record
        {"transform", "--from 'EUR89 32' --to EPSG:25833 " + utm},
        {"to-geo", "'EUR89 32' " + utm},
        {"from-geo", "'EUR89 32' " + geo},
        {"from-geo", "--datum-shift 'NGO III' " + geo},
        {"convergence", "'EUR89 32' " + utm},
        {"geoid", "EGM96 'EUR89 32' " + utm},
    };
    for (const auto &run : runs) {
        const CliResult one = Cosys(run.command + " --jobs 1 " + run.rest);
        EXPECT_EQ(one.status, 1) << run.command << " " << run.rest << "\n" << one.err.substr(0, 400);
        EXPECT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 24000) << run.command << " " << run.rest;
        for (const char *jobs : {"2", "3"}) {
            const CliResult many = Cosys(run.command + " --jobs " + jobs + " " + run.rest);
            EXPECT_EQ(many.status, one.status) << run.command << " --jobs " << jobs << " " << run.rest;
            EXPECT_TRUE(many.out == one.out) << run.command << " --jobs " << jobs << " " << run.rest;
            EXPECT_EQ(many.err, one.err) << run.command << " --jobs " << jobs << " " << run.rest;
        }
    }
}
