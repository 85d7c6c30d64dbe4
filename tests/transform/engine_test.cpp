// The transformation engine: point by point with a record, the counters,
// failures that leave the point as it was, and the documentation texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <proj.h>
#include <string>

#include "platform/text.h"
#include "trans_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Point {
    double x, y, h, status;
};

int Transform(ZEL_TRANS *t, const char *id, double x, double y, double h, Point &out) {
    out = {-1, -1, -1, -1};
    return boTransTransformCoords(t, id, x, y, h, &out.x, &out.y, &out.h, &out.status);
}

TEST(TransEngine, FreshRecordFailsEveryPoint) {
    TransFolders f;
    TransPtr t = NewTrans();
    Point p;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Transform(t.get(), "P7", 123.456, -7.891, 12.5, p), 0);
        EXPECT_EQ(p.x, 123.456);
        EXPECT_EQ(p.y, -7.891);
        EXPECT_EQ(p.h, 12.5);
        EXPECT_EQ(p.status, 9999.0);
    }
    EXPECT_STREQ(sTransGetLastError(), "Trans: PunktId: P7 E:123.46 N:-7.89 H:12.50, iUxTransformCoords error");
    EXPECT_STREQ(sTransGetStatistics(t.get()),
                 "Total number of points successfully transformed: 0\nTotal number of points failed: 3");
}

