// The transformation edit dialogs as user stories: what the shared fields
// show, the ID rules of new entries, the questions on changed systems of
// existing entries, default and reversible handling, numbers and dates of
// the plane types, and what lands in the Data trans.ini (read back through
// the transformation API).
#include <cstring>
#include <string>

#include "dialog_story.h"
#include "trans_edit_fixture.h"

namespace {

using PlaneEdit = TransEditStory;

TEST_F(PlaneEdit, ExistingHelmertShowsItsEntryAndSavesItUnchanged) {
    TransPtr t = Read("NGO3-EUR32 Oslo");
    ASSERT_TRUE(t);
    DialogStory story;
    story.Expect(111)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Helmert transformation");
            EXPECT_EQ(v.Text(1006), "NGO3-EUR32 Oslo");
            EXPECT_TRUE(v.Style(1006) & KV9_STYLE_READ_ONLY);
            EXPECT_EQ(v.Text(1036), kNgo3);
            EXPECT_EQ(v.Text(1037), kEur32);
            EXPECT_EQ(v.Text(1038), "Helmert fit, Oslo 20 x 20 km, residuals up to 0.24 m");
            EXPECT_TRUE(v.Checked(1039));
            EXPECT_TRUE(v.Checked(1088));
            EXPECT_TRUE(v.Enabled(1088));
            // North first: both systems show x as northing.
            EXPECT_EQ(v.Text(1035), "6430112.2599");
            EXPECT_EQ(v.Text(1043), "601614.7056");
            EXPECT_EQ(v.Text(1042), "0.9993831012947");
            EXPECT_EQ(v.Text(1044), "0.0260067146306");
            EXPECT_EQ(v.Text(1045), "");
            EXPECT_TRUE(v.Enabled(1));
            for (auto [id, text] : {std::pair{1018, "ID"}, {1019, "From coordinate system"},
                                    {1020, "To coordinate system"}, {1021, "Description"}, {1039, "Reversible"},
                                    {1088, "Use as default transformation"}, {1072, "Parameters"},
                                    {1026, "Date calculated"}, {1071, "Copy"}, {1, "Save"}, {2, "Cancel"},
                                    {9, "Help"}})
                EXPECT_EQ(v.Text(id), text) << id;
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_TRUE(boTransSave(t.get()));
    char sysValue[4096];
    ASSERT_TRUE(IniGet((sys_ + "/trans.ini").c_str(), "Transformation", "NGO3-EUR32 Oslo", "", sysValue, sizeof sysValue));
    EXPECT_EQ(DataEntry("NGO3-EUR32 Oslo"), sysValue);
}

// The offsets are labelled by the axis they shift in the view the fields are
// read in, as the documentation and `cosys estimate` label them: northing
// first between the delivered systems (surveyor's X north), easting first as
// soon as the two systems order their axes differently and the parameters
// are shown as stored.
TEST_F(PlaneEdit, OffsetsAreLabelledByTheirAxis) {
    std::string cosys = ReadFile(sys_ + "/cosys.ini");
    const std::string utm = "\nEUR89 32=";
    const size_t at = cosys.find(utm);
    ASSERT_NE(at, std::string::npos);
    std::string line = cosys.substr(at + 1, cosys.find('\n', at + 1) - at);
    line.replace(0, 8, "EUR89 32 EN");
    line.replace(line.find("UserCoordSystem:DEFAULT"), 23, "UserCoordSystem:ENH_DEG");
    WriteFile(data_ + "/cosys.ini", cosys.insert(at + 1, line));
    IniDropCache();

    for (bool affine : {false, true}) {
        SCOPED_TRACE(affine ? "affine" : "Helmert");
        TransPtr t = Read(affine ? "NGO3-EUR32 Oslo affine" : "NGO3-EUR32 Oslo");
        ASSERT_TRUE(t);
        const int b0 = affine ? 1203 : 1202;
        DialogStory story;
        story.Expect(affine ? 114 : 111)
            .ExpectText(1200, "A0 (N):")
            .ExpectText(b0, "B0 (E):")
            .ExpectText(1035, affine ? "6430112.2598" : "6430112.2599")
            .Select(1037, "EUR89 32 EN: EUREF89 UTM zone 32")
            .ExpectText(1200, "A0 (E):")
            .ExpectText(b0, "B0 (N):")
            .Select(1037, kEur32)
            .ExpectText(1200, "A0 (N):")
            .Click(2)
            .ExpectEnd(0);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
        EXPECT_TRUE(story.Done());
    }
}

TEST_F(PlaneEdit, ChangedFromSystemIsAskedInNorwegianAndDeclinedKeepsTheOldOne) {
    TransPtr t = Read("NGO3-EUR32 Oslo affine");
    ASSERT_TRUE(t);
    DialogStory story;
    story.Expect(114)
        .Select(1036, kNgo1)
        .Type(1038, "moved")
        .Click(1)
        .Answer("Fra koordinatsystem er endret.\nEndring: NGO III til NGO I.\n\nVil du lagre dette?",
                KV9_ANSWER_CANCEL)
        .ExpectText(1036, kNgo1) // still open with the user's input
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.messages.size(), 1u);
    EXPECT_EQ(story.messages[0].icon, KV9_ICON_WARNING);
    EXPECT_EQ(story.messages[0].buttons, KV9_BUTTONS_OKCANCEL | KV9_BUTTONS_DEFAULT2);
    EXPECT_STREQ(t->FromCoSys, "NGO III");
    EXPECT_STRNE(t->Description, "moved");

