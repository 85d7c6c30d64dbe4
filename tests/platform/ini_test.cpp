// The INI file service: reading, faithful write-back, atomic replacement,
// concurrent writers and the parse cache.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utime.h>

#include "platform/ini.h"
#include "test_support.h"

namespace {

struct IniCloser {
    IniFile *ini;
    ~IniCloser() { IniClose(ini); }
};

std::string Get(IniFile *ini, const char *sec, const char *key, size_t size = 400) {
    std::string buf(size ? size : 1, '#');
    bool found = IniGetStr(ini, sec, key, "<missing>", buf.data(), size);
    if (size == 0) return found ? "<found>" : "<missing>";
    return buf.c_str();
}

TEST(IniRead, SectionsEntriesCaseAndBlanks) {
    TempDir dir;
    WriteFile(dir / "a.ini", "; comment\n[CoordSystem]\n  NGO I =  Name:\"x\" Datum:NGO1948  \t\n"
                             "\n[datum]\r\nNGO1948=Name:\"NGO\"\n");
    IniFile *ini = IniOpen((dir / "a.ini").c_str(), kIniRead);
    IniCloser c{ini};
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(Get(ini, "coordsystem", "ngo i"), "Name:\"x\" Datum:NGO1948");
    EXPECT_EQ(Get(ini, "Datum", "NGO1948"), "Name:\"NGO\"");
    EXPECT_EQ(Get(ini, "Datum", "nothing"), "<missing>");
    EXPECT_EQ(Get(ini, "Nothing", "NGO1948"), "<missing>");
    EXPECT_STREQ(IniFileName(ini), (dir / "a.ini").c_str());
}

// A file whose lines end with CR alone (as old Mac editors write) reads as
// the same lines as with LF or CR LF, not as one long line.
TEST(IniRead, LineEndsLfCrLfAndCrAlone) {
    TempDir dir;
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        IniDropCache();
        WriteFile(dir / "e.ini", "; c" + eol + "[S]" + eol + "a=1" + eol + eol + "b = 2 " + eol + "[T]" + eol + "c=3");
        IniFile *ini = IniOpen((dir / "e.ini").c_str(), kIniRead);
        IniCloser c{ini};
        EXPECT_EQ(Get(ini, "S", "a"), "1");
        EXPECT_EQ(Get(ini, "S", "b"), "2");
        EXPECT_EQ(Get(ini, "T", "c"), "3");
        ASSERT_TRUE(IniSetSection(ini, "S"));
        EXPECT_EQ(IniEntryCount(ini), 2u);
    }
}

TEST(IniRead, BuffersAreNeverOverrun) {
    TempDir dir;
    std::string longValue(5000, 'v');
    WriteFile(dir / "a.ini", "[S]\nk=" + longValue + "\n" + std::string(300, 'n') + "=1\n");
    IniFile *ini = IniOpen((dir / "a.ini").c_str(), kIniRead);
    IniCloser c{ini};
    EXPECT_EQ(Get(ini, "S", "k", 0), "<found>");
    EXPECT_EQ(Get(ini, "S", "k", 1), "");
    EXPECT_EQ(Get(ini, "S", "k", 4), "vvv");
    EXPECT_EQ(Get(ini, "S", "k", 400), std::string(399, 'v'));
    char name[8], value[3];
    ASSERT_TRUE(IniSetSection(ini, "S"));
    ASSERT_TRUE(IniFirstEntry(ini, name, sizeof name, value, sizeof value));
    EXPECT_STREQ(name, "k");
    EXPECT_STREQ(value, "vv");
    ASSERT_TRUE(IniNextEntry(ini, name, sizeof name, value, sizeof value));
    EXPECT_STREQ(name, "nnnnnnn");
    EXPECT_FALSE(IniNextEntry(ini, name, sizeof name, value, sizeof value));
}

