// Built-in sheet systems NGO, NUTM and KMS34 through the exported functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sheet_test_util.h"

namespace {

// ---------------------------------------------------------------------------
// Names and boxes worked out by hand from the sheet rules.

struct NameCase {
    const char *system;
    int zone;
    double scale;
    double e, n;
    const char *name;
    ZEL_BOX box; // limits of that name
};

const NameCase kNameCases[] = {
    // NGO: whole sheet, then the quarter, 4 x 4, 8 x 8 and 8 x 8 + quarter divisions.
    {"NGO", 3, 0.0001, 1000, 10000, "CO003", {0, 9600, 6400, 14400}},
    {"NGO", 3, 0.0002, 4000, 10000, "CO003-5-4", {3200, 9600, 6400, 12000}},
    {"NGO", 3, 0.0002, 1000, 14000, "CO003-5-1", {0, 12000, 3200, 14400}},
    {"NGO", 3, 0.0005, 1000, 14000, "CO003-2-01", {0, 13200, 1600, 14400}},
    {"NGO", 3, 0.0004, 6000, 9700, "CO003-2-16", {4800, 9600, 6400, 10800}},
    {"NGO", 3, 0.001, 6000, 9700, "CO003-1-64", {5600, 9600, 6400, 10200}},
    {"NGO", 3, 1.0, 6000, 9700, "CO00364", {5600, 9600, 6400, 10200}},
    {"NGO", 3, 0.002, 6000, 9700, "CO003-05-64-4", {6000, 9600, 6400, 9900}},
    {"NGO", 3, 0.002, 100, 14300, "CO003-05-01-1", {0, 14100, 400, 14400}},
    // West of the axis, south of the origin, the last columns (Windows-1252 letters).
    {"NGO", 1, 0.0001, -100, -100, "AN000", {-6400, -4800, 0, 0}},
    {"NGO", 2, 0.0001, -80000, 100, "BA001", {-83200, 0, -76800, 4800}},
    {"NGO", 6, 0.0001, 80000, 100, "F\xC6" "001", {76800, 0, 83200, 4800}},
    {"NGO", 6, 0.0001, 86000, 100, "F\xD8" "001", {83200, 0, 89600, 4800}},
    {"NGO", 5, 0.0001, 90000, 2399000, "E\xC5" "500", {89600, 2395200, 96000, 2400000}},
    // NUTM: zone prefix and scale code; 1:20000 doubles the sheet.
    {"NUTM", 33, 0.0001, 600000, 6650000, "33-10-515-135", {596000, 6648000, 602400, 6652800}},
    {"NUTM", 33, 0.00005, 600000, 6650000, "33-20-514-134", {589600, 6643200, 602400, 6652800}},
    {"NUTM", 33, 0.00002, 600000, 6650000, "33-20-514-134", {589600, 6643200, 602400, 6652800}},
    {"NUTM", 33, 0.0002, 600000, 6650000, "33-5-515-135-10", {599200, 6648000, 602400, 6650400}},
    {"NUTM", 33, 0.0005, 600000, 6650000, "33-2-515-135-21", {599200, 6649200, 600800, 6650400}},
    {"NUTM", 33, 0.001, 600000, 6650000, "33-1-515-135-53", {600000, 6649800, 600800, 6650400}},
    {"NUTM", 33, 1.0, 600000, 6650000, "33-1-515-135-53", {600000, 6649800, 600800, 6650400}},
    {"NUTM", 33, 0.00125, 600000, 6650000, "33-05-515-135-53", {600000, 6649800, 600800, 6650400}},
    {"NUTM", 33, 0.002, 600000, 6650000, "33-05-515-135-53-00", {600000, 6649800, 600400, 6650100}},
    {"NUTM", 32, 0.0001, 493000, 6000100, "32-10-498-000", {487200, 6000000, 493600, 6004800}},
    // Zones outside 31-37: the body alone.
    {"NUTM", 0, 0.001, 600000, 6650000, "515-135-53", {600000, 6649800, 600800, 6650400}},
    {"NUTM", 38, 0.0001, 600000, 6650000, "515-135", {596000, 6648000, 602400, 6652800}},
    // KMS34: sheet, 3000 x 2000 sheet, first and second quarter.
    {"KMS34", 0, 0.00005, -100100, 50100, "C1", {-120000, 40000, -90000, 60000}},
    {"KMS34", 0, 0.0001, -100100, 50100, "C153", {-102000, 50000, -99000, 52000}},
    {"KMS34", 0, 0.0005, -100100, 50100, "C1531", {-100500, 50000, -99000, 51000}},
    {"KMS34", 0, 0.001, -100100, 50100, "C15312", {-100500, 50000, -99750, 50500}},
    {"KMS34", 0, 1.0, -61000, 1999, "A00034", {-61500, 1500, -60750, 2000}},
    {"KMS34", 0, 0.001, -359000, 379000, "T99941", {-359250, 379000, -358500, 379500}},
    {"KMS34", 0, 0.0001, -70000, 170000, "J053", {-72000, 170000, -69000, 172000}},
};

TEST(BuiltinSheets, NamesAndTheirLimits) {
    for (const NameCase &c : kNameCases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.name);
        SheetCoSys cs(c.system, c.zone);
        EXPECT_EQ(cs.Name(c.scale, c.e, c.n), c.name);
        EXPECT_TRUE(cs.last_ok());
        ZEL_BOX box;
        ASSERT_TRUE(boCoSysGetSheetLimits(cs.get(), c.name, &box));
        EXPECT_TRUE(SameBox(box, c.box)) << box;
    }
}

