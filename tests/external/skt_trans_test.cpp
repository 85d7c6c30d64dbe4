// Transformation types 101, 102 and 103 through SKT libraries: what passes to
// the library (seen through the fault-injection library, which echoes it),
// the heights of the geoid types, the failures and their messages, and real
// results of the substitute against PROJ.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/folders.h"
#include "external_fixture.h"

namespace fs = std::filesystem;

namespace {

class SktTrans : public External {
protected:
    void SetUp() override {
        External::SetUp();
        tmp = dir.MakeDir("tmp");
        // the system's temporary folder: TMPDIR, or TMP on Windows
        for (const char *name : {"TMPDIR", "TMP"}) SetEnv(name, tmp.c_str());
        g40 = dir / "n40.txt";
        g39 = dir / "n39.txt";
        WriteFile(g40, "40.0\n");
        WriteFile(g39, "39.5\n");
    }
    void TearDown() override {
        for (const char *name : {"TMPDIR", "TMP"}) SetEnv(name, nullptr);
        External::TearDown();
    }
    // Files under the temporary folder, by file name.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (auto &e : fs::recursive_directory_iterator(tmp))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TransPtr Height(int kind, const char *dll, const std::string &file1, const std::string &file2 = "") {
        TransPtr t = Skt(kind, "EGM96", "EGM96 PROJ", dll);
        vTransSetCoSysHorIdForHeightTrans(t.get(), "EUR89 32");
        CopyField(t->Skt.GeoideModelFile1, file1.c_str());
        CopyField(t->Skt.GeoideModelFile2, file2.c_str());
        return t;
    }
    std::string tmp, g40, g39;
};

TEST_F(SktTrans, NationalLibraryGetsTheSosiCodesInEitherDirection) {
    TransPtr t = Skt(101, "NGO III", "EUR89 32", "SktFault.so");
    Point p;
    ASSERT_EQ(Transform(t.get(), 1000, 2000, 100, p), 1) << sTransGetLastError();
    EXPECT_EQ(p.y, 3);  // northing out: source SOSI code
    EXPECT_EQ(p.x, 22); // easting out: target SOSI code
    EXPECT_EQ(p.h, 101);
    EXPECT_EQ(p.status, 9999.0);
    vTransSetDirection(t.get(), 1);
    ASSERT_EQ(Transform(t.get(), 1000, 2000, 100, p), 1);
    EXPECT_EQ(p.y, 22);
    EXPECT_EQ(p.x, 3);
}

