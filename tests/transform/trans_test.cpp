// Transformation records and trans.ini: the entry codec, the Sys/Data copy
// rule, the default search and the record accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/text.h"
#include "test_support.h"
#include "trans_fixture.h"

namespace {


std::string EntryOf(const std::string &file, const std::string &section, const std::string &name) {
    char value[4096];
    IniDropCache();
    IniGet(file.c_str(), section.c_str(), name.c_str(), "", value, sizeof value);
    return value;
}

TEST(TransTypes, NamesAndCodes) {
    struct {
        int code;
        const char *name;
    } rows[] = {{1, "Recursive"},
                {2, "Helmert"},
                {3, "Affin"},
                {7, "7-parameter"},
                {10, "Pos dependant"},
                {101, "Statens Kartverk"},
                {102, "Height transformation: Statens Kartverk"},
                {103, "Height differences between geoide models"},
                {104, "Swedish Surveying Department - Gtrans"},
                {105, "PROJ - Open Source Geospatial Foundation"},
                {106, "Height transformation: PROJ"}};
    for (auto &r : rows) {
        EXPECT_STREQ(TransTypeName(r.code), r.name);
        EXPECT_EQ(TransTypeFromName(r.name), r.code);
    }
    for (int code : {0, 4, 100, 107, 110, -1}) EXPECT_STREQ(TransTypeName(code), "") << code;
    EXPECT_EQ(TransTypeFromName(""), -1);
    EXPECT_EQ(TransTypeFromName("helmert"), -1);
    EXPECT_EQ(TransTypeFromName(nullptr), -1);
}

TEST(TransLastError, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma can be had here";
    SetTransLastErrorF("Trans: PunktId: %s E:%.2lf", "p1", 597423.0);
    EXPECT_STREQ(TransLastError(), "Trans: PunktId: p1 E:597423.00");
    SetTransLastError("");
}

TEST(TransCodec, HelmertEntryIsWrittenInKeyOrderWithTrimmedNumbers) {
    TransFolders f("[Transformation]\n");
    TransPtr t = HelmertRecord("H1", "NGO III", "EUR89 32", {100.5, 1.0000001, -20, 0});
    CopyField(t->Description, "Local fit");
    CopyField(t->CalcDate, "2024-05-01");
    ASSERT_EQ(boTransSave(t.get()), 1);
    EXPECT_EQ(EntryOf(f.DataFile(), "Transformation", "H1"),
              "Type:2 FromCoSys:\"NGO III\" ToCoSys:\"EUR89 32\" Description:\"Local fit\" Reversible:1 Default:0 "
              "CalcDate:2024-05-01 A0:100.5 A1:1.0000001 B0:-20 B1:0");
}

// The type-specific keys of section Transformation: order, formats and
// trimming, after the common keys.
TEST(TransCodec, TypeKeysAreWrittenInOrder) {
    const char *common = "FromCoSys:\"S\" ToCoSys:\"T\" Description:\"\" Reversible:0 Default:0";
    struct Row {
        const char *name;
        void (*fill)(ZEL_TRANS *);
        const char *expected; // with %s for the common keys
    };
    const Row rows[] = {
        {"recursive",
         [](ZEL_TRANS *t) {
             RecursiveParams r{};
             r.PX = 1.5;
             r.SX = 2.25;
             r.PY = -3;
             r.SY = 4.0004; // more decimals than the key has: written so that it reads back
             for (int k = 0; k < 8; ++k) {
                 r.A[k] = 10 + k;
                 r.B[k] = 20 + k + 0.125;
             }
             UxSetRecursive(t->Plane, r);
         },
         "Type:1 %s PX:1.5 PY:-3 SX:2.25 SY:4.0004 A0:10 A1:11 A2:12 A3:13 A4:14 A5:15 A6:16 A7:17 B0:20.125 B1:21.125 "
         "B2:22.125 B3:23.125 B4:24.125 B5:25.125 B6:26.125 B7:27.125"},
        {"affine",
         [](ZEL_TRANS *t) {
             UxSetAffine(t->Plane, {1.23456, 0.12345678901234, 2, -4.5, 0, 1});
             CopyField(t->CalcDate, "2024-05-01");
         },
         // values with more decimals than their key has are written so that they read back
         "Type:3 %s CalcDate:2024-05-01 A0:1.23456 A1:0.12345678901234 A2:2 B0:-4.5 B1:0 B2:1"},
        {"seven", [](ZEL_TRANS *t) { UxSetSeven(t->Plane, {1.00005, -2, 3.5, 0.25, -0.00000000000004, 1e-13, 1}); },
         "Type:7 %s T1:1.00005 T2:-2 T3:3.5 R1:0.25 R2:-0.00000000000004 R3:0.0000000000001 D:1"},
        {"skt",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSkt;
             CopyField(t->Skt.DllName, "a.dll");
             CopyField(t->Skt.CommonPointsFileName, "c d.txt");
             CopyField(t->Skt.ExtraPointsFileName, "e.txt");
             t->Skt.ExtraPointsMode = 1;
         },
         "Type:101 %s DllName:\"a.dll\" CommonPointsFileName:\"c d.txt\" ExtraPointsFileName:\"e.txt\" "
         "ExtraPointsMode:1"},
        {"skt height",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktHeight;
             CopyField(t->Skt.DllName, "a.dll");
             CopyField(t->Skt.GeoideModelFile1, "g1");
             CopyField(t->Skt.CommonPointsFileName, "not written here");
         },
         "Type:102 %s DllName:\"a.dll\" GeoideModelFile1:\"g1\""},
        {"skt geoids",
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktGeoid;
             CopyField(t->Skt.DllName, "a.dll");
             CopyField(t->Skt.GeoideModelFile1, "g1");
             CopyField(t->Skt.GeoideModelFile2, "g2");
         },
         "Type:103 %s DllName:\"a.dll\" GeoideModelFile1:\"g1\" GeoideModelFile2:\"g2\""},
        {"gtrans",
         [](ZEL_TRANS *t) {
             t->Kind = kKindGtrans;
             CopyField(t->Gtrans.GtransTfFileName, "x.tf");
         },
         "Type:104 %s GtransTfFileName:\"x.tf\""},
        {"proj", [](ZEL_TRANS *t) { t->Kind = kKindProj; }, "Type:105 %s"},
        {"none", [](ZEL_TRANS *) {}, "Type:0 %s"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TransPtr t = NewTrans(row.name);
        vTransSetFromCoSysId(t.get(), "S");
        vTransSetToCoSysId(t.get(), "T");
        row.fill(t.get());
        std::string expected = row.expected;
        expected.replace(expected.find("%s"), 2, common);
        EXPECT_EQ(TransValue(t.get(), false), expected);
    }
}