TEST(BuiltinSheets, OverallLimits) {
    struct {
        const char *system;
        ZEL_BOX box;
    } cases[] = {
        {"NGO", {-83200, -600, 96000, 2400000}},
        {"NUTM", {135200, 6000000, 813600, 10795200}},
        {"KMS34", {-360000, 0, -60000, 400000}},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system);
        ZEL_BOX box;
        EXPECT_TRUE(boCoSysGetLimits(cs.get(), &box)) << c.system;
        EXPECT_TRUE(SameBox(box, c.box)) << c.system << " " << box;
    }
}

// Outside its box NGO empties the name, NUTM and KMS34 leave it as it was.
TEST(BuiltinSheets, PointsOutsideTheSystem) {
    struct {
        const char *system;
        double e, n;
        const char *kept;
    } cases[] = {
        {"NGO", 96000.5, 1000, ""},
        {"NGO", -83200.5, 1000, ""},
        {"NGO", 1000, -600.5, ""},
        {"NGO", 1000, 2400000.5, ""},
        {"NUTM", 135199, 6500000, "unchanged"},
        {"NUTM", 813601, 6500000, "unchanged"},
        {"NUTM", 500000, 5999999, "unchanged"},
        {"NUTM", 500000, 10795201, "unchanged"},
        {"KMS34", -59999, 1000, "unchanged"},
        {"KMS34", -360001, 1000, "unchanged"},
        {"KMS34", -100000, -1, "unchanged"},
        {"KMS34", -100000, 400001, "unchanged"},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system, 33);
        for (double scale : {0.0001, 0.001}) {
            EXPECT_EQ(cs.Name(scale, c.e, c.n), c.kept) << c.system << " " << c.e << " " << c.n;
            EXPECT_FALSE(cs.last_ok());
        }
    }
}

