// Crash consistency of cosys.ini and trans.ini: a writer process killed at a
// random moment leaves each file whole, holding the state before or after the
// save or delete in flight; writers in parallel processes lose nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/codec.h"
#include "catalogue/entries.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "test_support.h"
#include "transform/trans.h"

namespace {

constexpr int kKeys = 8;

// Operation k of the writers' fixed sequence: key k % 8; every third round
// deletes the key, the others save it with generation k.
bool IsDelete(long k) { return (k / kKeys) % 3 == 2; }
std::string Key(long k) { return "K" + std::to_string(k % kKeys); }

ZEL_DATUM DatumOf(long k) {
    ZEL_DATUM d{};
    std::snprintf(d.Id, sizeof d.Id, "%s", Key(k).c_str());
    std::snprintf(d.Name, sizeof d.Name, "generation %ld", k);
    d.AMajor = 6378137 + static_cast<double>(k);
    d.ACompr = 298.257222101;
    return d;
}

struct TransCloser {
    void operator()(ZEL_TRANS *t) const { vTransClose(t); }
};
using TransPtr = std::unique_ptr<ZEL_TRANS, TransCloser>;

TransPtr TransOf(long k) {
    TransPtr t(pTransCreate());
    vTransSetId(t.get(), Key(k).c_str());
    t->Kind = kKindProj;
    std::snprintf(t->Description, sizeof t->Description, "generation %ld", k);
    return t;
}

// One of the two files: how a writer opens it, what operation k changes in
// the open file and which value it saves (empty for a delete).
struct FileCase {
    const char *file;
    const char *section;
    IniFile *(*open)();
    bool (*change)(IniFile *ini, long k);
    std::string (*value)(long k);
};

const FileCase kCosys{"cosys.ini", "Datum", OpenCatalogueForWrite,
                      [](IniFile *ini, long k) {
                          ZEL_DATUM d = DatumOf(k);
                          return IsDelete(k) ? (IniDeleteEntryIn(ini, "Datum", d.Id), true) : WriteDatum(&d, ini) != 0;
                      },
                      [](long k) {
                          ZEL_DATUM d = DatumOf(k);
                          return IsDelete(k) ? std::string() : DatumValue(&d);
                      }};

const FileCase kTrans{"trans.ini", "Transformation", OpenTransIniForWrite,
                      [](IniFile *ini, long k) {
                          TransPtr t = TransOf(k);
                          return IsDelete(k) ? (IniDeleteEntryIn(ini, "Transformation", t->Id), true)
                                             : WriteTrans(t.get(), ini, false) == 1;
                      },
                      [](long k) { return IsDelete(k) ? std::string() : TransValue(TransOf(k).get(), false); }};

// gtest names a case by its file.
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.file; }

// The case a child process works on: args[0] names the file.
const FileCase &CaseOf(const ChildArgs &args) { return args.at(0) == kTrans.file ? kTrans : kCosys; }

// A child's library, in the Sys and Data folders of args[1] and args[2],
// with a UI of its own that no user answers.
class ChildLibrary {
public:
    explicit ChildLibrary(const ChildArgs &args) : scoped_(ui_) {
        CoSysSetPaths(args.at(1).c_str(), args.at(2).c_str());
        vTransSetPaths(args.at(1).c_str(), args.at(2).c_str());
    }
    // What the library told the user, for the parent's log: status then.
    int Failed(int status) const {
        std::fprintf(stderr, "child failed with %d: %s\n", status, ui_.Texts().c_str());
        return status;
    }

private:
    ScriptedUi ui_;
    ScopedUi scoped_;
};

using Entries = std::map<std::string, std::string>;
using Sections = std::map<std::string, Entries>; // every section of a file

// The section names of an INI text (lines "[Name]").
std::vector<std::string> SectionNames(const std::string &text) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') names.push_back(line.substr(1, line.size() - 2));
        at = end + 1;
    }
    return names;
}

// The named sections as they are on disk; false when the file does not open.
bool ReadSections(const std::string &path, const std::vector<std::string> &names, Sections *out) {
    out->clear();
    IniDropCache();
    IniFile *ini = IniOpen(path.c_str(), kIniRead);
    if (!ini) return false;
    for (const std::string &section : names) {
        Entries &entries = (*out)[section];
        if (!IniSetSection(ini, section.c_str())) continue;
        char name[128], value[kCatalogueValueSize];
        for (size_t i = 0; IniEntryAt(ini, i, name, sizeof name, value, sizeof value); ++i) entries[name] = value;
    }
    IniClose(ini);
    return true;
}

