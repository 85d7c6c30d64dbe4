// Crash consistency of cosys.ini and trans.ini: a writer process killed at a
// random moment leaves each file whole, holding the state before or after the
// save or delete in flight; writers in parallel processes lose nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "catalogue/codec.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "test_support.h"
#include "transform/trans.h"

namespace {

constexpr int kKeys = 8;
constexpr long kMaxOps = 5000; // operations one writer may reach before its kill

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

// One save or delete of each file, each its own transaction.
bool ApplyCosys(long k) {
    IniFile *ini = OpenCatalogueForWrite();
    if (!ini) return false;
    ZEL_DATUM d = DatumOf(k);
    bool ok = IsDelete(k) ? (IniDeleteEntryIn(ini, "Datum", d.Id), true) : WriteDatum(&d, ini) != 0;
    return IniClose(ini) && ok;
}

bool ApplyTrans(long k) {
    IniFile *ini = OpenTransIniForWrite();
    if (!ini) return false;
    TransPtr t = TransOf(k);
    bool ok = IsDelete(k) ? (IniDeleteEntryIn(ini, "Transformation", t->Id), true) : WriteTrans(t.get(), ini, false) == 1;
    return IniClose(ini) && ok;
}

using Entries = std::map<std::string, std::string>;

// Every entry of a section as it is on disk; false when the file does not parse.
bool Section(const std::string &path, const char *section, Entries *out) {
    out->clear();
    IniDropCache();
    IniFile *ini = IniOpen(path.c_str(), kIniRead);
    if (!ini) return false;
    if (IniSetSection(ini, section)) {
        char name[128], value[kCatalogueValueSize];
        for (size_t i = 0; IniEntryAt(ini, i, name, sizeof name, value, sizeof value); ++i) (*out)[name] = value;
    }
    IniClose(ini);
    return true;
}

class CrashConsistency : public ::testing::Test {
protected:
    void SetUp() override {
        sys_ = dir_.MakeDir("Sys");
        data_ = dir_.MakeDir("Data");
        WriteFile(sys_ + "/cosys.ini", ReadFile(DeliveredSysFolder() + "/cosys.ini"));
        WriteFile(sys_ + "/trans.ini", ReadFile(DeliveredSysFolder() + "/trans.ini"));
        IniDropCache();
        TransDropCache();
        CoSysSetPaths(sys_.c_str(), data_.c_str());
        vTransSetPaths(sys_.c_str(), data_.c_str());
        ASSERT_TRUE(Section(sys_ + "/cosys.ini", "Datum", &baseCosys_));
        ASSERT_TRUE(Section(sys_ + "/trans.ini", "Transformation", &baseTrans_));
    }
    void TearDown() override {
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }

    // The sections after the first n operations.
    Entries ExpectedCosys(long n) const {
        Entries e = baseCosys_;
        for (long k = 0; k < n; ++k) {
            ZEL_DATUM d = DatumOf(k);
            if (IsDelete(k)) e.erase(d.Id);
            else e[d.Id] = DatumValue(&d);
        }
        return e;
    }
    Entries ExpectedTrans(long n) const {
        Entries e = baseTrans_;
        for (long k = 0; k < n; ++k) {
            TransPtr t = TransOf(k);
            if (IsDelete(k)) e.erase(t->Id);
            else e[t->Id] = TransValue(t.get(), false);
        }
        return e;
    }

