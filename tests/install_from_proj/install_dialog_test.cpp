// Installing EPSG systems through the two dialogs, played by the scripted
// backend on the delivered catalogue (temporary Sys and Data folders) and the
// real PROJ database.
#include <gtest/gtest.h>
#include <proj.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../dialogs/catalogue_fixture.h"
#include "dialog_story.h"
#include "geodesy/constants.h"
#include "kv9cosys.h"
#include "projlink/proj_context.h"

namespace {

// Template 136: the CRS list.
constexpr int kCode = 1410, kName = 1411, kLatitude = 1412, kType = 1414, kSupported = 1415;
constexpr int kCrsList = 1420, kInstall = 1421;
// Template 137: what is written.
constexpr int kParts = 1430, kGeoid = 1432, kGeoidByProj = 1433;

class InstallStory : public CatalogueStory {
protected:
    void SetUp() override {
        CatalogueStory::SetUp();
        // PROJ's data beside the folders, as the set-up links it for the
        // delivered catalogue.
        LinkProjData(KV9_SOURCE_DIR "/data/ProjData", tmp_ / "ProjData");
        UseData(data_);
    }
    // The Data catalogue: the delivered one without the systems of this EPSG
    // code, which then names no catalogue system.
    void DataWithoutSystem(const char *epsg) {
        std::string text = sysText_;
        const std::string code = std::string(" EPSG:") + epsg + " ";
        ASSERT_NE(text.find(code), std::string::npos) << epsg;
        for (size_t at; (at = text.find(code)) != std::string::npos;) {
            const size_t line = text.rfind('\n', at);
            text.erase(line + 1, text.find('\n', at) - line);
        }
        WriteFile(DataFile(), text);
        IniDropCache();
    }
};

// Column 0 of every row holds the text.
void ExpectColumn(const DlgView &v, int list, int column, const std::string &text) {
    ASSERT_GT(v.Rows(list), 0);
    for (int r = 0; r < v.Rows(list); ++r) EXPECT_EQ(v.Cell(list, r, column), text) << "row " << r;
}

// The row of the code shows this name (when given), type and method.
void ExpectListed(const DlgView &v, const std::string &code, const char *name, const char *type, const char *method) {
    int row = v.RowWith(kCrsList, code);
    ASSERT_GE(row, 0) << code;
    if (name) {
        EXPECT_EQ(v.Cell(kCrsList, row, 1), name);
    }
    EXPECT_EQ(v.Cell(kCrsList, row, 2), type);
    EXPECT_EQ(v.Cell(kCrsList, row, 3), method);
}

TEST_F(InstallStory, ProjectedSystemInstallsOnceAndReadsBack) {
    DataWithoutSystem("25832");
    DialogStory story;
    story.Expect(136)
        .ExpectChecked(kSupported, true)
        .ExpectEnabled(kInstall, false)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Items(kType), (std::vector<std::string>{"", "projected", "compound", "vertical"}));
            EXPECT_GT(v.Rows(kCrsList), 3000);
        })
        .Type(kName, "utm zone 32")
        .Inspect([](const DlgView &v) {
            ExpectListed(v, "25832", "ETRS89 / UTM zone 32N", "projected", "Transverse Mercator");
            EXPECT_GT(v.Rows(kCrsList), 1);
        })
        // The list takes several rows, for copying; Install waits for one.
        .Press(kCrsList, KV9_KEY_A | KV9_MOD_CTRL)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(static_cast<int>(v.SelectedRows(kCrsList).size()), v.Rows(kCrsList));
            EXPECT_FALSE(v.Enabled(kInstall));
        })
        .Type(kCode, "25832")
        .ExpectRows(kCrsList, 1)
        .ClickRow(kCrsList, 0)
        .Press(kCrsList, KV9_KEY_C | KV9_MOD_CTRL)
        .ExpectEnabled(kInstall, true)
        .Click(kInstall)
        .Expect(137)
        .ExpectRows(kParts, 2)
        .Inspect([](const DlgView &v) {
            ExpectColumn(v, kParts, 0, "New");
            EXPECT_EQ(v.Cell(kParts, 0, 1), "Hor. coordinate system");
            EXPECT_EQ(v.Cell(kParts, 0, 2), "EPSG:25832");
            EXPECT_EQ(v.Cell(kParts, 0, 3), "25832");
            EXPECT_EQ(v.Cell(kParts, 0, 4), "ETRS89 / UTM zone 32N");
            EXPECT_EQ(v.Cell(kParts, 1, 1), "Hor. datum");
            EXPECT_EQ(v.Cell(kParts, 1, 2), "EPSG:6258");
        })
        .ExpectText(kGeoid, "None: the CRS has no vertical part")
        .ExpectChecked(kGeoidByProj, false)
        .ExpectEnabled(1, true)
        .Click(1)
        .Answer("Written to " + data_ + "/cosys.ini:\nHor. datum EPSG:6258\nHor. coordinate system EPSG:25832")
        .ExpectEnd(1)
        // The second time every part is there: nothing to install.
        .DoubleClickRow(kCrsList, 0)
        .Expect(137)
        .Inspect([](const DlgView &v) { ExpectColumn(v, kParts, 0, "Installed"); })
        .ExpectEnabled(1, false)
        .Click(2)
        .ExpectEnd(0)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.clipboard.size(), 1u);
    EXPECT_NE(story.clipboard[0].find("25832\tETRS89 / UTM zone 32N\tprojected\tTransverse Mercator"),
              std::string::npos);

    // Read back through the catalogue.
    ZEL_COSYS *cs = CoSysCreate();
    vCoSysSetID(cs, "EPSG:25832");
    ASSERT_EQ(CoSysRead(cs), 1) << DataEntry("CoordSystem", "EPSG:25832");
    EXPECT_STREQ(sCoSysGetID(cs), "EPSG:25832");
    EXPECT_STREQ(sCoSysGetProjectionID(cs), "1");
    EXPECT_STREQ(sCoSysGetDatumID(cs), "EPSG:6258");
    EXPECT_EQ(iCoSysGetEPSG(cs), 25832);
    EXPECT_EQ(iCoSysGetDatumEPSG(cs), 6258);
    EXPECT_EQ(cs->Standard, 0);
    EXPECT_STREQ(cs->SheetSystem, "");
    EXPECT_STREQ(cs->UserCoordSystem, "DEFAULT");

    // The grid against PROJ's own definition of the code, at points of its
    // area of use (6 E - 12 E, 38.76 N - 84.33 N).
    ProjContextPtr ctx(proj_context_create());
    ProjObjectPtr op(proj_create_crs_to_crs(ctx.get(), "EPSG:4258", "EPSG:25832", nullptr));
    ASSERT_TRUE(op);
    for (auto [lat, lon] : {std::pair{60.0, 9.0}, {47.5, 6.3}, {70.1, 11.9}}) {
        PJ_COORD grid = proj_trans(op.get(), PJ_FWD, proj_coord(lat, lon, 0, 0));
        ZEL_XY point{grid.enu.e, grid.enu.n};
        double phi = 0, lambda = 0;
        vCoSysCalcLatitudeLongitude(cs, &point, &phi, &lambda);
        const double metresPerRadian = 6378137.0;
        EXPECT_LT(std::fabs(phi * geodesy::kRadToDeg - lat) * geodesy::kDegToRad * metresPerRadian, 0.001) << lat;
        EXPECT_LT(std::fabs(lambda * geodesy::kRadToDeg - lon) * geodesy::kDegToRad * metresPerRadian *
                      std::cos(lat * geodesy::kDegToRad),
                  0.001)
            << lat;
    }
    CoSysClose(cs);
}