// Texts that are no sheet of the system: false and the empty box.
TEST(BuiltinSheets, LimitsRejectMalformedNames) {
    struct {
        const char *system;
        const char *name;
    } cases[] = {
        {"NGO", ""},
        {"NGO", "CO00"},             // too short
        {"NGO", "GO003"},            // zone letter beyond F
        {"NGO", "cO003"},            // lower case
        {"NGO", "CI003"},            // no column I
        {"NGO", "C\xC4" "003"},      // not a column letter
        {"NGO", "CO0a3"},            // letter in the row
        {"NGO", "CO003 "},           // blank
        {"NGO", "CO-03"},            // no row digits
        {"NGO", "CO003-"},           // suffix without type
        {"NGO", "CO003-3-01"},       // unknown type
        {"NGO", "CO003-1-"},         // no number
        {"NGO", "CO003-1-00"},       // number not positive
        {"NGO", "CO003-5-5"},        // beyond the 2 x 2 grid
        {"NGO", "CO003-2-17"},       // beyond the 4 x 4 grid
        {"NGO", "CO003-1-65"},       // beyond the 8 x 8 grid
        {"NGO", "CO00365"},          // beyond the 8 x 8 grid
        {"NGO", "CO003-05-65-1"},    // beyond the 8 x 8 grid
        {"NGO", "CO003-05-64-5"},    // quarter out of range
        {"NGO", "CO003-05-64-0"},    // quarter out of range
        {"NGO", "CO003-1-05-2"},     // quarter only after -05-
        {"NGO", "CO003-5-1-1"},      // quarter only after -05-
        {"NGO", "CO003-2-05-1"},     // quarter only after -05-
        {"NGO", "CO003-1-123"},      // trailing digit
        {"NGO", "CO003-05-01-1-"},   // trailing hyphen
        {"NGO", "CO003-05-01-12"},   // trailing digit
        {"NUTM", "515-"},            // too short
        {"NUTM", "515-1"},           // row of one digit
        {"NUTM", "33-10-515-13a"},   // letter
        {"NUTM", "33-10-515 135"},   // blank
        {"NUTM", "33-3-515-135"},    // unknown scale code
        {"NUTM", "33-15-515-135"},   // unknown scale code
        {"NUTM", "30-515-135"},      // 30 is no zone of the namer and no scale code
        {"NUTM", "33-10-5150-135"},  // column of four digits
        {"NUTM", "33-10-515-1350"},  // row of four digits
        {"NUTM", "33-10-515-135-11"}, // no sub-sheets at 1:10000
        {"NUTM", "33-20-514-134-11"}, // no sub-sheets at 1:20000
        {"NUTM", "33-5-515-135-20"},  // sub-sheet digit beyond 2 x 2
        {"NUTM", "33-5-515-135-02"},  // sub-sheet digit beyond 2 x 2
        {"NUTM", "33-2-515-135-40"},  // beyond 4 x 4
        {"NUTM", "33-1-515-135-80"},  // beyond 8 x 8
        {"NUTM", "33-1-515-135-5"},   // one sub-sheet digit
        {"NUTM", "33-1-515-135-"},    // trailing hyphen
        {"NUTM", "33-1-515-135-53-20"}, // second level beyond 2 x 2
        {"NUTM", "33-1-515-135-53-0"},  // one digit of the second level
        {"NUTM", "33-5-515-135-10-00"}, // second level only at 1:500 to 1:1000
        {"NUTM", "33-05-515-135-53-00-1"}, // trailing
        {"KMS34", ""},
        {"KMS34", "C"},       // too short
        {"KMS34", "I1"},      // no row I
        {"KMS34", "U1"},      // rows beyond T are not read
        {"KMS34", "c1"},      // lower case
        {"KMS34", "CA"},      // column not a digit
        {"KMS34", "C15"},     // one digit of the 3000 x 2000 sheet
        {"KMS34", "C1a3"},    // letter
        {"KMS34", "C1535"},   // quarter out of range
        {"KMS34", "C1530"},   // quarter out of range
        {"KMS34", "C153121"}, // seventh character
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system);
        ZEL_BOX box = Box(1, 2, 3, 4);
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), c.name, &box)) << c.system << " '" << c.name << "'";
        EXPECT_TRUE(SameBox(box, EmptyBoxValue())) << c.system << " '" << c.name << "' " << box;
    }
}