TEST(TransCodec, EveryTypeRoundTrips) {
    struct Row {
        const char *name;
        bool height;
        void (*fill)(ZEL_TRANS *);
    };
    const Row rows[] = {
        {"recursive", false,
         [](ZEL_TRANS *t) {
             RecursiveParams r{};
             r.PX = 250000.125;
             r.PY = 6600000;
             r.SX = 100000;
             r.SY = 100000;
             for (int k = 0; k < 8; ++k) {
                 r.A[k] = 0.5 * k - 1.25;
                 r.B[k] = -0.75 * k;
             }
             UxSetRecursive(t->Plane, r);
         }},
        {"helmert", false,
         [](ZEL_TRANS *t) {
             UxSetHelmert(t->Plane, {-1234.5678, 0.9999876543210, 987.6543, -0.0000123456789});
             CopyField(t->CalcDate, "1.2.2024");
         }},
        {"affine", false,
         [](ZEL_TRANS *t) {
             UxSetAffine(t->Plane, {10.25, 1.0000012345678, -0.0000023456789, -20.5, 0.0000034567891, 0.9999987654321});
             CopyField(t->CalcDate, "1.2.2024");
         }},
        {"seven", false,
         [](ZEL_TRANS *t) {
             UxSetSeven(t->Plane, {-87.1234, -98.5, -121.75, 0.0000025, -0.0000012345, 0.0000007, 1.0000012345678});
         }},
        {"skt", false,
         [](ZEL_TRANS *t) {
             t->Kind = kKindSkt;
             CopyField(t->Skt.DllName, "SktTrans.dll");
             CopyField(t->Skt.CommonPointsFileName, "C:\\points\\common file.txt");
             CopyField(t->Skt.ExtraPointsFileName, "extra.txt");
             t->Skt.ExtraPointsMode = 2;
         }},
        {"skt height", false,
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktHeight;
             CopyField(t->Skt.DllName, "SktHeight.dll");
             CopyField(t->Skt.GeoideModelFile1, "HREF2018B_NN2000_EUREF89.bin");
         }},
        {"skt geoids", false,
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktGeoid;
             CopyField(t->Skt.DllName, "SktGeoid.dll");
             CopyField(t->Skt.GeoideModelFile1, "model one.bin");
             CopyField(t->Skt.GeoideModelFile2, "model two.bin");
         }},
        {"gtrans", false,
         [](ZEL_TRANS *t) {
             t->Kind = kKindGtrans;
             CopyField(t->Gtrans.GtransTfFileName, "sweref_rt90.tf");
         }},
        {"proj", false, [](ZEL_TRANS *t) { t->Kind = kKindProj; }},
        {"skt height in height section", true,
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktHeight;
             CopyField(t->Skt.DllName, "SktHeight.dll");
             CopyField(t->Skt.GeoideModelFile1, "HREF2018B_NN2000_EUREF89.bin");
             CopyField(t->Skt.CommonPointsFileName, "common.txt");
         }},
        {"skt geoids in height section", true,
         [](ZEL_TRANS *t) {
             t->Kind = kKindSktGeoid;
             CopyField(t->Skt.DllName, "SktGeoid.dll");
             CopyField(t->Skt.GeoideModelFile1, "a.bin");
             CopyField(t->Skt.GeoideModelFile2, "b.bin");
         }},
        {"proj height", true, [](ZEL_TRANS *t) { t->Kind = kKindProjHeight; }},
    };
    TransFolders f("");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TransPtr t = NewTrans(row.name);
        vTransSetFromCoSysId(t.get(), "NN1954");
        vTransSetToCoSysId(t.get(), "NN2000");
        CopyField(t->Description, "with \"quotes\" and blanks");
        t->Default = 1;
        t->DefaultAtEdit = 1; // keep the other rows' defaults
        UxSetReversible(t->Plane, 1);
        row.fill(t.get());
        ASSERT_EQ(row.height ? boTransSaveHeight(t.get()) : boTransSave(t.get()), 1);

        TransPtr back = NewTrans(row.name);
        ASSERT_EQ(row.height ? boTransReadHeight(back.get()) : boTransRead(back.get()), 1) << sTransGetLastError();
        EXPECT_EQ(TransValue(back.get(), row.height), TransValue(t.get(), row.height));
        EXPECT_EQ(back->Kind, t->Kind);
        EXPECT_EQ(TransType(back.get()), TransType(t.get()));
        EXPECT_STREQ(back->FromCoSys, "NN1954");
        EXPECT_STREQ(back->Description, "with 'quotes' and blanks");
        EXPECT_EQ(back->Default, 1);
        EXPECT_EQ(UxGetReversible(back->Plane), 1);
        EXPECT_STREQ(back->Skt.GeoideModelFile1, t->Skt.GeoideModelFile1);
        EXPECT_STREQ(back->Skt.CommonPointsFileName, t->Skt.CommonPointsFileName);
        EXPECT_EQ(back->Skt.ExtraPointsMode, t->Skt.ExtraPointsMode);
        EXPECT_STREQ(back->Gtrans.GtransTfFileName, t->Gtrans.GtransTfFileName);
        if (t->Kind == kKindPlane) {
            // Written with 4 or 13 decimals, read back to that precision.
            ZEL_XYZ p{500000, 6600000, 10}, a{}, b{};
            ASSERT_EQ(iUxTransformCoords(t->Plane, &p, &a), 0);
            ASSERT_EQ(iUxTransformCoords(back->Plane, &p, &b), 0);
            EXPECT_NEAR(a.x, b.x, 0.01);
            EXPECT_NEAR(a.y, b.y, 0.01);
        }
    }
    // The height section names its systems with the vertical keys.
    EXPECT_EQ(EntryOf(f.DataFile(), "HeightTransformation", "proj height"),
              "Type:106 FromCoSysVer:\"NN1954\" ToCoSysVer:\"NN2000\" Description:\"with 'quotes' and blanks\" "
              "Reversible:1 Default:1");
    EXPECT_EQ(EntryOf(f.DataFile(), "HeightTransformation", "skt height in height section"),
              "Type:102 FromCoSysVer:\"NN1954\" ToCoSysVer:\"NN2000\" Description:\"with 'quotes' and blanks\" "
              "Reversible:1 Default:1 DllName:\"SktHeight.dll\" HeightRefFile:\"HREF2018B_NN2000_EUREF89.bin\" "
              "CommonPointsFileName:\"common.txt\"");
}

