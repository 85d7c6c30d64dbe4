// File helpers: the copy that refuses an existing target, the file stamp.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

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

// The stamp is what the caches of parsed files trust: it must change for
// every kind of new version a writer can leave, and only then.
TEST(FileStamp, ChangesWithEveryNewVersionOfTheFile) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string file = dir / "a.ini";
    WriteFile(file, "[S]\nk=1\n");
    FileStamp first;
    ASSERT_TRUE(TakeFileStamp(file.c_str(), &first));
    EXPECT_TRUE(first.regular);
    EXPECT_EQ(first.size, 8);
    FileStamp again, viaFd;
    ASSERT_TRUE(TakeRegularFileStamp(file.c_str(), &again));
    EXPECT_EQ(again, first);
    int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(TakeFileStamp(fd, &viaFd));
    close(fd);
    EXPECT_EQ(viaFd, first);

    struct Case {
        const char *what;
        void (*change)(const fs::path &);
    } cases[] = {
        {"same size, other time",
         [](const fs::path &f) {
             WriteFile(f.string(), "[S]\nk=2\n");
             fs::last_write_time(f, fs::last_write_time(f) + std::chrono::nanoseconds(1));
         }},
        {"same bytes, other time",
         [](const fs::path &f) { fs::last_write_time(f, fs::last_write_time(f) - std::chrono::seconds(5)); }},
        {"other size", [](const fs::path &f) { WriteFile(f.string(), "[S]\nk=10\n"); }},
        {"replaced by rename", [](const fs::path &f) {
             const auto time = fs::last_write_time(f);
             const std::string bytes = ReadFile(f.string());
             WriteFile(f.string() + ".new", bytes);
             fs::last_write_time(f.string() + ".new", time);
             fs::rename(f.string() + ".new", f);
         }}};
    for (const Case &c : cases) {
        FileStamp before, after;
        ASSERT_TRUE(TakeFileStamp(file.c_str(), &before)) << c.what;
        c.change(file);
        ASSERT_TRUE(TakeFileStamp(file.c_str(), &after)) << c.what;
        EXPECT_FALSE(after == before) << c.what;
    }

    FileStamp folder;
    EXPECT_TRUE(TakeFileStamp(dir.path().c_str(), &folder));
    EXPECT_FALSE(folder.regular);
    EXPECT_FALSE(TakeRegularFileStamp(dir.path().c_str(), &folder));
    EXPECT_FALSE(TakeFileStamp((dir / "none").c_str(), &folder));
    EXPECT_FALSE(TakeFileStamp(static_cast<const char *>(nullptr), &folder));
    EXPECT_FALSE(TakeFileStamp(-1, &folder));
}

} // namespace