    TempDir dir_;
    std::string sys_, data_;
    Entries baseCosys_, baseTrans_;
    ScriptedUi ui_;
    ScopedUi scoped_{ui_};
};

int EnvInt(const char *name, int def) {
    const char *v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

// The number of operations (from `from` on) after which the file holds
// exactly `actual`; -1 when no prefix of the sequence gives it.
template <typename Expected>
long MatchingPrefix(const Entries &actual, long from, long to, Expected expected) {
    for (long n = from; n <= to; ++n)
        if (expected(n) == actual) return n;
    return -1;
}

// KV9_CRASH_KILLS sets the number of kills (the full run uses 1000).
TEST_F(CrashConsistency, KilledWriterLeavesOldOrNewEntries) {
    const int kills = EnvInt("KV9_CRASH_KILLS", 60);
    std::mt19937 random(20);
    long done = 0; // operations both files are known to hold
    int survived = 0;
    for (int kill = 0; kill < kills; ++kill) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (long k = done; k < done + kMaxOps; ++k)
                if (!ApplyCosys(k) || !ApplyTrans(k)) _exit(3);
            _exit(0);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 15000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed before the kill, status " << status;

        Entries cosys, trans;
        // before the first save the Data files may not exist yet: the Sys files then stand
        bool firstCosys = access((data_ + "/cosys.ini").c_str(), F_OK) != 0;
        bool firstTrans = access((data_ + "/trans.ini").c_str(), F_OK) != 0;
        ASSERT_TRUE(Section(firstCosys ? sys_ + "/cosys.ini" : data_ + "/cosys.ini", "Datum", &cosys)) << kill;
        ASSERT_TRUE(Section(firstTrans ? sys_ + "/trans.ini" : data_ + "/trans.ini", "Transformation", &trans))
            << kill;
        // each op k is saved to cosys.ini before trans.ini
        long limit = done + kMaxOps;
        long nc = MatchingPrefix(cosys, done, limit, [&](long n) { return ExpectedCosys(n); });
        ASSERT_GE(nc, 0) << "cosys.ini holds no state of the sequence after kill " << kill;
        long nt = MatchingPrefix(trans, done, nc, [&](long n) { return ExpectedTrans(n); });
        ASSERT_GE(nt, 0) << "trans.ini holds no state of the sequence after kill " << kill;
        ASSERT_TRUE(nc == nt || nc == nt + 1) << nc << " " << nt;
        done = nt; // the next writer repeats the operation in flight, which is idempotent
        ++survived;
    }
    std::printf("kill points survived: %d, operations completed: %ld\n", survived, done);
}

struct ParallelWriters {
    static constexpr int kEach = 6;
    static std::string Id(int writer, int j) { return "P" + std::to_string(writer) + "_" + std::to_string(j); }
    static int Body(int writer, void *) {
        for (int j = 0; j < kEach; ++j) {
            ZEL_DATUM d{};
            std::snprintf(d.Id, sizeof d.Id, "%s", Id(writer, j).c_str());
            std::snprintf(d.Name, sizeof d.Name, "writer %d", writer);
            d.AMajor = 6378137;
            d.ACompr = 298.257222101;
            IniFile *ini = OpenCatalogueForWrite();
            if (!ini || !WriteDatum(&d, ini) || !IniClose(ini)) return 1;
            TransPtr t(pTransCreate());
            vTransSetId(t.get(), d.Id);
            t->Kind = kKindProj;
            ini = OpenTransIniForWrite();
            if (!ini || WriteTrans(t.get(), ini, false) != 1 || !IniClose(ini)) return 1;
        }
        return 0;
    }
};

TEST_F(CrashConsistency, ParallelWritersIntoEmptyDataFolderLoseNothing) {
    constexpr int kWriters = 4;
    ASSERT_TRUE(RunInProcesses(kWriters, ParallelWriters::Body, nullptr));
    Entries cosys, trans;
    ASSERT_TRUE(Section(data_ + "/cosys.ini", "Datum", &cosys));
    ASSERT_TRUE(Section(data_ + "/trans.ini", "Transformation", &trans));
    for (int w = 0; w < kWriters; ++w)
        for (int j = 0; j < ParallelWriters::kEach; ++j) {
            EXPECT_EQ(cosys.count(ParallelWriters::Id(w, j)), 1u) << ParallelWriters::Id(w, j);
            EXPECT_EQ(trans.count(ParallelWriters::Id(w, j)), 1u) << ParallelWriters::Id(w, j);
        }
    // and nothing of the Sys files went missing in the copy
    for (const auto &[name, value] : baseCosys_) EXPECT_EQ(cosys[name], value) << name;
    for (const auto &[name, value] : baseTrans_) EXPECT_EQ(trans[name], value) << name;
}

} // namespace