TEST(TransCodec, ReaderRules) {
    TransFolders f("[Transformation]\n"
                   "early=A0:5 A1:2 Type:2 FromCoSys:\"S\" ToCoSys:\"T\" B0:7 B1:0\n"
                   "seven=Type:7 CalcDate:2020 T1:1 D:1 Unknown:x\n"
                   "gtrans=Type:104 GtransTfFileName:\"a b.tf\" DllName:\"ignored.dll\"\n"
                   "skt102=Type:102 DllName:\"x.dll\" HeightRefFile:\"ref.bin\"\n"
                   "long=Type:2 FromCoSys:\"ABCDEFGHIJKLMNOPQRSTUVWXY\" Description:\"d\"\n"
                   "[HeightTransformation]\n"
                   "hs=Type:106 FromCoSysVer:\"NN1954\" ToCoSysVer:\"NN2000\" Reversible:1\n"
                   "plane=Type:2 FromCoSysVer:\"NN1954\" A0:5 A1:1\n");
    // Parameter keys before Type are ignored.
    TransPtr t = NewTrans("early");
    ASSERT_EQ(boTransRead(t.get()), 1);
    ASSERT_NE(UxGetHelmert(t->Plane), nullptr);
    EXPECT_EQ(UxGetHelmert(t->Plane)->A0, 0);
    EXPECT_EQ(UxGetHelmert(t->Plane)->A1, 0);
    EXPECT_EQ(UxGetHelmert(t->Plane)->B0, 7);
    // CalcDate belongs to Helmert and affine only; unknown keys are ignored.
    vTransSetId(t.get(), "seven");
    ASSERT_EQ(boTransRead(t.get()), 1);
    EXPECT_STREQ(t->CalcDate, "");
    EXPECT_EQ(UxGetSeven(t->Plane)->T1, 1);
    vTransSetId(t.get(), "gtrans");
    ASSERT_EQ(boTransRead(t.get()), 1);
    EXPECT_EQ(t->Kind, kKindGtrans);
    EXPECT_STREQ(t->Gtrans.GtransTfFileName, "a b.tf");
    EXPECT_STREQ(t->Skt.DllName, "");
    // HeightRefFile fills GeoideModelFile1.
    vTransSetId(t.get(), "skt102");
    ASSERT_EQ(boTransRead(t.get()), 1);
    EXPECT_STREQ(t->Skt.GeoideModelFile1, "ref.bin");
    EXPECT_EQ(boTransIsHeightTransformation(t.get()), 1);
    // Over-long texts are cut to the field widths.
    vTransSetId(t.get(), "long");
    ASSERT_EQ(boTransRead(t.get()), 1);
    EXPECT_STREQ(t->FromCoSys, "ABCDEFGHIJKLMNOPQRST");
    // Fields the entry leaves out do not keep the previous entry's values.
    EXPECT_STREQ(t->ToCoSys, "");
    // Height section: vertical keys; a fresh type-106 record is a height
    // transformation only once the host names its horizontal system.
    TransPtr h = NewTrans("hs");
    ASSERT_EQ(boTransReadHeight(h.get()), 1);
    EXPECT_EQ(h->Kind, kKindProjHeight);
    EXPECT_STREQ(h->FromCoSys, "NN1954");
    EXPECT_EQ(boTransIsHeightTransformation(h.get()), 0);
    vTransSetCoSysHorIdForHeightTrans(h.get(), "EUR89 32");
    EXPECT_EQ(boTransIsHeightTransformation(h.get()), 1);
    EXPECT_STREQ(sTransGetCoSysHorIdForHeightTrans(h.get()), "EUR89 32");
    // The height section holds no plane parameters: such an entry transforms
    // nothing, even in a record that held a Helmert before.
    vTransSetId(h.get(), "plane");
    UxSetHelmert(h->Plane, {1, 1, 1, 0});
    ASSERT_EQ(boTransReadHeight(h.get()), 1);
    EXPECT_EQ(h->Kind, kKindPlane);
    EXPECT_EQ(TransType(h.get()), 0);
    EXPECT_EQ(boTransIsHeightTransformation(nullptr), 0);
}