TEST_F(SktTrans, EurefNtmLibraryGetsSystemCodesAndZones) {
    // The library is told apart by its name, without regard to case.
    std::string lib = dir / ("fault_skt2lan1_eu89" + std::string(kLibrarySuffix));
    fs::copy_file(std::string(ModuleFolder()) + "/SktFault" + kLibrarySuffix, lib);
    const char *folders[] = {dir.path().c_str()}; // the host's library folder
    Kv9SetLibraryFolders(folders, 1);
    TransPtr t = Skt(101, "EUR89 32", "NTM10", lib.c_str());
    Point p;
    ASSERT_EQ(Transform(t.get(), 1, 2, 3, p), 1) << sTransGetLastError();
    EXPECT_EQ(p.y, 732);
    EXPECT_EQ(p.x, 1110);
    vTransSetDirection(t.get(), 1);
    ASSERT_EQ(Transform(t.get(), 1, 2, 3, p), 1);
    EXPECT_EQ(p.y, 1110);
    EXPECT_EQ(p.x, 732);
    // A system outside the zone table fails the point without a message.
    TransPtr ngo = Skt(101, "EUR89 32", "NGO 56A", lib.c_str());
    SetTransLastError("before");
    EXPECT_EQ(Transform(ngo.get(), 1, 2, 3, p), 0);
    EXPECT_STREQ(sTransGetLastError(), "before");
    EXPECT_EQ(ngo->SetupFailed, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SktTrans, PointErrorsRemarksAndThrows) {
    struct {
        const char *script;
        int ok;
        double status;
        const char *error; // last error after the point, "" when untouched
    } rows[] = {
        {"sosi=19", 0, 9999.0,
         "Trans: PunktId: P1 E:1000.00 N:2000.00 H:100.00,  SktTrans error: 19 X eller Y-verdi utenfor omr\xe5"
         "de"},
        {"sosi=-2", 1, -2.0, ""},
        {"throw=sosi", 0, 9999.0, "Trans: PunktId: P1 E:1000.00 N:2000.00 H:100.00,  SktTrans error: 9999 Annen feil."},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.script);
        TransPtr t = Skt(101, "NGO III", "EUR89 32", "SktFault.so");
        Script(r.script);
        SetTransLastError("");
        Point p;
        EXPECT_EQ(Transform(t.get(), 1000, 2000, 100, p), r.ok);
        EXPECT_EQ(p.status, r.status);
        EXPECT_STREQ(sTransGetLastError(), r.error);
        if (!r.ok) {
            EXPECT_EQ(p.x, 1000);
        }
        // A point error does not silence the record.
        Script("");
        EXPECT_EQ(Transform(t.get(), 1000, 2000, 100, p), 1);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SktTrans, SetUpFailuresAreReportedOnceAndSilenceTheRecord) {
    struct {
        const char *from;
        const char *dll;
        short mode;
        const char *script;
        const char *error;
        const char *shown;
    } rows[] = {
        {"S-JTSK Krovak", "SktFault.so", 0, "", "Trans: error iGetSosiSystem", ""},
        {"NGO III", "NoSuchSkt.dll", 0, "", "Trans: error Could not load NoSuchSkt.dll",
         "Could not load NoSuchSkt.dll\nCannot trans type from Statens Kartverk"},
        {"NGO III", "SktFault_NoGdec.so", 0, "", "Trans: error Could not load SktFault_NoGdec.so",
         "Bad dll: SktFault_NoGdec.so\nThe dll is missing one or several vital functions used for transformations.\n"
         "Could not load SktFault_NoGdec.so\nCannot trans type from Statens Kartverk"},
        {"NGO III", "SktFault.so", 1, "ekstra=3", "Trans: vTransSktEkstrapktOn error: 3", ""},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.dll);
        ResetSktState();
        ui.messages.clear();
        TransPtr t = Skt(101, r.from, "EUR89 32", r.dll);
        t->Skt.ExtraPointsMode = r.mode;
        Script(r.script);
        Point p;
        EXPECT_EQ(Transform(t.get(), 1, 2, 3, p), 0);
        EXPECT_STREQ(sTransGetLastError(), r.error);
        EXPECT_EQ(ui.Texts(), r.shown);
        EXPECT_EQ(t->SetupFailed, 1);
        EXPECT_EQ(p.status, -1); // a failed set-up gives no status
        SetTransLastError("later");
        Script("");
        EXPECT_EQ(Transform(t.get(), 1, 2, 3, p), 0);
        EXPECT_STREQ(sTransGetLastError(), "later");
        EXPECT_EQ(ui.Texts(), r.shown);
        EXPECT_STREQ(sTransGetStatistics(t.get()),
                     "Total number of points successfully transformed: 0\nTotal number of points failed: 2");
    }
}

TEST_F(SktTrans, GeoidHeightTypesApplyTheirModels) {
    TransPtr one = Height(102, "SktFault.so", g40);
    Point p;
    p.status = 5;
    ASSERT_EQ(Transform(one.get(), 597000, 6645000, 100, p), 1) << sTransGetLastError();
    EXPECT_EQ(p.h, 140.0);
    EXPECT_EQ(p.x, 597000);
    EXPECT_EQ(p.y, 6645000);
    EXPECT_EQ(p.status, 5); // not written
    vTransSetDirection(one.get(), 1);
    ASSERT_EQ(Transform(one.get(), 597000, 6645000, 100, p), 1);
    EXPECT_EQ(p.h, 60.0);

    TransPtr two = Height(103, "SktFault.so", g40, g39);
    ASSERT_EQ(Transform(two.get(), 597000, 6645000, 100, p), 1) << sTransGetLastError();
    EXPECT_EQ(p.h, 100.5);
    // Each model has its own copy of the library, in a folder of its own.
    EXPECT_EQ(TempFiles(), (std::vector<std::string>{"SktFault(1).tmp", "SktFault(1).tmp", "SktFault(2).tmp"}));
    EXPECT_EQ(fs::path(two->Skt.TempLib2).filename(), "SktFault(2).tmp");
    EXPECT_NE(fs::path(two->Skt.TempLib1).parent_path(), fs::path(one->Skt.TempLib1).parent_path());
    vTransSetDirection(two.get(), 1);
    ASSERT_EQ(Transform(two.get(), 597000, 6645000, 100, p), 1);
    EXPECT_EQ(p.h, 99.5);
    // The copies go with the record.
    two.reset();
    one.reset();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SktTrans, GeoidHeightFailures) {
    std::string none = dir / "none.txt";
    struct {
        const char *dll;
        std::string file1, file2;
        const char *script;
        int setupFailed;
        std::string error;
    } rows[] = {
        {"SktFault.so", none, "", "", 1, "CoSys: vTransSktInitSkTrans(): Geoidefil: " + none},
        {"SktFault.so", g40, none, "", 1, "CoSys: vTransSktInitSkTrans(): Geoidefil: " + none},
        {"SktFault.so", g40, "", "gdec=71", 0,
         "Trans: PunktId: P1 E:597000.00 N:6645000.00 H:100.00, Beregning av geoideh\xf8yde. SktTrans error: 71 "
         "Punktet utenfor geoidemodellens dekningsomr\xe5"
         "de. Koordinatene m\xe5 v\xe6re i Euref89."},
        {"SktFault_NoGdec.so", g40, "", "", 1, "Trans: error Could not load temporary dll"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.error);
        ResetSktState();
        TransPtr t = Height(r.file2.empty() ? 102 : 103, r.dll, r.file1, r.file2);
        Script(r.script);
        Point p;
        EXPECT_EQ(Transform(t.get(), 597000, 6645000, 100, p), 0);
        EXPECT_EQ(std::string(sTransGetLastError()).rfind(r.error, 0), 0u) << sTransGetLastError();
        EXPECT_EQ(p.h, 100);
        EXPECT_EQ(t->SetupFailed, r.setupFailed);
        t.reset();
        EXPECT_TRUE(TempFiles().empty());
    }
    // The one message: a temporary copy that cannot be loaded.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text.rfind("Could not load temporary " + tmp, 0), 0u) << ui.messages[1].text;
    // A horizontal system that cannot be read fails the set-up.
    TransPtr t = Height(102, "SktFault.so", g40);
    vTransSetCoSysHorIdForHeightTrans(t.get(), "NO SUCH");
    Point p;
    EXPECT_EQ(Transform(t.get(), 1, 2, 3, p), 0);
    EXPECT_EQ(t->SetupFailed, 1);
}

