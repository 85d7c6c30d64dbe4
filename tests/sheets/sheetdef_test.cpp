// Sheet-system definitions read from cosyssht.ini.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "sheets/sheetdef.h"
#include "test_support.h"

namespace {

// A horizontal system naming a sheet system, released on destruction.
struct SystemWithSheets {
    // Zeroed first because ResetCoSys releases what the record owns, so its pointers must be null
    // before the constructor body runs.
    ZEL_COSYS cs{};
    explicit SystemWithSheets(const char *sheetSystem) {
        ResetCoSys(&cs);
        CopyField(cs.SheetSystem, sheetSystem);
    }
    // Also frees the definition that ReadSheetSystem hangs on the record, so a test never frees
    // SheetDef itself.
    ~SystemWithSheets() { ReleaseCoSysObjects(&cs); }
};

class SheetDefTest : public ::testing::Test {
protected:
    // Must stay ahead of sys and data: members are initialised in declaration order, and both call
    // it.
    TempDir dir;
    std::string sys = dir.MakeDir("Sys");
    std::string data = dir.MakeDir("Data");
    void SetUp() override {
        IniDropCache();
        CoSysSetPaths(sys.c_str(), data.c_str());
    }
    // The paths are global to the process and would otherwise still name this test's folders
    // afterwards.
    void TearDown() override { CoSysSetPaths("", ""); }
};

} // namespace

TEST_F(SheetDefTest, EveryKeyIsReadWithItsConversion) {
    // The \x01 escape ends before X because X is no hex digit; a value starting with A to F would
    // be swallowed into the escape.
    WriteFile(sys + "/cosyssht.ini", "[SheetSys_T]\n"
                                     "SheetName=  AB-0000000000000000 rest\n" // first word, 16 characters
                                     "OrigoE=-1000.5\nOrigoN=6400000\nScale=50000\nWidth=6000\nHeight=4000\n"
                                     "EastLength1=6000\nEastPos1=1\nEastString1=\"A B C\"\n"
                                     "EastLength2=2000\nEastPos2=3\nEastString2=\x01XYZ tail\n"
                                     "NorthLength1=4000\nNorthPos1=0\nNorthString1=\"unterminated\n"
                                     "SubScale=10000\nSubWidth=2000\nSubHeight=2000\nSubStartPos=4\nSubChars=2\n"
                                     "SubString=010203040506\n");
    SystemWithSheets s("T");
    ReadSheetSystem(&s.cs);
    ASSERT_NE(s.cs.SheetDef, nullptr);
    const ZEL_SHEETSYS &d = *s.cs.SheetDef;
    // The first word is longer than the field allows and is cut to 16 characters: "AB-" and 13
    // zeros.
    EXPECT_STREQ(d.SheetName, "AB-0000000000000");
    EXPECT_EQ(d.OrigoE, -1000.5);
    EXPECT_EQ(d.OrigoN, 6400000.0);
    // Kept as the number in the file, not turned into 1/50000.
    EXPECT_EQ(d.Scale, 50000.0);
    EXPECT_EQ(d.Width, 6000.0);
    EXPECT_EQ(d.Height, 4000.0);
    EXPECT_EQ(d.East[0].Pos, 0); // 1-based in the file
    EXPECT_EQ(d.East[0].Length, 6000.0);
    // Quotes keep the blanks inside the text; without them the value would end after the first
    // word.
    EXPECT_STREQ(d.East[0].String, "A B C");
    EXPECT_EQ(d.East[1].Pos, 2);
    EXPECT_STREQ(d.East[1].String, "XYZ"); // control characters skipped, first word
    EXPECT_EQ(d.East[2].Pos, -1);          // missing: not used
    EXPECT_EQ(d.East[2].Length, 0.0);
    EXPECT_STREQ(d.East[2].String, "");
    EXPECT_EQ(d.North[0].Pos, -1); // 0 in the file: not used
    // With no closing quote the text runs to the end of the line.
    EXPECT_STREQ(d.North[0].String, "unterminated");
    EXPECT_EQ(d.SubWidth, 2000.0);
    // Positions are lowered by one, 4 to 3, while the count SubChars is stored as written.
    EXPECT_EQ(d.SubStartPos, 3);
    EXPECT_EQ(d.SubChars, 2);
    EXPECT_STREQ(d.SubString, "010203040506");
}

TEST_F(SheetDefTest, MissingKeysGiveZeroMinusOneAndEmptyText) {
    WriteFile(sys + "/cosyssht.ini", "[SheetSys_Empty]\n");
    SystemWithSheets s("Empty");
    ReadSheetSystem(&s.cs);
    // A section without keys still gives a definition; only a section that is not found leaves
    // SheetDef null.
    ASSERT_NE(s.cs.SheetDef, nullptr);
    const ZEL_SHEETSYS &d = *s.cs.SheetDef;
    EXPECT_STREQ(d.SheetName, "");
    EXPECT_EQ(d.Width, 0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.East[i].Pos, -1);
        EXPECT_EQ(d.North[i].Pos, -1);
    }
    EXPECT_EQ(d.SubStartPos, -1);
    EXPECT_EQ(d.SubChars, 0);
}

