// The edit dialogs of the external engines as user stories: the SKT
// dialogs with the library list beside the library (the substitutes built
// into the test folder) and their extra-points and file rules, and the
// Gtrans dialog with its TF and TFI content.
#include <string>

#include "dialog_story.h"
#include "platform/folders.h"
#include "trans_edit_fixture.h"
#include "transform/plane.h"

namespace {

// This file name is the key between an entry and the library list: the entry keeps it in DllName,
// and the tests find the matching row of control 1065 by the same text.
constexpr const char *kEurefNtmLib = "SktTrans_SKT2LAN1_EU89.so";

using SktEdit = TransEditStory;

// The stored entry is of kind 101, which opens template 123. The story clears Reversible before
// Save, so the last checks show that the box has no say for this library: the entry is still saved
// with 1.
TEST_F(SktEdit, ExistingEurefNtmEntryShowsItsLibraryAndStaysReversible) {
    TransPtr t = Read("EUR32-NTM10 SKT");
    ASSERT_TRUE(t);
    // The story is a script laid down in advance. RunTransEditDlg plays it, and Done afterwards
    // tells whether it was played to its end, so the steps must be complete before the dialog is
    // run.
    DialogStory story;
    story.Expect(123)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Statens Kartverk transformasjonsbibliotek");
            for (auto [id, text] :
                 {std::pair{1107, "From coordinate system"}, {1109, "Description"}, {1039, "Reversible"},
                  {1088, "Use as default transformation"}, {1087, "Common-points file (only for country-county formula)"},
                  {1066, "Extra points are not used"}, {1067, "Use extra points together with Kartverkets shared points"},
                  {1068, "Use extra points only"}, {1, "Save"}, {2, "Cancel"}, {9, "Help"},
                  {1018, "ID"}, {1020, "To coordinate system"}})
                EXPECT_EQ(v.Text(id), text) << id;
            const struct {
                const char *name, *description;
            } libs[] = {{kEurefNtmLib, "EUREF <-> NTM transformasjoner"},
                        {"SktTrans_SKT2NOR.so", "Gammel landsformel"},
                        {"SktTrans_SKT2LAN.so", "Landsformel"},
                        {"SktTrans_Fylke.so", "Fylkes/kommuneformel"}};
            for (auto lib : libs) {
                // Rows are looked up by library name, so the test does not depend on the order of
                // the list. The assertion keeps a negative row from reaching Cell; it leaves only
                // this lambda, not the whole test.
                int row = v.RowWith(1065, lib.name);
                ASSERT_GE(row, 0) << lib.name;
                EXPECT_EQ(v.Cell(1065, row, 1), lib.description);
            }
            // Comparing the whole vector demands exactly one selected row, not merely that the
            // stored library is among the selected ones.
            EXPECT_EQ(v.SelectedRows(1065), std::vector<int>{v.RowWith(1065, kEurefNtmLib)});
            EXPECT_TRUE(v.Checked(1066));
            // With this library neither the extra-points controls nor the common-points field and
            // its button can be used, which leaves 1066 as the only choice of the three radio
            // buttons.
            for (int id : {1067, 1068, 1069, 1070, 1085, 1086}) EXPECT_FALSE(v.Enabled(id)) << id;
            EXPECT_TRUE(v.Enabled(1));
        })
        .Check(1039, false)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_TRUE(story.messages.empty());
    // The dialog has only changed the object in memory. Saving it and reading the entry again
    // checks what was really stored.
    ASSERT_TRUE(boTransSave(t.get()));
    TransPtr saved = Read("EUR32-NTM10 SKT");
    EXPECT_EQ(saved->Kind, 101);
    EXPECT_EQ(UxGetReversible(saved->Plane), 1);
    EXPECT_STREQ(saved->Skt.DllName, kEurefNtmLib);
    EXPECT_EQ(saved->Skt.ExtraPointsMode, 0);
}

