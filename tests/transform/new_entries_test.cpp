// New catalogue entries: the Id rule, the Id as stored, and the check that
// the Id is free made on the file the write changes, so that processes
// creating the same entry at once never replace each other's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/codec.h"
#include "catalogue/entries.h"
#include "platform/ini.h"
#include "trans_fixture.h"
#include "transform/plane.h"
#include "transform/trans_file.h"

namespace {

TEST(NewEntries, IdRuleAndStoredId) {
    struct Case {
        const char *id;
        bool legal;
    } const cases[] = {
        {"EUR89 32", true},   {"NGO1948-EUREF89 \xE6\xF8", true}, {"Oslo municipality helmert 2024", true},
        {"", false},          {"__NEW", false},               {"a=b", false},
        {"[x", false},        {"x]", false},                  {";x", false},
        {"#x", false},        {" x", false},                  {"x ", false},
        {"a\"b", false},      {"a\tb", false},                {"a\nb", false},
    };
    for (const Case &c : cases) EXPECT_EQ(LegalEntryId(c.id), c.legal) << c.id;

    // A field of 31 keeps 30 characters; blanks left at the end by the cut are
    // dropped by the file, so the stored Id drops them too.
    EXPECT_EQ(StoredId("Oslo municipality helmert 2024-one", 31), "Oslo municipality helmert 2024");
    EXPECT_EQ(StoredId("Oslo municipality helmert 202 4", 31), "Oslo municipality helmert 202");
    EXPECT_EQ(StoredId("short", 31), "short");
}

// Two Ids that agree in the characters the record keeps name one entry: the
// second save is refused and the first entry keeps its parameters.
TEST(NewEntries, LongTransformationIdsNeverReplaceAnEntry) {
    TransFolders f("[Transformation]\n");
    TransPtr one = HelmertRecord("Oslo municipality helmert 2024-one", "EN1", "EN2", {1, 1, 2, 0});
    ASSERT_EQ(SaveTrans(one.get(), false, true), 1);
    TransPtr two = HelmertRecord("Oslo municipality helmert 2024-two", "EN1", "EN2", {5, 1, 7, 0});
    EXPECT_EQ(SaveTrans(two.get(), false, true), 0);
    EXPECT_STREQ(sTransGetLastError(), "Trans: the transformation Oslo municipality helmert 2024 exists already");

    TransPtr back = NewTrans("Oslo municipality helmert 2024");
    ASSERT_EQ(boTransRead(back.get()), 1);
    EXPECT_EQ(back->Plane->Helmert.A0, 1);
    // Saving an existing entry (not new) still replaces it, as hosts expect.
    EXPECT_EQ(SaveTrans(two.get(), false), 1);
}

void Record(const std::string &folder, int index, const char *outcome) {
    std::ofstream(folder + "/outcome-" + std::to_string(index)) << outcome;
}

// One racing process, in the Sys and Data folders of args: it saves into
// trans.ini when args[2] is "trans", else into cosys.ini, and leaves what
// happened to its save in the folder args[3].
KV9_CHILD_BODY(CreateInRace) {
    ScriptedUi ui;
    ScopedUi scoped(ui);
    const std::string &sys = args.at(0), &data = args.at(1), &folder = args.at(3);
    CoSysSetPaths(sys.c_str(), data.c_str());
    vTransSetPaths(sys.c_str(), data.c_str());
    if (args.at(2) == "trans") {
        TransPtr t = HelmertRecord("Shared new helmert", "EN1", "EN2", {double(index), 1, 0, 0});
        if (SaveTrans(t.get(), false, true)) {
            Record(folder, index, "written");
        } else {
            Record(folder, index, std::string(sTransGetLastError()).find("exists already") != std::string::npos
                                      ? "exists"
                                      : "failed");
        }
        return 0;
    }
    const NewEntry entry[] = {{kSecDatum, "SHARED"}};
    const std::string value = "Name:\"writer " + std::to_string(index) + "\" AMajor:6378137 ACompr:298.257222101";
    switch (CreateCatalogueEntries(entry, [&](IniFile *ini) { return IniPutStr(ini, kSecDatum, "SHARED", value.c_str()); })) {
    case EntryWrite::kWritten: Record(folder, index, "written"); break;
    case EntryWrite::kExists: Record(folder, index, "exists"); break;
    default: Record(folder, index, "failed"); break;
    }
    return 0;
}

TEST(NewEntries, OfEightProcessesCreatingOneIdExactlyOneWrites) {
    constexpr int kProcesses = 8;
    for (bool trans : {false, true}) {
        SCOPED_TRACE(trans ? "trans.ini" : "cosys.ini");
        TransFolders f("[Transformation]\n");
        const std::string outcomes = f.dir.MakeDir("outcomes");
        ASSERT_TRUE(RunInProcesses(kProcesses, "CreateInRace", {f.sys, f.data, trans ? "trans" : "cosys", outcomes}));
        int written = 0, exists = 0;
        for (int i = 0; i < kProcesses; ++i) {
            std::ifstream in(outcomes + "/outcome-" + std::to_string(i));
            std::string outcome;
            in >> outcome;
            written += outcome == "written";
            exists += outcome == "exists";
        }
        EXPECT_EQ(written, 1);
        EXPECT_EQ(exists, kProcesses - 1);
        // The file holds the entry once.
        IniDropCache();
        std::ifstream data(f.data + (trans ? "/trans.ini" : "/cosys.ini"));
        std::string line;
        int entries = 0;
        while (std::getline(data, line)) entries += line.rfind(trans ? "Shared new helmert=" : "SHARED=", 0) == 0;
        EXPECT_EQ(entries, 1);
    }
}

} // namespace
