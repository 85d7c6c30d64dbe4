// The catalogue list dialogs as a host opens them, played as user stories
// on the delivered catalogue: rows, New from a focused row, Edit, Delete with
// its refusals, the copies of standard entries with the entries they name,
// the lists behind the buttons, and what the Data cosys.ini holds afterwards
// (read back through the catalogue API). A write that fails is told and the
// list keeps showing what the file holds.
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "dialog_story.h"
#include "dialogs/catalogue_dialogs.h"
#include "dialogs/catalogue_dlg.h"
#include "platform/text.h"

namespace {

constexpr int kSystems = 1057;  // list control of 102 and 128
constexpr int kDatums = 1059;   // list control of 119 and 133
constexpr int kGeoides = 1106;  // list control of 131
constexpr int kRefSyses = 1097; // list control of 130
constexpr int kChoose = 300;    // list control of the choose-standard dialog

class CatalogueLists : public CatalogueStory {
protected:
    // The keys of a section of a catalogue file, in file order.
    static std::vector<std::string> Keys(const std::string &file, const char *section) {
        IniFile *ini = IniOpen(file.c_str(), kIniRead);
        std::vector<std::string> keys = SectionKeys(ini, section);
        IniClose(ini);
        return keys;
    }
    std::vector<std::string> SysKeys(const char *section) const { return Keys(sys_ + "/cosys.ini", section); }
    std::vector<std::string> DataKeys(const char *section) const { return Keys(DataFile(), section); }
    std::string SysEntry(const char *section, const char *id) const {
        char value[4096];
        return IniGet((sys_ + "/cosys.ini").c_str(), section, id, "<none>", value, sizeof value) ? value : "<none>";
    }
    // Every record entry of the Data file reads back through the catalogue API.
    void ExpectDataReadsBack() const {
        IniDropCache();
        for (const std::string &id : DataKeys("CoordSystem")) EXPECT_TRUE(ReadCoSys(id.c_str())) << id;
        for (const std::string &id : DataKeys("CoordSystemVer")) EXPECT_TRUE(ReadVer(id.c_str())) << id;
        for (const std::string &id : DataKeys("Geoidemodel")) EXPECT_TRUE(ReadGeoide(id.c_str())) << id;
        for (const std::string &id : DataKeys("Referansesystem")) EXPECT_TRUE(ReadRefSys(id.c_str())) << id;
    }
    // The Sys file without some entries, as the Data file.
    void DataWithout(std::initializer_list<std::pair<const char *, const char *>> entries) {
        std::string text = sysText_;
        for (auto [section, id] : entries) {
            ASSERT_NE(SysEntry(section, id), "<none>") << id;
            const size_t at = text.find("\n" + std::string(id) + "=");
            ASSERT_NE(at, std::string::npos) << id;
            text.erase(at + 1, text.find('\n', at + 1) - at);
        }
        WriteFile(DataFile(), text);
        IniDropCache();
    }
    // Replaces the line of an entry of the Data file (the first of that key).
    void ChangeDataLine(const char *id, const std::string &line) {
        std::string text = ReadFile(DataFile());
        const size_t at = text.find("\n" + std::string(id) + "=");
        ASSERT_NE(at, std::string::npos) << id;
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, line);
        WriteFile(DataFile(), text);
        IniDropCache();
    }
};

TEST_F(CatalogueLists, HeadlessShowsNothingAndReturnsZero) {
    EXPECT_EQ(CoSysShowListDlg(nullptr), 0);
    EXPECT_EQ(CoSysHorShowListDlg(nullptr), 0);
    EXPECT_EQ(CoSysVerShowListDlg(nullptr), 0);
    EXPECT_EQ(CoSysGeoideShowListDlg(nullptr), 0);
    EXPECT_EQ(CoSysRefSysShowListDlg(nullptr), 0);
    EXPECT_FALSE(HasDataFile());
}