TEST(TransEngine, HelmertRecordFromTheFile) {
    TransFolders f("[Transformation]\n"
                   "h=Type:2 FromCoSys:\"EN1\" ToCoSys:\"EN2\" Reversible:1 Default:1 A0:100 A1:1 B0:200 B1:0\n");
    TransPtr t = NewTrans("h");
    ASSERT_EQ(boTransRead(t.get()), 1);
    Point p;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Transform(t.get(), "1", 10, 20, 5, p), 1);
        EXPECT_EQ(p.x, 110);
        EXPECT_EQ(p.y, 220);
        EXPECT_EQ(p.h, 5);
        EXPECT_EQ(p.status, 9999.0);
    }
    vTransSetDirection(t.get(), 1);
    ASSERT_EQ(Transform(t.get(), "1", 110, 220, 5, p), 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    // A point that is not a point fails and keeps its coordinates.
    EXPECT_EQ(Transform(t.get(), "nan", kNaN, 220, 5, p), 0);
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_EQ(p.y, 220);
    EXPECT_STREQ(sTransGetStatistics(t.get()),
                 "Total number of points successfully transformed: 5\nTotal number of points failed: 1");
    // Outputs are optional.
    EXPECT_EQ(boTransTransformCoords(t.get(), "1", 110, 220, 5, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST(TransEngine, NullRecordAndMissingPlane) {
    Point p;
    EXPECT_EQ(Transform(nullptr, "1", 1, 2, 3, p), 0);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.h, 3);
    EXPECT_STREQ(sTransGetStatistics(nullptr), "");
    EXPECT_STREQ(sTransGetDocumentation(nullptr), "");
}

// External types: a record whose engine could not be set up fails every
// later point at once, silently, and each point still counts.
TEST(TransEngine, ExternalTypesAfterAFailedSetUp) {
    TransFolders f;
    for (int kind : {kKindSkt, kKindSktHeight, kKindSktGeoid, kKindGtrans, kKindProj, kKindProjHeight}) {
        SCOPED_TRACE(kind);
        TransPtr t = NewTrans("x");
        t->Kind = kind;
        t->SetupFailed = 1;
        SetTransLastError("before");
        Point p;
        EXPECT_EQ(Transform(t.get(), "1", 1, 2, 3, p), 0);
        EXPECT_EQ(Transform(t.get(), "2", 4, 5, 6, p), 0);
        EXPECT_EQ(p.x, 4);
        EXPECT_EQ(p.y, 5);
        EXPECT_EQ(p.h, 6);
        EXPECT_EQ(p.status, -1); // no engine ran: nothing gave a status
        EXPECT_STREQ(sTransGetLastError(), "before");
        EXPECT_TRUE(f.ui.messages.empty());
        EXPECT_STREQ(sTransGetStatistics(t.get()),
                     "Total number of points successfully transformed: 0\nTotal number of points failed: 2");
    }
}

TEST(TransEngine, ExternalSetUpFailureIsCountedAndSticks) {
    TransFolders f;
    TransPtr t = NewTrans("skt");
    t->Kind = kKindSkt;
    CopyField(t->Skt.DllName, "no-such-library.dll");
    vTransSetFromCoSysId(t.get(), "EN1");
    vTransSetToCoSysId(t.get(), "EN2");
    Point p;
    EXPECT_EQ(Transform(t.get(), "1", 1, 2, 3, p), 0);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(t->SetupFailed, 1);
    EXPECT_STRNE(sTransGetLastError(), "");
    EXPECT_EQ(p.status, -1);
    // PROJ gives its status only once it is set up.
    TransPtr proj = NewTrans("proj");
    proj->Kind = kKindProj;
    vTransSetFromCoSysId(proj.get(), "no such system");
    vTransSetToCoSysId(proj.get(), "EN2");
    EXPECT_EQ(Transform(proj.get(), "1", 1, 2, 3, p), 0);
    EXPECT_EQ(proj->SetupFailed, 1);
    EXPECT_EQ(p.status, -1);
    // Non-finite coordinates never reach an engine.
    TransPtr g = NewTrans("g");
    g->Kind = kKindGtrans;
    EXPECT_EQ(Transform(g.get(), "1", kNaN, 2, 3, p), 0);
    EXPECT_EQ(g->SetupFailed, 0);
    EXPECT_STREQ(sTransGetStatistics(g.get()),
                 "Total number of points successfully transformed: 0\nTotal number of points failed: 1");
}

TEST(TransEngine, DocumentationTexts) {
    TransFolders f;
    struct {
        const char *name;
        const char *from;
        void (*fill)(ZEL_TRANS *);
        const char *expected;
    } rows[] = {
        {"helmert", "EN1", [](ZEL_TRANS *t) { UxSetHelmert(t->Plane, {100.5, 1.0000001, -20, 0}); },
         "Transformasjonsparametre: HELMERT\r\nA0    :           100.5000\r\nB0    :           -20.0000\r\n"
         "A1    :    1.0000001000000\r\nB1    :    0.0000000000000\r\n"},
        // North-east user axes show the offsets exchanged.
        {"helmert in north-east axes", "NE1", [](ZEL_TRANS *t) { UxSetHelmert(t->Plane, {-20, 1.0000001, 100.5, 0}); },
         "Transformasjonsparametre: HELMERT\r\nA0    :           100.5000\r\nB0    :           -20.0000\r\n"
         "A1    :    1.0000001000000\r\nB1    :    0.0000000000000\r\n"},
        {"affine", "EN1", [](ZEL_TRANS *t) { UxSetAffine(t->Plane, {1, 2, 3, 4, 5, 6}); },
         "Transformasjonsparametre: AFFINE\r\nA0    :             1.0000\r\nB0    :             4.0000\r\n"
         "A1    :    2.0000000000000\r\nB1    :    5.0000000000000\r\nA2    :    3.0000000000000\r\n"
         "B2    :    6.0000000000000\r\n"},
        {"seven", "EN1", [](ZEL_TRANS *t) { UxSetSeven(t->Plane, {1, 2, 3, 0.5, -0.25, 0.125, 1.0000025}); },
         "Transformation parameters: 7-parameter\nT1    :             1.0000\r\nT2    :             2.0000\r\n"
         "T3    :             3.0000\r\nR1    :    0.5000000000000\r\nR2    :   -0.2500000000000\r\n"
         "R3    :    0.1250000000000\r\nD     :    1.0000025000000\r\n"},
        {"recursive", "EN1",
         [](ZEL_TRANS *t) {
             RecursiveParams r{};
             r.PX = 1000;
             r.PY = 2000;
             r.SX = 10;
             r.SY = 20;
             for (int k = 0; k < 8; ++k) {
                 r.A[k] = k * 1.5;
                 r.B[k] = -k;
             }
             UxSetRecursive(t->Plane, r);
         },
         "Transformasjonsparametre: REKURSIV\r\nPX :        1000.000\r\nPY :        2000.000\r\n"
         "SX :          10.000\r\nSY :          20.000\r\nA0 :           0.000\r\nA1 :           1.500\r\n"
         "A2 :           3.000\r\nA3 :           4.500\r\nA4 :           6.000\r\nA5 :           7.500\r\n"
         "A6 :           9.000\r\nA7 :          10.500\r\nB0 :           0.000\r\nB1 :          -1.000\r\n"
         "B2 :          -2.000\r\nB3 :          -3.000\r\nB4 :          -4.000\r\nB5 :          -5.000\r\n"
         "B6 :          -6.000\r\nB7 :          -7.000\r\n"},
        {"skt", "EN1",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSkt;
             CopyField(t->Skt.DllName, "SktTrans.dll");
             CopyField(t->Skt.CommonPointsFileName, "common.txt");
             t->Skt.ExtraPointsMode = 2;
         },
         "Biblioteksnavn         : SktTrans.dll\r\nFellespunkt filnavn    : common.txt\r\n"
         "Ekstrapunkt filnavn    : \r\nEkstrapunkt modus      : Use extra points only\r\n"},
        {"skt unknown mode", "EN1",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSkt;
             t->Skt.ExtraPointsMode = 7;
         },
         "Biblioteksnavn         : \r\nFellespunkt filnavn    : \r\nEkstrapunkt filnavn    : \r\n"
         "Ekstrapunkt modus      : \r\n"},
        {"skt height", "EN1",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktHeight;
             CopyField(t->Skt.DllName, "h.dll");
             CopyField(t->Skt.GeoideModelFile1, "g1.bin");
         },
         "Biblioteksnavn         : h.dll\r\nGeoidemodell filnavn   : g1.bin\r\n"},
        {"skt geoids", "EN1",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktGeoid;
             CopyField(t->Skt.DllName, "h.dll");
             CopyField(t->Skt.GeoideModelFile1, "g1.bin");
             CopyField(t->Skt.GeoideModelFile2, "g2.bin");
         },
         "Biblioteksnavn         : h.dll\r\nGeoidemodell filnavn1  : g1.bin\r\nGeoidemodell filnavn2  : g2.bin\r\n"},
        {"proj", "EN1", [](ZEL_TRANS *t) { t->Kind = kKindProj; }, ""},
        {"gtrans", "EN1", [](ZEL_TRANS *t) { t->Kind = kKindGtrans; }, ""},
        {"none", "EN1", [](ZEL_TRANS *) {}, ""},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.name);
        TransPtr t = NewTrans(r.name);
        vTransSetFromCoSysId(t.get(), r.from);
        vTransSetToCoSysId(t.get(), r.from);
        r.fill(t.get());
        EXPECT_EQ(std::string(sTransGetDocumentation(t.get())), r.expected);
    }
}

} // namespace

