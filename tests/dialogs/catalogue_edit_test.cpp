// The catalogue edit dialogs as user stories: what each shows, its enabling
// rules, IDs in capitals, "ID already exists" and illegal IDs, predefined
// entries read-only, numbers in their formats and typed back, and what lands
// in the Data cosys.ini (read back through the catalogue API).
#include <cmath>
#include <cstring>
#include <memory>

#include "catalogue_fixture.h"
#include "dialog_story.h"
#include "dialogs/catalogue_dialogs.h"
#include "platform/text.h"

namespace {

// A new system copied from a delivered one, as the systems list makes it.
CoSysPtr NewCoSysFrom(const char *id) {
    // The copy keeps the delivered projection, datum and axis values, so tests can check that
    // fields nobody touches come through a save. Clearing Standard makes the dialog treat the
    // record as user-defined; otherwise its fields would be locked.
    CoSysPtr cs = ReadCoSys(id);
    // The marker ID stands for a record that has not been stored yet. The dialog shows it as an
    // empty, enabled ID field and asks for a real ID.
    CopyField(cs->Id, "__NEW");
    cs->Standard = 0;
    cs->SheetSystem[0] = 0;
    return cs;
}

using CoSysEdit = CatalogueStory;

// A story is scripted in full first, and the dialog call further down plays it. Steps run in the
// order written, the number in ExpectEnd is the result the dialog closes with, and Done() proves
// that no step was left over. Controls 1, 2 and 9 are the usual OK, Cancel and Help.
TEST_F(CoSysEdit, NewSystemTypedInLowerCaseWithScaleInPpmLandsInData) {
    CoSysPtr cs = NewCoSysFrom("NGO I");
    DialogStory story;
    story.Expect(103)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "User-defined horizontal system");
            EXPECT_EQ(v.Text(1006), "");
            EXPECT_TRUE(v.Enabled(1006));
            // OK depends on a non-blank ID: it is off here, remains off after two spaces are
            // typed, and comes on with "my tm".
            EXPECT_FALSE(v.Enabled(1));
            EXPECT_EQ(v.Text(1012), "6.05625");
            // The scale is shown as its deviation from 1 in parts per million, so an undistorted
            // system shows 0 and not 1.
            EXPECT_EQ(v.Text(1017), "0");
            EXPECT_EQ(v.Text(1029), "NGO1948");
            EXPECT_EQ(v.Text(1008), "6377492.0176");
            EXPECT_EQ(v.Text(1011), "Transverse Mercator");
            EXPECT_EQ(v.Text(1025), "DEFAULT");
            EXPECT_EQ(v.Text(1018), "ID");
            EXPECT_EQ(v.Text(1022), "Scale (ppm)");
        })
        .Type(1006, "  ")
        .ExpectEnabled(1, false)
        .Type(1006, "my tm")
        .ExpectText(1006, "MY TM")
        .ExpectEnabled(1, true)
        .Type(1007, "My own TM")
        .Type(1017, "0,4")
        .Type(1012, "9.5")
        .Type(1014, "500000")
        .Type(1010, "-12x")
        .Select(1029, "EUREF89")
        .ExpectText(1008, "6378137")
        .ExpectText(1009, "298.257222101")
        .Select(1025, "ENH_DEG")
        .Click(1)
        .Answer("EPSG code must be a whole number.")
        .Type(1010, "-12")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 1);
    EXPECT_TRUE(story.Done());
    // The caller's record is updated as well as the stored one, and it holds the ID in capitals.
    EXPECT_STREQ(cs->Id, "MY TM");

    // Reading the system afresh tests the written entry and its parsing, not just the record in
    // memory.
    CoSysPtr saved = ReadCoSys("MY TM");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Name, "My own TM");
    // The typed "0,4" has a decimal comma and is in ppm: 1 + 0.4 / 1000000 = 1.0000004.
    EXPECT_DOUBLE_EQ(saved->Scale, 1.0000004);
    // The field takes degrees and the record holds radians: 9.5 * pi / 180 is about 0.1658. The
    // tolerance allows for rounding in the conversion and in the stored text.
    EXPECT_NEAR(saved->RefLongitude, 9.5 * M_PI / 180, 1e-12);
    EXPECT_EQ(saved->ShiftE, 500000);
    // A negative code is accepted; the earlier "-12x" was refused because of its trailing letter,
    // and the dialog stayed open for the correction.
    EXPECT_EQ(saved->EPSG, -12);
    EXPECT_STREQ(saved->Datum.Id, "EUREF89");
    // The projection was not changed in the story, so this is the ID copied from NGO I, the one
    // the dialog displays as "Transverse Mercator".
    EXPECT_STREQ(saved->Projection.Id, "1");
    EXPECT_STREQ(saved->UserCoordSystem, "ENH_DEG");
    EXPECT_EQ(saved->Standard, 0);
    EXPECT_STREQ(saved->SheetSystem, "");

    // Opened again, the scale shows as typed.
    DialogStory again;
    // Subtracting 1 from 1.0000004 in binary floating point does not give exactly 0.4 ppm, so this
    // holds only if the shown text is rounded. The ID is locked now that the system is stored
    // under it.
    again.Expect(103).ExpectText(1017, "0.4").ExpectText(1006, "MY TM").ExpectEnabled(1006, false).Click(2).ExpectEnd(0);
    EXPECT_EQ(CoSysEditDlg(nullptr, saved.get()), 0);
    EXPECT_TRUE(again.Done());
}