// CalcDate is written without quotes; a date that holds a blank (a quoted
// value in a hand-edited file) must not cut the pairs after it.
TEST(TransCodec, CalcDateWithABlankSurvivesASave) {
    TransFolders f("[Transformation]\n"
                   "q=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" CalcDate:\"1. 2 2024\" A0:5 A1:1 B0:7 B1:0\n");
    TransPtr t = NewTrans("q");
    ASSERT_EQ(boTransRead(t.get()), 1);
    ASSERT_EQ(boTransSave(t.get()), 1);
    TransPtr back = NewTrans("q");
    ASSERT_EQ(boTransRead(back.get()), 1);
    EXPECT_STREQ(back->CalcDate, "1. 2 2024");
    ASSERT_NE(UxGetHelmert(back->Plane), nullptr);
    EXPECT_EQ(UxGetHelmert(back->Plane)->A0, 5);
    EXPECT_EQ(UxGetHelmert(back->Plane)->B0, 7);
}

TEST(TransCodec, PositionDependentEntryTransformsNothing) {
    TransFolders f("[Transformation]\n"
                   "h=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 A0:1 A1:1 B0:2 B1:0\n"
                   "p=Type:10 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1\n");
    TransPtr t = NewTrans("h");
    ASSERT_EQ(boTransRead(t.get()), 1);
    vTransSetId(t.get(), "p");
    ASSERT_EQ(boTransRead(t.get()), 1);
    EXPECT_EQ(TransType(t.get()), kUxPosDependent);
    double x, y, h, st;
    EXPECT_EQ(boTransTransformCoords(t.get(), "1", 10, 20, 0, &x, &y, &h, &st), 0);
    // Saved back as what it is.
    EXPECT_EQ(TransValue(t.get(), false).rfind("Type:10 ", 0), 0u);
}

TEST(TransCodec, ReadFailures) {
    TransFolders f("[Transformation]\n"
                   "broken=Type:2 FromCoSys:\"A\" ToCoSys \"B\"\n"
                   "open=Type:2 FromCoSys:\"A ToCoSys:B\n"
                   "[HeightTransformation]\n"
                   "hbroken=Type:106 FromCoSysVer\n");
    TransPtr t = NewTrans("missing");
    EXPECT_EQ(boTransRead(t.get()), 0);
    EXPECT_EQ(std::string(sTransGetLastError()), "Could not find the transformation missing in the file " + f.SysFile());
    EXPECT_TRUE(f.ui.messages.empty());

    struct {
        const char *id;
        bool height;
        const char *shown;
        const char *error;
    } rows[] = {
        {"broken", false, ": is missing", "Syntax error in section Transformation for key broken"},
        {"open", false, "\" is missing", "Syntax error in section Transformation for key open"},
        {"hbroken", true, ": is missing", "Syntax error in section HeightTransformation for key hbroken"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.id);
        f.ui.messages.clear();
        vTransSetId(t.get(), r.id);
        EXPECT_EQ(r.height ? boTransReadHeight(t.get()) : boTransRead(t.get()), 0);
        EXPECT_STREQ(sTransGetLastError(), r.error);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text, r.shown);
    }
    // Pairs before the fault stay in the record.
    vTransSetId(t.get(), "broken");
    boTransRead(t.get());
    EXPECT_STREQ(t->FromCoSys, "A");

    EXPECT_EQ(boTransRead(nullptr), 0);
    EXPECT_EQ(boTransReadHeight(nullptr), 0);
    EXPECT_EQ(boTransSave(nullptr), 0);
    EXPECT_EQ(boTransSaveHeight(nullptr), 0);
    vTransClose(nullptr);
}

TEST(TransFile, NoFileAnywhere) {
    TransFolders f;
    TransPtr t = NewTrans("x");
    EXPECT_EQ(boTransRead(t.get()), 0);
    EXPECT_EQ(boTransExistsId("x"), 0);
    EXPECT_EQ(FindDefaultTrans(t.get(), "A", "B", false), 0);
    EXPECT_EQ(pTransReadDefaultFromTransform("B", "A"), nullptr);
}

TEST(TransFile, SaveCopiesSysToDataAndNeverWritesSys) {
    const char *sysText = "; delivered\n[Transformation]\nold=Type:105 FromCoSys:\"A\" ToCoSys:\"B\"\n";
    TransFolders f(sysText);
    EXPECT_FALSE(std::filesystem::exists(f.DataFile()));
    TransPtr t = HelmertRecord("new", "A", "B", {1, 1, 2, 0});
    ASSERT_EQ(boTransSave(t.get()), 1);
    EXPECT_EQ(ReadFile(f.SysFile()), sysText);
    std::string data = ReadFile(f.DataFile());
    EXPECT_NE(data.find("; delivered"), std::string::npos);
    EXPECT_NE(data.find("old=Type:105"), std::string::npos);
    EXPECT_NE(data.find("new=Type:2"), std::string::npos);
    // Reads now come from the Data file.
    EXPECT_EQ(boTransExistsId("new"), 1);
    EXPECT_EQ(boTransExistsId("NEW"), 1); // entry names ignore case
    EXPECT_EQ(boTransExistsHeightId("new"), 0);
    // Delete works on the Data file only.
    EXPECT_EQ(DeleteTrans("old", false), 1);
    EXPECT_EQ(boTransExistsId("old"), 0);
    EXPECT_EQ(ReadFile(f.SysFile()), sysText);
}

