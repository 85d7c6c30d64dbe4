// File helpers: the copy that refuses an existing target.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"
#include "test_support.h"

namespace {

TEST(CopyFileNoOverwrite, CopiesWholeAndNeverReplaces) {
    TempDir dir;
    WriteFile(dir / "src.ini", "[S]\nk=1\n");
    EXPECT_EQ(CopyFileNoOverwrite((dir / "src.ini").c_str(), (dir / "dst.ini").c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "dst.ini"), "[S]\nk=1\n");
    WriteFile(dir / "src.ini", "changed");
    EXPECT_EQ(CopyFileNoOverwrite((dir / "src.ini").c_str(), (dir / "dst.ini").c_str()), EEXIST);
    EXPECT_EQ(ReadFile(dir / "dst.ini"), "[S]\nk=1\n");
    EXPECT_EQ(CopyFileNoOverwrite((dir / "missing.ini").c_str(), (dir / "x.ini").c_str()), ENOENT);
    EXPECT_EQ(CopyFileNoOverwrite((dir / "src.ini").c_str(), (dir / "no/folder/x.ini").c_str()), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.ini"));
    // nothing half-written is left beside the target
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST(Paths, ExistenceTests) {
    TempDir dir;
    WriteFile(dir / "f", "");
    EXPECT_TRUE(PathExists(dir.path().c_str()));
    EXPECT_FALSE(FileExists(dir.path().c_str()));
    EXPECT_TRUE(FileExists((dir / "f").c_str()));
    EXPECT_FALSE(PathExists(""));
    EXPECT_FALSE(PathExists(nullptr));
    EXPECT_FALSE(PathExists((dir / "none").c_str()));
}

} // namespace
