// PROJ transformations (types 105 and 106) through the engine, against the
// delivered catalogue and the real PROJ database.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "kv9cosys.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "projlink/proj_context.h"
#include "test_support.h"
#include "transform/engine.h"
#include "transform/plane.h"
#include "transform/proj_trans.h"
#include "transform/trans.h"

namespace {

// Runs transformation records of kinds 105 (between horizontal systems) and 106 (between height
// systems) from catalogue ids through the engine into PROJ. A record is set up at its first point:
// the catalogue ids become CRS texts, PROJ builds an operation from them, and the objects stay in
// the record's Proj block for later points. Results are compared with PROJ called directly. A
// failed set-up is shown once and remembered in the record, while a single failed point is only
// counted. The folders are process-wide state, so each test sets them and clears them again.
struct TransCloser {
    void operator()(ZEL_TRANS *t) const { vTransClose(t); }
};
using TransPtr = std::unique_ptr<ZEL_TRANS, TransCloser>;

// The delivered catalogue copied into a Sys folder, with a ProjData folder
// beside it unless told otherwise.
class ProjTrans : public ::testing::Test {
protected:
    void SetUp() override { UseFolders(true); }
    // The system and transformation catalogues each keep their own paths, so both have to be
    // emptied.
    void TearDown() override {
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }
    void UseFolders(bool withProjData) {
        // The counter gives each call its own root, because copy_file fails on a file that already
        // exists. A test that calls this three more times after SetUp gets, for example, with1,
        // with2, without3 and with4.
        std::string root = tmp.MakeDir((withProjData ? "with" : "without") + std::to_string(++folders_));
        std::string sys = root + "/Sys", data = root + "/Data";
        std::filesystem::create_directories(sys);
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(DeliveredSysFolder() + "/cosys.ini", sys + "/cosys.ini");
        std::filesystem::copy_file(DeliveredSysFolder() + "/trans.ini", sys + "/trans.ini");
        if (withProjData) LinkProjData("/usr/share/proj", root + "/ProjData");
        CoSysSetPaths(sys.c_str(), data.c_str());
        vTransSetPaths(sys.c_str(), data.c_str());
    }
    // Builds a record in memory without reading a catalogue entry, so a test can combine any kind
    // and ids, including ids that do not exist. hor names the horizontal system in which a height
    // transformation is carried out.
    static TransPtr Make(int kind, const char *from, const char *to, const char *hor = "") {
        TransPtr t(pTransCreate());
        t->Kind = kind;
        vTransSetFromCoSysId(t.get(), from);
        vTransSetToCoSysId(t.get(), to);
        vTransSetCoSysHorIdForHeightTrans(t.get(), hor);
        return t;
    }
    TempDir tmp;
    int folders_ = 0;
    ScriptedUi ui;
    // Declared after ui, so it is constructed later and destroyed earlier; the installed backend
    // therefore never refers to a dead object.
    ScopedUi scope{ui};
};

// A height transformation joins the horizontal and vertical codes, as in EPSG:25832+5941. An empty
// horizontal id becomes code 0 and is still accepted here, leaving the refusal to PROJ. Two
// vertical systems without codes fall back to the horizontal system alone, but if just one lacks a
// code the record is refused.
TEST_F(ProjTrans, BuildsCrsTextsFromCatalogueCodes) {
    struct Case {
        int kind;
        const char *from, *to, *hor;
        const char *source, *target; // null: refused
    } cases[] = {
        {105, "EUR89 32", "EUR89 33", "", "EPSG:25832", "EPSG:25833"},
        {105, "NTM10", "EUR89 33", "", "EPSG:5110", "EPSG:25833"},
        {106, "NN2000", "NN1954", "EUR89 32", "EPSG:25832+5941", "EPSG:25832+5776"},
        {106, "NN2000", "NN1954", "", "EPSG:0+5941", "EPSG:0+5776"},
        // vertical systems without codes: the plain horizontal system on both sides
        {106, "NO SUCH", "NOR THIS", "EUR89 32", "EPSG:25832", "EPSG:25832"},
        {105, "EUR89 32", "NO SUCH", "", nullptr, nullptr},
        {106, "NN2000", "NO SUCH", "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.from << " -> " << c.to);
        TransPtr t = Make(c.kind, c.from, c.to, c.hor);
        std::string source = "unchanged", target = "unchanged";
        int ok = BuildProjCrsStrings(t.get(), &source, &target);
        EXPECT_EQ(ok, c.source ? 1 : 0);
        if (c.source) {
            EXPECT_EQ(source, c.source);
            EXPECT_EQ(target, c.target);
        } else {
            EXPECT_STREQ(sTransGetLastError(), "Proj: To or from system is missing EPSG code");
        }
    }
}

TEST_F(ProjTrans, HorizontalMatchesDirectProjBothWays) {
    // Oracle: PROJ itself, with the same normalised operation.
    ProjContextPtr ctx(proj_context_create());
    ProjObjectPtr op(proj_create_crs_to_crs(ctx.get(), "EPSG:25832", "EPSG:25833", nullptr));
    // Normalising fixes the order to x (easting or longitude) before y, whatever axis order the
    // database defines for a system.
    ProjObjectPtr norm(proj_normalize_for_visualization(ctx.get(), op.get()));
    ASSERT_TRUE(norm);

    TransPtr t = Make(105, "EUR89 32", "EUR89 33");
    const ZEL_XYZ points[] = {{597423.0, 6643162.0, 120.5}, {262144.0, 7010000.0, -3.0}, {500000.0, 6100000.0, 0.0}};
    for (const ZEL_XYZ &p : points) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y);
        PJ_COORD want = proj_trans(norm.get(), PJ_FWD, proj_coord(p.x, p.y, p.z, 0));
        double x, y, h, status = 0;
        ASSERT_EQ(boTransTransformCoords(t.get(), "P", p.x, p.y, p.z, &x, &y, &h, &status), 1);
        // Exact equality is intended: the same PROJ operation on the same input has to give the
        // same bits, so any difference means the engine altered a value on the way.
        EXPECT_EQ(x, want.v[0]);
        EXPECT_EQ(y, want.v[1]);
        EXPECT_EQ(h, want.v[2]);
        EXPECT_EQ(status, 9999.0);
        // Direction 1 runs the same objects backwards.
        vTransSetDirection(t.get(), 1);
        double bx, by, bh;
        ASSERT_EQ(boTransTransformCoords(t.get(), "P", x, y, h, &bx, &by, &bh, nullptr), 1);
        // The way back goes through a second calculation with its own rounding, so a tolerance of
        // a micrometre replaces the exact comparison.
        EXPECT_NEAR(bx, p.x, 1e-6);
        EXPECT_NEAR(by, p.y, 1e-6);
        // The record is reused for the next point, which has to run forwards again.
        vTransSetDirection(t.get(), 0);
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts();
    // The block was empty before the first point; the transformation calls filled it without a
    // separate set-up call.
    EXPECT_NE(t->Proj.Context, nullptr);
    EXPECT_NE(t->Proj.Operation, nullptr);
    EXPECT_NE(t->Proj.Normalized, nullptr);
}

TEST_F(ProjTrans, DeliveredEntryRunsThroughTheWholeStack) {
    ProjContextPtr ctx(proj_context_create());
    ProjObjectPtr op(proj_create_crs_to_crs(ctx.get(), "EPSG:25832", "EPSG:5110", nullptr));
    ProjObjectPtr norm(proj_normalize_for_visualization(ctx.get(), op.get()));
    ASSERT_TRUE(norm);
    PJ_COORD want = proj_trans(norm.get(), PJ_FWD, proj_coord(597423.0, 6643162.0, 50.0, 0));

    TransPtr t(pTransCreate());
    // The Id selects the catalogue entry, so it has to be set before boTransRead, which then fills
    // in the kind.
    vTransSetId(t.get(), "EUR32-NTM10 PROJ");
    ASSERT_EQ(boTransRead(t.get()), 1) << sTransGetLastError();
    EXPECT_EQ(t->Kind, 105);
    EXPECT_EQ(t->Proj.Context, nullptr); // nothing is set up by reading
    double x, y, h;
    ASSERT_EQ(boTransTransformCoords(t.get(), "P", 597423.0, 6643162.0, 50.0, &x, &y, &h, nullptr), 1);
    EXPECT_EQ(x, want.v[0]);
    EXPECT_EQ(y, want.v[1]);
    // A new Id releases the objects; the next point sets the record up again.
    vTransSetId(t.get(), "EUR32-NTM10 PROJ");
    EXPECT_EQ(t->Proj.Context, nullptr);
    EXPECT_EQ(t->Proj.Normalized, nullptr);
}

// A point PROJ cannot transform comes back as its error value (HUGE_VAL):
// the point fails, is counted, and keeps its input; the next point is fine.
TEST_F(ProjTrans, PointProjCannotTransformFails) {
    TransPtr horizontal(pTransCreate());
    vTransSetId(horizontal.get(), "EUR32-NTM10 PROJ");
    ASSERT_EQ(boTransRead(horizontal.get()), 1) << sTransGetLastError();
    // A height transformation runs every point through the same per-point
    // step; its objects here are those of a horizontal change of zone.
    TransPtr height = Make(106, "EGM96", "EGM96", "EUR89 32");
    // The objects are put in place by hand so that the engine finds a finished block and skips its
    // own set-up. That set-up would use EPSG:25832 on both sides, since EGM96 gives no vertical
    // code here, and so would not be the change of zone wanted.
    height->Proj.Context = proj_context_create();
    height->Proj.Operation = proj_create_crs_to_crs(static_cast<PJ_CONTEXT *>(height->Proj.Context),
                                                    "EPSG:25832", "EPSG:25833", nullptr);
    height->Proj.Normalized = proj_normalize_for_visualization(static_cast<PJ_CONTEXT *>(height->Proj.Context),
                                                               static_cast<PJ *>(height->Proj.Operation));
    ASSERT_TRUE(height->Proj.Normalized);
    for (ZEL_TRANS *t : {horizontal.get(), height.get()}) {
        SCOPED_TRACE(t->Kind);
        // The last error is shared by all records. Clearing it ensures that the text checked below
        // comes from this record and not from the previous round.
        SetTransLastError("");
        double x = 0, y = 0, h = 0;
        EXPECT_EQ(boTransTransformCoords(t, "c", 1e20, 1e20, 5.0, &x, &y, &h, nullptr), 0);
        EXPECT_EQ(x, 1e20);
        EXPECT_EQ(y, 1e20);
        EXPECT_EQ(h, 5.0);
        EXPECT_EQ(std::string(sTransGetLastError()).rfind("Proj: the point could not be transformed", 0), 0u)
            << sTransGetLastError();
        EXPECT_EQ(t->Plane->PointsFailed, 1);
        EXPECT_EQ(boTransTransformCoords(t, "p", 597423.0, 6643162.0, 5.0, &x, &y, &h, nullptr), 1);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        // The total counts failed points too: one failure and one success give 2 in total and 1
        // failed.
        EXPECT_EQ(t->Plane->PointsTotal, 2);
        EXPECT_EQ(t->Plane->PointsFailed, 1);
    }
    // Failures of single points open no message box; they show only in the return value, the last
    // error and the counters.
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts();
}

TEST_F(ProjTrans, SetUpRunsOnceAndReleaseEmptiesTheBlock) {
    TransPtr t = Make(105, "EUR89 32", "EUR89 33");
    int created = -1;
    ASSERT_EQ(SetUpProj(t.get(), &created), 1);
    EXPECT_EQ(created, 1);
    void *normalized = t->Proj.Normalized;
    // The second call finds the finished block, reports created as 0 and keeps the same pointer,
    // so calling it before each point costs no new PROJ objects.
    ASSERT_EQ(SetUpProj(t.get(), &created), 1);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(t->Proj.Normalized, normalized);
    // Releasing also sets the pointers to null, which is what makes the second release below
    // harmless.
    ReleaseProjTrans(t.get());
    EXPECT_EQ(t->Proj.Context, nullptr);
    EXPECT_EQ(t->Proj.Operation, nullptr);
    EXPECT_EQ(t->Proj.Normalized, nullptr);
    ReleaseProjTrans(t.get()); // an empty block is fine
}

TEST_F(ProjTrans, FailedSetUpIsShownOnceThenPointsFailSilently) {
    struct Case {
        const char *what;
        int kind;
        const char *from, *to, *hor;
        bool projData;
        const char *lastError; // exact, or null: PROJ's own text
    } cases[] = {
        {"missing code", 105, "EUR89 32", "NO SUCH", "", true, "Proj: To or from system is missing EPSG code"},
        {"no ProjData", 105, "EUR89 32", "EUR89 33", "", false, "Proj: Could not find ProjData dir"},
        {"EPSG:0 refused by PROJ", 106, "NN2000", "NN1954", "", true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UseFolders(c.projData);
        // One scripted UI serves all the cases, so earlier messages must go before the count of
        // exactly one is checked.
        ui.messages.clear();
        TransPtr t = Make(c.kind, c.from, c.to, c.hor);
        double x, y, h;
        EXPECT_EQ(boTransTransformCoords(t.get(), "P1", 500000, 6650000, 10, &x, &y, &h, nullptr), 0);
        EXPECT_EQ(x, 500000);
        // Copied at once, because later calls may replace the shared text and the message box is
        // compared with it below.
        std::string reason = sTransGetLastError();
        // The wording of PROJ's own message is not fixed here; it is enough that it is not empty
        // and lacks the "Proj:" prefix of the library's messages.
        if (c.lastError)
            EXPECT_EQ(reason, c.lastError);
        else
            EXPECT_EQ(reason.rfind("Proj:", 0), std::string::npos) << reason; // PROJ's text, not ours
        EXPECT_FALSE(reason.empty());
        ASSERT_EQ(ui.messages.size(), 1u) << ui.Texts();
        EXPECT_EQ(ui.messages[0].text, "Could not set up PROJ, error msg:\n" + reason);
        // This mark makes the second point fail without another set-up attempt or another box.
        // Both points are still counted, hence 0 transformed and 2 failed.
        EXPECT_EQ(t->SetupFailed, 1);
        EXPECT_EQ(boTransTransformCoords(t.get(), "P2", 500000, 6650000, 10, &x, &y, &h, nullptr), 0);
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_STREQ(sTransGetStatistics(t.get()),
                     "Total number of points successfully transformed: 0\nTotal number of points failed: 2");
    }
}

TEST_F(ProjTrans, HeightTransformationWithoutGridIsRefused) {
    // NN2000 -> NN1954 needs a grid that is not installed: PROJ would return
    // every height unchanged.
    TransPtr t = Make(106, "NN2000", "NN1954", "EUR89 32");
    double x, y, h;
    // Both vertical systems have codes, so the CRS texts can be built; the refusal comes later,
    // when PROJ has nothing better than a ballpark operation. It counts as a failed set-up, with
    // one box and SetupFailed set, and not as a failed point alone.
    EXPECT_EQ(boTransTransformCoords(t.get(), "P1", 597423, 6643162, 100, &x, &y, &h, nullptr), 0);
    EXPECT_EQ(std::string(sTransGetLastError()),
              "Proj: no height transformation between EPSG:25832+5941 and EPSG:25832+5776 is available (PROJ "
              "offers only a ballpark operation that leaves heights unchanged; a grid it needs is not installed)");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(t->SetupFailed, 1);
}

TEST_F(ProjTrans, HeightTransformationWithoutVerticalCodesKeepsHeights) {
    // The plain horizontal system on both sides: a no-op, not a ballpark guess.
    for (const char *ver : {"NO SUCH", "EGM96"}) {
        SCOPED_TRACE(ver);
        // The same id on both sides lacks a vertical code twice, so source and target both become
        // EPSG:25832. Unchanged heights are the correct result here, whereas between NN2000 and
        // NN1954 they would be wrong.
        TransPtr t = Make(106, ver, ver, "EUR89 32");
        double x, y, h;
        ASSERT_EQ(boTransTransformCoords(t.get(), "P1", 597423, 6643162, 100, &x, &y, &h, nullptr), 1)
            << sTransGetLastError();
        EXPECT_NEAR(x, 597423, 1e-6);
        EXPECT_NEAR(y, 6643162, 1e-6);
        EXPECT_NEAR(h, 100, 1e-9);
    }
}

} // namespace