TEST_F(CoSysEdit, PredefinedSystemOnlyShows) {
    CoSysPtr cs = ReadCoSys("NGO I");
    DialogStory story;
    story.Expect(103)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Predefined horizontal system");
            EXPECT_EQ(v.Text(1006), "NGO I");
            // OK is in this list too, so a predefined system can be left only without saving.
            for (int id : {1, 1006, 1007, 1010, 1016, 1025, 1011, 1014, 1015, 1012, 1013, 1017, 1029})
                EXPECT_FALSE(v.Enabled(id)) << id;
            EXPECT_TRUE(v.Enabled(2));
            EXPECT_TRUE(v.Enabled(9));
            EXPECT_EQ(v.Text(1010), "27391");
        })
        .Click(9)
        .Answer("No help is available here. The help topic is IDD_COSYS_EDIT.")
        .Escape()
        .ExpectEnd(0);
    // Escape closes the dialog with the same result as Cancel.
    EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 0);
    EXPECT_TRUE(story.Done());
    // Merely looking at a system must not create a data file.
    EXPECT_FALSE(HasDataFile());
}

// The duplicate check works on the capitalised ID, so "ngo ii" meets the delivered NGO II. The
// equals sign and the opening bracket are refused because an ini file uses them to separate key
// from value and to start a section. After each refusal the dialog stays open with the other typed
// values in place.
TEST_F(CoSysEdit, ExistingOrIllegalIdKeepsTheDialogOpen) {
    CoSysPtr cs = NewCoSysFrom("NGO I");
    DialogStory story;
    story.Expect(103)
        .Type(1006, "ngo ii")
        .Type(1007, "typed name")
        .Click(1)
        .Answer("ID already exists")
        .ExpectText(1007, "typed name")
        .Type(1006, "A=B")
        .Click(1)
        .Answer("ID is illegal.")
        .Type(1006, "[X")
        .Click(1)
        .Answer("ID is illegal.")
        .Type(1006, "NGO X")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 1);
    EXPECT_TRUE(story.Done());
    // Had "A=B" been written as a key, it would read back as key A, so this looks for that entry.
    EXPECT_EQ(DataEntry("CoordSystem", "A"), "<none>");
    CoSysPtr saved = ReadCoSys("NGO X");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Name, "typed name");
    // The delivered system still has its own name, so the refused save did not put "typed name"
    // over it.
    EXPECT_STREQ(ReadCoSys("NGO II")->Name, "NGO 1948 axis II");
}