// Names the namers do not write but the parsers accept.
TEST(BuiltinSheets, LimitsOfOtherAcceptedForms) {
    struct {
        const char *system;
        const char *name;
        ZEL_BOX box;
    } cases[] = {
        {"NGO", "CO3-5-1", {0, 12000, 3200, 14400}},              // row of one digit
        {"NGO", "CO003-05-64", {5600, 9600, 6400, 10200}},        // 1:500 sheet without its quarter
        {"NGO", "CO0035", {3200, 13800, 4000, 14400}},                // cell number of one digit
        {"NUTM", "10-515-135", {596000, 6648000, 602400, 6652800}}, // scale code without zone
        {"NUTM", "20-515-135", {589600, 6643200, 602400, 6652800}}, // rounded down to even, doubled
        {"NUTM", "05-515-135-53-00", {600000, 6649800, 600400, 6650100}},
        {"NUTM", "33-515-135", {596000, 6648000, 602400, 6652800}},    // zone without scale code
        {"NUTM", "10-10-515-135", {596000, 6648000, 602400, 6652800}}, // any zone before a code
        {"NUTM", "5-515-135-11", {599200, 6650400, 602400, 6652800}},
        {"KMS34", "H0", {-90000, 140000, -60000, 160000}},
        {"KMS34", "J0", {-90000, 160000, -60000, 180000}},
        {"KMS34", "T9", {-360000, 360000, -330000, 380000}},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system);
        ZEL_BOX box;
        EXPECT_TRUE(boCoSysGetSheetLimits(cs.get(), c.name, &box)) << c.name;
        EXPECT_TRUE(SameBox(box, c.box)) << c.name << " " << box;
    }
}

// The zone decides the NGO zone letter and whether NUTM names carry a prefix.
TEST(BuiltinSheets, ZoneLetterAndPrefix) {
    for (int zone = 1; zone <= 6; ++zone) {
        SheetCoSys cs("NGO", zone);
        EXPECT_EQ(cs.Name(0.0001, 1000, 10000), std::string(1, static_cast<char>('A' + zone - 1)) + "O003");
    }
    for (int zone : {0, 7, -1}) {
        SheetCoSys cs("NGO", zone);
        std::string name = cs.Name(0.0001, 1000, 10000);
        EXPECT_EQ(name, " O003");
        ZEL_BOX box;
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), name.c_str(), &box)); // cannot be read back
    }
    for (int zone = 31; zone <= 37; ++zone) {
        SheetCoSys cs("NUTM", zone);
        EXPECT_EQ(cs.Name(0.0001, 600000, 6650000), std::to_string(zone) + "-10-515-135");
    }
    for (int zone : {0, 30, 38}) {
        SheetCoSys cs("NUTM", zone);
        EXPECT_EQ(cs.Name(0.0001, 600000, 6650000), "515-135");
    }
}

// Sheets the namers do name but the limits parsers cannot read: KMS34 rows
// from northing 380000 ('U', and 'V' on the north edge) and the NGO columns
// beyond the letters (the outer east and west edges get a blank).
TEST(BuiltinSheets, NamesThatCannotBeReadBack) {
    struct {
        const char *system;
        double scale, e, n;
        const char *name;
    } cases[] = {
        {"KMS34", 0.00005, -100100, 380000, "U1"},
        {"KMS34", 0.0001, -100100, 380000, "U103"},
        {"KMS34", 0.001, -60000.5, 399999.5, "U09033"},
        {"KMS34", 0.00005, -60000, 400000, "V0"},
        {"NGO", 0.0001, 96000, 1000, "C 001"},
        {"NGO", 0.0001, -83200, 1000, "C 001"},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system, 3);
        EXPECT_EQ(cs.Name(c.scale, c.e, c.n), c.name) << c.system << " (" << c.e << ", " << c.n << ")";
        EXPECT_TRUE(cs.last_ok());
        ZEL_BOX box;
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), c.name, &box)) << c.name;
    }
}

// Names are cut to size - 1 characters; a buffer of no size is not touched.
TEST(BuiltinSheets, NamesAreTruncatedToTheSize) {
    struct {
        const char *system;
        int zone;
        double scale, e, n;
        const char *full;
    } cases[] = {
        {"NGO", 3, 0.002, 6000, 9700, "CO003-05-64-4"},
        {"NUTM", 33, 0.002, 600000, 6650000, "33-05-515-135-53-00"},
        {"KMS34", 0, 0.001, -100100, 50100, "C15312"},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system, c.zone);
        size_t len = std::strlen(c.full);
        for (size_t size = 1; size <= len + 1; ++size) {
            char buf[32];
            std::memset(buf, '#', sizeof buf);
            EXPECT_TRUE(boCoSysGetSheetName(cs.get(), c.scale, c.e, c.n, buf, static_cast<int>(size)));
            EXPECT_EQ(std::string(buf), std::string(c.full, size - 1)) << c.system << " size " << size;
            EXPECT_EQ(buf[size], '#') << "written past the size";
        }
        char buf[4] = "abc";
        EXPECT_FALSE(boCoSysGetSheetName(cs.get(), c.scale, c.e, c.n, buf, 0));
        EXPECT_STREQ(buf, "abc");
    }
}

