// File-defined sheet systems: definitions built in memory, read through the
// exported functions of a system record that owns them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "sheet_test_util.h"

namespace {

void Level(ZEL_SHEETLEVEL &level, int pos, double length, const char *chars) {
    level.Pos = pos;
    level.Length = length;
    CopyField(level.String, chars);
}

void NoLevel(ZEL_SHEETLEVEL &level) { Level(level, -1, 0, ""); }

void NoSubSheets(ZEL_SHEETSYS &d) {
    d.SubStartPos = -1;
    d.SubChars = 0;
}

// One level each way: 8 columns A-H and 6 rows P-U of 1000 m, each sheet cut
// into 2 x 2 sub-sheets coded SW, SE, NW, NE at positions 3-4: "CQ-NW".
void Simple(ZEL_SHEETSYS &d) {
    CopyField(d.SheetName, "XY-00");
    d.OrigoE = 100000;
    d.OrigoN = 200000;
    d.Scale = 1.0 / 2000;
    d.Width = 1000;
    d.Height = 1000;
    Level(d.East[0], 0, 1000, "ABCDEFGH");
    NoLevel(d.East[1]);
    NoLevel(d.East[2]);
    Level(d.North[0], 1, 1000, "PQRSTU");
    NoLevel(d.North[1]);
    NoLevel(d.North[2]);
    d.SubWidth = 500;
    d.SubHeight = 500;
    d.SubStartPos = 3;
    d.SubChars = 2;
    CopyField(d.SubString, "SWSENWNE");
}

// Nested levels: 10 km letters, 1 km digits and 100 m digits each way: "B2M536-".
void Nested(ZEL_SHEETSYS &d) {
    CopyField(d.SheetName, "#0#0##-");
    d.OrigoE = 0;
    d.OrigoN = 6000000;
    d.Width = 100;
    d.Height = 100;
    Level(d.East[0], 0, 10000, "ABC");
    Level(d.East[1], 1, 1000, "0123456789");
    Level(d.East[2], 4, 100, "0123456789");
    Level(d.North[0], 2, 10000, "KLM");
    Level(d.North[1], 3, 1000, "0123456789");
    Level(d.North[2], 5, 100, "0123456789");
    NoSubSheets(d);
}

// Parallel levels: a column is named by two characters at once (A1, A2, B1 ...).
void Parallel(ZEL_SHEETSYS &d) {
    CopyField(d.SheetName, "A1X");
    d.OrigoE = 1000;
    d.OrigoN = 2000;
    d.Width = 500;
    d.Height = 400;
    Level(d.East[0], 0, 500, "AABBCC");
    Level(d.East[1], 1, 500, "121212");
    NoLevel(d.East[2]);
    Level(d.North[0], 2, 400, "XYZ");
    NoLevel(d.North[1]);
    NoLevel(d.North[2]);
    NoSubSheets(d);
}

struct FileCase {
    void (*define)(ZEL_SHEETSYS &);
    double e, n;
    const char *name;
    ZEL_BOX box;
};

TEST(FileSheets, NamesAndTheirLimits) {
    const FileCase cases[] = {
        {Simple, 102300, 201700, "CQ-NW", {102000, 201500, 102500, 202000}},
        {Simple, 100100, 200100, "AP-SW", {100000, 200000, 100500, 200500}},
        {Simple, 107900, 205900, "HU-NE", {107500, 205500, 108000, 206000}},
        {Simple, 100600, 200400, "AP-SE", {100500, 200000, 101000, 200500}},
        // The box of a nested name is the finest cell the name fixes.
        {Nested, 12345, 6025678, "B2M536-", {12300, 6025600, 12400, 6025700}},
        {Nested, 29999, 6000001, "C9K090-", {29900, 6000000, 30000, 6000100}},
        {Parallel, 2700, 2500, "B2Y", {2500, 2400, 3000, 2800}},
        {Parallel, 3600, 2000, "C2X", {3500, 2000, 4000, 2400}},
        {Parallel, 1000, 3199, "A1Z", {1000, 2800, 1500, 3200}},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        SheetCoSys cs("TEST");
        c.define(cs.Def());
        EXPECT_EQ(cs.Name(0.0005, c.e, c.n), c.name);
        EXPECT_TRUE(cs.last_ok());
        ZEL_BOX box;
        ASSERT_TRUE(boCoSysGetSheetLimits(cs.get(), c.name, &box));
        EXPECT_TRUE(SameBox(box, c.box)) << box;
    }
}

TEST(FileSheets, OverallLimits) {
    struct {
        void (*define)(ZEL_SHEETSYS &);
        ZEL_BOX box;
    } cases[] = {
        {Simple, {100000, 200000, 108000, 206000}},
        {Nested, {0, 6000000, 30000, 6030000}},
        {Parallel, {1000, 2000, 4000, 3200}},
    };
    for (auto &c : cases) {
        SheetCoSys cs("TEST");
        c.define(cs.Def());
        ZEL_BOX box;
        EXPECT_TRUE(boCoSysGetLimits(cs.get(), &box));
        EXPECT_TRUE(SameBox(box, c.box)) << box;
    }
}

// A grid of points over each definition: the named sheet contains its point.
TEST(FileSheets, NamedSheetContainsThePoint) {
    for (auto define : {Simple, Nested, Parallel}) {
        SheetCoSys cs("TEST");
        define(cs.Def());
        ZEL_BOX all;
        ASSERT_TRUE(boCoSysGetLimits(cs.get(), &all));
        constexpr int kSteps = 37;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                double e = all.MinX + (all.MaxX - all.MinX) * (i + 0.31) / kSteps;
                double n = all.MinY + (all.MaxY - all.MinY) * (j + 0.73) / kSteps;
                std::string name = cs.Name(1.0, e, n);
                ZEL_BOX box;
                ASSERT_TRUE(boCoSysGetSheetLimits(cs.get(), name.c_str(), &box) && BoxContains(box, e, n))
                    << "(" << e << ", " << n << ") '" << name << "' " << box;
            }
    }
}