TEST_F(CoSysEdit, FailedSaveIsToldAndCancelLeavesTheRecord) {
    // The unwritable location has to be in place before the dialog tries to save, so that OK runs
    // into the error.
    UseData(UnwritableData());
    CoSysPtr cs = ReadCoSys("NGO I");
    cs->Standard = 0; // as a user-defined copy would be
    DialogStory story;
    story.Expect(103)
        .Type(1007, "changed")
        .Select(1029, "WGS84")
        .Click(1)
        .Answer("Error copying cosys.ini")
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(CoSysEditDlg(nullptr, cs.get()), 0);
    EXPECT_TRUE(story.Done());
    // After the failed save and Cancel the record must equal what was read. The datum's axis is
    // checked beside its ID because choosing WGS84 brings in a whole datum, not just a name.
    EXPECT_STREQ(cs->Name, "NGO 1948 axis I");
    EXPECT_STREQ(cs->Datum.Id, "NGO1948");
    EXPECT_EQ(cs->Datum.AMajor, 6377492.0176);
}

using DatumEdit = CatalogueStory;

TEST_F(DatumEdit, PredefinedDatumShowsAndNewDatumTakesItsFields) {
    // Only the ID and the Standard flag are set; the flag is what makes the dialog lock its fields
    // and use the predefined title.
    ZEL_DATUM d{};
    CopyField(d.Id, "ED50");
    d.Standard = 1;
    DialogStory story;
    story.Expect(120)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Predefined datum");
            EXPECT_EQ(v.Text(1006), "ED50");
            for (int id : {1006, 1007, 1008, 1009, 1010}) EXPECT_FALSE(v.Enabled(id)) << id;
            // Unlike the dialog for a predefined horizontal system, this one leaves OK enabled. It
            // closes with 1 but writes nothing, even though the call asks for writing.
            EXPECT_TRUE(v.Enabled(1));
            EXPECT_FALSE(v.Exists(9));
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(DatumEditDlg(nullptr, &d, true), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_FALSE(HasDataFile()); // a predefined datum is never written

    ZEL_DATUM n{};
    CopyField(n.Id, "__NEW");
    n.AMajor = 6378137;
    n.ACompr = 298.257222101;
    DialogStory create;
    create.Expect(120)
        .ExpectText(1008, "6378137")
        .ExpectEnabled(1, false)
        .Type(1006, "wgs84")
        .Type(1007, "Mine")
        .Type(1010, "4326")
        .Type(1008, "6378137,5")
        .Click(1)
        .Answer("ID already exists")
        .Type(1006, "mine")
        .Click(1)
        .ExpectEnd(1);
    // The last argument turns writing off, and the result is handed back only in n. The duplicate
    // check still runs: "wgs84" is refused although nothing would be stored.
    EXPECT_EQ(DatumEditDlg(nullptr, &n, false), 1);
    EXPECT_TRUE(create.Done());
    EXPECT_STREQ(n.Id, "MINE");
    EXPECT_STREQ(n.Name, "Mine");
    EXPECT_EQ(n.EPSG, 4326);
    // The decimal comma in "6378137,5" is read as a point. The value is exact in binary, so no
    // tolerance is needed.
    EXPECT_EQ(n.AMajor, 6378137.5);
    EXPECT_EQ(n.ACompr, 298.257222101);
    EXPECT_FALSE(HasDataFile()); // asked not to write
}

using VerEdit = CatalogueStory;

TEST_F(VerEdit, MethodChoiceEmptiesOrEnablesTheModel) {
    VerPtr v = ReadVer("EGM96");
    DialogStory story;
    story.Expect(129)
        .Inspect([](const DlgView &d) {
            EXPECT_EQ(d.Title(), "User-defined vertical system");
            EXPECT_EQ(d.Text(1118), "Geoide Model");
            // The position in this list is the stored method number: None is 0, Proj is 1 and
            // Geoide Model is 2.
            EXPECT_EQ(d.Items(1118), (std::vector<std::string>{"None", "Proj", "Geoide Model"}));
            EXPECT_EQ(d.Text(1101), "EGM96NO");
            EXPECT_TRUE(d.Enabled(1101));
            EXPECT_EQ(d.Text(1096), "EGM96 geoid");
            EXPECT_EQ(d.Text(1104), "EGM96 geoid, Norway extract");
            EXPECT_EQ(d.Text(1008), "40.000 ");
            // The text is in a single-byte encoding where E4 is the a with two dots. The hex
            // escape ends by itself here because the t that follows is not a hex digit.
            EXPECT_EQ(d.Text(1009), "Gtrans: Lantm\xE4teriet ");
            EXPECT_EQ(d.Text(1079), "egm96_norway.bin");
        })
        .Select(1118, "Proj")
        .Inspect([](const DlgView &d) {
            // Leaving the model method disables the model choice and also clears it along with its
            // information fields. Going back to "Geoide Model" enables the list again, and the
            // story then picks a model anew.
            EXPECT_FALSE(d.Enabled(1101));
            EXPECT_EQ(d.Text(1101), "");
            for (int id : {1104, 1008, 1009, 1011, 1079}) EXPECT_EQ(d.Text(id), "") << id;
        })
        .Select(1118, "Geoide Model")
        .ExpectEnabled(1101, true)
        .Select(1101, "HREF2018B")
        .ExpectText(1009, "SKT: Statens Kartverk ")
        .ExpectText(1011, "SktTrans.dll")
        .Select(1029, "NN2000")
        .ExpectText(1096, "Norwegian Normal Null 2000")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysVerEditDlg(nullptr, v.get()), 1);
    EXPECT_TRUE(story.Done());
    VerPtr saved = ReadVer("EGM96");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GeoideHCalcMethod, 2);
    EXPECT_STREQ(saved->Geoide.Id, "HREF2018B");
    EXPECT_STREQ(saved->VerDatum, "NN2000");

    // Cancel gives the record back as it was, selections included.
    DialogStory cancel;
    // Both choices are changed before Cancel, so the checks below would catch a dialog that writes
    // selections straight into the record and does not restore them.
    cancel.Expect(129).Select(1118, "None").Select(1029, "EGM96").Click(2).ExpectEnd(0);
    EXPECT_EQ(CoSysVerEditDlg(nullptr, saved.get()), 0);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(saved->GeoideHCalcMethod, 2);
    EXPECT_STREQ(saved->Geoide.Id, "HREF2018B");
    EXPECT_STREQ(saved->VerDatum, "NN2000");
}