TEST(IniRead, NullHandleFindsNothing) {
    char buf[16] = "x";
    EXPECT_EQ(IniOpen("/nonexistent/file.ini", kIniRead), nullptr);
    EXPECT_EQ(IniOpen("/nonexistent/file.ini", kIniUpdate), nullptr);
    EXPECT_FALSE(IniGetStr(nullptr, "S", "k", "def", buf, sizeof buf));
    EXPECT_STREQ(buf, "def");
    EXPECT_FALSE(IniSetSection(nullptr, "S"));
    EXPECT_FALSE(IniFirstEntry(nullptr, buf, sizeof buf, buf, sizeof buf));
    EXPECT_EQ(IniGetInt(nullptr, "k", 7), 7);
    EXPECT_EQ(IniGetDouble(nullptr, "k", 2.5), 2.5);
    EXPECT_FALSE(IniPutStr(nullptr, "S", "k", "v"));
    EXPECT_FALSE(IniDeleteEntry(nullptr, "k"));
    EXPECT_FALSE(IniClose(nullptr));
    EXPECT_STREQ(IniFileName(nullptr), "");
}

TEST(IniRead, EmptyAndUnterminatedFiles) {
    TempDir dir;
    WriteFile(dir / "empty.ini", "");
    WriteFile(dir / "noeol.ini", "[S]\nk=last");
    IniFile *e = IniOpen((dir / "empty.ini").c_str(), kIniRead);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(IniSetSection(e, "S"));
    IniClose(e);
    IniFile *n = IniOpen((dir / "noeol.ini").c_str(), kIniRead);
    EXPECT_EQ(Get(n, "S", "k"), "last");
    IniClose(n);
}

TEST(IniRead, DuplicatesDeliverTheFirstAndKeepTheRest) {
    TempDir dir;
    std::string text = "[S]\na=1\nb=2\na=3\n[T]\nx=1\n[s]\nc=4\nb=5\n";
    WriteFile(dir / "d.ini", text);
    IniFile *ini = IniOpen((dir / "d.ini").c_str(), kIniUpdate);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(Get(ini, "S", "a"), "1");
    EXPECT_EQ(Get(ini, "S", "c"), "4"); // the repeated header continues [S]
    ASSERT_TRUE(IniSetSection(ini, "S"));
    std::string names;
    char name[16], value[16];
    for (bool ok = IniFirstEntry(ini, name, sizeof name, value, sizeof value); ok;
         ok = IniNextEntry(ini, name, sizeof name, value, sizeof value))
        names += name;
    EXPECT_EQ(names, "abc");
    EXPECT_EQ(IniEntryCount(ini), 3u);
    EXPECT_EQ(IniEntryIndex(ini, "C"), 2);
    // an unrelated change keeps every line of the file, duplicates included
    ASSERT_TRUE(IniPutStr(ini, "T", "y", "2"));
    ASSERT_TRUE(IniClose(ini));
    std::string after = ReadFile(dir / "d.ini");
    for (const char *line : {"a=3", "[s]", "b=5", "c=4", "y=2"}) EXPECT_NE(after.find(line), std::string::npos) << line;
    // deleting a name removes all its occurrences, so no older value resurfaces
    ini = IniOpen((dir / "d.ini").c_str(), kIniUpdate);
    ASSERT_TRUE(IniDeleteEntryIn(ini, "S", "a"));
    EXPECT_EQ(Get(ini, "S", "a"), "<missing>");
    IniClose(ini);
    EXPECT_EQ(ReadFile(dir / "d.ini").find("a="), std::string::npos);
}

TEST(IniWrite, UnchangedLinesStayByteForByte) {
    TempDir dir;
    for (const std::string eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(eol));
        std::string text = "; header" + eol + "[S]" + eol + "keep =  spaced value " + eol + "; note" + eol +
                           "old=1" + eol + eol + "[U]" + eol + "u=1" + eol;
        WriteFile(dir / "w.ini", text);
        IniFile *ini = IniOpen((dir / "w.ini").c_str(), kIniUpdate);
        ASSERT_TRUE(IniPutStr(ini, "S", "old", "2"));
        ASSERT_TRUE(IniPutStr(ini, "S", "new", "line\nbreak"));
        ASSERT_TRUE(IniPutStr(ini, "V", "v", "1"));
        ASSERT_TRUE(IniClose(ini));
        std::string expected = "; header" + eol + "[S]" + eol + "keep =  spaced value " + eol + "; note" + eol +
                               "old=2" + eol + "new=line break" + eol + eol + "[U]" + eol + "u=1" + eol + "[V]" +
                               eol + "v=1" + eol;
        EXPECT_EQ(ReadFile(dir / "w.ini"), expected);
    }
}