// Processes that make their first save at the same time all race to copy
// the Sys file; a copy another process has put in place is as good as one's
// own, and no save is lost.
constexpr int kRacers = 8, kRacerSaves = 20;

// A racer of the test below, in the Sys and Data folders args names.
KV9_CHILD_BODY(TransRacer) {
    ScriptedUi ui;
    ScopedUi scoped(ui);
    CoSysSetPaths(args.at(0).c_str(), args.at(1).c_str());
    vTransSetPaths(args.at(0).c_str(), args.at(1).c_str());
    for (int i = 0; i < kRacerSaves; ++i) {
        const std::string id = "P" + std::to_string(index) + "-" + std::to_string(i);
        TransPtr t = HelmertRecord(id.c_str(), "A", "B", {1, 1, 2, 0});
        if (!boTransSave(t.get())) return 2;
    }
    return ui.messages.empty() ? 0 : 1;
}

TEST(TransFile, ProcessesRacingTheFirstCopyLoseNoSave) {
    constexpr int kProcesses = kRacers, kSaves = kRacerSaves;
    TransFolders f(ReadFile(DeliveredSysFolder() + "/trans.ini").c_str());
    EXPECT_TRUE(RunInProcesses(kProcesses, "TransRacer", {f.sys, f.data}));
    IniDropCache();
    TransDropCache();
    int saved = 0;
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kSaves; ++i)
            saved += boTransExistsId(("P" + std::to_string(p) + "-" + std::to_string(i)).c_str());
    EXPECT_EQ(saved, kProcesses * kSaves);
}

// An Id with leading or trailing blanks is stored under the trimmed name; the
// record that saved it reads it back under the Id it holds, and saving it as
// the pair's default does not take its own entry for another one.
TEST(TransFile, IdsWithOuterBlanksReadBackUnderTheSameId) {
    TransFolders f("[Transformation]\n");
    for (const char *id : {" Padded", "Tail  "}) {
        SCOPED_TRACE(testing::PrintToString(id));
        TransPtr t = HelmertRecord(id, "A", "B", {1, 1, 2, 0});
        t->Default = 1;
        ASSERT_EQ(boTransSave(t.get()), 1) << sTransGetLastError();
        TransPtr back = NewTrans(id);
        ASSERT_EQ(boTransRead(back.get()), 1) << sTransGetLastError();
        EXPECT_EQ(back->Default, 1);
        EXPECT_STREQ(back->FromCoSys, "A");
    }
    EXPECT_TRUE(f.ui.messages.empty());
}

// Parameters read back to the same double also where their key's decimals
// would cut them (a scale part of 0.4 ppm, a third).
TEST(TransFile, ParametersReadBackExactly) {
    TransFolders f("[Transformation]\n");
    const HelmertParams awkward[] = {{100.5, 1.0000004, -20.0, 0.0},
                                     {1.0 / 3.0, 0.1 + 0.2, 123456.78901234567, -2.5e-10}};
    for (const HelmertParams &p : awkward) {
        TransPtr t = HelmertRecord("H", "A", "B", p);
        ASSERT_EQ(boTransSave(t.get()), 1) << sTransGetLastError();
        TransPtr back = NewTrans("H");
        ASSERT_EQ(boTransRead(back.get()), 1) << sTransGetLastError();
        const HelmertParams *q = UxGetHelmert(back->Plane);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->A0, p.A0);
        EXPECT_EQ(q->A1, p.A1);
        EXPECT_EQ(q->B0, p.B0);
        EXPECT_EQ(q->B1, p.B1);
    }
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(TransFile, SaveFailures) {
    // No Sys file to copy from: the copy message is shown and nothing saved.
    {
        TransFolders f;
        TransPtr t = HelmertRecord("new", "A", "B", {1, 1, 2, 0});
        SetTransLastError("");
        EXPECT_EQ(boTransSave(t.get()), 0);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text.rfind("Error copying trans.ini from Sys to Data, error code: ", 0), 0u);
        EXPECT_EQ(sTransGetLastError(), f.ui.messages[0].text); // the host's only way to learn why
        EXPECT_NE(f.ui.messages[0].text.find(", File: " + f.SysFile()), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(f.DataFile()));
    }
    // A Data folder that cannot be written.
    if (FolderPermissionsBind()) {
        TransFolders f("[Transformation]\n");
        std::filesystem::permissions(f.data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        TransPtr t = HelmertRecord("new", "A", "B", {1, 1, 2, 0});
        EXPECT_EQ(boTransSave(t.get()), 0);
        std::filesystem::permissions(f.data, std::filesystem::perms::owner_all);
    }
    // A Data folder that does not exist: the copy fails and says so.
    {
        TransFolders f("[Transformation]\n");
        vTransSetPaths(f.sys.c_str(), (f.data + "/missing").c_str());
        TransPtr t = HelmertRecord("new", "A", "B", {1, 1, 2, 0});
        EXPECT_EQ(boTransSave(t.get()), 0);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text.rfind("Error copying trans.ini from Sys to Data", 0), 0u);
    }
    // A Data folder too long for the path of trans.ini: refused, said, and
    // nothing written (a cut path would name another file).
    {
        TransFolders f("[Transformation]\n");
        const std::string root = f.dir.MakeDir("long");
        vTransSetPaths(f.sys.c_str(), MakeDirOfLength(root, 250).c_str());
        TransPtr t = HelmertRecord("new", "A", "B", {1, 1, 2, 0});
        EXPECT_EQ(boTransSave(t.get()), 0);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].text.rfind("The path of trans.ini is longer than 256 characters: ", 0), 0u);
        EXPECT_EQ(f.ui.messages[0].text.rfind(sTransGetLastError(), 0), 0u); // as far as it holds
        int files = 0;
        for (auto &e : std::filesystem::recursive_directory_iterator(root)) files += e.is_regular_file();
        EXPECT_EQ(files, 0);
    }
    // A Data trans.ini that cannot be opened for update.
    {
        TransFolders f("[Transformation]\n");
        std::filesystem::create_directory(f.DataFile());
        TransPtr t = HelmertRecord("new", "A", "B", {1, 1, 2, 0});
        EXPECT_EQ(boTransSave(t.get()), 0);
        EXPECT_STREQ(sTransGetLastError(), "Trans: error opening trans.ini file");
        EXPECT_TRUE(f.ui.messages.empty());
    }
    // An empty name cannot stand in the file.
    {
        TransFolders f("[Transformation]\n");
        TransPtr t = NewTrans("");
        UxSetHelmert(t->Plane, {1, 1, 2, 0});
        EXPECT_EQ(boTransSave(t.get()), 0);
    }
    // A value that would not fit in an entry is refused, not cut.
    {
        TransFolders f("[Transformation]\n");
        TransPtr t = NewTrans("huge");
        RecursiveParams r{};
        for (double &a : r.A) a = 1e300;
        r.SX = r.SY = 1;
        UxSetRecursive(t->Plane, r);
        EXPECT_EQ(boTransSave(t.get()), 0);
        EXPECT_STREQ(sTransGetLastError(), "Trans: the transformation huge is too long for trans.ini");
        EXPECT_EQ(boTransExistsId("huge"), 0);
    }
}

