// Log file and help hooks.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <regex>
#include <string>

#include "catalogue/loghelp.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "test_support.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "kv9.log";
    ScriptedUi ui;
    ScopedUi scope{ui};
    void SetUp() override { vCoSysSetLogFile(path.c_str()); }
    void TearDown() override { vCoSysSetLogFile(""); }
};

// Holds the log file open under a lock of the given kind, through a handle
// of its own as another process would (the system's lock: flock, LockFileEx).
class Holder {
public:
    enum Kind { kShared, kExclusive };
    Holder(const std::string &path, Kind kind) : file_(OpenAppendLocked(path.c_str(), kind == kShared, &error_)) {
        EXPECT_NE(file_, -1) << error_;
    }
    ~Holder() {
        if (file_ != -1) AppendAndClose(file_, "");
    }

private:
    int error_ = 0;
    intptr_t file_;
};

const std::regex kStamp("^\\d{4}\\.\\d{2}\\.\\d{2}: ");

} // namespace

TEST_F(LogTest, EachCallAppendsOneDateStampedLineWithCrLf) {
    struct Case {
        const char *message;
        const char *written;
    } cases[] = {
        {"plain", "plain\r\n"},
        {"two\nlines", "two\r\nlines\r\n"},
        {"kept\r\npair", "kept\r\npair\r\n"},
        {"lone\rreturn", "lone\r\nreturn\r\n"},
        {"ends with\n", "ends with\r\n\r\n"},
        {"\n\r", "\r\n\r\n\r\n"},
    };
    std::string expected;
    for (const Case &c : cases) {
        LogPrint("%s", c.message);
        std::string text = ReadFile(path);
        ASSERT_GT(text.size(), expected.size());
        std::string added = text.substr(expected.size());
        EXPECT_TRUE(std::regex_search(added, kStamp)) << added;
        EXPECT_EQ(added.substr(12), c.written) << c.message;
        expected = text;
    }
    LogPrint("%d points, %s", 3, "done");
    EXPECT_NE(ReadFile(path).find(": 3 points, done\r\n"), std::string::npos);
    EXPECT_EQ(ui.Texts(), "");
}

TEST_F(LogTest, LongMessagesAreCutToTheLineLimit) {
    LogPrint("%s", std::string(5000, 'x').c_str());
    std::string text = ReadFile(path);
    EXPECT_EQ(text.size(), 4093u + 2u);
    EXPECT_EQ(text.substr(text.size() - 3), "x\r\n");
}

TEST_F(LogTest, ExistingContentIsKept) {
    WriteFile(path, "older line\r\n");
    LogPrint("new");
    std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("older line\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 5), "new\r\n");
}

TEST_F(LogTest, ExclusiveHolderMakesItRetryThenReport) {
    Holder holder(path, Holder::kExclusive);
    auto start = std::chrono::steady_clock::now();
    LogPrint("lost");
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(9 * 60)); // nine waits of 60 ms before giving up
    EXPECT_EQ(ReadFile(path), "");
    const std::string messages = ui.Texts();
    EXPECT_EQ(messages.rfind("Logfile errno: " + std::to_string(EWOULDBLOCK) + " ", 0), 0u) << messages;
    EXPECT_NE(messages.find("\n" + path), std::string::npos) << messages;
}

TEST_F(LogTest, TheLastAttemptSharesWithReaders) {
    Holder reader(path, Holder::kShared);
    LogPrint("written");
    EXPECT_NE(ReadFile(path).find(": written\r\n"), std::string::npos);
    EXPECT_EQ(ui.Texts(), "");
}

TEST_F(LogTest, AnUnopenableFileReportsAtOnceAndNoPathMeansNoLog) {
    const std::string bad = dir / "missing/folder/kv9.log";
    vCoSysSetLogFile(bad.c_str());
    auto start = std::chrono::steady_clock::now();
    LogPrint("x");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(ui.Texts(), "Logfile errno: " + std::to_string(ENOENT) + " No such file or directory\n" + bad);
    ui.messages.clear();
    vCoSysSetLogFile("");
    LogPrint("nowhere");
    EXPECT_EQ(ui.Texts(), "");
    EXPECT_STREQ(LogFilePath(), "");
}

namespace {
std::string gReceived;
int gCalls = 0;
void Receive(const char *path) {
    gReceived = path;
    ++gCalls;
}
} // namespace

TEST(Help, DocumentationCallbackGetsTheContentsPath) {
    gCalls = 0;
    vCoSysSetOpenDocumentationCallback(Receive);
    EXPECT_EQ(ShowHelp("IDD_COSYS_LIST"), 1);
    EXPECT_EQ(gReceived, "/kv9cosys/contents/IDD_COSYS_LIST");
    const std::string longest(980, 't');
    EXPECT_EQ(ShowHelp(longest.c_str()), 1);
    EXPECT_EQ(gReceived, "/kv9cosys/contents/" + longest);
    EXPECT_EQ(ShowHelp((longest + "t").c_str()), 0);
    EXPECT_EQ(ShowHelp(nullptr), 0);
    EXPECT_EQ(gCalls, 2);
    // back to the help file, for which this platform has no viewer
    vCoSysSetOpenDocumentationCallback(nullptr);
    EXPECT_EQ(ShowHelp("IDD_COSYS_LIST"), 0);
    EXPECT_EQ(gCalls, 2);
}

TEST(Help, HelpFilePathFromFolderOrFile) {
    TempDir dir;
    const std::string with = dir.MakeDir("with");
    const std::string without = dir.MakeDir("without");
    WriteFile(with + "/kv9cosys.chm", "chm");
    WriteFile(dir / "own.chm", "chm");
    struct Case {
        std::string owner;
        std::string path;
    } cases[] = {
        {"", "kv9cosys.chm"},
        {with, with + "/kv9cosys.chm"},
        {with + "/", with + "/kv9cosys.chm"},
        {without, "kv9cosys.chm"},
        {dir / "own.chm", dir / "own.chm"},            // a file name is used as given
        {dir / "gone.chm", "kv9cosys.chm"},            // ... when it exists
        {dir.path() + "/v1.2/sub", "kv9cosys.chm"},    // a point in a folder name is no extension
    };
    for (const Case &c : cases) {
        vCoSysSetOwnerHelpFilePath(c.owner.c_str());
        EXPECT_EQ(std::string(HelpFilePath()), c.path) << c.owner;
    }
    vCoSysSetOwnerHelpFilePath("");
}