// A county-formula library with "Use extra points only": the extra-points
// file must exist; with "Extra points are not used" it is not needed. The
// radio button chosen stays while the ID is typed.
TEST_F(SktEdit, ExtraPointsOnlyNeedsAnExistingFile) {
    const std::string extra = tmp_ / "extra.txt";
    struct Case {
        int radio;
        const char *file;
        bool refused;
        int mode;
    };
    // Rows one and two give the same missing file, so only the radio button decides the refusal.
    // Buttons 1066, 1067 and 1068 are stored as modes 0, 1 and 2; the mode of the refused row is
    // not compared. The pointers lead into extra, which must stay unchanged while the table is in
    // use.
    const Case cases[] = {{1068, "missing.txt", true, 0},
                          {1066, "missing.txt", false, 0},
                          {1067, extra.c_str(), false, 1},
                          {1068, extra.c_str(), false, 2}};
    WriteFile(extra, "p1 1 2 3\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        // Each case needs a fresh transformation, because an accepted dialog writes its result
        // into the object.
        TransPtr t = NewExternal(101);
        DialogStory story;
        // Save becomes available once both systems and a library are chosen, before an ID is
        // typed. The extra-points file field is open even while 1066 is checked, which is how the
        // second case can enter a name there.
        story.Expect(123)
            .ExpectEnabled(1, false)
            .Select(1036, kNgo3)
            .Select(1037, kEur32)
            .ClickRowWith(1065, "SktTrans_Fylke.so")
            .ExpectEnabled(1, true)
            .ExpectEnabled(1085, false)
            .ExpectEnabled(1069, true)
            .ExpectChecked(1066, true)
            .Check(c.radio, true)
            .Type(1069, c.file)
            .Type(1006, "county")
            .ExpectChecked(c.radio, true)
            .Click(1);
        // A refused Save leaves the dialog open after the message, so the story has to leave
        // through Cancel, and the dialog then returns 0.
        if (c.refused) story.Answer("Fila eksisterer ikke.").Click(2).ExpectEnd(0);
        else story.ExpectEnd(1);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), c.refused ? 0 : 1);
        EXPECT_TRUE(story.Done());
        if (c.refused) {
            // After the refusal and Cancel nothing entered has reached the object: the ID is still
            // the initial one although "county" was typed, and no library is set.
            EXPECT_STREQ(t->Id, "__NEW");
            EXPECT_STREQ(t->Skt.DllName, "");
            ASSERT_EQ(story.messages.size(), 1u);
            EXPECT_EQ(story.messages[0].buttons, KV9_BUTTONS_OK);
            continue;
        }
        EXPECT_EQ(t->Kind, 101);
        EXPECT_STREQ(t->Skt.DllName, "SktTrans_Fylke.so");
        EXPECT_EQ(t->Skt.ExtraPointsMode, c.mode);
        // The typed name is kept in every accepted case, also in mode 0, where "missing.txt" is
        // stored without being needed.
        EXPECT_STREQ(t->Skt.ExtraPointsFileName, c.file);
        EXPECT_STREQ(t->Skt.CommonPointsFileName, "");
        EXPECT_EQ(UxGetReversible(t->Plane), 1);
    }
}