// ---------------------------------------------------------------------------
// Every named sheet contains its point: points spread over each built-in box,
// at every scale step, checked against the sheet size the scale asks for.

struct ScaleStep {
    double scale;
    double width, height; // of the named sheet
    bool bodyOnlyReadable; // NUTM: the name without zone and code still reads back
};

struct SystemSweep {
    const char *system;
    std::vector<int> zones;
    std::vector<ScaleStep> steps;
};

// Deterministic points strictly inside the box (a fixed 64-bit LCG).
class PointSource {
public:
    explicit PointSource(uint64_t seed) : state_(seed) {}
    double Unit() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0; // (0, 1)
    }

private:
    uint64_t state_;
};

TEST(BuiltinSheets, NamedSheetContainsThePoint) {
    const SystemSweep sweeps[] = {
        {"NGO",
         {1, 2, 3, 4, 5, 6},
         {{1.0 / 50000, 6400, 4800, true},
          {1.0 / 20000, 6400, 4800, true},
          {1.0 / 10000, 6400, 4800, true},
          {1.0 / 5000, 3200, 2400, true},
          {1.0 / 2500, 1600, 1200, true},
          {1.0 / 2000, 1600, 1200, true},
          {1.0 / 1000, 800, 600, true},
          {1.0 / 800, 800, 600, true},
          {1.0 / 500, 400, 300, true},
          {1.0, 800, 600, true}}},
        {"NUTM",
         {31, 32, 33, 34, 35, 36, 37, 0},
         {{1.0 / 50000, 12800, 9600, false},
          {1.0 / 20000, 12800, 9600, false},
          {1.0 / 10000, 6400, 4800, true},
          {1.0 / 5000, 3200, 2400, false},
          {1.0 / 2500, 1600, 1200, false},
          {1.0 / 2000, 1600, 1200, false},
          {1.0 / 1000, 800, 600, true},
          {1.0 / 800, 800, 600, true},
          {1.0 / 500, 400, 300, true},
          {1.0, 800, 600, true}}},
        {"KMS34",
         {0},
         {{1.0 / 50000, 30000, 20000, true},
          {1.0 / 20000, 30000, 20000, true},
          {1.0 / 10000, 3000, 2000, true},
          {1.0 / 5000, 3000, 2000, true},
          {1.0 / 4000, 3000, 2000, true},
          {1.0 / 2000, 1500, 1000, true},
          {1.0 / 1000, 750, 500, true},
          {1.0, 750, 500, true}}},
    };
    constexpr int kPointsPerStep = 400;
    for (const SystemSweep &sweep : sweeps) {
        for (int zone : sweep.zones) {
            SheetCoSys cs(sweep.system, zone);
            ZEL_BOX all;
            ASSERT_TRUE(boCoSysGetLimits(cs.get(), &all));
            bool bodyOnly = std::strcmp(sweep.system, "NUTM") == 0 && (zone < 31 || zone > 37);
            PointSource points(0x5eed0000u + static_cast<uint64_t>(zone));
            for (const ScaleStep &step : sweep.steps) {
                if (bodyOnly && !step.bodyOnlyReadable) continue;
                int failures = 0;
                for (int k = 0; k < kPointsPerStep && failures < 3; ++k) {
                    double e = all.MinX + (all.MaxX - all.MinX) * points.Unit();
                    double n = all.MinY + (all.MaxY - all.MinY) * points.Unit();
                    std::string name = cs.Name(step.scale, e, n);
                    ZEL_BOX box;
                    bool ok = boCoSysGetSheetLimits(cs.get(), name.c_str(), &box) != 0;
                    // KMS34 rows from northing 380000 are named 'U' and beyond, which are not read.
                    bool readable = !(std::strcmp(sweep.system, "KMS34") == 0 && n >= 380000);
                    bool good = cs.last_ok() && ok == readable &&
                                (!readable || (BoxContains(box, e, n) && box.MaxX - box.MinX == step.width &&
                                               box.MaxY - box.MinY == step.height));
                    if (!good) {
                        ++failures;
                        ADD_FAILURE() << sweep.system << " zone " << zone << " scale 1:" << 1.0 / step.scale
                                      << " point (" << e << ", " << n << ") name '" << name << "' limits " << ok
                                      << " " << box;
                    }
                }
            }
        }
    }
}