    // Confirmed, both changes are asked, one after the other.
    DialogStory again;
    again.Expect(114)
        .Select(1036, kNgo1)
        .Select(1037, "NTM10: EUREF89 NTM zone 10")
        .Click(1)
        .Answer("Fra koordinatsystem er endret.\nEndring: NGO III til NGO I.", KV9_ANSWER_OK)
        .Answer("Til koordinatsystem er endret.\nEndring: EUR89 32 til NTM10.", KV9_ANSWER_CANCEL)
        .Click(1)
        .Answer("Fra koordinatsystem er endret", KV9_ANSWER_OK)
        .Answer("Til koordinatsystem er endret", KV9_ANSWER_OK)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(again.Done());
    EXPECT_STREQ(t->FromCoSys, "NGO I");
    EXPECT_STREQ(t->ToCoSys, "NTM10");
}

// New entries: Save waits for an ID and both systems; the ID is checked
// against the horizontal section when saved.
TEST_F(PlaneEdit, NewIdRules) {
    DataWithExtra("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123=Type:2 FromCoSys:\"NGO I\" ToCoSys:\"NGO II\" Reversible:1 "
                  "Default:0 A0:0 A1:1 B0:0 B1:0\n");
    struct Case {
        const char *typed;
        const char *message; // null: saved
        const char *id;      // the Id saved
    };
    const Case cases[] = {
        {"ngo3-eur32 OSLO", "ID already exists", nullptr},               // differs only in case
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 and more", "ID already exists", nullptr}, // first 30 characters
        {"NN1954-NN2000 PROJ", nullptr, "NN1954-NN2000 PROJ"},             // a height entry's name is free here
        {"a=b", "ID is illegal.", nullptr},
        {"[x", "ID is illegal.", nullptr},
        {"  Mine\t ", nullptr, "Mine"},                                   // trimmed, kept as typed
        {"12345678901234567890123456789 xyz", nullptr, "12345678901234567890123456789"}, // no blank left at the cut
        {"123456789012345678901234567890", nullptr, "123456789012345678901234567890"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TransPtr t = NewPlane(2);
        DialogStory story;
        story.Expect(111)
            .ExpectText(1006, "")
            .ExpectEnabled(1, false)
            .Type(1006, c.typed)
            .ExpectEnabled(1, false) // no systems yet
            .Select(1036, kNgo1)
            .ExpectEnabled(1, false)
            .Select(1037, kEur32)
            .ExpectEnabled(1, true)
            .Click(1);
        if (c.message) story.Answer(c.message).Click(2).ExpectEnd(0);
        else story.ExpectEnd(1);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), c.message ? 0 : 1);
        EXPECT_TRUE(story.Done());
        if (c.message) {
            EXPECT_STREQ(t->Id, "__NEW");
            EXPECT_STREQ(t->FromCoSys, "");
        } else {
            EXPECT_STREQ(t->Id, c.id);
            EXPECT_STREQ(t->FromCoSys, "NGO I");
            EXPECT_STREQ(t->ToCoSys, "EUR89 32");
        }
    }
    // A blank ID keeps Save disabled.
    TransPtr t = NewPlane(3);
    DialogStory story;
    story.Expect(114)
        .Select(1036, kNgo1)
        .Select(1037, kEur32)
        .Type(1006, " \t ")
        .ExpectEnabled(1, false)
        .Type(1006, " x")
        .ExpectEnabled(1, true)
        .Escape()
        .ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
    EXPECT_TRUE(story.Done());
}