TEST(TransFile, SavingADefaultClearsOtherDefaultsOfThePairOnly) {
    TransFolders f("[Transformation]\n"
                   "same1=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Description:\"\" Reversible:1 Default:1 CalcDate: A0:1 "
                   "A1:1 B0:0 B1:0\n"
                   "reverse=Type:2 FromCoSys:\"B\" ToCoSys:\"A\" Description:\"\" Reversible:1 Default:1 CalcDate: "
                   "A0:1 A1:1 B0:0 B1:0\n"
                   "other=Type:2 FromCoSys:\"A\" ToCoSys:\"C\" Description:\"\" Reversible:1 Default:1 CalcDate: A0:1 "
                   "A1:1 B0:0 B1:0\n"
                   "same2=Type:7 FromCoSys:\"A\" ToCoSys:\"B\" Description:\"\" Reversible:1 Default:1 T1:1 T2:0 "
                   "T3:0 R1:0 R2:0 R3:0 D:1\n"
                   "case=Type:105 FromCoSys:\"a\" ToCoSys:\"B\" Description:\"\" Reversible:0 Default:1\n");
    TransPtr t = HelmertRecord("mine", "A", "B", {5, 1, 5, 0});
    t->Default = 1;
    t->DefaultAtEdit = 0;
    ASSERT_EQ(boTransSave(t.get()), 1);
    auto defaultOf = [&](const char *id) {
        TransPtr r = NewTrans(id);
        EXPECT_EQ(boTransRead(r.get()), 1) << id;
        return r->Default;
    };
    EXPECT_EQ(defaultOf("mine"), 1);
    EXPECT_EQ(defaultOf("same1"), 0);
    EXPECT_EQ(defaultOf("same2"), 0);
    EXPECT_EQ(defaultOf("reverse"), 1);
    EXPECT_EQ(defaultOf("other"), 1);
    EXPECT_EQ(defaultOf("case"), 1);

    // A record that was already the default when edited leaves the others.
    f.WriteData(ReadFile(f.SysFile()));
    t->DefaultAtEdit = 1;
    ASSERT_EQ(boTransSave(t.get()), 1);
    EXPECT_EQ(defaultOf("same1"), 1);

    // Entry names ignore case: a record read as SAME1 is the entry same1 and
    // keeps the default it was saved with.
    f.WriteData(ReadFile(f.SysFile()));
    TransPtr upper = NewTrans("SAME1");
    ASSERT_EQ(boTransRead(upper.get()), 1);
    upper->DefaultAtEdit = 0;
    ASSERT_EQ(boTransSave(upper.get()), 1);
    EXPECT_EQ(defaultOf("same1"), 1);
    EXPECT_EQ(defaultOf("same2"), 0);
}

TEST(TransFile, CheckNewTransId) {
    TransFolders f("[Transformation]\ntaken=Type:105\n[HeightTransformation]\nhtaken=Type:106\n");
    struct {
        const char *name;
        bool height;
        int result;
        const char *shown;
    } rows[] = {
        {"", false, 0, "ID is illegal."},     {nullptr, false, 0, "ID is illegal."},
        {"taken", false, 0, "ID already exists"}, {"TAKEN", false, 0, "ID already exists"},
        {"taken", true, 1, nullptr},          {"htaken", true, 0, "ID already exists"},
        {"fresh", false, 1, nullptr},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.name ? r.name : "(null)");
        f.ui.messages.clear();
        EXPECT_EQ(CheckNewTransId(r.name, r.height), r.result);
        if (r.shown) {
            ASSERT_EQ(f.ui.messages.size(), 1u);
            EXPECT_EQ(f.ui.messages[0].text, r.shown);
        } else {
            EXPECT_TRUE(f.ui.messages.empty());
        }
    }
}