TEST_F(CatalogueLists, NewSystemFromTheFocusedRowThenEditedAndEscape) {
    const std::vector<std::string> delivered = SysKeys("CoordSystem");
    DialogStory story;
    story.Expect(102)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Horizontal systems (" + sys_ + "/cosys.ini)");
            EXPECT_EQ(v.Column(kSystems), delivered);
            EXPECT_EQ(v.Cell(kSystems, 0, 1), "NGO 1948 axis I");
            for (auto [id, text] : {std::pair{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}, {1031, "Standard"},
                                    {1058, "Datum..."}, {1, "Close"}, {9, "Help"}})
                EXPECT_EQ(v.Text(id), text);
            EXPECT_FALSE(v.Enabled(1003));
            EXPECT_FALSE(v.Enabled(1004));
        })
        .ClickRowWith(kSystems, "NGO II")
        .Click(1002)
        .Expect(103)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "User-defined horizontal system");
            EXPECT_EQ(v.Text(1006), "");
            EXPECT_EQ(v.Text(1012), "8.389583333");
        })
        .Type(1006, "my ngo")
        .Type(1007, "My NGO")
        .Type(1017, "0.4")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Rows(kSystems), static_cast<int>(delivered.size()) + 1);
            const int row = v.RowWith(kSystems, "MY NGO");
            EXPECT_EQ(v.SelectedRows(kSystems), std::vector<int>{row});
            EXPECT_EQ(v.Cell(kSystems, row, 1), "My NGO");
        })
        // The new row's own record opens again, its scale in ppm as typed.
        .DoubleClickRow(kSystems, static_cast<int>(delivered.size()))
        .Expect(103)
        .ExpectText(1006, "MY NGO")
        .ExpectEnabled(1006, false)
        .ExpectText(1017, "0.4")
        .Type(1007, "Renamed")
        .Click(1)
        .ExpectEnd(1)
        .ExpectCell(kSystems, static_cast<int>(delivered.size()), 1, "Renamed")
        // A predefined system only shows; Cancel changes nothing.
        .ClickRowWith(kSystems, "NGO I")
        .Click(1003)
        .Expect(103)
        .ExpectEnabled(1, false)
        .Click(2)
        .ExpectEnd(0)
        .Escape()
        .ExpectEnd(0);
    EXPECT_EQ(CoSysShowListDlg(nullptr), 0); // Escape, even after changes
    EXPECT_TRUE(story.Done());

    CoSysPtr saved = ReadCoSys("MY NGO");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Name, "Renamed");
    EXPECT_NEAR(saved->Scale, 1.0000004, 1e-15);
    EXPECT_STREQ(saved->Datum.Id, "NGO1948");
    EXPECT_STREQ(saved->Projection.Id, "1");
    EXPECT_STREQ(saved->UserCoordSystem, "DEFAULT");
    EXPECT_EQ(saved->Standard, 0);
    EXPECT_STREQ(saved->SheetSystem, "");
    EXPECT_EQ(DataKeys("CoordSystem").size(), delivered.size() + 1);
    EXPECT_EQ(DataEntry("CoordSystem", "NGO I"), SysEntry("CoordSystem", "NGO I"));
    ExpectDataReadsBack();
}