// A hand-edited file: CR LF lines inside an LF file, a section given twice
// and a last line without a line end. A change keeps every line's end and
// every part of a repeated section where it stands; an entry added to that
// section goes after its last entry, in its second part.
TEST(IniWrite, MixedLineEndsAndRepeatedSectionsStayInPlace) {
    TempDir dir;
    const std::string text = "[S]\na=1\r\nb=2\n[T]\r\nt=1\n[S]\nc=3\r\n; end of S\n[U]\nu=1";
    WriteFile(dir / "m.ini", text);
    IniFile *ini = IniOpen((dir / "m.ini").c_str(), kIniUpdate);
    ASSERT_TRUE(IniPutStr(ini, "T", "t", "2"));
    ASSERT_TRUE(IniClose(ini));
    EXPECT_EQ(ReadFile(dir / "m.ini"), "[S]\na=1\r\nb=2\n[T]\r\nt=2\n[S]\nc=3\r\n; end of S\n[U]\nu=1");

    ini = IniOpen((dir / "m.ini").c_str(), kIniUpdate);
    ASSERT_TRUE(IniPutStr(ini, "S", "d", "4"));
    ASSERT_TRUE(IniPutStr(ini, "S", "e", "5"));
    ASSERT_TRUE(IniPutStr(ini, "U", "v", "6"));
    ASSERT_TRUE(IniClose(ini));
    EXPECT_EQ(ReadFile(dir / "m.ini"),
              "[S]\na=1\r\nb=2\n[T]\r\nt=2\n[S]\nc=3\r\nd=4\ne=5\n; end of S\n[U]\nu=1\nv=6\n");
}

TEST(IniWrite, RefusesNamesThatBreakTheFile) {
    TempDir dir;
    WriteFile(dir / "w.ini", "[S]\n");
    IniFile *ini = IniOpen((dir / "w.ini").c_str(), kIniUpdate);
    for (const char *bad : {"", "a=b", "[x", ";c", "two\nlines"}) EXPECT_FALSE(IniPutStr(ini, "S", bad, "v")) << bad;
    EXPECT_FALSE(IniPutStr(ini, "a]\n[b", "k", "v"));
    IniClose(ini);
    EXPECT_EQ(ReadFile(dir / "w.ini"), "[S]\n");
}

TEST(IniWrite, ReadOnlyHandleCannotWrite) {
    TempDir dir;
    WriteFile(dir / "r.ini", "[S]\nk=1\n");
    IniFile *ini = IniOpen((dir / "r.ini").c_str(), kIniRead);
    EXPECT_FALSE(IniPutStr(ini, "S", "k", "2"));
    IniSetSection(ini, "S");
    EXPECT_FALSE(IniDeleteEntry(ini, "k"));
    IniClose(ini);
    EXPECT_EQ(ReadFile(dir / "r.ini"), "[S]\nk=1\n");
}

TEST(IniWrite, ReplacementIsAtomicAndKeepsMode) {
    if (kWindows) GTEST_SKIP() << "permission bits and inode numbers are POSIX facts";
    TempDir dir;
    std::string path = dir / "m.ini";
    WriteFile(path, "[S]\nk=1\n");
    chmod(path.c_str(), 0640);
    struct stat before;
    stat(path.c_str(), &before);
    IniFile *ini = IniOpen(path.c_str(), kIniUpdate);
    IniPutStr(ini, "S", "k", "2");
    ASSERT_TRUE(IniClose(ini));
    struct stat after;
    stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino); // a new file was renamed into place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // no temporary file is left behind
    int files = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// A Data catalogue kept as a symbolic link to a shared file is saved through