// The default search: each file lists the entries in order; the search from
// A to B must find `expected` (or nothing).
TEST(TransDefaults, SearchRules) {
    struct {
        const char *name;
        const char *entries;
        const char *expected;
    } rows[] = {
        {"default wins even last",
         "first=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:0 A1:1\n"
         "second=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:1 A1:1\n",
         "second"},
        {"first candidate without a default",
         "x=Type:2 FromCoSys:\"A\" ToCoSys:\"C\" Reversible:1 Default:1 A1:1\n"
         "first=Type:3 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:0 A1:1 B2:1\n"
         "second=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:0 A1:1\n",
         "first"},
        {"non-reversible plane entries are never candidates",
         "nr=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:0 Default:1 A1:1\n", nullptr},
        {"an SKT entry qualifies without the flag",
         "nr=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:0 Default:1 A1:1\n"
         "skt=Type:101 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:0 Default:0 DllName:\"s.dll\"\n",
         "skt"},
        {"direction and case matter",
         "back=Type:2 FromCoSys:\"B\" ToCoSys:\"A\" Reversible:1 Default:1 A1:1\n"
         "lower=Type:2 FromCoSys:\"a\" ToCoSys:\"B\" Reversible:1 Default:1 A1:1\n",
         nullptr},
        {"a malformed entry ends the search",
         "first=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:0 A1:1\n"
         "bad=Type:2 FromCoSys\n"
         "second=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:1 A1:1\n",
         "first"},
        {"a malformed entry hides later candidates",
         "bad=Type:2 FromCoSys\n"
         "second=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:1 A1:1\n",
         nullptr},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.name);
        TransFolders f((std::string("[Transformation]\n") + r.entries).c_str());
        ZEL_TRANS *t = pTransReadDefaultFromTransform("B", "A");
        if (!r.expected) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_STREQ(sTransGetId(t), r.expected);
            EXPECT_STREQ(sTransGetFromCoSysId(t), "A");
            EXPECT_STREQ(sTransGetToCoSysId(t), "B");
        }
        vTransClose(t);
        // The same answer from a second search of the unchanged file.
        TransPtr again = NewTrans();
        EXPECT_EQ(FindDefaultTrans(again.get(), "A", "B", false), r.expected ? 1 : 0);
        if (r.expected) {
            EXPECT_STREQ(again->Id, r.expected);
        }
    }
}

// The search keeps an index of the file; it must follow every change of the
// file and show an unreadable entry's message on every search, as a plain
// enumeration would.
TEST(TransDefaults, SearchFollowsTheFile) {
    TransFolders f("[Transformation]\n"
                   "a=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:1 A1:1\n"
                   "bad=Type:2 FromCoSys\n");
    auto found = [] {
        TransPtr t = NewTrans();
        return FindDefaultTrans(t.get(), "A", "B", false) ? std::string(t->Id) : std::string("-");
    };
    EXPECT_EQ(found(), "a");
    EXPECT_TRUE(f.ui.messages.empty()); // the default comes before the unreadable entry
    // The entry saved through the library as one that cannot be a default:
    // nothing qualifies before the unreadable entry any more.
    TransPtr a = HelmertRecord("a", "A", "B", {0, 1, 0, 0});
    UxSetReversible(a->Plane, 0);
    a->Default = 1;
    ASSERT_EQ(boTransSave(a.get()), 1);
    EXPECT_EQ(found(), "-");
    // The file edited behind the library's back.
    WriteFile(f.DataFile(), "[Transformation]\n"
                            "bad=Type:2 FromCoSys\n"
                            "c=Type:2 FromCoSys:\"A\" ToCoSys:\"B\" Reversible:1 Default:1 A1:1\n");
    for (int i = 0; i < 2; ++i) {
        f.ui.messages.clear();
        SetTransLastError("");
        TransPtr t = NewTrans();
        EXPECT_EQ(FindDefaultTrans(t.get(), "A", "B", false), 0);
        ASSERT_EQ(f.ui.messages.size(), 1u) << "search " << i;
        EXPECT_EQ(f.ui.messages[0].text, ": is missing");
        EXPECT_STREQ(sTransGetLastError(), "Syntax error in section Transformation for key bad");
        EXPECT_STREQ(t->Id, "bad"); // the record holds what was read last
    }
}

TEST(TransDefaults, HeightAndEpsgVariants) {
    TransFolders f("[Transformation]\n"
                   "ngo=Type:2 FromCoSys:\"NGO III\" ToCoSys:\"EUR89 32\" Reversible:1 Default:1 A1:1\n"
                   "utm=Type:2 FromCoSys:\"UTM31\" ToCoSys:\"EUR89 32\" Reversible:1 Default:1 A1:1\n"
                   "[HeightTransformation]\n"
                   "nn=Type:106 FromCoSysVer:\"NN1954\" ToCoSysVer:\"NN2000\" Reversible:1 Default:1\n");
    ZEL_TRANS *t = pTransReadDefaultFromEPSG("EUR89 32", 27393);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(sTransGetId(t), "ngo");
    vTransClose(t);
    EXPECT_EQ(pTransReadDefaultFromEPSG("EUR89 32", 4326), nullptr);
    // 0 is no EPSG code, although the table's rows without one hold it.
    EXPECT_EQ(pTransReadDefaultFromEPSG("EUR89 32", 0), nullptr);
    EXPECT_EQ(pTransReadDefaultFromEPSG(nullptr, 27393), nullptr);
    EXPECT_EQ(pTransReadDefaultFromTransform(nullptr, "NGO III"), nullptr);

    ZEL_COSYS_VER target{};
    CopyField(target.Id, "NN2000");
    t = pTransReadDefaultFromHeightTransform(&target, "NN1954");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Kind, kKindProjHeight);
    vTransClose(t);
    EXPECT_EQ(pTransReadDefaultFromHeightTransform(nullptr, "NN1954"), nullptr);
    // The horizontal section does not serve height searches.
    EXPECT_EQ(pTransReadDefaultFromHeightTransform(&target, "NGO III"), nullptr);
    // The EPSG code goes through the table of horizontal systems.
    EXPECT_EQ(pTransReadDefaultFromHeightEPSG(&target, 5941), nullptr);
    EXPECT_EQ(pTransReadDefaultFromHeightEPSG(nullptr, 27393), nullptr);
}