TEST_F(CatalogueLists, SystemsDeletedTogetherAndStandardSystemsBringTheirDatums) {
    // The Data file lacks two delivered systems and their datums, and holds a
    // changed S-JTSK datum that the copy replaces.
    DataWithout({{"CoordSystem", "S-JTSK Krovak"}, {"CoordSystem", "HD72 EOV"}, {"Datum", "HD72"}});
    ChangeDataLine("S-JTSK", "S-JTSK=Name:\"changed\" AMajor:1 ACompr:1 EPSG:0 Standard:0");
    const int kept = static_cast<int>(SysKeys("CoordSystem").size()) - 2;
    DialogStory story;
    story.Expect(102)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.RowWith(kSystems, "HD72 EOV"), -1);
            EXPECT_EQ(v.RowWith(kSystems, "S-JTSK Krovak"), -1);
        })
        .ClickRowWith(kSystems, "NGO VII")
        .ClickRowWith(kSystems, "NGO VIII", KV9_CLICK_CTRL)
        .ExpectEnabled(1003, false)
        .ExpectEnabled(1004, true)
        .Click(1004)
        .Answer("Delete these 2 horizontal systems?", KV9_ANSWER_NO)
        .ExpectRows(kSystems, kept)
        .Click(1004)
        .Answer("Delete these 2 horizontal systems?", KV9_ANSWER_YES)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Rows(kSystems), kept - 2);
            EXPECT_EQ(v.RowWith(kSystems, "NGO VII"), -1);
            EXPECT_EQ(v.RowWith(kSystems, "NGO VIII"), -1);
        })
        .Click(1031)
        .ExpectTitle("Choose horizontal systems")
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Text(200), "Standard horizontal systems from:");
            EXPECT_EQ(v.Text(201), sys_ + "/cosys.ini");
            EXPECT_EQ(v.Column(kChoose), SysKeys("CoordSystem"));
            EXPECT_FALSE(v.Enabled(1));
        })
        .ClickRowWith(kChoose, "S-JTSK Krovak")
        .ClickRowWith(kChoose, "HD72 EOV", KV9_CLICK_CTRL)
        .Click(1)
        .Answer("Copy 2 standard horizontal systems?", KV9_ANSWER_OK)
        .Answer("2 copied to " + data_ + "/cosys.ini.")
        .ExpectEnd(1)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Rows(kSystems), kept);
            EXPECT_NE(v.RowWith(kSystems, "HD72 EOV"), -1);
            EXPECT_NE(v.RowWith(kSystems, "S-JTSK Krovak"), -1);
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysHorShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    EXPECT_EQ(DataEntry("CoordSystem", "NGO VII"), "<none>");
    EXPECT_EQ(DataEntry("Datum", "NGO1948"), SysEntry("Datum", "NGO1948")); // a deleted system's datum stays
    for (auto [section, id] : {std::pair{"CoordSystem", "S-JTSK Krovak"}, {"CoordSystem", "HD72 EOV"},
                               {"Datum", "HD72"}, {"Datum", "S-JTSK"}})
        EXPECT_EQ(DataEntry(section, id), SysEntry(section, id)) << id;
    CoSysPtr eov = ReadCoSys("HD72 EOV");
    ASSERT_TRUE(eov);
    EXPECT_EQ(eov->Standard, 1); // copied entries stay predefined
    EXPECT_EQ(eov->Datum.AMajor, 6378160.0);
    ExpectDataReadsBack();
}

// Once runDialog has returned for a dialog, the host hears nothing more of
// it: closing a list releases its rows without a controlChanged.
TEST_F(CatalogueLists, NoControlChangedAfterRunDialogReturned) {
    struct Host {
        std::vector<KV9_DIALOG *> returned; // dialogs whose runDialog returned
        int late = 0;                       // controlChanged calls for them
        int boxes = 0;
        KV9_DIALOG *boxOwner = nullptr;
    } host;
    KV9_UI_BACKEND b{};
    b.size = sizeof b;
    b.user = &host;
    b.runDialog = [](void *user, KV9_DIALOG *d) {
        auto *h = static_cast<Host *>(user);
        Kv9DlgListClick(d, 1057, 0, 0);
        Kv9DlgClick(d, 1004); // asks; the box below declines
        Kv9DlgClick(d, 1);
        h->returned.push_back(d);
    };
    b.controlChanged = [](void *user, KV9_DIALOG *d, int) {
        auto *h = static_cast<Host *>(user);
        if (std::find(h->returned.begin(), h->returned.end(), d) != h->returned.end()) ++h->late;
    };
    b.messageBox = [](void *user, const char *, const char *, int, int) {
        auto *h = static_cast<Host *>(user);
        ++h->boxes;
        h->boxOwner = Kv9DlgMessageBoxOwner();
        return KV9_ANSWER_NO;
    };
    Kv9SetUiBackend(&b);
    EXPECT_EQ(CoSysHorShowListDlg(nullptr), 1);
    Kv9SetUiBackend(nullptr);
    EXPECT_EQ(host.returned.size(), 1u);
    EXPECT_EQ(host.late, 0);
    EXPECT_EQ(host.boxes, 1);
    EXPECT_EQ(host.boxOwner, host.returned.empty() ? nullptr : host.returned[0]);
    EXPECT_EQ(Kv9DlgMessageBoxOwner(), nullptr); // no box being shown
}