TEST_F(SheetDefTest, WhichFileAndWhichSystemsGetADefinition) {
    const std::string section = "[SheetSys_F]\nSheetName=SYS\n[SheetSys_NGO]\nSheetName=N\n"
                                "[SheetSys_NUTM]\nSheetName=U\n[SheetSys_]\nSheetName=E\n";
    WriteFile(sys + "/cosyssht.ini", section);
    struct Case {
        const char *sheetSystem;
        const char *name; // null: no definition
    } withoutData[] = {{"F", "SYS"}, {"NGO", nullptr}, {"NUTM", nullptr}, {"", nullptr}, {"Other", nullptr}};
    // NGO, NUTM and the empty name get no definition although the file has a section for each;
    // "Other" has no section at all.
    for (const Case &c : withoutData) {
        SystemWithSheets s(c.sheetSystem);
        ReadSheetSystem(&s.cs);
        if (!c.name) {
            EXPECT_EQ(s.cs.SheetDef, nullptr) << c.sheetSystem;
        } else {
            ASSERT_NE(s.cs.SheetDef, nullptr) << c.sheetSystem;
            EXPECT_STREQ(s.cs.SheetDef->SheetName, c.name);
        }
    }
    // a Data file replaces the Sys file as a whole
    WriteFile(data + "/cosyssht.ini", "[SheetSys_G]\nSheetName=DATA\n");
    // F stands only in the Sys file, so a null result shows there is no fallback per section. The
    // Data file appeared after earlier reads and must be noticed without IniDropCache.
    SystemWithSheets f("F");
    ReadSheetSystem(&f.cs);
    EXPECT_EQ(f.cs.SheetDef, nullptr);
    SystemWithSheets g("G");
    ReadSheetSystem(&g.cs);
    ASSERT_NE(g.cs.SheetDef, nullptr);
    EXPECT_STREQ(g.cs.SheetDef->SheetName, "DATA");
    // no file anywhere: nothing
    CoSysSetPaths((dir / "x").c_str(), (dir / "y").c_str());
    // G was found just before, so this also shows that nothing read under the old paths is still
    // used.
    SystemWithSheets none("G");
    ReadSheetSystem(&none.cs);
    EXPECT_EQ(none.cs.SheetDef, nullptr);
    // Passes simply by returning: a null record is accepted.
    ReadSheetSystem(nullptr);
}

// The delivered NTM25 grid names 25 km sheets and 5 km sub-sheets that the
// sheet functions find again.
TEST_F(SheetDefTest, DeliveredGridNamesSheetsThatContainThePoint) {
    CoSysSetPaths(DeliveredSysFolder().c_str(), data.c_str());
    SystemWithSheets s("NTM25");
    ReadSheetSystem(&s.cs);
    ASSERT_NE(s.cs.SheetDef, nullptr);
    const ZEL_SHEETSYS &d = *s.cs.SheetDef;
    // One character per 25 km row: (2400000 - 900000) / 25000 = 60.
    EXPECT_EQ(std::string(d.North[0].String).size(), 60u);
    // One code of SubChars characters per sub-sheet: 5 x 5 sub-sheets of 2 characters make 50.
    EXPECT_EQ(std::string(d.SubString).size(), static_cast<size_t>(d.SubChars * (d.Width / d.SubWidth) *
                                                                   (d.Height / d.SubHeight)));
    // For 112000, 1637000 the column is 112000 / 25000 = 4, E, and the row 737000 / 25000 = 29.
    // The rest is 12000 each way, sub-column 2 and sub-row 2, so code 2 * 5 + 2 + 1 = 13. The
    // other two points lie just inside the south-west and north-east corners.
    struct Case {
        double e, n;
        const char *name;
    } cases[] = {
        {112000, 1637000, "E29-13"},
        {1, 900001, "A00-01"},
        {249999, 2399999, "K59-25"},
    };
    for (const Case &c : cases) {
        char name[32];
        ASSERT_TRUE(boCoSysGetSheetName(&s.cs, 0.0001, c.e, c.n, name, sizeof name)) << c.name;
        EXPECT_STREQ(name, c.name);
        ZEL_BOX box;
        ASSERT_TRUE(boCoSysGetSheetLimits(&s.cs, name, &box)) << name;
        EXPECT_LE(box.MinX, c.e);
        EXPECT_GE(box.MaxX, c.e);
        EXPECT_LE(box.MinY, c.n);
        EXPECT_GE(box.MaxY, c.n);
        // A code that is not found would give the whole 25 km sheet, so the width proves the
        // sub-sheet was located.
        EXPECT_DOUBLE_EQ(box.MaxX - box.MinX, 5000.0) << name;
    }
    ZEL_BOX all;
    ASSERT_TRUE(boCoSysGetLimits(&s.cs, &all));
    EXPECT_EQ(all.MinX, 0.0);
    EXPECT_EQ(all.MinY, 900000.0);
    EXPECT_EQ(all.MaxX, 250000.0);
    EXPECT_EQ(all.MaxY, 2400000.0);
}