TEST(TransRecord, Accessors) {
    TransFolders f;
    TransPtr t = NewTrans();
    EXPECT_EQ(t->Kind, kKindPlane);
    EXPECT_EQ(TransType(t.get()), 0);
    vTransSetId(t.get(), "0123456789012345678901234567890123456789");
    EXPECT_STREQ(sTransGetId(t.get()), "012345678901234567890123456789");
    vTransSetFromCoSysId(t.get(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_STREQ(sTransGetFromCoSysId(t.get()), "ABCDEFGHIJKLMNOPQRST");
    vTransSetToCoSysId(t.get(), "B");
    EXPECT_STREQ(sTransGetToCoSysId(t.get()), "B");
    EXPECT_EQ(iTransGetDirection(t.get()), 0);
    vTransSetDirection(t.get(), 1);
    EXPECT_EQ(iTransGetDirection(t.get()), 1);
    EXPECT_EQ(iTransGetDirection(nullptr), 0);
    SetTransLastError(std::string(300, 'e').c_str());
    EXPECT_EQ(std::strlen(sTransGetLastError()), 256u);
}

// Parameters shown in the user's axes of the source system, when both
// systems order their axes alike.
TEST(TransParams, UserAxesViews) {
    TransFolders f;
    struct {
        const char *from, *to;
        HelmertParams stored, shown;
    } rows[] = {
        {"EN1", "EN2", {1, 2, 3, 4}, {1, 2, 3, 4}},  // east-north: as stored
        {"NE1", "NE1", {1, 2, 3, 4}, {3, 2, 1, 4}},  // north-east: offsets swap
        {"FLIP", "NE1", {1, 2, 3, 4}, {3, -2, -1, 4}}, // and the easting sign flips
        {"EN1", "NE1", {1, 2, 3, 4}, {1, 2, 3, 4}},  // axis orders differ: raw
        {"missing", "NE1", {1, 2, 3, 4}, {3, 2, 1, 4}}, // unknown systems: default axes
    };
    for (auto &r : rows) {
        SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
        TransPtr t = HelmertRecord("h", r.from, r.to, r.stored);
        HelmertParams p{};
        ASSERT_EQ(GetHelmertParams(t.get(), &p, 0), 1);
        EXPECT_EQ(p.A0, r.shown.A0);
        EXPECT_EQ(p.A1, r.shown.A1);
        EXPECT_EQ(p.B0, r.shown.B0);
        EXPECT_EQ(p.B1, r.shown.B1);
        ASSERT_EQ(GetHelmertParams(t.get(), &p, 1), 1);
        EXPECT_EQ(p.A0, r.stored.A0);
        // Setting through the view stores what reading through it shows.
        ASSERT_EQ(SetHelmertParams(t.get(), &r.shown, 0), 1);
        EXPECT_EQ(t->Plane->Helmert.A0, r.stored.A0);
        EXPECT_EQ(t->Plane->Helmert.B0, r.stored.B0);
        AffineParams a{};
        EXPECT_EQ(GetAffineParams(t.get(), &a, 0), 0); // not an affine record
    }

    ZEL_USERSYS flip{};
    flip.MatXIndex = 1;
    flip.MatXDir = -1;
    flip.MatYDir = 1;
    flip.MatZDir = -1;
    SevenParams s{1, 2, 3, 4, 5, 6, 7};
    SevenToUserAxes(flip, s);
    EXPECT_EQ(s.T1, -2);
    EXPECT_EQ(s.T2, 1);
    EXPECT_EQ(s.T3, -3);
    EXPECT_EQ(s.R1, -5);
    EXPECT_EQ(s.R2, 4);
    EXPECT_EQ(s.R3, -6);
    EXPECT_EQ(s.D, 7);
    AffineParams a{1, 2, 3, 4, 5, 6};
    AffineToUserAxes(flip, a);
    EXPECT_EQ(a.A0, 4);
    EXPECT_EQ(a.A1, 6);
    EXPECT_EQ(a.A2, 5);
    EXPECT_EQ(a.B0, -1);
    EXPECT_EQ(a.B1, -3);
    EXPECT_EQ(a.B2, -2);
    RecursiveParams r{};
    r.PX = 1;
    r.SX = 2;
    r.PY = 3;
    r.SY = 4;
    r.A[0] = 5;
    r.B[0] = 6;
    RecursiveToUserAxes(flip, r);
    EXPECT_EQ(r.PX, 3);
    EXPECT_EQ(r.SX, 4);
    EXPECT_EQ(r.PY, -1);
    EXPECT_EQ(r.SY, -2);
    EXPECT_EQ(r.A[0], 6);
    EXPECT_EQ(r.B[0], -5);
}

} // namespace