// the link: the target is replaced (atomically, beside itself) and the link
// stays a link; absolute, relative and chained links alike.
TEST(IniWrite, SaveThroughASymbolicLinkReplacesItsTarget) {
    // A Windows catalogue is saved where it is named (symbolic links there
    // are an administrator's tool, not how Data folders are shared).
    if (kWindows) GTEST_SKIP() << "Data catalogues as symbolic links are a POSIX set-up";
    TempDir dir;
    const std::string shared = dir.MakeDir("shared"), data = dir.MakeDir("data"), other = dir.MakeDir("other");
    const std::string target = shared + "/cosys.ini";
    struct {
        const char *what;
        std::string link, pointsTo; // the link in data/ and what it holds
        std::string hop;            // a link in other/ between them, or empty
    } cases[] = {
        {"absolute", data + "/cosys.ini", target, ""},
        {"relative", data + "/trans.ini", "../shared/cosys.ini", ""},
        {"chained", data + "/chain.ini", other + "/hop.ini", "../shared/cosys.ini"},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(target, "; shared\n[S]\nk=1\n");
        if (!c.hop.empty()) {
            std::filesystem::create_symlink(c.hop, c.pointsTo);
        }
        std::filesystem::create_symlink(c.pointsTo, c.link);
        const std::string value = std::to_string(++round);
        IniFile *ini = IniOpen(c.link.c_str(), kIniUpdate);
        ASSERT_NE(ini, nullptr);
        ASSERT_TRUE(IniPutStr(ini, "S", "k", value.c_str()));
        ASSERT_TRUE(IniClose(ini));
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        EXPECT_EQ(ReadFile(target), "; shared\n[S]\nk=" + value + "\n");
        IniFile *again = IniOpen(c.link.c_str(), kIniRead);
        EXPECT_EQ(Get(again, "S", "k"), value);
        IniClose(again);
        // No temporary is left in any of the folders.
        for (const std::string &folder : {shared, data, other}) {
            int files = 0;
            for (auto &e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file() && !e.is_symlink();
            EXPECT_EQ(files, folder == shared ? 1 : 0) << folder;
        }
    }
}

TEST(IniWrite, CreateModeMakesTheFileOnClose) {
    TempDir dir;
    std::string path = dir / "new.ini";
    IniFile *ini = IniOpen(path.c_str(), kIniCreate);
    ASSERT_NE(ini, nullptr);
    IniPutStr(ini, "S", "k", "v");
    ASSERT_TRUE(IniClose(ini));
    EXPECT_EQ(ReadFile(path), "[S]\nk=v\n");
}

TEST(IniWrite, WriteIntoMissingFolderFailsAndLosesNothing) {
    TempDir dir;
    EXPECT_EQ(IniOpen((dir / "no/such/x.ini").c_str(), kIniCreate), nullptr);
}

// Two processes that save different entries of one file at the same time
// must both find their entries afterwards.
constexpr int kWriters = 4, kWriterRounds = 40;

KV9_CHILD_BODY(IniWriter) {
    const std::string &path = args.at(0);
    for (int r = 0; r < kWriterRounds; ++r) {
        IniFile *ini = IniOpen(path.c_str(), kIniUpdate);
        if (!ini) return 1;
        std::string key = "w" + std::to_string(index) + "_" + std::to_string(r);
        IniPutStr(ini, "S", key.c_str(), "x");
        if (!IniClose(ini)) return 2;
    }
    return 0;
}

TEST(IniWrite, ConcurrentWritersLoseNothing) {
    TempDir dir;
    std::string path = dir / "c.ini";
    WriteFile(path, "[S]\n");
    EXPECT_TRUE(RunInProcesses(kWriters, "IniWriter", {path}));
    IniDropCache();
    IniFile *ini = IniOpen(path.c_str(), kIniRead);
    IniSetSection(ini, "S");
    EXPECT_EQ(IniEntryCount(ini), static_cast<size_t>(kWriters * kWriterRounds));
    IniClose(ini);
}

TEST(IniWrite, NestedWritersInOneProcessKeepBothChanges) {
    TempDir dir;
    std::string path = dir / "n.ini";
    WriteFile(path, "[S]\nk=1\n");
    IniFile *outer = IniOpen(path.c_str(), kIniUpdate);
    IniPutStr(outer, "S", "outer", "1");
    IniFile *inner = IniOpen(path.c_str(), kIniUpdate); // must not wait for its own process
    ASSERT_NE(inner, nullptr);
    IniPutStr(inner, "S", "inner", "1");
    IniPutStr(inner, "S", "k", "2");
    ASSERT_TRUE(IniClose(inner));
    ASSERT_TRUE(IniDeleteEntryIn(outer, "S", "k"));
    ASSERT_TRUE(IniClose(outer));
    EXPECT_EQ(ReadFile(path), "[S]\ninner=1\nouter=1\n");
}

// Arbitrary bytes never crash the reader or the writer, and what the writer
// produces reads back to the same entries.
TEST(IniRobustness, RandomFilesRoundTrip) {
    TempDir dir;
    std::string path = dir / "r.ini";
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const char alphabet[] = "[]=;#\r\n \tab:\"\x01\xe6\xf8";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        int len = static_cast<int>(next() % 300);
        for (int i = 0; i < len; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
        WriteFile(path, text);
        IniFile *ini = IniOpen(path.c_str(), kIniUpdate);
        ASSERT_NE(ini, nullptr);
        IniPutStr(ini, "a", "b", "v");
        ASSERT_TRUE(IniClose(ini));
        std::string once = ReadFile(path);
        ini = IniOpen(path.c_str(), kIniUpdate);
        char buf[8];
        EXPECT_TRUE(IniGetStr(ini, "a", "b", "", buf, sizeof buf)) << round;
        IniPutStr(ini, "a", "b", "v");
        IniClose(ini);
        EXPECT_EQ(ReadFile(path), once) << round;
    }
}

TEST(IniCache, ChangedFileIsReadAgain) {
    TempDir dir;
    std::string path = dir / "k.ini";
    WriteFile(path, "[S]\nk=1\n");
    IniFile *a = IniOpen(path.c_str(), kIniRead);
    EXPECT_EQ(Get(a, "S", "k"), "1");
    IniClose(a);
    // same size, written in place, with a different modification time
    WriteFile(path, "[S]\nk=2\n");
    struct utimbuf t{1000000, 1000000};
    utime(path.c_str(), &t);
    IniFile *b = IniOpen(path.c_str(), kIniRead);
    EXPECT_EQ(Get(b, "S", "k"), "2");
    IniClose(b);
    // a deleted file is not served from the cache
    std::filesystem::remove(path);
    EXPECT_EQ(IniOpen(path.c_str(), kIniRead), nullptr);
}

TEST(IniCache, OwnWriteIsVisibleToNextRead) {
    TempDir dir;
    std::string path = dir / "o.ini";
    WriteFile(path, "[S]\nk=1\n");
    IniClose(IniOpen(path.c_str(), kIniRead));
    IniFile *w = IniOpen(path.c_str(), kIniUpdate);
    IniPutStr(w, "S", "k", "2");
    IniClose(w);
    IniFile *r = IniOpen(path.c_str(), kIniRead);
    EXPECT_EQ(Get(r, "S", "k"), "2");
    IniClose(r);
}

TEST(IniNumbers, LocaleFreePrefixParse) {
    struct {
        const char *text;
        int i;
        double d;
    } cases[] = {
        {"42", 42, 42.0},       {"  -7", -7, -7.0},        {"+3.5", 3, 3.5},   {"6.05625xyz", 6, 6.05625},
        {"abc", 0, 0.0},        {"", 0, 0.0},              {"1e3", 1, 1000.0}, {"-0.000001", 0, -1e-6},
        {"99999999999", 2147483647, 99999999999.0},       {"-99999999999", -2147483647 - 1, -99999999999.0},
        {"1e999", 1, HUGE_VAL}, {"--1", 0, 0.0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IniParseInt(c.text), c.i) << c.text;
        EXPECT_EQ(IniParseDouble(c.text), c.d) << c.text;
    }
}

} // namespace