// A new affine transformation with typed numbers and a date: what it shows
// after saving, and its entry.
TEST_F(PlaneEdit, NewAffineWithTypedParametersAndDateLandsInData) {
    TransPtr t = NewPlane(3);
    DialogStory story;
    story.Expect(114)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Affin transformation");
            EXPECT_EQ(v.Selected(1036), -1);
            EXPECT_EQ(v.Text(1035), "0");
        })
        .Type(1006, "my affine")
        .Select(1036, kEur32)
        .Select(1037, "EUR89 33: EUREF89 UTM zone 33")
        .Type(1038, "typed")
        .Check(1039, true)
        .Type(1035, "100,5")   // x (north) shift
        .Type(1042, "1.00000012345678")
        .Type(1046, "-0.5")
        .Type(1043, "-20")
        .Type(1044, "0.25")
        .Type(1047, "abc")
        .Type(1045, "5.12.2026")
        .Click(1)
        .Answer("B2 must be a number.")
        .Type(1047, "0")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_STREQ(t->CalcDate, "2026.12.05");
    ASSERT_TRUE(boTransSave(t.get()));

    TransPtr saved = Read("my affine");
    ASSERT_TRUE(saved);
    EXPECT_EQ(TransType(saved.get()), 3);
    EXPECT_STREQ(saved->Description, "typed");
    EXPECT_EQ(iTransGetDirection(saved.get()), 0);
    EXPECT_STREQ(saved->CalcDate, "2026.12.05");
    EXPECT_EQ(UxGetReversible(saved->Plane), 1);
    EXPECT_EQ(saved->Default, 0);
    // Stored in the file's axes (east first): the typed north parameters
    // become the B row.
    AffineParams raw{};
    ASSERT_TRUE(GetAffineParams(saved.get(), &raw, 1));
    EXPECT_DOUBLE_EQ(raw.B0, 100.5);
    EXPECT_DOUBLE_EQ(raw.A0, -20);

    DialogStory again;
    again.Expect(114)
        .ExpectText(1035, "100.5")
        .ExpectText(1042, "1.0000001234568")
        .ExpectText(1046, "-0.5")
        .ExpectText(1043, "-20")
        .ExpectText(1044, "0.25")
        .ExpectText(1047, "0")
        .ExpectText(1045, "2026.12.05")
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, saved.get(), false), 0);
    EXPECT_TRUE(again.Done());
}

