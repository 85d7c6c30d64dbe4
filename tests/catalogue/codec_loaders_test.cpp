// Record loaders: the full horizontal read, zones from the Id, user systems,
// sheet definitions, vertical systems and the geoid method derived from the
// reference systems.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalogue/codec.h"
#include "catalogue/records.h"
#include "codec_fixture.h"
#include "geodesy/constants.h"

namespace {

int ReadById(ZEL_COSYS *cs, const char *id) {
    vCoSysSetID(cs, id);
    return CoSysRead(cs);
}

} // namespace

TEST_F(CatalogueTest, FullHorizontalReadPullsInDatumProjectionAndUserSystem) {
    OwnedCoSys cs(CoSysCreate());
    ASSERT_TRUE(ReadById(cs.get(), "NTM10"));
    EXPECT_STREQ(cs->Name, "EUREF89 NTM zone 10");
    EXPECT_STREQ(cs->Datum.Name, "EUREF89");
    EXPECT_EQ(cs->Datum.AMajor, 6378137.0);
    EXPECT_EQ(cs->Datum.EPSG, 6258);
    EXPECT_STREQ(cs->Projection.Name, "Transverse Mercator");
    EXPECT_EQ(cs->Projection.Type, 1);
    EXPECT_NEAR(cs->RefLongitude, 10.5 * geodesy::kDegToRad, 1e-15);
    EXPECT_EQ(cs->ShiftN, 1000000.0);
    EXPECT_EQ(cs->DefaultGeoideH, 39.5);
    // derived datum constants follow the datum just read
    const double f = 1 / 298.257222101;
    EXPECT_NEAR(cs->Datum.RectifyingRadius, 6378137.0 * (1 - f / 2 + f * f / 16 + f * f * f / 32), 1e-6);
    EXPECT_GT(cs->Datum.MeridianArc0, 6.4e6);
    // UserCoordSystem ENH_DEG overlays the library default
    EXPECT_STREQ(cs->UserSys.Id, "ENH_DEG");
    EXPECT_EQ(cs->UserSys.MatXIndex, 0);
    EXPECT_EQ(cs->UserSys.MatYIndex, 1);
    EXPECT_EQ(cs->UserSys.Angle, 1);
    EXPECT_EQ(cs->UserSys.MatZIndex, 2); // not in the entry: the default's
    // the reset values that the catalogue does not carry
    EXPECT_EQ(cs->MeanZValid, 0);
    EXPECT_FLOAT_EQ(cs->RefractionCoeff, 0.13f);
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(CatalogueTest, MissingScaleAndGeoidHeightOverwritePreviousValues) {
    WriteSys(std::string(kMiniCatalogue) + R"(
[CoordSystem]
Bare=Name:"bare" Datum: Projection:1
)");
    OwnedCoSys cs(CoSysCreate());
    vCoSysSetID(cs.get(), "Bare");
    cs->Scale = 0.5;
    cs->DefaultGeoideH = 7.0;
    IniFile *ini = OpenCatalogueForRead();
    ASSERT_TRUE(ReadCoordSystem(cs.get(), ini));
    EXPECT_EQ(cs->Scale, 1.0);
    EXPECT_EQ(cs->DefaultGeoideH, 0.0);
    EXPECT_STREQ(cs->UserCoordSystem, "DEFAULT");
    IniClose(ini);
    // "Datum:" with nothing after it: a zero datum, replaced by the fallback
    ASSERT_TRUE(CoSysRead(cs.get()));
    EXPECT_EQ(cs->Datum.AMajor, 6390000.0);
    EXPECT_EQ(cs->Datum.ACompr, 300.0);
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(CatalogueTest, ZoneComesFromTheIdForNgoAndNutm) {
    WriteSys(std::string(kMiniCatalogue) + R"(
[CoordSystem]
NUTM 35=Name:"u35" Datum:EUREF89 Projection:1 SheetSystem:NUTM
NGOIII=Name:"no blank" Datum:NGO1948 Projection:1 SheetSystem:NGO
NGO IX=Name:"nine" Datum:NGO1948 Projection:1 SheetSystem:NGO
Plain II=Name:"not ngo" Datum:NGO1948 Projection:1 SheetSystem:ngo
)");
    struct Case {
        const char *id;
        int result;
        int zone;
        const char *message;
    } cases[] = {
        {"NGO III", 1, 3, ""},
        {"EUR89 33", 1, 33, ""},
        {"NUTM 35", 1, 35, ""},
        {"NGOIII", 0, 1, "Syntaks error for coordinate system no blank, can't find axis from from CoSysID"},
        {"NGO IX", 1, 1, "Syntaks error for coordinat system nine, can't find sone from CoSysID"},
        // entry names match without regard to case, axis numerals do not
        {"NGO iii", 1, 1, "Syntaks error for coordinat system NGO 1948 axis III, can't find sone from CoSysID"},
        {"Plain II", 1, 1, ""}, // sheet system names are matched exactly
    };
    for (const Case &c : cases) {
        OwnedCoSys cs(CoSysCreate());
        EXPECT_EQ(ReadById(cs.get(), c.id), c.result) << c.id;
        EXPECT_EQ(cs->Zone, c.zone) << c.id;
        EXPECT_EQ(TakeMessages(), c.message) << c.id;
    }
}

TEST_F(CatalogueTest, FailedReadKeepsTheDefaultUserSystem) {
    OwnedCoSys cs(CoSysCreate());
    cs->UserSys.Angle = 99;
    EXPECT_FALSE(ReadById(cs.get(), "Nowhere"));
    EXPECT_EQ(cs->UserSys.Angle, DefaultUserSys().Angle);
    EXPECT_STREQ(cs->Id, "Nowhere"); // the Id survives the reset
}

TEST_F(CatalogueTest, UserSystemFromDataFirstThenSysElseDefault) {
    WriteSys(std::string(kMiniCatalogue) + R"(
[CoordSystem]
Ghost=Name:"g" Datum:EUREF89 Projection:1 UserCoordSystem:GHOST
)");
    // a Data catalogue with its own ENH_DEG takes precedence
    std::string dataText = ReadFile(SysPath());
    dataText.replace(dataText.find("ENH_DEG=MatXIndex:0 MatYIndex:1 Angle:1"),
                     std::string("ENH_DEG=MatXIndex:0 MatYIndex:1 Angle:1").size(),
                     "ENH_DEG=MatXIndex:0 MatYIndex:1 Angle:2");
    WriteFile(DataPath(), dataText);
    OwnedCoSys cs(CoSysCreate());
    ASSERT_TRUE(ReadById(cs.get(), "NTM10"));
    EXPECT_EQ(cs->UserSys.Angle, 2);
    ASSERT_TRUE(ReadById(cs.get(), "Ghost"));
    EXPECT_EQ(cs->UserSys.Angle, DefaultUserSys().Angle);
    EXPECT_EQ(cs->UserSys.MatXIndex, DefaultUserSys().MatXIndex);
    EXPECT_STREQ(cs->UserSys.Id, DefaultUserSys().Id);
}

TEST_F(CatalogueTest, LoadCoSysGivesAFreshRecordWithoutDefaults) {
    ZEL_COSYS *cs = LoadCoSys("NGO III");
    ASSERT_NE(cs, nullptr);
    EXPECT_STREQ(cs->Name, "NGO 1948 axis III");
    EXPECT_EQ(cs->Zone, 3);
    EXPECT_EQ(cs->Datum.AMajor, 6377492.0176);
    EXPECT_EQ(cs->Datum.RectifyingRadius, 0.0); // no UpdateDatumConstants
    EXPECT_EQ(cs->MeanZ, 0.0);                  // no reset defaults
    EXPECT_EQ(cs->UserSys.MatXIndex, DefaultUserSys().MatXIndex);
    CoSysClose(cs);
    EXPECT_EQ(LoadCoSys("Nowhere"), nullptr);
    EXPECT_EQ(LoadCoSysVer("Nowhere"), nullptr);
    EXPECT_EQ(LoadGeoide("Nowhere"), nullptr);
    EXPECT_EQ(LoadRefSys("Nowhere"), nullptr);
    EXPECT_EQ(TakeMessages(), "Could not find the Geoidemodel Nowhere in the file " + SysPath() +
                                  "\nCould not find the Reference system Nowhere in the file " + SysPath());

    ZEL_GEOIDE *g = LoadGeoide("HREF2018B");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GeoideCalcType, 1);
    EXPECT_STREQ(g->Skt.DllName, "SktTrans.dll");
    CoSysGeoideClose(g);
    ZEL_REFSYS *r = LoadRefSys("EUREF89/NN2000");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->Geoidemodel.Id, "HREF2018B");
    EXPECT_STREQ(r->Datum.Name, ""); // only the three Ids
    CoSysRefSysClose(r);
}