// The substitute computes with PROJ: a type-101 record agrees with the
// delivered PROJ entry of the same pair, and with a PROJ record between NGO
// 1948 and EUREF89 for the national-formula library.
TEST_F(SktTrans, SubstituteAgreesWithProj) {
    struct {
        const char *from, *to, *dll;
        double x, y;
    } rows[] = {
        {"EUR89 32", "NTM10", "SktTrans_SKT2LAN1_EU89.dll", 597000, 6645000},
        {"EUR89 32", "NTM10", "SktTrans_SKT2LAN.so", 597000, 6645000},
        {"NGO III", "EUR89 32", "SktTrans_SKT2LAN.so", 977.2097, 214994.9562},
        {"EUR89 33", "NTM18", "SktTrans_SKT2LAN1_EU89.dll", 255000, 7040000},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(std::string(r.from) + " -> " + r.to + " " + r.dll);
        TransPtr skt = Skt(101, r.from, r.to, r.dll);
        TransPtr proj = Skt(105, r.from, r.to, "");
        for (int direction : {0, 1}) {
            vTransSetDirection(skt.get(), direction);
            vTransSetDirection(proj.get(), direction);
            Point a, b;
            ASSERT_EQ(Transform(skt.get(), r.x, r.y, 100, a), 1) << sTransGetLastError();
            ASSERT_EQ(Transform(proj.get(), r.x, r.y, 100, b), 1) << sTransGetLastError();
            EXPECT_NEAR(a.x, b.x, 0.001);
            EXPECT_NEAR(a.y, b.y, 0.001);
            EXPECT_EQ(a.status, 9999.0);
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The delivered geoid grid through the substitute agrees with PROJ's EGM96
// heights (the grid's nodes are PROJ's) and with the library's own grid-file
// geoid model.
TEST_F(SktTrans, SubstituteGeoidAgreesWithProjAndTheGridReader) {
    TransPtr t = Height(102, "SktTrans_SKT2LAN1_EU89.dll", "egm96_norway.bin");
    ZEL_COSYS_VER *projVer = CoSysVerCreate();
    vCoSysVerSetID(projVer, "EGM96 PROJ");
    ASSERT_EQ(CoSysVerRead(projVer), 1);
    ZEL_COSYS_VER *gridVer = CoSysVerCreate();
    vCoSysVerSetID(gridVer, "EGM96");
    ASSERT_EQ(CoSysVerRead(gridVer), 1);
    CoSysPtr hor = System("EUR89 32");
    for (auto [e, n] : {std::pair{597000.0, 6645000.0}, {300123.0, 6700456.0}, {580000.0, 7450000.0}}) {
        SCOPED_TRACE(e);
        Point p;
        ASSERT_EQ(Transform(t.get(), e, n, 0, p), 1) << sTransGetLastError();
        double fromProj = 0, fromGrid = 0;
        ASSERT_EQ(boCoSysVerGeoideCalculateHeight(projVer, hor.get(), "p", e, n, &fromProj), 1);
        ASSERT_EQ(boCoSysVerGeoideCalculateHeight(gridVer, hor.get(), "p", e, n, &fromGrid), 1);
        EXPECT_NEAR(p.h, fromProj, 0.001);
        EXPECT_NEAR(p.h, fromGrid, 0.001);
    }
    CoSysVerClose(projVer);
    CoSysVerClose(gridVer);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