namespace {

// The engines' objects go with the record's Id, with the record, and before
// a read puts another entry into the record; only the block of the record's
// own kind is touched.
TEST(TransEngine, EngineObjectsAreReleasedWithTheirKind) {
    TransFolders f("[Transformation]\nh=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" A1:1\n");
    auto withContext = [](int kind) {
        TransPtr t = NewTrans("x");
        t->Kind = kind;
        t->Proj.Context = proj_context_create();
        return t;
    };
    TransPtr a = withContext(kKindProj);
    vTransSetId(a.get(), "y");
    EXPECT_EQ(a->Proj.Context, nullptr);

    TransPtr b = withContext(kKindProjHeight);
    vTransSetId(b.get(), "h");
    ASSERT_EQ(boTransRead(b.get()), 1);
    EXPECT_EQ(b->Proj.Context, nullptr);
    EXPECT_EQ(b->Kind, kKindPlane);

    TransPtr c = withContext(kKindPlane);
    vTransSetId(c.get(), "z");
    ASSERT_NE(c->Proj.Context, nullptr); // not a PROJ record: not its block
    proj_context_destroy(static_cast<PJ_CONTEXT *>(c->Proj.Context));
    c->Proj.Context = nullptr;

    vTransClose(withContext(kKindProj).release()); // nothing leaks (sanitizer builds)
}

} // namespace
