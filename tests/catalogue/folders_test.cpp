// Folders and start-up: path helpers, the ProjData search, the scratch ring
// and the choice between the Sys and Data catalogue files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/codec.h"
#include "catalogue/entries.h"
#include "catalogue/records.h"
#include "kv9cosys.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "test_support.h"

namespace {

TEST(Paths, Join) {
    struct {
        const char *folder, *name, *want;
    } cases[] = {
        {"/data", "cosys.ini", "/data/cosys.ini"},   {"/data/", "cosys.ini", "/data/cosys.ini"},
        {"C:\\Data\\", "cosys.ini", "C:\\Data\\cosys.ini"}, {"C:", "cosys.ini", "C:cosys.ini"},
        {"", "cosys.ini", "cosys.ini"},              {nullptr, "cosys.ini", "cosys.ini"},
    };
    for (auto c : cases) EXPECT_STREQ(JoinPath(c.folder, c.name), c.want) << (c.folder ? c.folder : "null");
    // a path that would be cut names another file: none is given
    for (size_t folder : {246u, 247u, 255u, 256u, 300u}) {
        const std::string joined = JoinPath(std::string(folder, 'd').c_str(), "cosys.ini");
        EXPECT_EQ(joined.size(), folder + 10 <= kMaxPath ? folder + 10 : 0u) << folder;
    }
}

TEST(Paths, FolderAndFileName) {
    struct {
        const char *path, *folder, *file;
    } cases[] = {
        {"/usr/lib/libkv9cosys.so", "/usr/lib", "libkv9cosys.so"},
        {"C:\\file", "C:\\", "file"},
        {"C:file", "C:", "file"},
        {"D:\\A\\Sys\\cosys.ini", "D:\\A\\Sys", "cosys.ini"},
        {"mixed/a\\b", "mixed/a", "b"},
        {"plain", "", "plain"},
        {"/rooted", "", "rooted"}, // the first character is never a separator
        {"", "", ""},
    };
    for (auto c : cases) {
        EXPECT_STREQ(FolderOfPath(c.path), c.folder) << c.path;
        EXPECT_STREQ(FileNameOfPath(c.path), c.file) << c.path;
    }
}

TEST(Paths, ProjDataIsFoundInOrAboveTheFolderButNeverAtTheRoot) {
    TempDir dir;
    std::string sys = dir.MakeDir("a/b/Sys");
    EXPECT_EQ(FindProjDataFolder(sys.c_str()), "");
    dir.MakeDir("a/ProjData");
    EXPECT_EQ(FindProjDataFolder(sys.c_str()), dir / "a/ProjData");
    dir.MakeDir("a/b/Sys/ProjData"); // the folder itself wins over its parents
    EXPECT_EQ(FindProjDataFolder(sys.c_str()), sys + "/ProjData");
    EXPECT_EQ(FindProjDataFolder(""), "");
    EXPECT_EQ(FindProjDataFolder("/"), "");
    EXPECT_EQ(FindProjDataFolder("relative"), "");
}

TEST(ScratchRing, WrapsAndGrows) {
    ModuleUnload(); // start from a fresh ring, as after loading
    const char *a = ScratchString("first");
    EXPECT_STREQ(a, "first");
    // a request larger than the ring grows it to the request plus 512 bytes
    char *big = ScratchAlloc(40000);
    EXPECT_EQ(ScratchRingCapacity(), 40512u);
    std::memset(big, 'x', 40000);
    // the next string starts after the big one; the one after that wraps to the start
    char *next = ScratchAlloc(100);
    EXPECT_EQ(next, big + 40000);
    char *wrapped = ScratchAlloc(500);
    EXPECT_EQ(wrapped, big);
    EXPECT_STREQ(a, "first"); // texts handed out before the growth stay readable
}

class CatalogueFiles : public testing::Test {
protected:
    TempDir dir;
    std::string sys = dir.MakeDir("Sys");
    std::string data = dir.MakeDir("Data");
    ScriptedUi ui;
    ScopedUi scope{ui};
    void TearDown() override { CoSysSetPaths("", ""); }
};

TEST_F(CatalogueFiles, ReadUsesSysUntilTheFirstWriteCopiesIt) {
    const std::string text = "[CoordSystem]\nA=Name:\"a\"\n";
    WriteFile(sys + "/cosys.ini", text);
    CoSysSetPaths(sys.c_str(), data.c_str());
    IniFile *r = OpenCatalogueForRead();
    EXPECT_EQ(std::string(IniFileName(r)), sys + "/cosys.ini");
    IniClose(r);
    IniFile *w = OpenCatalogueForWrite();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ReadFile(data + "/cosys.ini"), text); // an exact copy first
    IniPutStr(w, "CoordSystem", "B", "Name:\"b\"");
    ASSERT_TRUE(IniClose(w));
    EXPECT_EQ(ReadFile(sys + "/cosys.ini"), text);
    r = OpenCatalogueForRead();
    EXPECT_EQ(std::string(IniFileName(r)), data + "/cosys.ini");
    IniClose(r);
    EXPECT_TRUE(ui.messages.empty());
}