// A system that transformations name stays, and the refusal names them all;
// the question before a delete has No as its default answer.
TEST_F(CatalogueLists, SystemsThatTransformationsNameAreNotDeleted) {
    WriteFile(sys_ + "/trans.ini", ReadFile(DeliveredSysFolder() + "/trans.ini"));
    vTransSetPaths(sys_.c_str(), data_.c_str());
    const int rows = static_cast<int>(SysKeys("CoordSystem").size());
    DialogStory story;
    story.Expect(102)
        .ClickRowWith(kSystems, "NGO III")
        .Click(1004)
        .Answer("Cannot delete coordinate system NGO III.\nIt is in use by transformation NGO3-EUR32 Oslo, "
                "NGO3-EUR32 Oslo affine, EUR32-NGO3 Oslo, NGO3-EUR32 Gtrans.")
        .ClickRowWith(kSystems, "NGO II", KV9_CLICK_CTRL)
        .Click(1004)
        .Answer("Cannot delete coordinate system NGO III.") // both asked for: nothing goes
        .ExpectRows(kSystems, rows)
        .ClickRowWith(kSystems, "NGO II")
        .Click(1004)
        .Answer("Delete horizontal system NGO II?", KV9_ANSWER_NO)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysHorShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.messages.size(), 3u);
    EXPECT_EQ(story.messages[2].buttons, KV9_BUTTONS_YESNO | KV9_BUTTONS_DEFAULT2);
    for (const auto &m : story.messages) EXPECT_EQ(m.ownerTemplate, 102) << "the host is told whose box it is";
    EXPECT_FALSE(HasDataFile());

    DialogStory vertical;
    vertical.Expect(128)
        .ClickRowWith(kSystems, "NN1954")
        .Click(1004)
        .Answer("Cannot delete coordinate system NN1954.\nIt is in use by transformation NN1954-NN2000 PROJ.")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysVerShowListDlg(nullptr), 1);
    EXPECT_TRUE(vertical.Done());
    EXPECT_FALSE(HasDataFile());
    vTransSetPaths("", "");
}

// A new system needs its parts: New from a selected row copies neither its
// codes (they name that row's system); New with no row selected starts
// clean, and Save is refused until a datum and a projection are chosen.
TEST_F(CatalogueLists, NewSystemNeedsItsPartsAndNotAnotherSystemsCodes) {
    DialogStory story;
    story.Expect(102)
        .ClickRowWith(kSystems, "EUR89 32")
        .Click(1002)
        .Expect(103)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Text(1010), "0");
            EXPECT_EQ(v.Text(1016), "");
            EXPECT_EQ(v.Text(1029), "EUREF89");
            EXPECT_EQ(v.Text(1012), "9");
        })
        .Click(2)
        .ExpectEnd(0)
        .ClickRow(kSystems, -1) // the selection goes, the focus stays on EUR89 32
        .Click(1002)
        .Expect(103)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Text(1029), "");
            EXPECT_EQ(v.Text(1011), "");
            EXPECT_EQ(v.Text(1012), "0");
            EXPECT_EQ(v.Text(1008), ""); // no datum, no axes
            EXPECT_EQ(v.Text(1007), "");
        })
        .Type(1006, "bare")
        .Click(1)
        .Answer("Datum must be chosen.")
        .Inspect([](const DlgView &v) { EXPECT_TRUE(Kv9DlgControlState(v.handle(), 1029) & KV9_STATE_FOCUSED); })
        .Select(1029, "EUREF89")
        .Click(1)
        .Answer("Map projection must be chosen.")
        .Select(1011, "Transverse Mercator")
        .Click(1)
        .ExpectEnd(1)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysHorShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    CoSysPtr bare = ReadCoSys("BARE");
    ASSERT_TRUE(bare);
    EXPECT_STREQ(bare->Datum.Id, "EUREF89");
    EXPECT_STREQ(bare->Projection.Id, "1");
    EXPECT_EQ(bare->EPSG, 0);
}