void Apply(const FileCase &c, long k, Sections *s) {
    std::string value = c.value(k);
    if (value.empty()) (*s)[c.section].erase(Key(k));
    else (*s)[c.section][Key(k)] = value;
}

// Temporary files a killed writer left beside path (path.XXXXXX).
int LeftoverTemporaries(const std::string &folder, const std::string &file) {
    int n = 0;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        n += e.path().filename().string().rfind(file + ".", 0) == 0;
    return n;
}

// What the writer process publishes for its parent: the operations it has
// completed and where it is now, in one word so a kill never splits them.
enum Phase : long { kBetween = 0, kChanging = 1, kWriting = 2 };
struct Progress {
    std::atomic<long> word{0}; // completed * 4 + phase
    std::atomic<int> ready{0};
    void Set(long completed, Phase phase) { word.store(completed * 4 + phase); }
    long Completed() const { return word.load() / 4; }
    Phase At() const { return static_cast<Phase>(word.load() % 4); }
};

// A writer: operations args[3] .. args[4] - 1 of the sequence, publishing
// its progress in the shared file args[5].
KV9_CHILD_BODY(CrashWriter) {
    const FileCase &c = CaseOf(args);
    ChildLibrary library(args);
    const long done = std::atol(args.at(3).c_str()), operations = std::atol(args.at(4).c_str());
    SharedFileMemory shared(args.at(5), sizeof(Progress));
    auto *progress = static_cast<Progress *>(shared.data());
    if (!progress) return 5;
    progress->ready.store(1);
    for (long k = done; k < operations; ++k) {
        progress->Set(k, kChanging);
        IniFile *ini = c.open();
        if (!ini || !c.change(ini, k)) return 3;
        progress->Set(k, kWriting);
        if (!IniClose(ini)) return 4;
        progress->Set(k + 1, kBetween);
    }
    return 0;
}

