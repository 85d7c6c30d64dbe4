// Sheets of systems read from a catalogue: the delivered NTM25 grid of
// cosyssht.ini, reached through a horizontal system that names it, and the
// zones the built-in systems take from the system identifiers.
#include <gtest/gtest.h>

#include <string>

#include "sheet_test_util.h"
#include "test_support.h"

namespace {

// A Sys folder holding the delivered catalogue, with the system NTM25 given
// the sheet system of the same name, and an empty Data folder.
class CatalogueSheets : public ::testing::Test {
protected:
    void SetUp() override {
        std::string sys = dir_.MakeDir("Sys");
        std::string data = dir_.MakeDir("Data");
        std::string cosys = ReadFile(DeliveredSysFolder() + "/cosys.ini");
        size_t line = cosys.find("\nNTM25=");
        ASSERT_NE(line, std::string::npos);
        size_t key = cosys.find("SheetSystem: ", line);
        ASSERT_NE(key, std::string::npos);
        cosys.replace(key, 13, "SheetSystem:NTM25 ");
        WriteFile(sys + "/cosys.ini", cosys);
        WriteFile(sys + "/cosyssht.ini", ReadFile(DeliveredSysFolder() + "/cosyssht.ini"));
        CoSysSetPaths(sys.c_str(), data.c_str());
    }
    void TearDown() override { CoSysSetPaths(DeliveredSysFolder().c_str(), dir_.path().c_str()); }

    // The system read from the catalogue, closed by the caller.
    static ZEL_COSYS *Read(const char *id) {
        ZEL_COSYS *cs = CoSysCreate();
        vCoSysSetID(cs, id);
        if (!CoSysRead(cs)) {
            CoSysClose(cs);
            return nullptr;
        }
        return cs;
    }

    TempDir dir_;
};

TEST_F(CatalogueSheets, DeliveredGridReadsBack) {
    ZEL_COSYS *cs = Read("NTM25");
    ASSERT_NE(cs, nullptr);
    ASSERT_NE(cs->SheetDef, nullptr);
    ZEL_BOX all;
    ASSERT_TRUE(boCoSysGetLimits(cs, &all));
    EXPECT_TRUE(SameBox(all, Box(0, 900000, 250000, 2400000))) << all;

    // 25 km column F, rows 1 and 2 from two parallel levels, sub-sheet 02.
    char name[32];
    ASSERT_TRUE(boCoSysGetSheetName(cs, 1.0 / 50000, 130000, 1200000, name, sizeof name));
    EXPECT_STREQ(name, "F12-02");
    ZEL_BOX box;
    ASSERT_TRUE(boCoSysGetSheetLimits(cs, name, &box));
    EXPECT_TRUE(SameBox(box, Box(130000, 1200000, 135000, 1205000))) << box;
    ASSERT_TRUE(boCoSysGetSheetLimits(cs, "A00-25", &box));
    EXPECT_TRUE(SameBox(box, Box(20000, 920000, 25000, 925000))) << box;

    // Every point of a grid over the system lies in the sheet named for it.
    constexpr int kSteps = 41;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            double e = all.MinX + (all.MaxX - all.MinX) * (i + 0.43) / kSteps;
            double n = all.MinY + (all.MaxY - all.MinY) * (j + 0.61) / kSteps;
            ASSERT_TRUE(boCoSysGetSheetName(cs, 1.0 / 50000, e, n, name, sizeof name));
            ASSERT_TRUE(boCoSysGetSheetLimits(cs, name, &box) && BoxContains(box, e, n) &&
                        box.MaxX - box.MinX == 5000 && box.MaxY - box.MinY == 5000)
                << "(" << e << ", " << n << ") '" << name << "' " << box;
        }
    CoSysClose(cs);
}

// NGO takes the axis number and NUTM the zone from the identifier.
TEST_F(CatalogueSheets, BuiltinSystemsTakeTheirZoneFromTheId) {
    struct {
        const char *id;
        double e, n;
        const char *name;
    } cases[] = {
        {"NGO I", 1000, 10000, "AO003"},
        {"NGO III", 1000, 10000, "CO003"},
        {"NGO VI", 1000, 10000, "FO003"},
        {"EUR89 32", 600000, 6650000, "32-10-515-135"},
        {"EUR89 33", 600000, 6650000, "33-10-515-135"},
    };
    for (auto &c : cases) {
        ZEL_COSYS *cs = Read(c.id);
        ASSERT_NE(cs, nullptr) << c.id;
        char name[32];
        EXPECT_TRUE(boCoSysGetSheetName(cs, 0.0001, c.e, c.n, name, sizeof name)) << c.id;
        EXPECT_STREQ(name, c.name);
        CoSysClose(cs);
    }
}

} // namespace