// A system on the NUTM or NGO sheet system takes its zone from its Id: an Id
// without a blank before the zone would save an entry that never opens.
TEST_F(CatalogueLists, CopyOnASheetSystemNeedsAZoneInItsId) {
    CoSysPtr cs = ReadCoSys("EUR89 32");
    ASSERT_TRUE(cs);
    CopyField(cs->Id, "__NEW");
    cs->Standard = 0; // a host's copy that keeps the sheet system
    DialogStory story;
    story.Expect(103)
        .Type(1006, "EUR8932X")
        .Click(1)
        .Answer("can't find axis from")
        .Type(1006, "MINE 32")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(DataEntry("CoordSystem", "EUR8932X"), "<none>");
    CoSysPtr saved = ReadCoSys("MINE 32");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Zone, 32);
}

TEST_F(CatalogueLists, DatumListRefusesADatumInUseAndKeepsPredefinedDatums) {
    DialogStory story;
    story.Expect(102)
        .Click(1058)
        .Expect(119)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Datum");
            EXPECT_EQ(v.Column(kDatums), SysKeys("Datum"));
            const int row = v.RowWith(kDatums, "WGS84");
            EXPECT_EQ(v.Cell(kDatums, row, 2), "6378137");
            EXPECT_EQ(v.Cell(kDatums, row, 3), "298.257223563");
            EXPECT_EQ(v.Cell(kDatums, row, 4), "6326");
        })
        .ClickRowWith(kDatums, "HD72")
        .Click(1004)
        .Answer("Cannot delete datum.\nIt is in use by coordinate system HD72 EOV.")
        .ClickRowWith(kDatums, "ED50")
        .Click(1004)
        .Answer("Delete the datum: ED50?", KV9_ANSWER_YES)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.RowWith(kDatums, "ED50"), -1);
            ASSERT_EQ(v.SelectedRows(kDatums).size(), 1u); // the row that took its place
            EXPECT_EQ(v.Cell(kDatums, v.SelectedRows(kDatums)[0], 0), "S-JTSK");
            EXPECT_NE(v.RowWith(kDatums, "HD72"), -1);
        })
        // A predefined datum: Save stays, nothing is written.
        .DoubleClickRow(kDatums, 0)
        .Expect(120)
        .ExpectText(1006, "NGO1948")
        .ExpectEnabled(1007, false)
        .Click(1)
        .ExpectEnd(1)
        // New from the focused WGS84 row.
        .ClickRowWith(kDatums, "WGS84")
        .Click(1002)
        .Expect(120)
        .Type(1006, "wgs84b")
        .Type(1008, "6378137,5")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            const int row = v.RowWith(kDatums, "WGS84B");
            ASSERT_NE(row, -1);
            EXPECT_EQ(v.SelectedRows(kDatums), std::vector<int>{row});
            EXPECT_EQ(v.Cell(kDatums, row, 2), "6378137.5");
        })
        .Click(1)
        .ExpectEnd(1)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    EXPECT_EQ(DataEntry("Datum", "ED50"), "<none>");
    EXPECT_EQ(DataEntry("Datum", "NGO1948"), SysEntry("Datum", "NGO1948"));
    EXPECT_NE(DataEntry("Datum", "WGS84B").find("AMajor:6378137.5"), std::string::npos);
    EXPECT_NE(DataEntry("Datum", "WGS84B").find("Standard:0"), std::string::npos);
    ExpectDataReadsBack();
}