TEST_F(VerEdit, PredefinedAndDerivedMethodsAreLocked) {
    struct Case {
        const char *id;
        bool standard;
    };
    // NN1954 is predefined; a user system on NN2000 without a method of its
    // own takes it from the reference system EUREF89/NN2000.
    VerPtr mine(CoSysVerCreate());
    CopyField(mine->Id, "MY NN2000");
    CopyField(mine->VerDatum, "NN2000");
    mine->GeoideFromRefSys = 1; // the method is not written
    // The system must be stored before the loop, because ReadVer then has to derive the method
    // from the reference system as it reads the entry.
    CoSysVerSave(mine.get());
    for (const Case &c : {Case{"NN1954", true}, Case{"MY NN2000", false}}) {
        SCOPED_TRACE(c.id);
        VerPtr v = ReadVer(c.id);
        ASSERT_TRUE(v);
        DialogStory story;
        story.Expect(129)
            .Inspect([&](const DlgView &d) {
                EXPECT_EQ(d.Title(), c.standard ? "Predefined vertical system" : "User-defined vertical system");
                // The method and the model are locked in both cases, for different reasons: NN1954
                // is predefined, while MY NN2000 gets its method from elsewhere.
                EXPECT_FALSE(d.Enabled(1118));
                EXPECT_FALSE(d.Enabled(1101));
                // OK and the vertical datum depend only on whether the system is predefined, so a
                // user can still move MY NN2000 to another datum.
                EXPECT_EQ(d.Enabled(1), !c.standard);
                EXPECT_EQ(d.Enabled(1029), !c.standard);
                EXPECT_TRUE(d.Enabled(1007));
            })
            .Click(2)
            .ExpectEnd(0);
        EXPECT_EQ(CoSysVerEditDlg(nullptr, v.get()), 0);
        EXPECT_TRUE(story.Done());
    }
}