// The date field: empty is accepted and stored empty; a text the date
// conversion rejects blocks Save and changes nothing.
TEST_F(PlaneEdit, DateRules) {
    struct Case {
        const char *typed;
        bool accepted;
        const char *stored;
    };
    const Case cases[] = {{"", true, ""},
                          {"   ", true, ""},
                          {"2025-1-31", true, "2025.01.31"},
                          {"31.02.2025", false, nullptr},
                          {"yesterday", false, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TransPtr t = Read("EUR32-NGO3 Oslo");
        ASSERT_TRUE(t);
        CopyField(t->CalcDate, "2020.01.01");
        DialogStory story;
        story.Expect(111).ExpectText(1045, "2020.01.01").Type(1043, "7").Type(1045, c.typed).Click(1);
        if (c.accepted) story.ExpectEnd(1);
        else story.Answer("Illegal date format.").ExpectText(1045, c.typed).Click(2).ExpectEnd(0);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), c.accepted ? 1 : 0);
        EXPECT_TRUE(story.Done());
        EXPECT_STREQ(t->CalcDate, c.accepted ? c.stored : "2020.01.01");
        HelmertParams p{};
        ASSERT_TRUE(GetHelmertParams(t.get(), &p, 0));
        EXPECT_EQ(p.B0 == 7, c.accepted);
    }
}

TEST_F(PlaneEdit, CopyPutsTheDocumentationOnTheClipboard) {
    TransPtr t = Read("NGO3-EUR32 Oslo");
    ASSERT_TRUE(t);
    const std::string doc = sTransGetDocumentation(t.get());
    ASSERT_NE(doc.find("0.9993831012947"), std::string::npos) << doc;
    DialogStory story;
    story.Expect(111).Click(1071).Answer("The parameters are on the clipboard.").Click(2).ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.clipboard.size(), 1u);
    EXPECT_EQ(story.clipboard[0], doc);
}

// Making a transformation the default of its pair clears the pair's other
// default when saved, also after a Save that first stopped at the date.
TEST_F(PlaneEdit, DefaultStaysOnePerPair) {
    TransPtr t = Read("NGO3-EUR32 Oslo affine");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Default, 0);
    DialogStory story;
    story.Expect(114)
        .ExpectChecked(1088, false)
        .Check(1088, true)
        .Type(1045, "never")
        .Click(1)
        .Answer("Illegal date format.")
        .Type(1045, "")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_TRUE(boTransSave(t.get()));
    TransPtr helmert = Read("NGO3-EUR32 Oslo"), affine = Read("NGO3-EUR32 Oslo affine"),
             other = Read("EUR32-NGO3 Oslo");
    EXPECT_EQ(helmert->Default, 0);
    EXPECT_EQ(affine->Default, 1);
    EXPECT_EQ(other->Default, 1); // the opposite direction is another pair
    TransPtr found(pTransReadDefaultFromTransform("EUR89 32", "NGO III"));
    ASSERT_TRUE(found);
    EXPECT_STREQ(found->Id, "NGO3-EUR32 Oslo affine");
}

// A system the catalogue lacks is shown on top and kept.
TEST_F(PlaneEdit, UnknownSystemIsShownOnTopAndKept) {
    TransPtr t = Read("EUR32-NGO3 Oslo");
    ASSERT_TRUE(t);
    CopyField(t->ToCoSys, "LOCAL 7");
    DialogStory story;
    story.Expect(111)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Items(1037).front(), "LOCAL 7");
            EXPECT_EQ(v.Selected(1037), 0);
            EXPECT_EQ(v.Items(1037).size(), v.Items(1036).size() + 1);
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_TRUE(story.messages.empty());
    EXPECT_STREQ(t->ToCoSys, "LOCAL 7");
}

using ProjEdit = TransEditStory;