TEST_F(InstallStory, LambertConicConformal2SPIsListedButRefused) {
    DialogStory story;
    story.Expect(136)
        .Type(kCode, "2154")
        .Inspect([](const DlgView &v) {
            ExpectListed(v, "2154", "RGF93 v1 / Lambert-93", "projected", "Lambert Conic Conformal (2SP)");
        })
        .ClickRowWith(kCrsList, "2154")
        .Click(kInstall)
        .Answer("All the necessary projection parameters are not supported.")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_FALSE(HasDataFile());
}

TEST_F(InstallStory, CompoundOfAnUnsupportedProjectionInstallsItsVerticalPart) {
    DialogStory story;
    story.Expect(136)
        .Type(kCode, "6893") // WGS 84 / World Mercator + EGM2008 height
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.RowWith(kCrsList, "6893"), -1); })
        .Click(kSupported)
        .Inspect([](const DlgView &v) { ExpectListed(v, "6893", nullptr, "compound", "Mercator (variant A)"); })
        .ClickRowWith(kCrsList, "6893")
        .Click(kInstall)
        .Answer("Projection method is not supported.")
        .Expect(137)
        .ExpectRows(kParts, 2)
        .ExpectCell(kParts, 0, 1, "Ver. coordinate system")
        .ExpectCell(kParts, 0, 2, "EPSG:3855")
        .ExpectCell(kParts, 1, 1, "Ver. datum")
        .ExpectCell(kParts, 1, 2, "EPSG:1027")
        .Click(1)
        .Answer("Ver. datum EPSG:1027\nVer. coordinate system EPSG:3855")
        .ExpectEnd(1)
        .Escape()
        .ExpectEnd(0);
    EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 0);
    EXPECT_TRUE(story.Done());
    EXPECT_NE(DataEntry("CoordSystemVer", "EPSG:3855"), "<none>");
    EXPECT_NE(DataEntry("VerDatum", "EPSG:1027").find("EPSG:1027"), std::string::npos);
    EXPECT_EQ(DataEntry("CoordSystem", "EPSG:3395"), "<none>");
    EXPECT_EQ(DataEntry("Datum", "EPSG:6326"), "<none>");
}