TEST_F(CatalogueTest, SheetDefinitionIsReadForFileDefinedSheetSystems) {
    WriteFile(sys + "/cosyssht.ini", "[SheetSys_NTM25]\nSheetName=A00\nEastLength1=25000\nEastPos1=1\n");
    OwnedCoSys cs(CoSysCreate());
    ASSERT_TRUE(ReadById(cs.get(), "NTM10"));
    ASSERT_NE(cs->SheetDef, nullptr);
    EXPECT_STREQ(cs->SheetDef->SheetName, "A00");
    EXPECT_EQ(cs->SheetDef->East[0].Pos, 0);
    // NGO systems never own one, and a fresh read replaces the old one
    ASSERT_TRUE(ReadById(cs.get(), "NGO III"));
    EXPECT_EQ(cs->SheetDef, nullptr);
    ZEL_COSYS *loaded = LoadCoSys("NTM10");
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->SheetDef, nullptr);
    CoSysClose(loaded);
}

TEST_F(CatalogueTest, VerticalSystemWithStatedAndDerivedGeoidMethod) {
    OwnedCoSysVer stated(CoSysVerCreate());
    vCoSysVerSetID(stated.get(), "NN1954");
    ASSERT_TRUE(CoSysVerRead(stated.get()));
    EXPECT_EQ(stated->GeoideHCalcMethod, 0);
    EXPECT_EQ(stated->GeoideFromRefSys, 0);
    EXPECT_STREQ(stated->NationalId, "N54");
    EXPECT_EQ(stated->Standard, 1);

    OwnedCoSysVer derived(CoSysVerCreate());
    vCoSysVerSetID(derived.get(), "NN2000");
    ASSERT_TRUE(CoSysVerRead(derived.get()));
    EXPECT_EQ(derived->GeoideHCalcMethod, 2);
    EXPECT_EQ(derived->GeoideFromRefSys, 1);
    EXPECT_STREQ(derived->Geoide.Id, "HREF2018B");
    EXPECT_EQ(derived->Geoide.DefaultGeoideH, 40.0);
    EXPECT_STREQ(derived->Geoide.Skt.GeoideFilename, "HREF2018B.bin");
    EXPECT_EQ(CoordSystemVerValue(derived.get()),
              "Name:\"NN2000 height\" EPSG:5941 NationalId:N2000 VerDatum:NN2000 Standard:1");
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(CatalogueTest, DerivationSkipsOtherDatumsAndPrefersARealModelAfterNone) {
    WriteSys(std::string(kMiniCatalogue) + R"(
[CoordSystemVer]
H=Name:"h" VerDatum:LOCAL
Lone=Name:"lone" VerDatum:NOREF
OnlyNone=Name:"n" VerDatum:VNONE
[Referansesystem]
A=Datum:NGO1948 VerDatum:local Geoidemodel:HREF2018B
B=Datum:NGO1948 VerDatum:LOCAL Geoidemodel:NONE
C=Datum:EUREF89 VerDatum:LOCAL Geoidemodel:HREF2018B
D=Datum:EUREF89 VerDatum:LOCAL Geoidemodel:None
E=Datum:EUREF89 VerDatum:VNONE Geoidemodel:none
)");
    struct Case {
        const char *id;
        int method;
        int fromRefSys;
        const char *geoide;
    } cases[] = {
        {"H", 2, 1, "HREF2018B"}, // A differs in case; B says none; C has the model
        {"Lone", -1, 0, ""},       // no reference system of its datum
        {"OnlyNone", 0, 1, ""},
    };
    for (const Case &c : cases) {
        ZEL_COSYS_VER *v = LoadCoSysVer(c.id);
        ASSERT_NE(v, nullptr) << c.id;
        EXPECT_EQ(v->GeoideHCalcMethod, c.method) << c.id;
        EXPECT_EQ(v->GeoideFromRefSys, c.fromRefSys) << c.id;
        EXPECT_STREQ(v->Geoide.Id, c.geoide) << c.id;
        CoSysVerClose(v);
    }
    EXPECT_EQ(TakeMessages(), "");
}

// A malformed reference system is reported and passed over by both walks
// over the section: the geoid derivation and the search by datums.
TEST_F(CatalogueTest, MalformedReferenceSystemIsReportedAndSkipped) {
    WriteSys(std::string(kMiniCatalogue) + R"(
[CoordSystemVer]
H=Name:"h" VerDatum:LOCAL
[Referansesystem]
Broken=Datum:EUREF89 VerDatum:"LOCAL Geoidemodel:HREF2018B
Good=Datum:EUREF89 VerDatum:LOCAL Geoidemodel:HREF2018B
)");
    const std::string broken = "\" is missing\nSyntaks error in section Reference system for key Broken";
    ZEL_COSYS_VER *v = LoadCoSysVer("H");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GeoideHCalcMethod, 2);
    EXPECT_STREQ(v->Geoide.Id, "HREF2018B");
    CoSysVerClose(v);
    EXPECT_EQ(TakeMessages(), broken);
    const char *id = CoSysRefSysFindId("EUREF89", "LOCAL");
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "Good");
    EXPECT_EQ(TakeMessages(), broken);
}