// PROJ transformations are saved reversible and never default, whatever
// the record held; the height flavour lists vertical systems and checks the
// ID against the height section.
TEST_F(ProjEdit, HeightFlavourChecksHeightSectionAndSavesReversibleNonDefault) {
    TransPtr t = NewExternal(106);
    t->Default = 1;
    DialogStory story;
    story.Expect(135)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "PROJ - Open Source Geospatial Foundation");
            EXPECT_EQ(v.Text(1019), "From system:"); // the template's own
            EXPECT_EQ(v.Text(1020), "To System:");
            EXPECT_EQ(v.Items(1036).front(), "NN1954: NN1954 height");
            EXPECT_FALSE(v.Exists(1039));
            EXPECT_FALSE(v.Enabled(1));
        })
        .Select(1036, "NN1954: NN1954 height")
        .Select(1037, "NN2000: NN2000 height")
        .ExpectEnabled(1, true)
        .Click(1)
        .Answer("ID is illegal.")
        .Type(1006, "nn1954-nn2000 proj")
        .Click(1)
        .Answer("ID already exists")
        .Type(1006, "NGO3-EUR32 Oslo") // a horizontal entry's name is free here
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), true), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(t->Kind, 106);
    EXPECT_EQ(t->Default, 0);
    ASSERT_TRUE(boTransSaveHeight(t.get()));
    TransPtr saved = Read("NGO3-EUR32 Oslo", true);
    ASSERT_TRUE(saved);
    EXPECT_EQ(TransType(saved.get()), 106);
    EXPECT_STREQ(saved->FromCoSys, "NN1954");
    EXPECT_EQ(UxGetReversible(saved->Plane), 1);
    EXPECT_EQ(saved->Default, 0);
    // The height default of the pair is untouched.
    EXPECT_EQ(Read("NN1954-NN2000 PROJ", true)->Default, 1);
}

TEST_F(ProjEdit, HorizontalFlavourTexts) {
    TransPtr t = Read("EUR32-NTM10 PROJ");
    ASSERT_TRUE(t);
    DialogStory story;
    story.Expect(135)
        .ExpectText(1019, "From coordinate system")
        .ExpectText(1020, "To coordinate system")
        .ExpectText(1037, "NTM10: EUREF89 NTM zone 10")
        .ExpectEnabled(1, true)
        .Click(9)
        .Answer("The help topic is IDD_TRANS_PROJ_EDIT.")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(t->Kind, 105);
}

TEST_F(PlaneEdit, TypesWithoutDialogOpenNothing) {
    struct Case {
        int kind;
        bool height;
    };
    for (const Case &c : {Case{101, true}, Case{104, true}, Case{105, true}, Case{106, false}}) {
        TransPtr t = NewExternal(c.kind);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), c.height), 0) << c.kind;
    }
    // Without a backend that shows dialogs nothing is shown or changed.
    TransPtr helmert = Read("NGO3-EUR32 Oslo");
    EXPECT_EQ(RunTransEditDlg(nullptr, helmert.get(), false), kDialogNotShown);
    EXPECT_STREQ(helmert->Id, "NGO3-EUR32 Oslo");
    TransPtr none(pTransCreate());
    EXPECT_EQ(RunTransEditDlg(nullptr, none.get(), false), 0);
    EXPECT_EQ(RunTransEditDlg(nullptr, nullptr, false), 0);
}

using SevenEdit = TransEditStory;

TEST_F(SevenEdit, ExistingEntryShowsItsParametersOnTheGridAndSavesItUnchanged) {
    TransPtr t = Read("EUR32-NTM10 Oslo");
    ASSERT_TRUE(t);
    DialogStory story;
    story.ExpectTitle("7-parameter transformation")
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Template(), 0);
            EXPECT_EQ(v.Text(300), "EUR32-NTM10 Oslo");
            EXPECT_TRUE(v.Style(300) & KV9_STYLE_READ_ONLY);
            EXPECT_EQ(v.Text(301), kEur32);
            EXPECT_EQ(v.Text(302), "NTM10: EUREF89 NTM zone 10");
            EXPECT_TRUE(v.Checked(304));
            EXPECT_TRUE(v.Checked(320));
            // North first in both systems: T1 shows the northing shift.
            EXPECT_EQ(v.Text(305), "-5427969.222");
            EXPECT_EQ(v.Text(306), "-511412.523");
            EXPECT_EQ(v.Text(307), "0");
            EXPECT_EQ(v.Text(310), "-0.022658733813");
            EXPECT_EQ(v.Text(311), "1.0002869001727");
            for (auto [id, text] : {std::pair{200, "ID"}, {201, "From coordinate system"}, {203, "Description"},
                                    {304, "Reversible"}, {320, "Use as default transformation"},
                                    {401, "Parameters"}, {204, "T1"}, {210, "D"}, {400, "Copy"}, {1, "Save"},
                                    {2, "Cancel"}, {9, "Help"}})
                EXPECT_EQ(v.Text(id), text) << id;
            // The grid: column 15, row 13, 17 columns wide.
            int rect[4];
            Kv9DlgControlRect(v.handle(), 305, rect);
            EXPECT_EQ(rect[0], 3 + 5 * 15);
            EXPECT_EQ(rect[1], 3 + 7 * 13);
            EXPECT_EQ(rect[2], 2 + 5 * 32);
            Kv9DlgControlRect(v.handle(), 9, rect);
            EXPECT_EQ(rect[0], 3 + 5 * 32);
            EXPECT_EQ(rect[1], 3 + 7 * 30);
        })
        .Click(400)
        .Answer("The parameters are on the clipboard.")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.clipboard.size(), 1u);
    EXPECT_NE(story.clipboard[0].find("1.0002869001"), std::string::npos) << story.clipboard[0];
    ASSERT_TRUE(boTransSave(t.get()));
    char sysValue[4096];
    ASSERT_TRUE(IniGet((sys_ + "/trans.ini").c_str(), "Transformation", "EUR32-NTM10 Oslo", "", sysValue, sizeof sysValue));
    EXPECT_EQ(DataEntry("EUR32-NTM10 Oslo"), sysValue);
}

