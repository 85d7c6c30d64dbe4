// Type 104 through the Gtrans substitute: where the TF file comes from, the
// TFI file of the inverse, and the failures that silence a record.
#include "platform/folders.h"
#include "external_fixture.h"

namespace {

// N' = 1000 + N + 0.5 E, E' = 2000 - 0.5 N + E, H' = H + 10; points with
// N and E between 0 and 1e6 only.
const char *kTf = "kv9cosys-gtrans-tf 1\n# test\naffine 1000 2000 1 0.5 -0.5 1\nheight 10\narea 0 0 1e6 1e6\n";
// Not the true inverse of kTf: N and E pass unchanged and only the height drops by 10. A height of
// 5 thus becomes -5 with this file and 15 with kTf, which shows which one was used.
const char *kTfi = "kv9cosys-gtrans-tf 1\naffine 0 0 1 0 0 1\nheight -10\n";

class Gtrans : public External {
protected:
    void SetUp() override {
        // Must come first: the base creates the Data folder and sets the delivered Sys folder,
        // which would otherwise replace the one set below.
        External::SetUp();
        sysFolder = dir.MakeDir("Sys");
        // The search for TF files follows this path, so the tests control what both folders hold.
        // The base TearDown clears it again.
        CoSysSetPaths(sysFolder.c_str(), data.c_str());
    }
    // Direction 1 asks for the inverse. The name may be bare, to be looked up in the folders, or
    // carry a path.
    static TransPtr Tf(const std::string &name, int direction = 0) {
        TransPtr t(pTransCreate());
        vTransSetId(t.get(), "tf");
        t->Kind = 104;
        CopyField(t->Gtrans.GtransTfFileName, name.c_str());
        vTransSetDirection(t.get(), direction);
        return t;
    }
    std::string sysFolder;
};

TEST_F(Gtrans, TfFromTheDataFolderBeforeTheSysFolder) {
    WriteFile(data + "/a.tf", kTf);
    // This copy changes nothing, so a point read through it would come out as 300, 100, 5. The
    // results below therefore prove that the Data copy wins.
    WriteFile(sysFolder + "/a.tf", "kv9cosys-gtrans-tf 1\naffine 0 0 1 0 0 1\n");
    WriteFile(sysFolder + "/b.tf", kTf);
    for (const char *name : {"a.tf", "b.tf"}) {
        SCOPED_TRACE(name);
        TransPtr t = Tf(name);
        Point p;
        p.status = 7;
        ASSERT_EQ(Transform(t.get(), 300, 100, 5, p), 1);
        // x is E and y is N: N' = 1000 + 100 + 0.5 * 300 = 1250, and E' = 2000 - 0.5 * 100 + 300 =
        // 2250.
        EXPECT_EQ(p.y, 1000 + 100 + 150);
        EXPECT_EQ(p.x, 2000 - 50 + 300);
        EXPECT_EQ(p.h, 15);
        EXPECT_EQ(p.status, 7); // Gtrans gives no status
        EXPECT_EQ(t->Gtrans.TfLoaded, 1);
        EXPECT_EQ(std::string(t->Gtrans.TfPath), (name[0] == 'a' ? data : sysFolder) + "/" + name);
        // A point outside the file's area fails alone.
        EXPECT_EQ(Transform(t.get(), -1, 100, 5, p), 0);
        // The record still works after the refused point, unlike after a failed setup. That gives
        // the two successes and one failure counted below.
        EXPECT_EQ(Transform(t.get(), 300, 100, 5, p), 1);
        EXPECT_STREQ(sTransGetStatistics(t.get()),
                     "Total number of points successfully transformed: 2\nTotal number of points failed: 1");
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Gtrans, InverseUsesTheTfiFile) {
    WriteFile(data + "/a.tf", kTf);
    WriteFile(data + "/a.tfi", kTfi);
    WriteFile(data + "/plain", kTf);
    WriteFile(data + "/plain.tfi", kTfi);
    WriteFile(data + "/lonely.tf", kTf);
    for (const char *name : {"a.tf", "plain"}) {
        TransPtr t = Tf(name, 1);
        Point p;
        ASSERT_EQ(Transform(t.get(), 300, 100, 5, p), 1) << name;
        EXPECT_EQ(p.h, -5);
        // A name ending in .tf gets an "i" added, and a name without an extension gets ".tfi".
        EXPECT_EQ(std::string(t->Gtrans.TfPath), data + "/" + name + (name[0] == 'a' ? "i" : ".tfi"));
    }
    // No TFI file: silently refused, and the record is silenced.
    TransPtr t = Tf("lonely.tf", 1);
    Point p;
    EXPECT_EQ(Transform(t.get(), 300, 100, 5, p), 0);
    EXPECT_EQ(t->SetupFailed, 1);
    // The path stays empty, so it does not name a file that was never loaded.
    EXPECT_STREQ(t->Gtrans.TfPath, "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Gtrans, FailuresSilenceTheRecord) {
    WriteFile(data + "/bad.tf", "kv9cosys-gtrans-tf 1\naffine 1 2 3\n");
    WriteFile(data + "/other.tf", "something else\n");
    struct {
        std::string name;
        std::string error; // last error; "" when untouched
        std::string shown;
    } rows[] = {
        {"missing.tf", "Trans: error Gtrans could not load TF/TFI file:\nmissing.tf",
         "Gtrans could not load TF/TFI file: missing.tf"},
        {data + "/missing.tf", "", ""}, // a path is passed on as it is, then refused
        {"bad.tf", "", ""},
        {"other.tf", "", ""},
        {"", "", ""},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Messages and the last error outlive a record, so both are cleared to keep one row's
        // texts out of the next.
        ui.messages.clear();
        SetTransLastError("");
        TransPtr t = Tf(r.name);
        Point p;
        EXPECT_EQ(Transform(t.get(), 300, 100, 5, p), 0);
        EXPECT_EQ(t->SetupFailed, 1);
        EXPECT_EQ(t->Gtrans.TfLoaded, 0);
        EXPECT_EQ(sTransGetLastError(), r.error);
        EXPECT_EQ(ui.Texts(), r.shown);
        // The second point fails on SetupFailed without another attempt, so the text shown must
        // not grow.
        EXPECT_EQ(Transform(t.get(), 300, 100, 5, p), 0);
        EXPECT_EQ(ui.Texts(), r.shown);
        // p.x starts at 0, so 300 shows that a failed call still hands the input x back as output.
        EXPECT_EQ(p.x, 300);
    }
}

TEST_F(Gtrans, HelperThatCannotBeLoaded) {
    WriteFile(data + "/a.tf", kTf);
    SetGtransLibraryName("NoSuchGTrans.dll");
    TransPtr t = Tf("a.tf");
    Point p;
    EXPECT_EQ(Transform(t.get(), 300, 100, 5, p), 0);
    // A bare helper name is looked for in the module's own folder, and the message gives that full
    // path.
    std::string where = std::string(ModuleFolder()) + "/NoSuchGTrans.dll";
    EXPECT_EQ(sTransGetLastError(), "Trans: error Could not load " + where);
    EXPECT_EQ(ui.Texts(), "Could not load " + where);
    EXPECT_EQ(t->SetupFailed, 1);
    EXPECT_EQ(Transform(t.get(), 300, 100, 5, p), 0);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(Gtrans, ReleasedWithTheIdAndLoadedAgain) {
    WriteFile(data + "/a.tf", kTf);
    TransPtr t = Tf("a.tf");
    Point p;
    ASSERT_EQ(Transform(t.get(), 300, 100, 5, p), 1);
    ASSERT_NE(t->Gtrans.TfObject, nullptr);
    // Setting an id releases the loaded TF object, even though the file name stays the same. The
    // next transform has to load it again.
    vTransSetId(t.get(), "again");
    EXPECT_EQ(t->Gtrans.TfObject, nullptr);
    ASSERT_EQ(Transform(t.get(), 300, 100, 5, p), 1);
    EXPECT_EQ(p.h, 15);
    // The same for an SKT record: released, loaded again.
    TransPtr skt = Skt(101, "NGO III", "EUR89 32", "SktFault.so");
    ASSERT_EQ(Transform(skt.get(), 1, 2, 3, p), 1);
    vTransSetId(skt.get(), "again");
    EXPECT_EQ(skt->Skt.Lib, nullptr);
    ASSERT_EQ(Transform(skt.get(), 1, 2, 3, p), 1);
    // The input x was 1, so 22 can only come from the library that was loaded again.
    EXPECT_EQ(p.x, 22);
}

} // namespace