// National-formula libraries need a common-points file, and the country
// formula one that exists; neither uses extra points.
TEST_F(SktEdit, NationalFormulaLibrariesNeedCommonPoints) {
    const std::string common = tmp_ / "common.txt";
    WriteFile(common, "p1 1 2\n");
    struct Case {
        const char *lib;
        const char *file;
        bool refused;
        const char *stored;
    };
    // The same missing name is refused for SKT2LAN and accepted for SKT2NOR, which then stores an
    // empty name instead of the typed one. The refused row has a null stored value, which is never
    // compared because the loop continues first.
    const Case cases[] = {{"SktTrans_SKT2LAN.so", "nowhere.txt", true, nullptr},
                          {"SktTrans_SKT2LAN.so", common.c_str(), false, common.c_str()},
                          {"SktTrans_SKT2NOR.so", "nowhere.txt", false, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lib);
        TransPtr t = NewExternal(101);
        // Starting from mode 2 makes the later checks meaningful: choosing a national library must
        // move the radio button to 1066 and replace the stored mode.
        t->Skt.ExtraPointsMode = 2;
        DialogStory story;
        story.Expect(123)
            .Type(1006, "national")
            .Select(1036, kNgo3)
            .Select(1037, kEur32)
            .ClickRowWith(1065, c.lib)
            .Inspect([](const DlgView &v) {
                EXPECT_TRUE(v.Checked(1066));
                for (int id : {1067, 1068, 1069, 1070}) EXPECT_FALSE(v.Enabled(id)) << id;
                EXPECT_TRUE(v.Enabled(1085));
                EXPECT_TRUE(v.Enabled(1086));
                EXPECT_FALSE(v.Enabled(1)); // no common-points file yet
            })
            .Type(1085, c.file)
            .ExpectEnabled(1, true)
            .Click(1);
        // Any typed name is enough to enable Save; whether the file exists is looked at only when
        // Save is clicked.
        if (c.refused) story.Answer("Fila eksisterer ikke.").Click(2).ExpectEnd(0);
        else story.ExpectEnd(1);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), c.refused ? 0 : 1);
        EXPECT_TRUE(story.Done());
        if (c.refused) continue;
        // These libraries store -1, which differs from the 0 that a county-formula library gets
        // when 1066 is chosen.
        EXPECT_EQ(t->Skt.ExtraPointsMode, -1);
        EXPECT_STREQ(t->Skt.CommonPointsFileName, c.stored);
    }
}

TEST_F(SktEdit, LibraryMissingFromTheFolderIsToldAndNothingIsSelected) {
    TransPtr t = Read("EUR32-NTM10 SKT");
    ASSERT_TRUE(t);
    // Only the object in memory gets the unknown name; the stored entry is left as it was.
    CopyField(t->Skt.DllName, "SktGone.dll");
    DialogStory story;
    // The message is answered before template 123 is expected, since the dialog reports the
    // missing library while it is opening. Later the double click both selects the row and accepts
    // the dialog, so no click on Save follows.
    story.Answer("Couldn't find SktGone.dll in folder " + std::string(ModuleFolder()) + ".")
        .Expect(123)
        .Inspect([](const DlgView &v) {
            EXPECT_TRUE(v.SelectedRows(1065).empty());
            EXPECT_FALSE(v.Enabled(1));
        })
        .DoubleClickRow(1065, 0) // the first library: a county formula one
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.messages.size(), 1u);
    EXPECT_EQ(story.messages[0].icon, KV9_ICON_ERROR);
    // The test only asks that the old name is gone, because which library stands in the first row
    // depends on the list.
    EXPECT_STRNE(t->Skt.DllName, "SktGone.dll");
    EXPECT_EQ(t->Skt.ExtraPointsMode, 0);
}