// Save is always enabled here, so the ID and the systems are told at Save.
TEST_F(SevenEdit, NewEntryIsCheckedAtSave) {
    TransPtr t = NewPlane(7);
    DialogStory story;
    story.Expect(0)
        .ExpectText(305, "0") // no parameters yet: zeros, which Save accepts
        .ExpectText(311, "0")
        .ExpectEnabled(1, true)
        .Click(1)
        .Answer("ID is illegal.")
        .Type(300, "seven")
        .Select(301, kNgo1)
        .Click(1)
        .Answer("You must select to/from coordinate system")
        .Select(302, kEur32)
        .Type(305, "10")
        .Type(308, "0,0001")
        .Type(311, "1.000001")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.messages.size(), 2u);
    EXPECT_EQ(story.messages[1].buttons, KV9_BUTTONS_OK);
    ASSERT_TRUE(boTransSave(t.get()));
    TransPtr saved = Read("seven");
    ASSERT_TRUE(saved);
    EXPECT_EQ(TransType(saved.get()), 7);
    SevenParams p{};
    ASSERT_TRUE(GetSevenParams(saved.get(), &p, 0));
    EXPECT_DOUBLE_EQ(p.T1, 10);
    EXPECT_DOUBLE_EQ(p.R1, 0.0001);
    EXPECT_DOUBLE_EQ(p.D, 1.000001);
    EXPECT_EQ(UxGetReversible(saved->Plane), 0);
}

using RecursiveEdit = TransEditStory;