TEST_F(CatalogueLists, VerticalSystemsWithTheirDatumAndModelLists) {
    const std::vector<std::string> delivered = SysKeys("CoordSystemVer");
    DialogStory story;
    story.Expect(128)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Vertical systems (" + sys_ + "/cosys.ini)");
            EXPECT_EQ(v.Column(kSystems), delivered);
            EXPECT_EQ(v.Cell(kSystems, v.RowWith(kSystems, "EGM96"), 2), "egm96_norway.bin");
            EXPECT_EQ(v.Cell(kSystems, v.RowWith(kSystems, "EGM96 PROJ"), 2), "Calculated by PROJ");
            EXPECT_EQ(v.Text(1058), "Vertical datum...");
            EXPECT_EQ(v.Text(1119), "Geoide models...");
        })
        // New from EGM96 with the method "None": no model.
        .ClickRowWith(kSystems, "EGM96")
        .Click(1002)
        .Expect(129)
        .ExpectText(1101, "EGM96NO")
        .Type(1006, "egm none")
        .SelectIndex(1118, 0)
        .ExpectText(1101, "")
        .ExpectEnabled(1101, false)
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.Cell(kSystems, v.RowWith(kSystems, "EGM NONE"), 2), "-"); })
        // The vertical datum list: a datum in use stays; a new one is added.
        .Click(1058)
        .Expect(133)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Vertical Datum");
            const int row = v.RowWith(kDatums, "NN2000");
            EXPECT_EQ(v.Cell(kDatums, row, 1), "Norwegian Normal Null 2000");
            EXPECT_EQ(v.Cell(kDatums, row, 2), "1096");
        })
        .ClickRowWith(kDatums, "EGM96")
        .Click(1004)
        .Answer("Cannot delete datum.\nIt is in use by coordinate system EGM96, EGM96 PROJ, EGM96 SKT, EGM96 1DEG, "
                "EGM NONE.")
        .Click(1002)
        .Expect(134)
        .Type(1006, "local h")
        .Type(1007, "Local heights")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.Cell(kDatums, v.RowWith(kDatums, "LOCAL H"), 1), "Local heights"); })
        .Click(1)
        .ExpectEnd(1)
        // The geoid model list: a model a vertical system computes with stays.
        .Click(1119)
        .Expect(131)
        .ClickRowWith(kGeoides, "EGM96NO")
        .Click(1004)
        .Answer("Cannot delete geoide.\nIt is in use by vertical system EGM96.")
        .Inspect([](const DlgView &v) { EXPECT_NE(v.RowWith(kGeoides, "EGM96NO"), -1); })
        .Click(1)
        .ExpectEnd(1)
        // A vertical system deleted from the list.
        .ClickRowWith(kSystems, "EGM96 SKT")
        .Click(1004)
        .Answer("Delete vertical system EGM96 SKT?", KV9_ANSWER_YES)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.RowWith(kSystems, "EGM96 SKT"), -1); })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysVerShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    VerPtr saved = ReadVer("EGM NONE");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GeoideHCalcMethod, 0);
    EXPECT_STREQ(saved->VerDatum, "EGM96");
    EXPECT_STREQ(saved->Geoide.Id, "");
    EXPECT_NE(DataEntry("VerDatum", "LOCAL H").find("Local heights"), std::string::npos);
    EXPECT_EQ(DataEntry("Geoidemodel", "EGM96NO"), SysEntry("Geoidemodel", "EGM96NO"));
    EXPECT_EQ(DataEntry("CoordSystemVer", "EGM96 SKT"), "<none>");
    EXPECT_EQ(DataEntry("CoordSystemVer", "EGM96 PROJ"), SysEntry("CoordSystemVer", "EGM96 PROJ"));
}

TEST_F(CatalogueLists, GeoidModelOfTypeZeroStoresNoNamesAndStandardModelsComeBack) {
    // Without the vertical system that computes with it, a model can go.
    DataWithout({{"CoordSystemVer", "EGM96 1DEG"}});
    DialogStory story;
    story.Expect(131)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Geoide");
            EXPECT_EQ(v.Column(kGeoides), SysKeys("Geoidemodel"));
            EXPECT_EQ(v.Text(1031), "Standard");
        })
        .ClickRowWith(kGeoides, "HREF2018B")
        .Click(1004)
        .Answer("Cannot delete geoide.\nIt is in use by reference system EUREF89/NN2000.")
        .Click(1002)
        .Expect(132)
        .ExpectText(1011, "SktTrans.dll")
        .Type(1106, "flat")
        .SelectIndex(1105, 0)
        .Click(1)
        .ExpectEnd(1)
        .ClickRowWith(kGeoides, "EGM96NO 1DEG")
        .Click(1004)
        .Answer("Delete the Geoide: EGM96NO 1DEG?", KV9_ANSWER_YES)
        .Click(1031)
        .ExpectTitle("Choose geoide models")
        .ClickRowWith(kChoose, "EGM96NO 1DEG")
        .Click(1)
        .Answer("Copy 1 standard geoide models?", KV9_ANSWER_OK)
        .Answer("1 copied to ")
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            EXPECT_NE(v.RowWith(kGeoides, "EGM96NO 1DEG"), -1);
            EXPECT_NE(v.RowWith(kGeoides, "FLAT"), -1);
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysGeoideShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    GeoidePtr flat = ReadGeoide("FLAT");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GeoideCalcType, 0);
    EXPECT_STREQ(flat->Skt.DllName, "");
    EXPECT_STREQ(flat->Skt.GeoideFilename, "");
    EXPECT_EQ(flat->DefaultGeoideH, 40.0);
    EXPECT_EQ(DataEntry("Geoidemodel", "EGM96NO 1DEG"), SysEntry("Geoidemodel", "EGM96NO 1DEG"));
    ExpectDataReadsBack();
}