// Sub-sheet codes the walk does not reach leave the whole sheet, whether the
// codes run out or the walk leaves the sheet first.
TEST(FileSheets, SubSheetCodeNotFoundGivesTheWholeSheet) {
    const ZEL_BOX whole = Box(102000, 201000, 103000, 202000);
    struct {
        const char *subString;
        const char *name;
    } cases[] = {
        {"SWSENWNE", "CQ-ZZ"},   // the walk covers the sheet without finding ZZ
        {"SWSENWNEXX", "CQ-XX"}, // XX lies beyond the sheet's four sub-sheets
        {"SWSE", "CQ-NW"},       // the codes end before the sheet does
        {"SWSENWNE", "CQ-N"},    // the name holds no whole code
        {"SWSENWNE", "CQ"},      // nor any code
        {"SWSENWNE", "CQ-00"},   // the template's own characters
    };
    for (auto &c : cases) {
        SheetCoSys cs("TEST");
        Simple(cs.Def());
        CopyField(cs.Def().SubString, c.subString);
        ZEL_BOX box;
        EXPECT_TRUE(boCoSysGetSheetLimits(cs.get(), c.name, &box)) << c.name;
        EXPECT_TRUE(SameBox(box, whole)) << c.name << " " << box;
    }
}

// Definitions with indices beyond their strings or the template: the namer
// keeps the template's character and never reads past a field.
TEST(FileSheets, ShortStringsKeepTheTemplate) {
    SheetCoSys cs("TEST");
    ZEL_SHEETSYS &d = cs.Def();
    Simple(d);
    CopyField(d.SubString, "SWSE");                 // no codes for the northern half
    EXPECT_EQ(cs.Name(1.0, 102300, 201700), "CQ-00"); // the NW code is missing
    EXPECT_EQ(cs.Name(1.0, 102300, 201200), "CQ-SW");
    CopyField(d.SheetName, "XY");                     // no room for the code
    EXPECT_EQ(cs.Name(1.0, 102300, 201200), "CQ");
    d.SubStartPos = 1;
    d.SubChars = 2;
    CopyField(d.SheetName, "XY");
    EXPECT_EQ(cs.Name(1.0, 102300, 201200), "CS"); // only the first character fits

    SheetCoSys nested("TEST");
    Nested(nested.Def());
    CopyField(nested.Def().East[1].String, "01234"); // too few for indices 5-9
    EXPECT_EQ(nested.Name(1.0, 17500, 6000000.5), "B0K050-");
    EXPECT_EQ(nested.Name(1.0, 14500, 6000000.5), "B4K050-");
}