int EnvInt(const char *name, int def) {
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

class CrashConsistency : public ::testing::TestWithParam<FileCase> {
protected:
    void SetUp() override {
        sys_ = dir_.MakeDir("Sys");
        data_ = dir_.MakeDir("Data");
        WriteFile(sys_ + "/cosys.ini", ReadFile(DeliveredSysFolder() + "/cosys.ini"));
        WriteFile(sys_ + "/trans.ini", ReadFile(DeliveredSysFolder() + "/trans.ini"));
        UsePaths(data_);
    }
    void TearDown() override {
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }
    void UsePaths(const std::string &data) {
        IniDropCache();
        TransDropCache();
        CoSysSetPaths(sys_.c_str(), data.c_str());
        vTransSetPaths(sys_.c_str(), data.c_str());
    }

    TempDir dir_;
    std::string sys_, data_;
    ScriptedUi ui_;
    ScopedUi scoped_{ui_};
};

// Many short writer runs, each working through the sequence from where the
// file stands and killed after a random number of microseconds (up to about
// two operations' time, so most kills land inside an operation). After each
// kill the whole file must parse and hold exactly the state before or after
// the operation in flight. KV9_CRASH_OPERATIONS sets the length of the
// sequence (1000 by default).
TEST_P(CrashConsistency, KilledWriterLeavesOldOrNewEntries) {
    const FileCase &c = GetParam();
    const long operations = EnvInt("KV9_CRASH_OPERATIONS", 1000);
    const std::string sysFile = sys_ + "/" + c.file, dataFile = data_ + "/" + c.file;
    const std::vector<std::string> names = SectionNames(ReadFile(sysFile));
    Sections expected; // the file after `done` operations
    ASSERT_TRUE(ReadSections(sysFile, names, &expected));
    ASSERT_FALSE(expected[c.section].empty());

    const std::string progressFile = dir_ / "progress";
    SharedFileMemory shared(progressFile, sizeof(Progress));
    auto *progress = static_cast<Progress *>(shared.data());
    ASSERT_NE(progress, nullptr);
    std::mt19937 random(20);
    long done = 0;
    int kills = 0, midOperation = 0, midWrite = 0, checked = 0, runs = 0, stalls = 0;
    double aliveMicros = 0; // writers' time from ready to kill, for the delay's scale
    for (; done < operations && runs < 20 * operations; ++runs) {
        new (progress) Progress();
        progress->Set(done, kBetween);
        ChildProcess writer("CrashWriter", 0,
                            {c.file, sys_, data_, std::to_string(done), std::to_string(operations), progressFile});
        ASSERT_TRUE(writer.Started());
        for (int wait = 0; !progress->ready.load() && wait < 200000; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        // scale: the mean time of one operation so far (3 ms before the first
        // measure), doubled for each run in a row that completed nothing, so a
        // slow build (sanitizers) still gets through its first operations
        double scale = (done > 0 ? aliveMicros / static_cast<double>(done) : 3000.0) * (1 << std::min(stalls, 10));
        const long before = done;
        auto delay = std::uniform_int_distribution<long>(0, static_cast<long>(2 * scale))(random);
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        writer.Kill();
        const ChildProcess::End end = writer.Wait();
        aliveMicros += static_cast<double>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        ASSERT_TRUE(end.killed || end.code == 0) << "writer failed, status " << end.code;
        const long completed = progress->Completed();
        const Phase at = progress->At();
        if (end.killed) {
            ++kills;
            if (at != kBetween) ++midOperation;
            if (at == kWriting) ++midWrite;
        }

        // before the first save the Data file may not exist yet: the Sys file then stands
        bool first = !std::filesystem::exists(dataFile);
        ASSERT_FALSE(first && completed > 0) << "the Data file went missing after " << completed << " operations";
        Sections actual;
        ASSERT_TRUE(ReadSections(first ? sysFile : dataFile, names, &actual)) << "run " << runs;
        ++checked;
        for (; done < completed; ++done) Apply(c, done, &expected);
        if (actual != expected && at == kWriting && end.killed) {
            Apply(c, done, &expected); // the operation in flight reached the disk
            ++done;
        }
        ASSERT_EQ(actual, expected) << c.file << " is neither before nor after operation " << completed
                                    << " (run " << runs << ")";
        stalls = done == before ? stalls + 1 : 0;
    }
    int leftovers = LeftoverTemporaries(data_, c.file);
    EXPECT_EQ(done, operations);
    // the next writer clears what a killed one left; the last kill's may stay
    EXPECT_LE(leftovers, 1);
    std::printf("%s: %ld saves and deletes, %d writer runs, %d kills, %d inside an operation, %d inside the "
                "write, %d files checked whole, %d temporary files left behind\n",
                c.file, done, runs, kills, midOperation, midWrite, checked, leftovers);
}

// Several processes save different entries of one file at once, starting
// from an empty Data folder, so their first saves (the copy from Sys) race
// as well; no entry and nothing of the Sys file may go missing.
struct ParallelWriters {
    static constexpr int kProcesses = 4;
    static constexpr int kEach = 6;
    static std::string Id(int writer, int j) { return "P" + std::to_string(writer) + "_" + std::to_string(j); }
};

KV9_CHILD_BODY(ParallelWriter) {
    const FileCase &c = CaseOf(args);
    ChildLibrary library(args);
    for (int j = 0; j < ParallelWriters::kEach; ++j) {
        IniFile *ini = c.open();
        if (!ini) return library.Failed(1);
        bool ok = IniPutStr(ini, c.section, ParallelWriters::Id(index, j).c_str(), c.value(j).c_str());
        if (!IniClose(ini) || !ok) return library.Failed(2);
    }
    return 0;
}

TEST_P(CrashConsistency, ParallelWritersIntoEmptyDataFolderLoseNothing) {
    const FileCase &c = GetParam();
    constexpr int kRounds = 5;
    const std::string sysFile = sys_ + "/" + c.file;
    const std::vector<std::string> names = SectionNames(ReadFile(sysFile));
    Sections base;
    ASSERT_TRUE(ReadSections(sysFile, names, &base));
    int found = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string data = dir_.MakeDir("Parallel" + std::to_string(round));
        UsePaths(data);
        ASSERT_TRUE(RunInProcesses(ParallelWriters::kProcesses, "ParallelWriter", {c.file, sys_, data}));
        Sections actual, expected = base;
        ASSERT_TRUE(ReadSections(data + "/" + c.file, names, &actual));
        for (int w = 0; w < ParallelWriters::kProcesses; ++w)
            for (int j = 0; j < ParallelWriters::kEach; ++j) {
                expected[c.section][ParallelWriters::Id(w, j)] = c.value(j);
                found += actual[c.section].count(ParallelWriters::Id(w, j)) ? 1 : 0;
            }
        ASSERT_EQ(actual, expected) << c.file << " round " << round;
    }
    std::printf("%s: %d rounds of %d processes saving %d entries each into an empty Data folder, %d of %d entries "
                "found\n",
                c.file, kRounds, ParallelWriters::kProcesses, ParallelWriters::kEach, found,
                kRounds * ParallelWriters::kProcesses * ParallelWriters::kEach);
}

INSTANTIATE_TEST_SUITE_P(BothFiles, CrashConsistency, ::testing::Values(kCosys, kTrans),
                         [](const ::testing::TestParamInfo<FileCase> &param) {
                             return std::string(param.index == 0 ? "cosys" : "trans");
                         });

} // namespace