TEST_F(InstallStory, CheckBoxHidesCompoundsOfAGeographicSystem) {
    DialogStory story;
    story.Expect(136)
        .Type(kCode, "5942") // ETRS89 + NN2000 height
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.RowWith(kCrsList, "5942"), -1); })
        .Check(kSupported, false)
        .Inspect([](const DlgView &v) { ExpectListed(v, "5942", "ETRS89 + NN2000 height", "compound", ""); })
        .Check(kSupported, true)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.RowWith(kCrsList, "5942"), -1); })
        .Type(kCode, "")
        .Select(kType, "compound")
        .Type(kLatitude, "60")
        .Inspect([](const DlgView &v) {
            EXPECT_GT(v.Rows(kCrsList), 0);
            for (int r = 0; r < v.Rows(kCrsList); ++r) {
                EXPECT_EQ(v.Cell(kCrsList, r, 2), "compound");
                EXPECT_NE(v.Cell(kCrsList, r, 3), "");
            }
            EXPECT_GE(v.RowWith(kCrsList, "5945"), 0); // ETRS89 / NTM zone 5 + NN2000 height
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
}

TEST_F(InstallStory, GeoidTestDecidesTheProposedGeoidMethod) {
    struct Case {
        const char *code;
        bool valid; // PROJ has the geoid model
    };
    // The delivered EGM96 carries 5773: without it in the Data catalogue.
    DataWithoutSystem("5773");
    for (const Case c : {Case{"5773", true}, Case{"5783", false}}) {
        SCOPED_TRACE(c.code);
        DialogStory story;
        story.Expect(136)
            .Select(kType, "vertical")
            .Type(kCode, c.code)
            .ClickRowWith(kCrsList, c.code)
            .Click(kInstall)
            .Expect(137)
            .Inspect([&](const DlgView &v) {
                const std::string text = v.Text(kGeoid);
                if (c.valid) {
                    EXPECT_NEAR(std::atof(text.c_str()), 17.16, 0.05) << text; // EGM96 at 0 N 0 E
                    EXPECT_LE(text.size() - text.find('.'), 4u) << text;
                } else {
                    EXPECT_EQ(text, std::string("None: PROJ has no geoid model for EPSG:") + c.code);
                }
                EXPECT_EQ(v.Checked(kGeoidByProj), c.valid);
            })
            .Click(1)
            .Answer(std::string("Ver. coordinate system EPSG:") + c.code)
            .ExpectEnd(1)
            .Click(1)
            .ExpectEnd(1);
        EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 1);
        EXPECT_TRUE(story.Done());
        ZEL_COSYS_VER *v = CoSysVerCreate();
        vCoSysVerSetID(v, (std::string("EPSG:") + c.code).c_str());
        ASSERT_EQ(CoSysVerRead(v), 1);
        EXPECT_EQ(v->GeoideHCalcMethod, c.valid ? 1 : 0);
        EXPECT_EQ(iCoSysVerGetEPSG(v), std::atoi(c.code));
        CoSysVerClose(v);
    }
}

TEST_F(InstallStory, FailedWriteKeepsTheDialogOpen) {
    UseData(UnwritableData());
    DialogStory story;
    story.Expect(136)
        .Type(kCode, "25830")
        .ClickRowWith(kCrsList, "25830")
        .Click(kInstall)
        .Expect(137)
        .Click(1)
        .Answer("Error copying cosys.ini")
        .Inspect([](const DlgView &v) { EXPECT_TRUE(v.Enabled(1)); }) // still open
        .Click(2)
        .ExpectEnd(0)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
}

// A CRS whose EPSG code a catalogue system carries under its own Id is that
// system: shown as installed under the catalogue's Id, with the datum that
// system names, and nothing to write.
TEST_F(InstallStory, ACodeTheCatalogueCarriesIsInstalledAlready) {
    struct Case {
        const char *code;
        const char *system, *systemText, *datum, *datumText;
    };
    const Case cases[] = {
        {"25832", "EUR89 32", "Hor. coordinate system", "EUREF89", "Hor. datum"},
        {"5941", "NN2000", "Ver. coordinate system", "NN2000", "Ver. datum"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        DialogStory story;
        story.Expect(136)
            .Type(kCode, c.code)
            .ClickRowWith(kCrsList, c.code)
            .Press(kCrsList, KV9_KEY_RETURN) // as Install selected CRS...
            .Expect(137)
            .ExpectRows(kParts, 2)
            .Inspect([&](const DlgView &v) {
                ExpectColumn(v, kParts, 0, "Installed");
                EXPECT_EQ(v.Cell(kParts, 0, 1), c.systemText);
                EXPECT_EQ(v.Cell(kParts, 0, 2), c.system);
                EXPECT_EQ(v.Cell(kParts, 0, 3), c.code);
                EXPECT_EQ(v.Cell(kParts, 1, 1), c.datumText);
                EXPECT_EQ(v.Cell(kParts, 1, 2), c.datum);
            })
            .ExpectEnabled(1, false)
            .Click(2)
            .ExpectEnd(0)
            .Click(1)
            .ExpectEnd(1);
        EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 1);
        EXPECT_TRUE(story.Done());
        EXPECT_FALSE(HasDataFile());
    }
}

TEST(InstallHeadless, ReturnsZeroWithoutAUser) { EXPECT_EQ(CoSysCrsInstallFromProjDlg(nullptr), 0); }

} // namespace