TEST_F(CatalogueLists, ReferenceSystemsWithEmptyChoicesAndStandardCopiesOfTheirEntries) {
    // The Data file lacks a delivered reference system and the vertical
    // datum it names, and holds a changed datum of it.
    DataWithout({{"Referansesystem", "NGO1948/NN1954"}, {"VerDatum", "NN1954"}});
    ChangeDataLine("NGO1948", "NGO1948=Name:\"changed\" AMajor:1 ACompr:1 EPSG:0");
    DialogStory story;
    story.Expect(130)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Reference System");
            EXPECT_EQ(v.Column(kRefSyses), (std::vector<std::string>{"EUREF89/NN2000"}));
            EXPECT_EQ(v.Cell(kRefSyses, 0, 3), "HREF2018B");
        })
        // New without a focused row: every choice stays empty.
        .Click(1002)
        .Expect(126)
        .ExpectText(1029, "")
        .Type(1006, "bare")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            const int row = v.RowWith(kRefSyses, "BARE");
            ASSERT_NE(row, -1);
            for (int c = 1; c < 4; ++c) EXPECT_EQ(v.Cell(kRefSyses, row, c), "");
            RefSysPtr bare = ReadRefSys("BARE"); // the empty choices as stored
            ASSERT_TRUE(bare);
            EXPECT_STREQ(bare->Datum.Id, "");
            EXPECT_STREQ(bare->VerDatum.Id, "");
            EXPECT_STREQ(bare->Geoidemodel.Id, "");
        })
        // Edit of a delivered one: its model changes.
        .ClickRowWith(kRefSyses, "EUREF89/NN2000")
        .Click(1003)
        .Expect(126)
        .ExpectEnabled(1006, false)
        .Select(1101, "EGM96NO")
        .ExpectText(1079, "egm96_norway.bin")
        .Click(1)
        .ExpectEnd(1)
        .ExpectCell(kRefSyses, 0, 3, "EGM96NO")
        .Click(1031)
        .ExpectTitle("Choose reference systems")
        .ClickRowWith(kChoose, "NGO1948/NN1954")
        .Click(1)
        .Answer("Copy 1 standard reference systems?", KV9_ANSWER_OK)
        .Answer("1 copied to ")
        .ExpectEnd(1)
        .ClickRowWith(kRefSyses, "BARE")
        .Click(1004)
        .Answer("Delete the Reference system: BARE?", KV9_ANSWER_YES)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Column(kRefSyses), (std::vector<std::string>{"EUREF89/NN2000", "NGO1948/NN1954"}));
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysRefSysShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    RefSysPtr euref = ReadRefSys("EUREF89/NN2000");
    ASSERT_TRUE(euref);
    EXPECT_STREQ(euref->Geoidemodel.Id, "EGM96NO");
    EXPECT_STREQ(euref->VerDatum.Id, "NN2000");
    EXPECT_EQ(DataEntry("Referansesystem", "BARE"), "<none>");
    for (auto [section, id] : {std::pair{"Referansesystem", "NGO1948/NN1954"}, {"Datum", "NGO1948"},
                               {"VerDatum", "NN1954"}, {"Geoidemodel", "None"}})
        EXPECT_EQ(DataEntry(section, id), SysEntry(section, id)) << id;
    ExpectDataReadsBack();
}