TEST_F(VerEdit, NewVerticalSystemAndDatumInCapitals) {
    VerPtr v(CoSysVerCreate());
    CopyField(v->Id, "__NEW");
    DialogStory story;
    story.Expect(129)
        .ExpectEnabled(1, false)
        .ExpectEnabled(1101, false)
        .Type(1006, "local h")
        .Type(1007, "Local heights")
        .Select(1029, "NN1954")
        .Select(1118, "None")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysVerEditDlg(nullptr, v.get()), 1);
    EXPECT_TRUE(story.Done());
    VerPtr saved = ReadVer("LOCAL H");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Name, "Local heights");
    EXPECT_STREQ(saved->VerDatum, "NN1954");
    // Choosing "None" is stored as method 0, its position in the list.
    EXPECT_EQ(saved->GeoideHCalcMethod, 0);
    EXPECT_EQ(saved->Standard, 0);

    ZEL_VERDATUM d{};
    CopyField(d.Id, "__NEW");
    DialogStory datum;
    datum.Expect(134)
        .ExpectEnabled(1, false)
        .Type(1006, "nn2000")
        .Click(1)
        .Answer("ID already exists")
        .Type(1006, "lhd")
        .Type(1010, "9999")
        .Click(1)
        .ExpectEnd(1);
    // Here the last argument asks for writing, so the new datum must show up in the data file as
    // well as in d. The ID is again compared in capitals, which is why "nn2000" was refused first.
    EXPECT_EQ(VerDatumEditDlg(nullptr, &d, true), 1);
    EXPECT_TRUE(datum.Done());
    EXPECT_STREQ(d.Id, "LHD");
    EXPECT_EQ(d.EPSG, 9999);
    // The entry is searched, not compared as a whole, so the check does not depend on the other
    // fields or their order.
    EXPECT_NE(DataEntry("VerDatum", "LHD").find("EPSG:9999"), std::string::npos);

    ZEL_VERDATUM pre{};
    CopyField(pre.Id, "NN1954");
    pre.Standard = 1;
    DialogStory shown;
    shown.Expect(134)
        .ExpectEnabled(1007, false)
        .ExpectEnabled(1010, false)
        .ExpectEnabled(1, true)
        .Inspect([](const DlgView &dv) { EXPECT_EQ(dv.Title(), "Predefined datum"); })
        .Click(2)
        .ExpectEnd(0);
    // A predefined vertical datum has its fields locked but OK enabled, like a predefined
    // horizontal datum. This story leaves through Cancel, hence 0.
    EXPECT_EQ(VerDatumEditDlg(nullptr, &pre, true), 0);
    EXPECT_TRUE(shown.Done());
}

using GeoideEdit = CatalogueStory;