TEST(FileSheets, LimitsRejectNamesNotOfTheSystem) {
    struct {
        void (*define)(ZEL_SHEETSYS &);
        const char *name;
    } cases[] = {
        {Simple, ""},     // positions beyond the name
        {Simple, "C"},    // the row position is beyond the name
        {Simple, "ZQ-SW"}, // column character not in the string
        {Simple, "CA-SW"}, // row character not in the string
        {Simple, "CQ-NW "}, // longer than the template
        {Simple, "CQ-NWNE"},
        {Nested, "B2M5"},  // the 100 m positions are beyond the name
        {Nested, "B2M5x6-"},
        {Parallel, "B3X"}, // no index names B and 3 together
        {Parallel, "D1X"},
    };
    for (auto &c : cases) {
        SheetCoSys cs("TEST");
        c.define(cs.Def());
        ZEL_BOX box;
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), c.name, &box)) << c.name;
        EXPECT_TRUE(SameBox(box, EmptyBoxValue())) << c.name << " " << box;
    }
}

// Definitions that describe no sheets: every function fails, the name is
// emptied and the box is the empty box.
TEST(FileSheets, DefinitionsWithoutSheets) {
    struct {
        const char *what;
        void (*spoil)(ZEL_SHEETSYS &);
    } cases[] = {
        {"zeroed", [](ZEL_SHEETSYS &d) { std::memset(&d, 0, sizeof d); }},
        {"east length 0", [](ZEL_SHEETSYS &d) { d.East[0].Length = 0; }},
        {"north length below 1 mm", [](ZEL_SHEETSYS &d) { d.North[0].Length = 0.0009; }},
        {"negative length", [](ZEL_SHEETSYS &d) { d.East[0].Length = -1000; }},
        {"no east characters", [](ZEL_SHEETSYS &d) { d.East[0].String[0] = '\0'; }},
        {"no north characters", [](ZEL_SHEETSYS &d) { d.North[0].String[0] = '\0'; }},
        {"origin not a number", [](ZEL_SHEETSYS &d) { d.OrigoE = std::nan(""); }},
        {"length not finite", [](ZEL_SHEETSYS &d) { d.North[0].Length = HUGE_VAL; }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        SheetCoSys cs("TEST");
        Simple(cs.Def());
        c.spoil(cs.Def());
        ZEL_BOX box = Box(1, 2, 3, 4);
        EXPECT_FALSE(boCoSysGetLimits(cs.get(), &box));
        EXPECT_TRUE(SameBox(box, EmptyBoxValue())) << box;
        EXPECT_EQ(cs.Name(1.0, 100100, 200100), "");
        EXPECT_FALSE(cs.last_ok());
        box = Box(1, 2, 3, 4);
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), "AP-SW", &box));
        EXPECT_TRUE(SameBox(box, EmptyBoxValue())) << box;
    }
    SheetCoSys none("NOT IN THE FILE"); // no SheetDef at all
    ZEL_BOX box;
    EXPECT_FALSE(boCoSysGetLimits(none.get(), &box));
    EXPECT_EQ(none.Name(1.0, 0, 0), "");
    EXPECT_FALSE(boCoSysGetSheetLimits(none.get(), "AP-SW", &box));
}

TEST(FileSheets, PointsOutsideTheSystem) {
    SheetCoSys cs("TEST");
    Simple(cs.Def());
    struct {
        double e, n;
    } points[] = {{99999.9, 201000}, {108000.1, 201000}, {101000, 199999.9}, {101000, 206000.1},
                  {std::nan(""), 201000}, {101000, HUGE_VAL}};
    for (auto &p : points) {
        EXPECT_EQ(cs.Name(1.0, p.e, p.n), "") << p.e << " " << p.n;
        EXPECT_FALSE(cs.last_ok());
    }
}

TEST(FileSheets, NamesAreTruncatedToTheSize) {
    SheetCoSys cs("TEST");
    Simple(cs.Def());
    for (int size = 1; size <= 6; ++size) {
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        EXPECT_TRUE(boCoSysGetSheetName(cs.get(), 1.0, 102300, 201700, buf, size));
        EXPECT_EQ(std::string(buf), std::string("CQ-NW").substr(0, static_cast<size_t>(size - 1)));
        EXPECT_EQ(buf[size], '#') << "written past the size " << size;
    }
}

// The file-defined namer ignores the scale.
TEST(FileSheets, ScaleIsIgnored) {
    SheetCoSys cs("TEST");
    Simple(cs.Def());
    for (double scale : {0.0, 1.0 / 50000, 1.0 / 500, 1.0, -3.0})
        EXPECT_EQ(cs.Name(scale, 102300, 201700), "CQ-NW") << scale;
}

} // namespace