// A Data folder that cannot be written: every change is told, the dialogs
// stay where the user can act, and the rows show what the file holds.
TEST_F(CatalogueLists, FailedWritesAreToldAndTheListTellsTheTruth) {
    UseData(UnwritableData());
    const int systems = static_cast<int>(SysKeys("CoordSystem").size());
    DialogStory story;
    story.Expect(102)
        // New: Save fails, the edit stays open; after Cancel no row.
        .ClickRowWith(kSystems, "NGO I")
        .Click(1002)
        .Expect(103)
        .Type(1006, "never")
        .Click(1)
        .Answer("Error copying cosys.ini")
        .Click(2)
        .ExpectEnd(0)
        .ExpectRows(kSystems, systems)
        // Delete: the rows stay.
        .ClickRowWith(kSystems, "NGO II", KV9_CLICK_CTRL)
        .Click(1004)
        .Answer("Delete these 2 horizontal systems?", KV9_ANSWER_YES)
        .Answer("Error copying cosys.ini")
        .ExpectRows(kSystems, systems)
        // Standard: the copy fails, the chooser stays until cancelled.
        .Click(1031)
        .ExpectTitle("Choose horizontal systems")
        .ClickRowWith(kChoose, "NGO III")
        .Click(1)
        .Answer("Copy 1 standard horizontal systems?", KV9_ANSWER_OK)
        .Answer("Error copying cosys.ini")
        .Click(2)
        .ExpectEnd(0)
        .ExpectRows(kSystems, systems)
        // The datum list: a failed delete keeps its row.
        .Click(1058)
        .Expect(119)
        .ClickRowWith(kDatums, "ED50")
        .Click(1004)
        .Answer("Delete the datum: ED50?", KV9_ANSWER_YES)
        .Answer("Error copying cosys.ini")
        .Answer("Error deleting datum")
        .Inspect([](const DlgView &v) { EXPECT_NE(v.RowWith(kDatums, "ED50"), -1); })
        .Click(1)
        .ExpectEnd(1)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    DialogStory refsys;
    refsys.Expect(130)
        .ClickRowWith(kRefSyses, "EUREF89/NN2000")
        .Click(1004)
        .Answer("Delete the Reference system: EUREF89/NN2000?", KV9_ANSWER_YES)
        .Answer("Error copying cosys.ini")
        .Answer("Error deleting Reference system")
        .ExpectRows(kRefSyses, 2)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysRefSysShowListDlg(nullptr), 1);
    EXPECT_TRUE(refsys.Done());
}

// A Data file that is there but cannot be saved: Edit keeps the dialog open
// and the row as it was, a delete keeps its row, a copy is told.
TEST_F(CatalogueLists, FailedSavesOfAnExistingDataFileAreTold) {
    DataWithout({{"CoordSystemVer", "EGM96 SKT"}}); // EGM96NO SKT is then used by nothing
    const std::string dataText = ReadFile(DataFile());
    const std::string saveFailed = "Could not save the file " + DataFile();
    DialogStory story;
    story.Expect(131)
        .ClickRowWith(kGeoides, "EGM96NO")
        .Click(1003)
        .Expect(132)
        .Type(1104, "never saved")
        .Click(1)
        .Answer(saveFailed)
        .Click(2)
        .ExpectEnd(0)
        .ExpectCell(kGeoides, 2, 1, "EGM96 geoid, Norway extract")
        .ClickRowWith(kGeoides, "EGM96NO SKT")
        .Click(1004)
        .Answer("Delete the Geoide: EGM96NO SKT?", KV9_ANSWER_YES)
        .Answer(saveFailed)
        .Inspect([](const DlgView &v) { EXPECT_NE(v.RowWith(kGeoides, "EGM96NO SKT"), -1); })
        .Click(1031)
        .ExpectTitle("Choose geoide models")
        .ClickRowWith(kChoose, "None")
        .Click(1)
        .Answer("Copy 1 standard geoide models?", KV9_ANSWER_OK)
        .Answer(saveFailed)
        .Click(2)
        .ExpectEnd(0)
        .Click(1)
        .ExpectEnd(1);
    {
        SavesFail fails(DataFile());
        EXPECT_EQ(CoSysGeoideShowListDlg(nullptr), 1);
    }
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(ReadFile(DataFile()), dataText);
}

} // namespace