// Processes that make their first save at the same time all race to copy
// the Sys file; a copy another process has put in place is as good as one's
// own, and no save is lost.
constexpr int kRacers = 8, kRacerSaves = 20;

// A racer of the test below, in the Sys and Data folders args names.
KV9_CHILD_BODY(CatalogueRacer) {
    ScriptedUi ui;
    ScopedUi scoped(ui);
    CoSysSetPaths(args.at(0).c_str(), args.at(1).c_str());
    for (int i = 0; i < kRacerSaves; ++i) {
        ZEL_COSYS *cs = CoSysCreate();
        vCoSysSetID(cs, ("P" + std::to_string(index) + "-" + std::to_string(i)).c_str());
        CoSysSave(cs);
        CoSysClose(cs);
    }
    return ui.messages.empty() ? 0 : 1;
}

TEST_F(CatalogueFiles, ProcessesRacingTheFirstCopyLoseNoSave) {
    constexpr int kProcesses = kRacers, kSaves = kRacerSaves;
    WriteFile(sys + "/cosys.ini", ReadFile(DeliveredSysFolder() + "/cosys.ini"));
    CoSysSetPaths(sys.c_str(), data.c_str());
    EXPECT_TRUE(RunInProcesses(kProcesses, "CatalogueRacer", {sys, data}));
    IniDropCache();
    IniFile *ini = IniOpen((data + "/cosys.ini").c_str(), kIniRead);
    ASSERT_TRUE(IniSetSection(ini, "CoordSystem"));
    int saved = 0;
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kSaves; ++i)
            saved += IniEntryIndex(ini, ("P" + std::to_string(p) + "-" + std::to_string(i)).c_str()) >= 0;
    IniClose(ini);
    EXPECT_EQ(saved, kProcesses * kSaves);
}

// A Data folder too long for its cosys.ini path: the save is refused with a
// message and nothing is written anywhere (a cut path would name "cosys",
// "cosys.i", ... or the folder itself).
TEST_F(CatalogueFiles, SaveIntoAFolderTooLongForThePathIsRefused) {
    WriteFile(sys + "/cosys.ini", "[CoordSystem]\n");
    for (size_t length : {246u, 247u, 250u, 255u, 256u, 260u}) {
        SCOPED_TRACE(length);
        const std::string root = dir.MakeDir("case" + std::to_string(length));
        const std::string folder = MakeDirOfLength(root, length);
        CoSysSetPaths(sys.c_str(), folder.c_str());
        ZEL_COSYS *cs = CoSysCreate();
        vCoSysSetID(cs, "X");
        CoSysSave(cs);
        CoSysClose(cs);
        int files = 0;
        for (auto &e : std::filesystem::recursive_directory_iterator(root)) files += e.is_regular_file();
        if (length + 10 <= kMaxPath) {
            EXPECT_EQ(files, 1);
            EXPECT_TRUE(std::filesystem::exists(folder + "/cosys.ini"));
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(files, 0);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].text.find("The path of cosys.ini is longer than 256 characters: "),
                      std::string::npos);
        }
        ui.messages.clear();
    }
}