// Values typed on one page survive switching to the others and back, and
// all twenty are saved.
TEST_F(RecursiveEdit, TypedValuesSurvivePageSwitches) {
    TransPtr t = NewPlane(1);
    const std::string before = sTransGetDocumentation(t.get());
    DialogStory story;
    story.Expect(115)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Recursive transformation");
            EXPECT_EQ(v.Items(1045), (std::vector<std::string>{"Parameters P and S", "Parameters A0 - A7",
                                                              "Parameters B0 - B7"}));
            ASSERT_EQ(v.Pages(), 1);
            EXPECT_EQ(v.Page(0).Template(), 106);
            EXPECT_EQ(v.Page(0).Text(1071), "Copy");
            EXPECT_EQ(v.Page(0).Text(1200), "PX:");
            EXPECT_EQ(v.Page(0).Text(1046), "0");
        })
        .Type(1006, "rec")
        .Select(1036, kNgo1)
        .Select(1037, kEur32)
        .InPage(0)
        .Type(1046, "1.5")  // PX
        .Type(1048, "2,25") // SY
        .Click(1071)
        .Answer("The parameters are on the clipboard.")
        .InDialog()
        .SelectIndex(1045, 1)
        .Inspect([](const DlgView &v) {
            ASSERT_EQ(v.Pages(), 1);
            EXPECT_EQ(v.Page(0).Template(), 116);
        })
        .InPage(0)
        .Type(1035, "3")    // A0
        .Type(1049, "-4.125") // A7
        .InDialog()
        .SelectIndex(1045, 2)
        .InPage(0)
        .Type(1043, "5") // B0
        .Type(1054, "6") // B7
        .InDialog()
        .SelectIndex(1045, 0)
        .InPage(0)
        .ExpectText(1046, "1.5")
        .ExpectText(1048, "2.25")
        .ExpectText(1047, "0")
        .InDialog()
        .SelectIndex(1045, 1)
        .InPage(0)
        .ExpectText(1035, "3")
        .ExpectText(1049, "-4.125")
        .InDialog()
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    // The P and S page's Copy: the record as it was before Save.
    EXPECT_EQ(story.clipboard, std::vector<std::string>{before});
    RecursiveParams p{};
    ASSERT_TRUE(GetRecursiveParams(t.get(), &p, 0));
    EXPECT_EQ(p.PX, 1.5);
    EXPECT_EQ(p.SY, 2.25);
    EXPECT_EQ(p.SX, 0);
    EXPECT_EQ(p.A[0], 3);
    EXPECT_EQ(p.A[7], -4.125);
    EXPECT_EQ(p.B[0], 5);
    EXPECT_EQ(p.B[7], 6);
    ASSERT_TRUE(boTransSave(t.get()));
    EXPECT_EQ(TransType(Read("rec").get()), 1);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages forwards and backwards,
// round the ends, from the dialog or from a page; Tab alone turns none.
TEST_F(RecursiveEdit, CtrlTabTurnsThePages) {
    TransPtr t = NewPlane(1);
    auto onPage = [](int item, int templateNumber) {
        return [item, templateNumber](const DlgView &v) {
            EXPECT_EQ(v.Selected(1045), item);
            ASSERT_EQ(v.Pages(), 1);
            EXPECT_EQ(v.Page(0).Template(), templateNumber);
        };
    };
    DialogStory story;
    story.Expect(115)
        .Key(KV9_KEY_TAB | KV9_MOD_CTRL)
        .Inspect(onPage(1, 116))
        .InPage(0)
        .Key(KV9_KEY_TAB | KV9_MOD_CTRL)
        .InDialog()
        .Inspect(onPage(2, 117))
        .Key(KV9_KEY_TAB | KV9_MOD_CTRL)
        .Inspect(onPage(0, 106))
        .Key(KV9_KEY_TAB | KV9_MOD_CTRL | KV9_MOD_SHIFT)
        .Inspect(onPage(2, 117))
        .Key(KV9_KEY_TAB)
        .Inspect(onPage(2, 117))
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
    EXPECT_TRUE(story.Done());
}

// A Save that stops keeps the page and what was typed on it; Cancel leaves
// the record as it was.
TEST_F(RecursiveEdit, StoppedSaveKeepsThePageAndCancelKeepsTheRecord) {
    TransPtr t = NewPlane(1);
    DialogStory story;
    story.Expect(115)
        .Type(1006, "NGO3-EUR32 OSLO")
        .Select(1036, kNgo1)
        .Select(1037, kEur32)
        .SelectIndex(1045, 2)
        .InPage(0)
        .Type(1051, "9")
        .InDialog()
        .Click(1)
        .Answer("ID already exists")
        .Inspect([](const DlgView &v) {
            ASSERT_EQ(v.Pages(), 1);
            EXPECT_EQ(v.Page(0).Template(), 117);
            EXPECT_EQ(v.Page(0).Text(1051), "9");
        })
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 0);
    EXPECT_TRUE(story.Done());
    RecursiveParams p{};
    EXPECT_FALSE(GetRecursiveParams(t.get(), &p, 0)); // still none
    EXPECT_STREQ(t->Id, "__NEW");
}

} // namespace