TEST_F(GeoideEdit, TypeRulesBrowseAndTypeZeroStoresNoNames) {
    GeoidePtr g = ReadGeoide("HREF2018B");
    // Marking the copy as new frees the ID field and turns a delivered model into the starting
    // values for another.
    CopyField(g->Id, "__NEW");
    DialogStory story;
    story.Expect(132)
        .Inspect([](const DlgView &d) {
            EXPECT_EQ(d.Title(), "Geoide");
            // The calculation type is stored as the position in this list: None 0, SKT 1, Gtrans
            // 2, International 3.
            EXPECT_EQ(d.Items(1105), (std::vector<std::string>{"None", "SKT: Statens Kartverk",
                                                               "Gtrans: Lantm\xE4teriet", "International"}));
            EXPECT_EQ(d.Text(1105), "SKT: Statens Kartverk");
            EXPECT_EQ(d.Text(1008), "40");
            // Type 1 needs both a library and a geoid file, so both fields and their browse
            // buttons are enabled.
            for (int id : {1011, 1081, 1079, 1080}) EXPECT_TRUE(d.Enabled(id)) << id;
            EXPECT_FALSE(d.Enabled(1));
        })
        .Click(1081)
        .ChooseFile("/opt/skt/SktNew.dll")
        .ExpectText(1011, "SktNew.dll")
        .Click(1080)
        .ChooseFile("/data/geoid/new.bin")
        .ExpectText(1079, "/data/geoid/new.bin")
        .SelectIndex(1105, 2)
        .Inspect([](const DlgView &d) {
            // Type 2 reads a geoid file without a library, so only the file field and its button
            // remain usable.
            EXPECT_FALSE(d.Enabled(1011));
            EXPECT_FALSE(d.Enabled(1081));
            EXPECT_TRUE(d.Enabled(1079));
            EXPECT_TRUE(d.Enabled(1080));
        })
        .SelectIndex(1105, 0)
        .Inspect([](const DlgView &d) {
            for (int id : {1011, 1081, 1079, 1080}) EXPECT_FALSE(d.Enabled(id)) << id;
        })
        .Type(1106, "none")
        .Click(1)
        .Answer("ID already exists")
        .Type(1106, "flat")
        .Type(1008, "12.5")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(GeoideEditDlg(nullptr, g.get()), 1);
    EXPECT_TRUE(story.Done());
    // The story records one file request for each ChooseFile step, in order: the library first,
    // then the geoid file. The count is asserted because the next checks index into the list. The
    // chosen library is shown by its bare file name, while the geoid file keeps its full path.
    ASSERT_EQ(story.fileRequests.size(), 2u);
    EXPECT_EQ(story.fileRequests[0].title, "Select dll from Statens Kartverk");
    EXPECT_EQ(story.fileRequests[1].title, "Select geoide file");

    GeoidePtr saved = ReadGeoide("FLAT");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GeoideCalcType, 0);
    EXPECT_EQ(saved->DefaultGeoideH, 12.5);
    // A library and a file were both chosen earlier in the story, but type 0 uses neither, so
    // neither name may reach the stored model.
    EXPECT_STREQ(saved->Skt.DllName, "");
    EXPECT_STREQ(saved->Skt.GeoideFilename, "");
    // The name was never typed, so it is still that of the model copied at the start.
    EXPECT_STREQ(saved->Name, "Height reference model 2018B (NN2000)");
}

TEST_F(GeoideEdit, ExistingModelKeepsItsIdAndTypeTwoKeepsOnlyTheFile) {
    GeoidePtr g = ReadGeoide("HREF2018B");
    DialogStory story;
    story.Expect(132).ExpectEnabled(1106, false).ExpectEnabled(1, true).SelectIndex(1105, 2).Click(1).ExpectEnd(1);
    EXPECT_EQ(GeoideEditDlg(nullptr, g.get()), 1);
    EXPECT_TRUE(story.Done());
    GeoidePtr saved = ReadGeoide("HREF2018B");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GeoideCalcType, 2);
    // Switching from type 1 to type 2 drops the library name, while the file name read with the
    // model survives.
    EXPECT_STREQ(saved->Skt.DllName, "");
    EXPECT_STREQ(saved->Skt.GeoideFilename, "HREF2018B_NN2000_EUREF89.bin");
}

using RefSysEdit = CatalogueStory;

TEST_F(RefSysEdit, NewReferenceSystemWithEmptyChoices) {
    RefSysPtr r(CoSysRefSysCreate());
    CopyField(r->Id, "__NEW");
    DialogStory story;
    story.Expect(126)
        .Inspect([](const DlgView &d) {
            EXPECT_EQ(d.Title(), "Reference System");
            EXPECT_EQ(d.Text(1029), "");
            EXPECT_EQ(d.Text(1030), "");
            EXPECT_EQ(d.Text(1101), "");
            EXPECT_FALSE(d.Enabled(1));
        })
        .Type(1006, "empty")
        .Click(1)
        .ExpectEnd(1);
    // Only the ID is required. A system without datum, vertical datum or geoid model can be saved,
    // and the empty choices come back as empty IDs.
    EXPECT_EQ(RefSysEditDlg(nullptr, r.get()), 1);
    EXPECT_TRUE(story.Done());
    RefSysPtr saved = ReadRefSys("EMPTY");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Datum.Id, "");
    EXPECT_STREQ(saved->VerDatum.Id, "");
    EXPECT_STREQ(saved->Geoidemodel.Id, "");
}