// Height reference (102) in the height flavour: vertical systems, the
// height labels, the delta-heights file through the file dialog, saved
// reversible and never as default.
TEST_F(SktEdit, HeightReferenceIsNeverDefault) {
    TransPtr t = Read("EGM96-EUREF89h SKT", true);
    ASSERT_TRUE(t);
    // The entry must start as default; otherwise the 0 found after saving would not show that the
    // dialog cleared it.
    ASSERT_EQ(t->Default, 1);
    const std::string grid = sys_ + "/egm96_norway_1deg.bin";
    WriteFile(grid, ReadFile(DeliveredSysFolder() + "/egm96_norway_1deg.bin"));
    DialogStory story;
    // Cancelling the file dialog leaves the field as it was: first Save stays enabled with the old
    // name, then, with the field emptied, it stays disabled. Choosing the grid enables it again.
    // Changing the from system of this existing entry brings a question at Save, which must be
    // answered with OK to finish.
    story.Expect(124)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Text(1107), "From height system");
            EXPECT_EQ(v.Text(1108), "To height system");
            EXPECT_EQ(v.Text(1110), "File with delta heights");
            EXPECT_EQ(v.Text(1036), "EGM96: EGM96 height");
            EXPECT_EQ(v.Text(1091), "egm96_norway.bin");
            EXPECT_TRUE(v.Enabled(1037));
            EXPECT_FALSE(v.Enabled(1085)); // EUREF-NTM library
            EXPECT_TRUE(v.Checked(1088));
            EXPECT_TRUE(v.Enabled(1));
        })
        .Click(1092)
        .CancelFile()
        .ExpectEnabled(1, true)
        .Type(1091, "")
        .Click(1092)
        .CancelFile()
        .ExpectEnabled(1, false)
        .Click(1092)
        .ChooseFile(grid)
        .ExpectText(1091, grid)
        .ExpectEnabled(1, true)
        .Select(1036, "NN1954: NN1954 height")
        .ExpectText(1037, "NN1954: NN1954 height") // the to list follows
        .Select(1037, "EUREF89 h: EUREF89 ellipsoidal height")
        .Click(1)
        .Answer("Fra koordinatsystem er endret", KV9_ANSWER_OK)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), true), 1);
    EXPECT_TRUE(story.Done());
    // Each click on 1092 makes one request, the two cancelled ones included. The first one
    // proposes the name that the entry held when the dialog opened.
    ASSERT_EQ(story.fileRequests.size(), 3u);
    EXPECT_EQ(story.fileRequests[0].title, "Select geoide file");
    EXPECT_EQ(story.fileRequests[0].fileName, "egm96_norway.bin");
    EXPECT_EQ(story.fileRequests[0].flags, KV9_FILE_MUST_EXIST);
    EXPECT_EQ(story.fileRequests[0].patterns, std::vector<std::string>{"*.BIN"});
    ASSERT_TRUE(boTransSaveHeight(t.get()));
    TransPtr saved = Read("EGM96-EUREF89h SKT", true);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Kind, 102);
    EXPECT_EQ(saved->Default, 0);
    EXPECT_EQ(UxGetReversible(saved->Plane), 1);
    // The list shows "NN1954: NN1954 height", but the entry stores only the ID before the colon.
    EXPECT_STREQ(saved->FromCoSys, "NN1954");
    // The geoid file is stored with its full path even though it lies in the Sys folder, unlike a
    // TF file, which is cut to its bare name there.
    EXPECT_STREQ(saved->Skt.GeoideModelFile1, grid.c_str());
    EXPECT_STREQ(saved->Skt.DllName, kEurefNtmLib);
}

// Height reference with a library other than EUREF-NTM: the common-points
// file is needed as well, and kept in the height flavour only.
TEST_F(SktEdit, HeightReferenceWithANationalLibraryKeepsCommonPoints) {
    for (bool height : {true, false}) {
        SCOPED_TRACE(height);
        TransPtr t = NewExternal(102);
        // The two flavours offer different systems, so the text to select must suit the flavour
        // the dialog is opened in.
        const char *from = height ? "EGM96: EGM96 height" : kNgo3;
        DialogStory story;
        // Save needs both the delta-heights file and the common-points file, in either flavour.
        // The test creates neither of them: here filled fields are enough, whereas kind 101
        // refuses a missing common-points file for this same library.
        story.Expect(124)
            .Type(1006, "national heights")
            .Select(1036, from)
            .ClickRowWith(1065, "SktTrans_SKT2LAN.so")
            .ExpectEnabled(1085, true)
            .ExpectEnabled(1037, height)
            .ExpectEnabled(1, false)
            .Click(1092)
            .ChooseFile("/delta.bin")
            .ExpectEnabled(1, false) // no common points yet
            .Click(1086)
            .ChooseFile("/common.txt")
            .ExpectEnabled(1, true)
            .Click(1)
            .ExpectEnd(1);
        EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), height), 1);
        EXPECT_TRUE(story.Done());
        EXPECT_STREQ(t->Skt.DllName, "SktTrans_SKT2LAN.so");
        EXPECT_STREQ(t->Skt.GeoideModelFile1, "/delta.bin");
        EXPECT_STREQ(t->Skt.CommonPointsFileName, height ? "/common.txt" : "");
        EXPECT_STREQ(t->ToCoSys, t->FromCoSys); // the to list followed the from list
    }
}