// On the first row of NUTM and near the NGO origin the sheet indices change
// sign or start over; points just around those lines must still be named right.
TEST(BuiltinSheets, NamedSheetContainsPointsAroundTheOrigins) {
    struct {
        const char *system;
        int zone;
        double e, n;
    } cases[] = {
        {"NGO", 1, -0.5, -0.5},      {"NGO", 1, 0.5, 0.5},         {"NGO", 1, -6399.5, 4799.5},
        {"NGO", 1, -6400.5, 4800.5}, {"NGO", 1, 6399.5, -599.5},   {"NGO", 1, -83199.5, -599.5},
        {"NGO", 1, 95999.5, 2399999.5},
        {"NUTM", 33, 499999.5, 6000000.5}, {"NUTM", 33, 500000.5, 6000000.5}, {"NUTM", 33, 500799.5, 6004799.5},
        {"NUTM", 33, 135200.5, 10795199.5}, {"NUTM", 33, 813599.5, 6000000.5},
        {"KMS34", 0, -60000.5, 0.5}, {"KMS34", 0, -359999.5, 379999.5}, {"KMS34", 0, -89999.5, 19999.5},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system, c.zone);
        for (double scale : {1.0 / 20000, 1.0 / 10000, 1.0 / 5000, 1.0 / 2000, 1.0 / 1000, 1.0 / 500, 1.0}) {
            std::string name = cs.Name(scale, c.e, c.n);
            ZEL_BOX box;
            EXPECT_TRUE(boCoSysGetSheetLimits(cs.get(), name.c_str(), &box) && BoxContains(box, c.e, c.n))
                << c.system << " (" << c.e << ", " << c.n << ") scale " << scale << " '" << name << "' " << box;
        }
    }
}

} // namespace

namespace {

// Points exactly on sheet, sub-sheet and quarter lines: the name is a sheet of
// the system and its box (edges included) holds the point. The plain formulas
// would name cells one beyond the grid here (CO003-5-5 for (1000, 9600)).
TEST(BuiltinSheets, NamedSheetContainsPointsOnSheetEdges) {
    struct {
        const char *system;
        int zone;
        std::vector<double> eastings, northings;
    } grids[] = {
        {"NGO",
         3,
         {-76800, -12800, -6400, -6000, -3200, -800, -400, 0, 400, 800, 3200, 6000, 6400, 12800, 89600},
         {-600, -300, 0, 300, 600, 2400, 4500, 4800, 9600, 14400, 2395200, 2400000}},
        {"NUTM",
         33,
         {135200, 486400, 487200, 490400, 493200, 493600, 500000, 500800, 501600, 506400, 507200, 813600},
         {6000000, 6000300, 6002400, 6004800, 6648000, 6652800, 10795200}},
        {"KMS34",
         0,
         {-60000, -60750, -61500, -63000, -90000, -330000, -357000, -359250, -360000},
         {0, 500, 1000, 2000, 20000, 160000, 360000, 378000, 379500}},
    };
    const double scales[] = {1.0 / 50000, 1.0 / 20000, 1.0 / 10000, 1.0 / 5000, 1.0 / 2000,
                             1.0 / 1000,  1.0 / 800,   1.0 / 500,   1.0};
    for (auto &g : grids) {
        SheetCoSys cs(g.system, g.zone);
        for (double e : g.eastings)
            for (double n : g.northings)
                for (double scale : scales) {
                    std::string name = cs.Name(scale, e, n);
                    ZEL_BOX box;
                    bool ok = cs.last_ok() && boCoSysGetSheetLimits(cs.get(), name.c_str(), &box);
                    EXPECT_TRUE(ok && BoxContains(box, e, n))
                        << g.system << " (" << e << ", " << n << ") scale 1:" << 1 / scale << " '" << name << "' "
                        << box;
                }
    }
}

} // namespace