// A geoid model's fields carry one English name each wherever the model is
// edited or shown, and the vertical datum's name one label in both dialogs
// that show it: nobody meets "Standard h\xF8yde" beside "Default height".
TEST_F(CatalogueStory, GeoideFieldsAreNamedAlikeInEveryDialog) {
    const std::pair<int, const char *> geoide[] = {
        {1102, "Default height"}, {1103, "Calculation type"}, {1200, "Library"}, {1078, "Geoide file"}};
    const std::pair<int, const char *> vertical[] = {{1074, "Geoide Model"}, {1100, "Name"}};
    auto labels = [&](int templateNumber, bool shown) {
        // The returned function runs later, inside the dialog, when the parameters of the outer
        // one are gone, so these two are copied. The label tables live until the test ends and can
        // be held by reference.
        return [&, templateNumber, shown](const DlgView &d) {
            SCOPED_TRACE(templateNumber);
            for (auto [id, text] : geoide) EXPECT_EQ(d.Text(id), text) << id;
            // The geoid model dialog has no vertical datum, so only the first table applies to it.
            if (!shown) return;
            for (auto [id, text] : vertical) EXPECT_EQ(d.Text(id), text) << id;
            // The same label sits on control 1095 in template 129 and on 1201 in template 126.
            EXPECT_EQ(d.Text(templateNumber == 129 ? 1095 : 1201), "Vertical datum name");
        };
    };
    VerPtr v = ReadVer("EGM96");
    RefSysPtr r = ReadRefSys("NGO1948/NN1954");
    GeoidePtr g = ReadGeoide("EGM96NO");
    ASSERT_TRUE(v && r && g);
    DialogStory story;
    // One story covers three dialogs in a row, so these lines must keep the order of the calls
    // below.
    story.Expect(129).Inspect(labels(129, true)).Click(2).ExpectEnd(0);
    story.Expect(126).Inspect(labels(126, true)).Click(2).ExpectEnd(0);
    story.Expect(132).Inspect(labels(132, false)).Click(2).ExpectEnd(0);
    EXPECT_EQ(CoSysVerEditDlg(nullptr, v.get()), 0);
    EXPECT_EQ(RefSysEditDlg(nullptr, r.get()), 0);
    EXPECT_EQ(GeoideEditDlg(nullptr, g.get()), 0);
    EXPECT_TRUE(story.Done());
}

// The information fields follow each selection at once, before OK: they start with the stored
// NN1954 and no geoid model, then change with the new choices. The ID is locked because the system
// already exists.
TEST_F(RefSysEdit, ChoicesShowTheirInformationAndAreSaved) {
    RefSysPtr r = ReadRefSys("NGO1948/NN1954");
    ASSERT_TRUE(r);
    DialogStory story;
    story.Expect(126)
        .ExpectEnabled(1006, false)
        .ExpectText(1007, "Norwegian Normal Null 1954")
        .ExpectText(1104, "No geoid model")
        .ExpectText(1009, "None ")
        .Select(1030, "NN2000")
        .ExpectText(1007, "Norwegian Normal Null 2000")
        .Select(1101, "EGM96NO")
        .ExpectText(1104, "EGM96 geoid, Norway extract")
        .ExpectText(1008, "40.000 ")
        .Select(1029, "ED50")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RefSysEditDlg(nullptr, r.get()), 1);
    EXPECT_TRUE(story.Done());
    // Reading under the unchanged ID shows that the save replaced the delivered choices for this
    // system.
    RefSysPtr saved = ReadRefSys("NGO1948/NN1954");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Datum.Id, "ED50");
    EXPECT_STREQ(saved->VerDatum.Id, "NN2000");
    EXPECT_STREQ(saved->Geoidemodel.Id, "EGM96NO");
}

} // namespace
