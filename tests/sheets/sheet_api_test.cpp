// The exported sheet functions' handling of missing and unusable arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sheet_test_util.h"

namespace {

TEST(SheetApi, NullSystem) {
    ZEL_BOX box = Box(1, 2, 3, 4);
    EXPECT_FALSE(boCoSysGetLimits(nullptr, &box));
    EXPECT_FALSE(boCoSysGetSheetLimits(nullptr, "CO003", &box));
    char name[16] = "keep";
    EXPECT_FALSE(boCoSysGetSheetName(nullptr, 0.0001, 1000, 10000, name, sizeof name));
    EXPECT_STREQ(name, "");
}

TEST(SheetApi, NullOrEmptyOutputs) {
    for (const char *system : {"NGO", "NUTM", "KMS34", "TEST"}) {
        SheetCoSys cs(system, 33);
        EXPECT_FALSE(boCoSysGetLimits(cs.get(), nullptr)) << system;
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), "CO003", nullptr)) << system;
        ZEL_BOX box;
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), nullptr, &box)) << system;
        EXPECT_FALSE(boCoSysGetSheetName(cs.get(), 0.0001, 600000, 6650000, nullptr, 16)) << system;
        char name[4] = "abc";
        EXPECT_FALSE(boCoSysGetSheetName(cs.get(), 0.0001, 600000, 6650000, name, -1)) << system;
        EXPECT_STREQ(name, "abc");
    }
}

// Non-finite coordinates or scales name no sheet; the name is treated as for
// a point outside the system.
TEST(SheetApi, NonFiniteArguments) {
    struct {
        const char *system;
        double scale, e, n;
        const char *kept;
    } cases[] = {
        {"NGO", 0.0001, std::nan(""), 1000, ""},
        {"NGO", 0.0001, 1000, HUGE_VAL, ""},
        {"NGO", std::nan(""), 1000, 1000, ""},
        {"NUTM", 0.0001, std::nan(""), 6650000, "unchanged"},
        {"NUTM", HUGE_VAL, 600000, 6650000, "unchanged"},
        {"KMS34", 0.0001, -100000, std::nan(""), "unchanged"},
        {"KMS34", -HUGE_VAL, -100000, 50000, "unchanged"},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system, 3);
        EXPECT_EQ(cs.Name(c.scale, c.e, c.n), c.kept) << c.system;
        EXPECT_FALSE(cs.last_ok()) << c.system;
    }
}

// Only the exact texts select a built-in system; anything else needs a
// definition. A definition does not override a built-in system.
TEST(SheetApi, DispatchOnTheSheetSystemText) {
    for (const char *other : {"ngo", "NGO ", "", "Nutm"}) {
        SheetCoSys cs(other, 3);
        ZEL_BOX box;
        EXPECT_FALSE(boCoSysGetLimits(cs.get(), &box)) << "'" << other << "'";
        EXPECT_EQ(cs.Name(0.0001, 1000, 10000), "") << "'" << other << "'";
        EXPECT_FALSE(boCoSysGetSheetLimits(cs.get(), "CO003", &box)) << "'" << other << "'";
    }
    SheetCoSys kms("KMS34");
    kms.Def().East[0].Length = 1000; // a definition read for the name KMS34 is not used
    kms.Def().North[0].Length = 1000;
    ZEL_BOX box;
    EXPECT_TRUE(boCoSysGetLimits(kms.get(), &box));
    EXPECT_TRUE(SameBox(box, Box(-360000, 0, -60000, 400000))) << box;
    EXPECT_EQ(kms.Name(0.0001, -100100, 50100), "C153");
}

} // namespace