// Geoid differences (103) opened from the horizontal list: the to list
// follows the from list and cannot be chosen; both geoid files are needed.
TEST_F(SktEdit, GeoidDifferencesInTheHorizontalFlavour) {
    TransPtr t = NewExternal(103);
    // Set beforehand so that the 0 expected at the end can only come from the dialog.
    t->Default = 1;
    DialogStory story;
    // One geoid file is not enough: Save stays disabled after "/from.bin" and opens with
    // "/to.bin". Help shows a message and leaves the dialog open, so the story can go on to Save.
    story.Expect(125)
        .ExpectText(1107, "From coordinate system")
        .ClickRowWith(1065, kEurefNtmLib)
        .Select(1036, kNgo3)
        .ExpectText(1037, kNgo3)
        .ExpectEnabled(1037, false)
        .ExpectEnabled(1, false)
        .Click(1092)
        .ChooseFile("/from.bin")
        .ExpectEnabled(1, false)
        .Click(1094)
        .ChooseFile("/to.bin")
        .ExpectEnabled(1, true)
        .Type(1006, "geoids")
        .Click(9)
        .Answer("The help topic is IDD_TRANS_SKT_EDIT_HEIGHTDIFF.")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(t->Kind, 103);
    EXPECT_EQ(t->Default, 0);
    EXPECT_STREQ(t->FromCoSys, "NGO III");
    EXPECT_STREQ(t->ToCoSys, "NGO III");
    EXPECT_STREQ(t->Skt.GeoideModelFile1, "/from.bin");
    EXPECT_STREQ(t->Skt.GeoideModelFile2, "/to.bin");
    EXPECT_EQ(UxGetReversible(t->Plane), 1);
}

using GtransEdit = TransEditStory;

TEST_F(GtransEdit, ExistingEntryShowsItsTfAndTfiContent) {
    TransPtr t = Read("NGO3-EUR32 Gtrans");
    ASSERT_TRUE(t);
    // Brings any file to the line ends the text control shows. Existing carriage returns are
    // dropped first, so both "a\nb" and "a\r\nb" become "a\r\nb" and none is doubled.
    auto crlf = [](std::string text) {
        std::string out;
        for (char c : text) {
            if (c == '\r') continue;
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    };
    const std::string tf = crlf(ReadFile(sys_ + "/ngo3_eur32_oslo.tf"));
    const std::string tfi = crlf(ReadFile(sys_ + "/ngo3_eur32_oslo.tfi"));
    ASSERT_FALSE(tf.empty());
    // If both files had the same content, switching the check box back and forth would prove
    // nothing.
    ASSERT_NE(tf, tfi);
    DialogStory story;
    story.Expect(127)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Lantm\xE4teriet Gtrans");
            EXPECT_EQ(v.Text(1105), "Show inverse TF file content");
            EXPECT_EQ(v.Text(1103), "TF file name:");
            EXPECT_EQ(v.Text(1101), "ngo3_eur32_oslo.tf");
            // The entry holds a bare file name; the dialog looks it up in the Sys folder and shows
            // the resulting path here, while 1101 keeps the name as stored.
            EXPECT_EQ(v.Text(1106), sys_ + "/ngo3_eur32_oslo.tf");
            EXPECT_EQ(v.Text(1102), tf);
            EXPECT_TRUE(v.Enabled(1105));
            EXPECT_TRUE(v.Enabled(1));
        })
        .Check(1105, true)
        .ExpectText(1102, tfi)
        .Check(1105, false)
        .ExpectText(1102, tf)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_TRUE(story.messages.empty());
    EXPECT_EQ(t->Kind, 104);
    EXPECT_EQ(UxGetReversible(t->Plane), 1);
    EXPECT_STREQ(t->Gtrans.GtransTfFileName, "ngo3_eur32_oslo.tf");
}