TEST_F(CatalogueFiles, NoCatalogueAnywhere) {
    CoSysSetPaths(sys.c_str(), data.c_str());
    EXPECT_EQ(OpenCatalogueForRead(), nullptr);
    EXPECT_EQ(OpenCatalogueForWrite(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Error copying cosys.ini from Sys to Data, error code: 2, File: " + sys + "/cosys.ini");
}

TEST_F(CatalogueFiles, DataFolderThatCannotBeWritten) {
    WriteFile(sys + "/cosys.ini", "[CoordSystem]\n");
    std::string missing = dir / "no/such/Data";
    CoSysSetPaths(sys.c_str(), missing.c_str());
    EXPECT_EQ(OpenCatalogueForWrite(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Error copying cosys.ini from Sys to Data, error code: 2, File: " + sys + "/cosys.ini");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CatalogueFiles, OverlongFoldersAreTruncated) {
    std::string longFolder(400, 'f');
    CoSysSetPaths(longFolder.c_str(), longFolder.c_str());
    EXPECT_EQ(std::strlen(SysFolder()), kMaxPath);
    EXPECT_EQ(std::strlen(DataFolder()), kMaxPath);
    EXPECT_EQ(OpenCatalogueForRead(), nullptr);
}

// Relative folders are taken from the current folder at start-up and kept
// absolute: the ProjData above them is found, and a later change of the
// current folder moves nothing.
TEST_F(CatalogueFiles, RelativeFoldersAreMadeAbsolute) {
    dir.MakeDir("ProjData");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // Folders compared by their names, whichever separators the system put
    // between them (Windows' absolute paths have backslashes).
    const auto slashed = [](std::string path) {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    };
    const std::string here = slashed(std::filesystem::current_path().string());
    struct {
        const char *given, *kept; // kept: below the temporary folder
    } cases[] = {{"Sys", "/Sys"}, {"./Sys/", "/Sys"}, {"Data/../Sys", "/Sys"}};
    for (const auto &c : cases) {
        CoSysSetPaths(c.given, "Data");
        EXPECT_EQ(slashed(SysFolder()), here + c.kept) << c.given;
        EXPECT_EQ(slashed(DataFolder()), here + "/Data") << c.given;
        EXPECT_EQ(slashed(SysProjDataFolder()), here + "/ProjData") << c.given;
        EXPECT_EQ(slashed(DataProjDataFolder()), here + "/ProjData") << c.given;
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(slashed(SysFolder()), here + "/Sys");
    CoSysSetPaths("", "");
    EXPECT_STREQ(SysFolder(), "");
}

TEST_F(CatalogueFiles, StartUpFindsProjDataAndTheDefaultUserSystem) {
    dir.MakeDir("ProjData");
    WriteFile(sys + "/cosys.ini", "[UserCoordSystem]\nDEFAULT=MatXIndex:0 MatYIndex:1 Angle:1\n");
    CoSysSetPaths(sys.c_str(), data.c_str());
    EXPECT_EQ(std::string(SysProjDataFolder()), dir / "ProjData");
    EXPECT_EQ(std::string(DataProjDataFolder()), dir / "ProjData");
    EXPECT_STREQ(DefaultUserSys().Id, "DEFAULT");
    EXPECT_EQ(DefaultUserSys().MatXIndex, 0);
    EXPECT_EQ(DefaultUserSys().Angle, 1);
    EXPECT_EQ(DefaultUserSys().MatZIndex, 2); // keys not given keep the built-in values
    ZEL_COSYS cs{};
    ResetCoSys(&cs);
    EXPECT_EQ(cs.UserSys.MatXIndex, 0);
    // a Sys folder without the entry gives the built-in values named DEFAULT
    std::remove((sys + "/cosys.ini").c_str());
    CoSysSetPaths(sys.c_str(), data.c_str());
    EXPECT_EQ(DefaultUserSys().MatXIndex, 1);
    EXPECT_STREQ(DefaultUserSys().Id, "DEFAULT");
}

TEST(Module, FolderOfTheLoadedCode) {
    EXPECT_STRNE(ModuleFolder(), "");
    EXPECT_TRUE(std::filesystem::is_directory(ModuleFolder()));
}

} // namespace