// A new Gtrans transformation: the file chosen in the Sys folder is named by
// its file name; one elsewhere by its path, and without a TFI file beside it
// the transformation is not reversible.
TEST_F(GtransEdit, ChosenTfFileAndReversibility) {
    // The new folder gets only the TF file, so there is no inverse beside it.
    const std::string elsewhere = tmp_.MakeDir("tf") + "/mine.tf";
    WriteFile(elsewhere, "line 1\nline 2\n");
    TransPtr t = NewExternal(104);
    DialogStory story;
    // The first choice has a TFI file and enables 1105; the second has none and disables it again.
    // Save stays enabled throughout, since a missing inverse affects only reversibility.
    story.Expect(127)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Text(1101), "");
            EXPECT_FALSE(v.Enabled(1105));
            EXPECT_FALSE(v.Enabled(1));
        })
        .Type(1006, "gtrans new")
        .Select(1036, kNgo3)
        .Select(1037, kEur32)
        .ExpectEnabled(1, false) // no TF file yet
        .Click(1100)
        .ChooseFile(sys_ + "/ngo3_eur32_oslo.tf")
        .ExpectText(1101, "ngo3_eur32_oslo.tf")
        .ExpectEnabled(1105, true)
        .ExpectEnabled(1, true)
        .Click(1100)
        .ChooseFile(elsewhere)
        .ExpectText(1101, elsewhere)
        .ExpectText(1106, elsewhere)
        .ExpectText(1102, "line 1\r\nline 2\r\n")
        .ExpectEnabled(1105, false)
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.fileRequests.size(), 2u);
    EXPECT_EQ(story.fileRequests[0].title, "Select TF file");
    EXPECT_EQ(story.fileRequests[0].folder, sys_);
    EXPECT_EQ(story.fileRequests[0].patterns, std::vector<std::string>{"*.tf"});
    EXPECT_EQ(t->Kind, 104);
    // The second choice counts: the reversibility offered by the first file must not linger.
    EXPECT_EQ(UxGetReversible(t->Plane), 0);
    EXPECT_STREQ(t->Gtrans.GtransTfFileName, elsewhere.c_str());
    ASSERT_TRUE(boTransSave(t.get()));
    TransPtr saved = Read("gtrans new");
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->Gtrans.GtransTfFileName, elsewhere.c_str());
}

// The lookup fails while the dialog opens, so the message comes before template 127. Save is still
// allowed and keeps the name as it was.
TEST_F(GtransEdit, UnresolvableNameIsToldOnceAndShowsNothing) {
    TransPtr t = Read("NGO3-EUR32 Gtrans");
    ASSERT_TRUE(t);
    CopyField(t->Gtrans.GtransTfFileName, "gone.tf");
    DialogStory story;
    story.Answer("Gtrans could not load TF/TFI file: gone.tf")
        .Expect(127)
        .ExpectText(1106, "")
        .ExpectText(1102, "")
        .ExpectEnabled(1105, false)
        .Type(1038, "still saved by name")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunTransEditDlg(nullptr, t.get(), false), 1);
    EXPECT_TRUE(story.Done());
    // A count of one shows that Save did not repeat the message.
    EXPECT_EQ(story.messages.size(), 1u);
    EXPECT_STREQ(t->Gtrans.GtransTfFileName, "gone.tf");
    // With no TF file found there is no inverse either, so the entry that is saved as reversible
    // when its files are present gets 0 here.
    EXPECT_EQ(UxGetReversible(t->Plane), 0);
}

} // namespace
