// The transformation lists and the choose dialog as user stories over the
// delivered cosys.ini and trans.ini in temporary Sys and Data folders: what
// the lists show, deletes asked with Yes / No / Cancel, failures told while
// the rows keep showing what the file holds, copies of delivered entries,
// new transformations estimated from point files, and the choices a host
// gets back from the six choose functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../transform/point_files.h"
#include "dialog_story.h"
#include "test_support.h"
#include "dialogs/trans_list.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "test_support.h"
#include "trans_edit_fixture.h"
#include "transform/trans.h"

namespace {

// Control numbers shared by the dialogs in these stories. kFrom and kTo are read as plain texts in
// dialog 111, but are lists to pick from in dialogs 118 and 135, so one number can need a
// different kind of step depending on the dialog that is open.
constexpr int kList = 1034;
constexpr int kTypeCombo = 1041;
constexpr int kFrom = 1036;
constexpr int kTo = 1037;

// The keys of a section of an INI file, in file order.
std::vector<std::string> Keys(const std::string &path, const char *section) {
    // A file that cannot be opened and a section that is not there both give an empty vector.
    // TearDown relies on this: a story that wrote no Data file simply has no entries to read back.
    std::vector<std::string> keys;
    IniFile *ini = IniOpen(path.c_str(), kIniRead);
    if (!ini) return keys;
    char name[256], value[4096];
    // The walk needs a value buffer for its calls, but only the names are kept. If the section
    // cannot be set, the loop is skipped and the file is still closed below.
    if (IniSetSection(ini, section))
        for (bool more = IniFirstEntry(ini, name, sizeof name, value, sizeof value); more;
             more = IniNextEntry(ini, name, sizeof name, value, sizeof value))
            keys.emplace_back(name);
    IniClose(ini);
    return keys;
}

std::string Raw(const std::string &path, const char *section, const char *id) {
    char value[4096];
    return IniGet(path.c_str(), section, id, "<none>", value, sizeof value) ? value : "<none>";
}

// Help pages the dialogs asked the host to open.
std::vector<std::string> gHelpShown;
// The callback receives only the path and no context of its own, so it records into a vector at
// file level. A test that registers it clears the vector first and takes the callback out again
// afterwards, or pages from one story would show up in another.
void RecordHelp(const char *path) {
    gHelpShown.emplace_back(path);
}

// The result of the lookup is not examined. The buffer starts as an empty string, so a lookup that
// writes nothing gives an empty name. Height systems are looked up separately, through the last
// argument.
std::string SystemName(const char *id, bool height = false) {
    char name[256] = "";
    boCoSysFindName(id, name, sizeof name, height ? 1 : 0);
    return name;
}

// "Id: Name" as the lists show a system.
std::string Item(const char *id, bool height = false) {
    // For an Id without a name this would still add the colon and the blank, while the lists show
    // such a system by its bare Id. Tests for unknown systems therefore compare with the literal
    // "NOSUCH" and not with Item("NOSUCH").
    return std::string(id) + ": " + SystemName(id, height);
}

// The delivered catalogue and transformations copied into a temporary Sys
// folder, an empty Data folder beside it. After every story the Sys files
// are as they were and every entry of the Data trans.ini reads back through
// the transformation API.
class TransStory : public TransEditStory {
protected:
    // The base class has to run first, since sys_ is used right after it. The texts are kept in a
    // fixed order, the catalogue at index 0 and trans.ini at index 1, and the tests pick them by
    // that index.
    void SetUp() override {
        TransEditStory::SetUp();
        sysTexts_ = {ReadFile(sys_ + "/cosys.ini"), ReadFile(sys_ + "/trans.ini")};
    }
    void TearDown() override {
        // A story may have pointed the library at the folder that cannot be made. Going back to
        // data_ and dropping the caches makes the read-back below look at the real Data file.
        UseData(data_);
        // Both sections are read back, the height one with the height flag, because the same Id is
        // looked up in a different section depending on that flag.
        for (bool height : {false, true})
            for (const std::string &id : Keys(DataFile(), height ? "HeightTransformation" : "Transformation"))
                EXPECT_NE(ReadTransEntry(id, height), nullptr) << id << ": " << sTransGetLastError();
        // The opener set by a story may hold a reference to a local vector of that test, which is
        // gone by now, so it must not stay registered.
        SetTransReportOpener(nullptr);
        TransEditStory::TearDown();
    }
    // An entry read through the transformation API, or null.
    static TransPtr ReadTransEntry(const std::string &id, bool height = false) { return Read(id.c_str(), height); }
    // Points the catalogue and the transformations at the same pair of folders. The two always
    // move together, and both caches are dropped so that nothing read from the previous folder is
    // served for the new one.
    void UseData(const std::string &folder) {
        CoSysSetPaths(sys_.c_str(), folder.c_str());
        vTransSetPaths(sys_.c_str(), folder.c_str());
        IniDropCache();
        TransDropCache();
    }
    // A Data folder that cannot be made: its parent is a regular file.
    std::string UnwritableData() {
        // A path below a regular file cannot be created by anyone, the superuser included. That
        // makes this failure work on machines where the read-only folder used in
        // FailedDeletesKeepTheirRows would not.
        WriteFile(tmp_ / "plain", "not a folder\n");
        return tmp_ / "plain/data";
    }
    std::string SysFile() const { return sys_ + "/trans.ini"; }
    // Built from data_, not from the folder last given to UseData. While a story runs on the
    // unwritable folder, this still names the file in the ordinary Data folder.
    std::string DataFile() const { return data_ + "/trans.ini"; }
    // Tells whether a story wrote anything at all. The lists read the Sys file as long as there is
    // no Data file, so the rows alone would not reveal an unwanted copy.
    bool HasDataFile() const { return std::filesystem::exists(DataFile()); }
    // The file is changed behind the library's back, so both caches are dropped after the write.
    // Without that a list opened next could still show the earlier content.
    void WriteData(const std::string &text) {
        WriteFile(DataFile(), text);
        IniDropCache();
        TransDropCache();
    }

    // Texts of the two Sys files as they were at the start. Index 1 is the base for Data files
    // with an extra entry, and is what a test writes back after removing the Sys trans.ini.
    std::vector<std::string> sysTexts_;
};

// ---------------------------------------------------------------------------
// The lists
// ---------------------------------------------------------------------------

using TransList = TransStory;

TEST_F(TransList, ShowsTheFileInUseSortedByFromSystem) {
    // The steps are laid down first and are played while the dialog call further down runs. Done()
    // then tells whether the whole script was used, so a dialog that closes too early fails the
    // test even if the steps it did reach were right.
    DialogStory story;
    story.Expect(110)
        .Inspect([&](const DlgView &v) {
            // There is no Data file yet, so the title names the Sys file. The second half of this
            // test writes a Data file and expects its path instead.
            EXPECT_EQ(v.Title(), "Transformation (" + SysFile() + ")");
            for (auto [control, text] : std::vector<std::pair<int, std::string>>{{1002, "New..."},
                                                                                 {1003, "Edit..."},
                                                                                 {1004, "Delete"},
                                                                                 {1031, "Standard"},
                                                                                 {1, "Close"},
                                                                                 {9, "Help"}})
                EXPECT_EQ(v.Text(control), text);
            // Edit and Delete need a selected row. Nothing is selected when the list opens; after
            // the click on a row further down both are expected to be enabled.
            EXPECT_FALSE(v.Enabled(1003));
            EXPECT_FALSE(v.Enabled(1004));
            // Seven is the number of entries in the delivered [Transformation] section, and later
            // tests count from it: 6 after one delete, 8 after one new entry. Changing the
            // delivered trans.ini means changing those numbers too.
            ASSERT_EQ(v.Rows(kList), 7);
            // From system first: EUR89 32 before NGO III.
            std::vector<std::string> from = v.Column(kList, 2);
            EXPECT_EQ(from.front(), Item("EUR89 32"));
            EXPECT_EQ(from.back(), Item("NGO III"));
            // The order is checked on the shown text, "Id: Name", and not on the Id alone.
            EXPECT_TRUE(std::is_sorted(from.begin(), from.end()));
            const int row = v.RowWith(kList, "NGO3-EUR32 Oslo affine");
            // RowWith gives -1 when no row matches, and the cells below are read with this index,
            // so the check has to stop here on failure.
            ASSERT_GE(row, 0);
            // The columns after the Id at 0 are type at 1, from system at 2, to system at 3,
            // reversible at 4 and description at 5.
            EXPECT_EQ(v.Cell(kList, row, 1), "Affin");
            EXPECT_EQ(v.Cell(kList, row, 3), Item("EUR89 32"));
            EXPECT_EQ(v.Cell(kList, row, 4), "Yes");
            EXPECT_EQ(v.Cell(kList, row, 5), "Affine fit, Oslo 20 x 20 km, residuals up to 0.24 m");
            EXPECT_EQ(v.Cell(kList, v.RowWith(kList, "EUR32-NTM10 SKT"), 1), "Statens Kartverk");
        })
        .ClickRowWith(kList, "EUR32-NTM10 PROJ")
        .ExpectEnabled(1003, true)
        .ExpectEnabled(1004, true)
        .Click(9) // Help leaves the list open
        .Escape()
        .ExpectEnd(0);
    gHelpShown.clear();
    vCoSysSetOpenDocumentationCallback(RecordHelp);
    // The list returns the code it was ended with. Escape gives 0 here, and the Close button,
    // control 1, gives 1 in the second half.
    EXPECT_EQ(boTransShowListDlg(nullptr), 0);
    vCoSysSetOpenDocumentationCallback(nullptr);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(gHelpShown, std::vector<std::string>{"/kv9cosys/contents/IDD_TRANS_LIST"});

    // The height list over the same file; a system the catalogue does not
    // know is shown by its Id alone, a non-reversible entry without "Yes".
    WriteData(ReadFile(SysFile()) +
              "NN2000-X=Type:106 FromCoSysVer:\"NN2000\" ToCoSysVer:\"NOSUCH\" Description:\"\" Reversible:0\n");
    // The same story object takes more steps once its earlier ones are done, so one test can open
    // several dialogs in turn.
    story.Expect(110)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Height Transformation (" + DataFile() + ")");
            EXPECT_EQ(v.Rows(kList), 4);
            const int row = v.RowWith(kList, "NN2000-X");
            EXPECT_EQ(v.Cell(kList, row, 1), "Height transformation: PROJ");
            EXPECT_EQ(v.Cell(kList, row, 2), Item("NN2000", true));
            EXPECT_EQ(v.Cell(kList, row, 3), "NOSUCH");
            EXPECT_EQ(v.Cell(kList, row, 4), "");
        })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(boTransShowHeightListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
}

TEST_F(TransList, AnEntryThatCannotBeReadIsToldAndLeftOut) {
    // BAD opens a quote before A and never closes it, which stops the value reader. GOOD uses
    // systems that need not be in the catalogue, as an entry can be listed without knowing them.
    WriteData("[Transformation]\nGOOD=Type:2 FromCoSys:A ToCoSys:B A0:1 A1:1 B0:0 B1:0\nBAD=Type:2 FromCoSys:\"A\n");
    DialogStory story;
    // Both messages come before the list is expected, so they are told while the rows are being
    // read. One bad entry costs its own row only, and the list still opens with the others.
    story
        .Answer("\" is missing") // the value reader's own word
        .Answer("Syntax error in section Transformation for key BAD")
        .Expect(110)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.Column(kList), std::vector<std::string>{"GOOD"}); })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    // Two messages belong to the one bad entry: first the reader's detail, then the list's own
    // text naming section and key. The icon is checked on the second, at index 1, so the count
    // must be right before it is used.
    ASSERT_EQ(story.messages.size(), 2u);
    EXPECT_EQ(story.messages[1].icon, KV9_ICON_WARNING);
    WriteData("[Transformation]\n"); // the broken entry is not the subject of the read-back check
}

TEST_F(TransList, NoFileGivesAnEmptyListAndTitlePath) {
    // With neither a Sys nor a Data trans.ini there is no file in use, and the parentheses in the
    // title stay empty. This is not treated as an error: no message is expected.
    std::filesystem::remove(SysFile());
    DialogStory story;
    story.Expect(110)
        .ExpectRows(kList, 0)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.Title(), "Transformation ()"); })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    // Puts the removed file back with its original text, so that the Sys folder ends the story as
    // it began.
    WriteFile(SysFile(), sysTexts_[1]);
}

TEST_F(TransList, TypeChooserOffersTheEnginesBesideTheLibrary) {
    // The test programs have the SKT and Gtrans substitutes beside them.
    EXPECT_EQ(TransChooserItems(false),
              (std::vector<std::string>{"Helmert", "Affin", "Recursive", "7-parameter", "Statens Kartverk",
                                        "Swedish Surveying Department - Gtrans",
                                        "PROJ - Open Source Geospatial Foundation"}));
    EXPECT_EQ(TransChooserItems(true),
              (std::vector<std::string>{"Height transformation: Statens Kartverk",
                                        "Height differences between geoide models", "Height transformation: PROJ"}));
    // Here the chooser is reached through New in the height list, so its items must be the height
    // types. Cancelling it returns to the unchanged 3 rows.
    DialogStory story;
    story.Expect(110)
        .Click(1002)
        .Expect(113)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Choose transformation type");
            EXPECT_EQ(v.Text(1027), "Transformation type");
            EXPECT_EQ(v.Items(kTypeCombo), TransChooserItems(true));
            // An item is selected from the start, so OK works at once.
            // NewHelmertEstimatedFromTwoPointFiles depends on this: it clicks OK without selecting
            // anything and gets Helmert.
            EXPECT_EQ(v.Selected(kTypeCombo), 0);
            EXPECT_TRUE(v.Enabled(1));
            EXPECT_FALSE(v.Exists(9));
        })
        .Click(2)
        .ExpectEnd(0)
        .ExpectRows(kList, 3)
        .Click(1);
    EXPECT_EQ(boTransShowHeightListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_FALSE(HasDataFile()) << "nothing was written";
}

// The code cannot be taken from the position in the list. "Recursive", for example, is the third
// item shown, index 2, but must come back as code 1.
TEST_F(TransList, TypeChooserMapsTheShownNameBackToItsCode) {
    struct Case {
        const char *name;
        int code;
    };
    for (const Case &c : {Case{"Helmert", 2}, Case{"Recursive", 1}, Case{"Statens Kartverk", 101},
                          Case{"PROJ - Open Source Geospatial Foundation", 105}}) {
        DialogStory story;
        story.Expect(113).Select(kTypeCombo, c.name).Click(1).ExpectEnd(1);
        // Starts at a value that is none of the expected codes, so a chooser that returns 1
        // without storing a code is caught.
        int code = -1;
        EXPECT_EQ(RunTransTypeChooser(nullptr, false, &code), 1);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_TRUE(story.Done());
    }
}

// Delete asks with Yes, No and Cancel for one row and with Yes and No for
// several; only Yes deletes, from the Data file made from the Sys file.
TEST_F(TransList, DeleteAsksAndOnlyYesDeletes) {
    DialogStory story;
    story.Expect(110);
    // No and Cancel must have the same effect for a single row: the question goes away and all 7
    // rows are still there. The row is clicked again in each round, so the test does not depend on
    // what stays selected after a refusal.
    for (int answer : {KV9_ANSWER_NO, KV9_ANSWER_CANCEL})
        story.ClickRowWith(kList, "EUR32-NTM10 SKT")
            .Click(1004)
            .Answer("Delete transformation EUR32-NTM10 SKT?", answer)
            .ExpectRows(kList, 7);
    // Yes takes the count from 7 to 6, and the two-row delete that follows takes it from 6 to 4.
    // After No to the question about two rows, Delete is clicked again without a new selection, so
    // a refusal must leave both rows selected.
    story.ClickRowWith(kList, "EUR32-NTM10 SKT")
        .Click(1004)
        .Answer("Delete transformation EUR32-NTM10 SKT?", KV9_ANSWER_YES)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Rows(kList), 6);
            EXPECT_EQ(v.RowWith(kList, "EUR32-NTM10 SKT"), -1);
            EXPECT_EQ(v.SelectedRows(kList).size(), 1u) << "the row that took its place";
        })
        .ClickRowWith(kList, "NGO3-EUR32 Oslo")
        .ClickRowWith(kList, "NGO3-EUR32 Gtrans", KV9_CLICK_CTRL)
        .Click(1004)
        .Answer("Delete these 2 transformations?", KV9_ANSWER_NO)
        .ExpectRows(kList, 6)
        .Click(1004)
        .Answer("Delete these 2 transformations?", KV9_ANSWER_YES)
        .ExpectRows(kList, 4)
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    for (const auto &m : story.messages) {
        EXPECT_EQ(m.caption, "");
        // Deleting destroys data: No is the default answer.
        EXPECT_EQ(m.buttons, (m.text.find("these") == std::string::npos ? KV9_BUTTONS_YESNOCANCEL : KV9_BUTTONS_YESNO) |
                                 KV9_BUTTONS_DEFAULT2);
    }
    // Four of the delivered seven are left, 7 - 1 - 2, and they keep the order they have in the
    // file, which is not the sorted order of the list.
    EXPECT_EQ(Keys(DataFile(), "Transformation"), (std::vector<std::string>{"NGO3-EUR32 Oslo affine", "EUR32-NGO3 Oslo",
                                                                            "EUR32-NTM10 Oslo", "EUR32-NTM10 PROJ"}));
    // The first delete copies the whole Sys file to the Data folder, so the height entries must
    // have come along although this list does not show them.
    EXPECT_EQ(Keys(DataFile(), "HeightTransformation").size(), 3u);
    // The Sys file still holds this entry. Getting null shows that the Data file, once it exists,
    // is read instead of the Sys file and is not merged with it.
    EXPECT_EQ(ReadTransEntry("EUR32-NTM10 SKT"), nullptr);
}

// A delete that did not reach the file is told and keeps its rows.
TEST_F(TransList, FailedDeletesKeepTheirRows) {
    UseData(UnwritableData());
    DialogStory story;
    // A delete first needs a Data file, and making it from the Sys file is the step that fails
    // here, hence the text about copying. For the seven rows selected with Ctrl+A a single message
    // is expected, not one for each row.
    story.Expect(110)
        .ClickRowWith(kList, "EUR32-NTM10 SKT")
        .Click(1004)
        .Answer("Delete transformation EUR32-NTM10 SKT?", KV9_ANSWER_YES)
        .Answer("Error copying trans.ini")
        .ExpectRows(kList, 7)
        .Press(kList, KV9_KEY_A | KV9_MOD_CTRL)
        .Click(1004)
        .Answer("Delete these 7 transformations?", KV9_ANSWER_YES)
        .Answer("Error copying trans.ini")
        .ExpectRows(kList, 7)
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());

    // A Data file that cannot be replaced (the folder is read-only): the
    // permission does not bind the superuser, nor a Windows process.
    if (!FolderPermissionsBind()) return;
    UseData(data_);
    // The Data file has to be there before the folder is locked. The delete then needs no copy and
    // gets as far as replacing the file, which is why the message differs from the one in the
    // first half.
    WriteData(sysTexts_[1]);
    namespace fs = std::filesystem;
    // Read and execute are enough to find and read trans.ini, so the list fills as usual. Without
    // write permission no file can be created or replaced in the folder.
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec);
    DialogStory locked;
    locked.Expect(110)
        .ClickRowWith(kList, "EUR32-NTM10 SKT")
        .Click(1004)
        .Answer("Delete transformation EUR32-NTM10 SKT?", KV9_ANSWER_YES)
        .Answer("Error deleting transformation")
        .ExpectRows(kList, 7)
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    // Given back before the results are checked, because the folder must be writable again for the
    // temporary files to be removed.
    fs::permissions(data_, fs::perms::owner_all);
    EXPECT_TRUE(locked.Done());
    EXPECT_NE(ReadTransEntry("EUR32-NTM10 SKT"), nullptr);
}

TEST_F(TransList, StandardCopiesDeliveredTransformations) {
    const char *mine = "Type:2 FromCoSys:\"NGO II\" ToCoSys:\"EUR89 32\" Description:\"mine\" Reversible:0 Default:1 "
                       "A0:1 A1:1 B0:2 B1:0";
    // Two own entries with the same text. One has an Id that no delivered entry uses, the other
    // has the Id of a delivered entry and is there to be overwritten by the copy.
    WriteData(std::string("[Transformation]\nMINE=") + mine + "\nEUR32-NGO3 Oslo=" + mine + "\n");
    DialogStory story;
    story.Expect(110)
        .ExpectRows(kList, 2)
        .Click(1031)
        .ExpectTitle("Choose transformations")
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Text(200), "Standard transformations from:");
            EXPECT_EQ(v.Text(201), SysFile());
            // The picker lists the delivered entries in file order, unlike the main list, which
            // sorts by from system. It reads the Sys file even though the list behind it shows the
            // Data file.
            EXPECT_EQ(v.Column(300), Keys(SysFile(), "Transformation"));
            EXPECT_EQ(v.Cell(300, v.RowWith(300, "EUR32-NTM10 Oslo"), 1), "7-parameter");
            // Nothing is selected yet, so there is nothing to copy and OK is off.
            EXPECT_FALSE(v.Enabled(1));
        })
        .ClickRowWith(300, "EUR32-NGO3 Oslo")
        .ClickRowWith(300, "EUR32-NTM10 PROJ", KV9_CLICK_CTRL)
        .Click(1)
        .Answer("Copy 2 standard transformations?", KV9_ANSWER_OK)
        .Answer("2 copied to ")
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            // Sorted here so that the check is about which rows exist, not about their place. Two
            // rows and two copies give three, since "EUR32-NGO3 Oslo" replaces the row that was
            // there.
            std::vector<std::string> ids = v.Column(kList);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, (std::vector<std::string>{"EUR32-NGO3 Oslo", "EUR32-NTM10 PROJ", "MINE"}));
        })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    // Compares the stored texts, so the delivered entry must arrive unchanged, and the user's own
    // version of "EUR32-NGO3 Oslo" must be gone.
    for (const char *id : {"EUR32-NGO3 Oslo", "EUR32-NTM10 PROJ"})
        EXPECT_EQ(Raw(DataFile(), "Transformation", id), Raw(SysFile(), "Transformation", id)) << id;
    EXPECT_EQ(Raw(DataFile(), "Transformation", "MINE"), mine);
    EXPECT_TRUE(Keys(DataFile(), "HeightTransformation").empty()) << "only the list's section is copied";
}

TEST_F(TransList, StandardHeightTransformations) {
    DialogStory story;
    // The same Standard button leads to height wording and height entries when it is used from the
    // height list. Cancel in the picker must not create a Data file as a side effect.
    story.Expect(110)
        .Click(1031)
        .ExpectTitle("Choose height transformations")
        .ExpectText(200, "Standard height transformations from:")
        .ExpectRows(300, 3)
        .Click(2)
        .ExpectEnd(0)
        .Click(1);
    EXPECT_EQ(boTransShowHeightListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_FALSE(HasDataFile());
}

// New Helmert by estimation: the user picks the two point files, the report
// is written and opened, the Helmert dialog shows the estimate, and Save
// writes it with its CalcDate to the Data trans.ini.
TEST_F(TransList, NewHelmertEstimatedFromTwoPointFiles) {
    // The target lists the same Ids in the opposite order. Joined by Id, the points differ by a
    // plain shift of 100 and 200: point 2 goes from 10, 0 to 110, 200, and point 3 from 0, 10 to
    // 100, 210.
    const std::vector<TextPoint> source = {{"1", 0, 0}, {"2", 10, 0}, {"3", 0, 10}, {"4", 10, 10}};
    const std::vector<TextPoint> target = {{"4", 110, 210}, {"3", 100, 210}, {"2", 110, 200}, {"1", 100, 200}};
    // Each point file also names its coordinate system. The Helmert dialog is expected to show
    // these two as from and to system, without the user choosing them.
    WriteFile(tmp_ / "from.zel", ZelText("NGO III", source));
    WriteFile(tmp_ / "to.zel", ZelText("EUR89 32", target));
    std::vector<std::string> opened;
    // Report path and folder are joined with a bar so that one comparison covers both, as well as
    // the number of calls. The vector is held by reference and must outlive the dialog call below.
    SetTransReportOpener(
        [&](const std::string &report, const std::string &folder) { opened.push_back(report + "|" + folder); });
    DialogStory story;
    // The order is fixed: type, from file, to file, residuals, then the dialog with the
    // parameters. The Id is still empty at that point, as an estimate does not bring one, and is
    // typed before Save.
    story.Expect(110)
        .Click(1002)
        .Expect(113)
        .Click(1)
        .ExpectEnd(1)
        .ChooseFile(tmp_ / "from.zel")
        .ChooseFile(tmp_ / "to.zel")
        .Answer("Residuals of the 4 common points (metres):")
        .Expect(111)
        .ExpectText(1006, "")
        .ExpectText(kFrom, Item("NGO III"))
        .ExpectText(kTo, Item("EUR89 32"))
        .Click(1071)
        .Answer("The parameters are on the clipboard.")
        .Type(1006, "Oslo estimated")
        .Type(1038, "from four points")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Rows(kList), 8);
            const int row = v.RowWith(kList, "Oslo estimated");
            ASSERT_GE(row, 0);
            // The new row is selected after the save, wherever the sort order has placed it.
            EXPECT_EQ(v.SelectedRows(kList), std::vector<int>{row});
            EXPECT_EQ(v.Cell(kList, row, 1), "Helmert");
            EXPECT_EQ(v.Cell(kList, row, 5), "from four points");
        })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    // The requests are read by index below, so their number is checked with a stopping assertion
    // first.
    ASSERT_EQ(story.fileRequests.size(), 2u);
    EXPECT_EQ(story.fileRequests[0].title, "From coordinate system: Enter file with points");
    EXPECT_EQ(story.fileRequests[1].title, "To coordinate system: Enter file with points");
    // The estimate is shown before its parameters: each point's residual,
    // the mean error and where the report is.
    ASSERT_GE(story.messages.size(), 1u);
    const std::string shown = story.messages[0].text;
    // The pieces start with a line break so that they match only at the start of a line; "1" alone
    // would also be found inside numbers. The mean error is 0.000 because the target is an exact
    // shift of the source.
    for (const std::string &line : {std::string("\nPoint                       dN        dE"),
                                    std::string("\n1                    "), std::string("\n4                    "),
                                    std::string("\n\nMean error of a coordinate: 0.000"),
                                    "\nReport: " + data_ + "/transreport.txt"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\nin\n" << shown;
    EXPECT_EQ(story.clipboard.size(), 1u);
    // The two requests offer different file types: the first takes *.kfi as well as *.zel, the
    // second only *.zel.
    EXPECT_EQ(story.fileRequests[0].patterns, (std::vector<std::string>{"*.zel", "*.kfi"}));
    EXPECT_EQ(story.fileRequests[1].patterns, std::vector<std::string>{"*.zel"});
    EXPECT_EQ(opened, std::vector<std::string>{data_ + "/transreport.txt|" + data_});
    EXPECT_NE(ReadFile(data_ + "/transreport.txt").find("Type: HELMERT"), std::string::npos);

    TransPtr t = ReadTransEntry("Oslo estimated");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->FromCoSys, "NGO III");
    EXPECT_STREQ(t->ToCoSys, "EUR89 32");
    EXPECT_STREQ(t->Description, "from four points");
    // Only the length of the date is checked, so the test gives the same result on any day. The
    // next check then looks for that same text in the stored entry.
    EXPECT_EQ(std::strlen(t->CalcDate), 10u) << t->CalcDate;
    EXPECT_NE(Raw(DataFile(), "Transformation", "Oslo estimated").find(std::string("CalcDate:") + t->CalcDate),
              std::string::npos);
    double x = 5, y = 5, h = 0, status = 0;
    // Uses the saved entry itself and not the dialog's figures. The point 5, 5 must move by the
    // shift of 100 and 200 to 105, 205, within a millionth.
    ASSERT_TRUE(boTransTransformCoords(t.get(), "p", 5, 5, 0, &x, &y, &h, &status));
    EXPECT_NEAR(x, 105, 1e-6);
    EXPECT_NEAR(y, 205, 1e-6);
}

// A cancelled file choice and a failed estimation (the latter told) still
// open the Helmert dialog; its Cancel writes nothing.
TEST_F(TransList, NewHelmertWithoutAnEstimate) {
    WriteFile(tmp_ / "from.zel", ZelText("NGO III", {{"1", 0, 0}, {"2", 10, 0}}));
    // The two files have no Id in common: 1 and 2 against 8 and 9. Both can be read, so it is the
    // estimation that fails, not the reading.
    WriteFile(tmp_ / "other.zel", ZelText("EUR89 32", {{"8", 0, 0}, {"9", 10, 0}}));
    DialogStory story;
    // Cancelling the first file choice also skips the second, as the Helmert dialog follows
    // directly. Its from system is empty, since no point file has supplied one. The second round
    // selects Affin and ends in that type's own dialog, 114.
    story.Expect(110)
        .Click(1002)
        .Expect(113)
        .Click(1)
        .CancelFile()
        .Expect(111)
        .ExpectText(kFrom, "")
        .Click(2)
        .ExpectEnd(0)
        .Click(1002)
        .Expect(113)
        .Select(kTypeCombo, "Affin")
        .Click(1)
        .ChooseFile(tmp_ / "from.zel")
        .ChooseFile(tmp_ / "other.zel")
        .Answer("Trans: 0 common points; at least 2 are needed")
        .Expect(114)
        .Click(2)
        .ExpectEnd(0)
        .ExpectRows(kList, 7)
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_FALSE(HasDataFile());
}

// Edit opens the entry's dialog; Save writes the entry and its row shows
// it. A save that fails is told and the row keeps what the file holds; a
// type without a dialog opens nothing.
TEST_F(TransList, EditWritesTheEntryAndItsRow) {
    std::string text = sysTexts_[1];
    // Inserting just before the next section header makes the line the last entry of
    // [Transformation]. The header must be in the text: if it were not found, insert would throw.
    text.insert(text.find("[HeightTransformation]"),
                "POS=Type:10 FromCoSys:\"NGO I\" ToCoSys:\"NGO II\" Description:\"no dialog\" Reversible:0\n");
    WriteData(text);
    const std::string delivered = "Helmert fit, Oslo 20 x 20 km, residuals up to 0.24 m";
    DialogStory story;
    // After Edit on POS the next step is already a click on another row, so a dialog or a message
    // at that point would break the script.
    story.Expect(110)
        .ClickRowWith(kList, "POS")
        .Click(1003)
        .ClickRowWith(kList, "NGO3-EUR32 Oslo")
        .Click(1003)
        .Expect(111)
        .ExpectText(1006, "NGO3-EUR32 Oslo")
        .Type(1038, "edited")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Cell(kList, v.RowWith(kList, "NGO3-EUR32 Oslo"), 5), "edited");
            // Eight rows are the seven delivered ones and POS. Saving an existing entry changes
            // its row in place and adds none.
            EXPECT_EQ(v.Rows(kList), 8);
        })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    TransPtr t = ReadTransEntry("NGO3-EUR32 Oslo");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->Description, "edited");

    // The Data file is removed before UseData, which drops the caches. The list then falls back to
    // the delivered Sys entries, and saving has to start with the copy that fails.
    std::filesystem::remove(DataFile());
    UseData(UnwritableData());
    // A double click does the same as Edit. The dialog itself closes with 1, and the two messages
    // come after that: first the failed copy, then the failed save. The typed description is
    // therefore lost, and the row must not pretend otherwise.
    story.Expect(110)
        .DoubleClickRow(kList, 0)
        .Expect(111)
        .Type(1038, "lost")
        .Click(1)
        .ExpectEnd(1)
        .Answer("Error copying trans.ini")
        .Answer("Error saving transformation")
        .Inspect([](const DlgView &v) { EXPECT_NE(v.Cell(kList, 0, 5), "lost"); })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
}

// A New whose save fails is told and gets no row.
TEST_F(TransList, NewThatCannotBeSavedGetsNoRow) {
    UseData(UnwritableData());
    DialogStory story;
    // The editor ends with 1 before the save is tried, so the list cannot take that result as
    // proof that the entry exists. It may add a row only once the entry is in the file.
    story.Expect(110)
        .Click(1002)
        .Expect(113)
        .Select(kTypeCombo, "PROJ - Open Source Geospatial Foundation")
        .Click(1)
        .Expect(135)
        .Type(1006, "NEVER")
        .Select(kFrom, Item("EUR89 32"))
        .Select(kTo, Item("NTM10"))
        .Click(1)
        .ExpectEnd(1)
        .Answer("Error copying trans.ini")
        .Answer("Error saving transformation")
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Rows(kList), 7);
            EXPECT_EQ(v.RowWith(kList, "NEVER"), -1);
        })
        .Click(1);
    EXPECT_EQ(boTransShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    // Guards the call to back() on the next line, which is undefined for an empty vector.
    ASSERT_FALSE(story.messages.empty());
    EXPECT_EQ(story.messages.back().icon, KV9_ICON_ERROR);
    EXPECT_EQ(ReadTransEntry("NEVER"), nullptr);
}

// ---------------------------------------------------------------------------
// The choose dialog
// ---------------------------------------------------------------------------

using TransChoose = TransStory;

// The output buffers a host would pass, empty at the start. The direction begins at -1, which is
// neither 0 for the stored direction nor 1 for the reverse, so a call that leaves it alone can be
// noticed.
struct Buffers {
    char from[32] = "";
    char to[32] = "";
    char trans[40] = "";
    int direction = -1;
};

TEST_F(TransChoose, ReverseDirectionComesBackAsOne) {
    // A one-way entry shows only in its own direction.
    std::string text = sysTexts_[1];
    text.insert(text.find("[HeightTransformation]"), "ONEWAY=Type:2 FromCoSys:\"NGO III\" ToCoSys:\"EUR89 32\" "
                                                     "Description:\"one way\" Reversible:0 A0:0 A1:1 B0:0 B1:0\n");
    WriteData(text);
    Buffers b;
    // Blanks and tabs around the Ids must not prevent a match. The same buffers are compared at
    // the end and must have come back trimmed.
    std::snprintf(b.from, sizeof b.from, " EUR89 32\t");
    std::snprintf(b.to, sizeof b.to, "\tNGO III ");
    DialogStory story;
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Choose transformation");
            EXPECT_EQ(v.Text(1019), "From coordinate system");
            EXPECT_EQ(v.Text(1020), "To coordinate system");
            EXPECT_EQ(v.Text(1027), "Transformation");
            EXPECT_TRUE(v.Enabled(kFrom));
            EXPECT_TRUE(v.Enabled(kTo));
            EXPECT_EQ(v.Items(kFrom)[static_cast<size_t>(v.Selected(kFrom))], Item("EUR89 32"));
            EXPECT_EQ(v.Items(kTo)[static_cast<size_t>(v.Selected(kTo))], Item("NGO III"));
            std::vector<std::string> rows;
            for (int r = 0; r < v.Rows(kList); ++r)
                rows.push_back(v.Cell(kList, r, 0) + "|" + v.Cell(kList, r, 3));
            // Three entries are stored from NGO III to EUR89 32 and are offered backwards; only
            // "EUR32-NGO3 Oslo" runs the way that was asked for. ONEWAY is stored the other way
            // and is not reversible, so it is missing from these four rows.
            EXPECT_EQ(rows, (std::vector<std::string>{"NGO3-EUR32 Oslo|Revers", "NGO3-EUR32 Oslo affine|Revers",
                                                      "EUR32-NGO3 Oslo|Standard", "NGO3-EUR32 Gtrans|Revers"}));
            // The pair's default transformation is chosen already.
            ASSERT_EQ(v.SelectedRows(kList).size(), 1u);
            EXPECT_EQ(v.Cell(kList, v.SelectedRows(kList)[0], 0), "EUR32-NGO3 Oslo");
            EXPECT_TRUE(v.Enabled(1));
        })
        .ClickRowWith(kList, "NGO3-EUR32 Oslo")
        .ExpectEnabled(1, true)
        // The other way round: the one-way entry, without a direction.
        .Select(kFrom, Item("NGO III"))
        .Select(kTo, Item("EUR89 32"))
        .Inspect([](const DlgView &v) {
            // An entry that cannot be reversed shows no direction at all. "EUR32-NGO3 Oslo",
            // marked "Standard" a moment ago, is now the one used backwards.
            EXPECT_EQ(v.Cell(kList, v.RowWith(kList, "ONEWAY"), 3), "");
            EXPECT_EQ(v.Cell(kList, v.RowWith(kList, "EUR32-NGO3 Oslo"), 3), "Revers");
        })
        .Select(kFrom, Item("EUR89 32"))
        .Select(kTo, Item("NGO III"))
        .ExpectRows(kList, 4)
        .DoubleClickRow(kList, 0)
        .ExpectEnd(1);
    EXPECT_EQ(boTransShowChooseDlgEx(nullptr, b.from, sizeof b.from, b.to, sizeof b.to, b.trans, sizeof b.trans,
                                     &b.direction),
              1);
    EXPECT_TRUE(story.Done());
    // The double click on row 0 both chooses and accepts. That entry is stored from NGO III to
    // EUR89 32, while the caller asked for EUR89 32 to NGO III, hence direction 1.
    EXPECT_STREQ(b.trans, "NGO3-EUR32 Oslo");
    EXPECT_EQ(b.direction, 1);
    EXPECT_STREQ(b.from, "EUR89 32");
    EXPECT_STREQ(b.to, "NGO III");
}

// A fixed from system: its list is disabled and the to list holds only the
// systems the transformations connect to it (reversible ones both ways).
TEST_F(TransChoose, FixedFromListsTheReachableSystems) {
    Buffers b;
    // An Id is passed in but no to system. The dialog does not derive the to system from the Id:
    // nothing is selected there and the list stays empty until the user picks one.
    std::snprintf(b.trans, sizeof b.trans, "EUR32-NTM10 PROJ");
    DialogStory story;
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            EXPECT_FALSE(v.Enabled(kFrom));
            // The delivered entries link EUR89 32 with just these two. NGO III is there both
            // through its own entry from EUR89 32 and through reversible entries that lead to
            // EUR89 32.
            EXPECT_EQ(v.Items(kTo), (std::vector<std::string>{Item("NGO III"), Item("NTM10")}));
            EXPECT_EQ(v.Selected(kTo), -1);
            EXPECT_EQ(v.Rows(kList), 0);
        })
        .SelectIndex(kTo, 0)
        .ExpectRows(kList, 4)
        .ClickRowWith(kList, "EUR32-NGO3 Oslo")
        .Click(1)
        .ExpectEnd(1);
    // The from system is only an input here, so it is a plain string and nothing is written back
    // to it. Blanks around it are accepted.
    EXPECT_EQ(boTransShowChooseDlg(nullptr, "  EUR89 32 ", b.to, sizeof b.to, b.trans, sizeof b.trans, &b.direction),
              1);
    EXPECT_TRUE(story.Done());
    EXPECT_STREQ(b.to, "NGO III");
    EXPECT_STREQ(b.trans, "EUR32-NGO3 Oslo");
    // "EUR32-NGO3 Oslo" is stored from EUR89 32 to NGO III, just as it is used here, so the
    // direction is 0.
    EXPECT_EQ(b.direction, 0);
}

// Nothing reaches the from system: only the current to system is shown, the
// list is empty and OK stays disabled; Cancel returns the trimmed input.
TEST_F(TransChoose, NothingReachableShowsTheCurrentSystemOnly) {
    Buffers b;
    std::snprintf(b.to, sizeof b.to, "NTM10 ");
    std::snprintf(b.trans, sizeof b.trans, " EUR32-NTM10 PROJ");
    DialogStory story;
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Items(kTo), std::vector<std::string>{Item("NTM10")});
            EXPECT_EQ(v.Selected(kTo), 0);
            EXPECT_EQ(v.Rows(kList), 0);
            EXPECT_FALSE(v.Enabled(1));
        })
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(boTransShowChooseDlg(nullptr, "NGO I", b.to, sizeof b.to, b.trans, sizeof b.trans, &b.direction), 0);
    EXPECT_TRUE(story.Done());
    EXPECT_STREQ(b.to, "NTM10");
    EXPECT_STREQ(b.trans, "EUR32-NTM10 PROJ");
    // The direction started at -1, so 0 shows that it is written even when the dialog is
    // cancelled.
    EXPECT_EQ(b.direction, 0);
}

// With no transformation of the record's Id in the list, the pair's default
// is chosen, else the only candidate, else nothing; an empty list says that
// no transformation joins the pair.
TEST_F(TransChoose, DefaultOrOnlyCandidateIsChosenAndAnEmptyListSaysWhy) {
    std::string text = sysTexts_[1];
    // Here ONEWAY joins two systems that no delivered entry connects. That gives a pair with
    // exactly one candidate, and in the opposite direction a pair with none.
    text.insert(text.find("[HeightTransformation]"), "ONEWAY=Type:2 FromCoSys:\"NGO I\" ToCoSys:\"NGO II\" "
                                                     "Description:\"one way\" Reversible:0 A0:0 A1:1 B0:0 B1:0\n");
    WriteData(text);
    // Gives the Id when exactly one row is selected, otherwise a text such as "0 rows", so a
    // failed comparison shows how many were selected.
    auto selected = [](const DlgView &v) {
        const std::vector<int> rows = v.SelectedRows(kList);
        return rows.size() == 1 ? v.Cell(kList, rows[0], 0) : std::to_string(rows.size()) + " rows";
    };
    Buffers b;
    // The Id in b.trans stays empty, so no row can be chosen by it and the rules for the default
    // and for the only candidate come into play.
    std::snprintf(b.from, sizeof b.from, "NGO III");
    std::snprintf(b.to, sizeof b.to, "EUR89 32");
    DialogStory story;
    story.Expect(118)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Rows(kList), 4);
            // The default depends on the direction asked for. For EUR89 32 to NGO III the
            // preselected row is "EUR32-NGO3 Oslo" instead, as ReverseDirectionComesBackAsOne
            // shows.
            EXPECT_EQ(selected(v), "NGO3-EUR32 Oslo"); // Default:1 of this pair
            EXPECT_EQ(v.Text(1027), "Transformation");
        })
        .Select(kFrom, Item("NGO I"))
        .Select(kTo, Item("NGO II"))
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Rows(kList), 1);
            EXPECT_EQ(selected(v), "ONEWAY"); // the only one
            EXPECT_TRUE(v.Enabled(1));
        })
        .Select(kFrom, Item("NGO II"))
        .Select(kTo, Item("NGO I"))
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Rows(kList), 0);
            // The label above the list carries the explanation. It must change back once a pair
            // with a candidate is shown again, which the last steps check.
            EXPECT_EQ(v.Text(1027), "No transformation joins these systems.");
            EXPECT_FALSE(v.Enabled(1));
        })
        .Select(kFrom, Item("NGO I"))
        .Select(kTo, Item("NGO II"))
        .ExpectText(1027, "Transformation")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(boTransShowChooseDlgEx(nullptr, b.from, sizeof b.from, b.to, sizeof b.to, b.trans, sizeof b.trans,
                                     &b.direction),
              1);
    EXPECT_TRUE(story.Done());
    EXPECT_STREQ(b.trans, "ONEWAY");
}

TEST_F(TransChoose, CancelStillReturnsTheSystemLastShown) {
    Buffers b;
    std::snprintf(b.from, sizeof b.from, "EUR89 32");
    std::snprintf(b.to, sizeof b.to, "NTM10");
    std::snprintf(b.trans, sizeof b.trans, "EUR32-NTM10 PROJ");
    DialogStory story;
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            // Three entries join this pair, so the one selected is found by the Id the caller
            // passed in, not because it is the only one.
            EXPECT_EQ(v.Rows(kList), 3);
            ASSERT_EQ(v.SelectedRows(kList).size(), 1u);
            EXPECT_EQ(v.Cell(kList, v.SelectedRows(kList)[0], 0), "EUR32-NTM10 PROJ");
            EXPECT_TRUE(v.Enabled(1));
        })
        .Select(kTo, Item("NGO III"))
        .Inspect([](const DlgView &v) { // the new pair's default is chosen
            ASSERT_EQ(v.SelectedRows(kList).size(), 1u);
            EXPECT_EQ(v.Cell(kList, v.SelectedRows(kList)[0], 0), "EUR32-NGO3 Oslo");
        })
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(boTransShowChooseDlgEx(nullptr, b.from, sizeof b.from, b.to, sizeof b.to, b.trans, sizeof b.trans,
                                     &b.direction),
              0);
    EXPECT_TRUE(story.Done());
    // After a cancel the to system is the one last shown, but the Id is still the one passed in,
    // and the two no longer belong together. A caller has to look at the returned 0 before using
    // them as a pair.
    EXPECT_STREQ(b.to, "NGO III");
    EXPECT_STREQ(b.trans, "EUR32-NTM10 PROJ");
}

// Ex2 with both sides fixed: both lists disabled, the buffers of fixed
// sides untouched; a system the catalogue does not know stays on top.
TEST_F(TransChoose, FixedSidesAndUnknownSystems) {
    Buffers b;
    std::snprintf(b.from, sizeof b.from, "EUR89 32");
    std::snprintf(b.to, sizeof b.to, "NTM10");
    DialogStory story;
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            EXPECT_FALSE(v.Enabled(kFrom));
            EXPECT_FALSE(v.Enabled(kTo));
            // A fixed side holds only its own system, whereas a side that can be changed offers
            // the others too.
            EXPECT_EQ(v.Items(kFrom), std::vector<std::string>{Item("EUR89 32")});
            EXPECT_EQ(v.Rows(kList), 3);
        })
        .ClickRowWith(kList, "EUR32-NTM10 SKT")
        .Click(1)
        .ExpectEnd(1);
    // The number after each buffer size says whether that side may be changed: 0 fixes it, as here
    // for both, and 1 leaves it open, as in the second call below.
    EXPECT_EQ(boTransShowChooseDlgEx2(nullptr, b.from, sizeof b.from, 0, b.to, sizeof b.to, 0, b.trans, sizeof b.trans,
                                      &b.direction),
              1);
    EXPECT_TRUE(story.Done());
    EXPECT_STREQ(b.trans, "EUR32-NTM10 SKT");

    Buffers u;
    std::snprintf(u.from, sizeof u.from, "NOSUCH");
    std::snprintf(u.to, sizeof u.to, "ALSONOT");
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            // With no catalogue name to show, the item is the bare Id. It is put first and
            // selected, so opening the dialog does not silently replace a system the host already
            // uses.
            EXPECT_EQ(v.Items(kFrom).front(), "NOSUCH");
            EXPECT_EQ(v.Items(kTo).front(), "ALSONOT");
            EXPECT_EQ(v.Selected(kFrom), 0);
            EXPECT_EQ(v.Selected(kTo), 0);
        })
        .Click(2)
        .ExpectEnd(0);
    EXPECT_EQ(boTransShowChooseDlgEx2(nullptr, u.from, sizeof u.from, 1, u.to, sizeof u.to, 1, u.trans, sizeof u.trans,
                                      &u.direction),
              0);
    EXPECT_TRUE(story.Done());
    // The unknown Ids come back unchanged after Cancel and are not emptied or replaced by a known
    // system.
    EXPECT_STREQ(u.from, "NOSUCH");
    EXPECT_STREQ(u.to, "ALSONOT");
}

TEST_F(TransChoose, HeightTransformationInReverse) {
    Buffers b;
    // The entry is stored from NN1954 to NN2000, and the systems are passed the other way round,
    // so it can only be offered in reverse.
    std::snprintf(b.from, sizeof b.from, "NN2000");
    std::snprintf(b.to, sizeof b.to, "NN1954");
    DialogStory story;
    story.Expect(118)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Choose height transformation");
            EXPECT_EQ(v.Text(1019), "From height system");
            EXPECT_EQ(v.Text(1020), "To height system");
            // Height systems have names of their own, so the expected text must be built with the
            // height flag.
            EXPECT_EQ(v.Items(kFrom)[static_cast<size_t>(v.Selected(kFrom))], Item("NN2000", true));
            EXPECT_EQ(v.Cell(kList, 0, 1), "Height transformation: PROJ");
        })
        .ExpectCell(kList, 0, 0, "NN1954-NN2000 PROJ")
        .ExpectCell(kList, 0, 3, "Revers")
        .Click(9)
        .ClickRow(kList, 0)
        .Click(1)
        .ExpectEnd(1);
    // Help is clicked while the dialog is open and must leave it open, since the script goes on to
    // choose the row and accept it. The recorded page differs from the one for the lists.
    gHelpShown.clear();
    vCoSysSetOpenDocumentationCallback(RecordHelp);
    EXPECT_EQ(boTransShowChooseHeightDlgEx(nullptr, b.from, sizeof b.from, b.to, sizeof b.to, b.trans, sizeof b.trans,
                                           &b.direction),
              1);
    vCoSysSetOpenDocumentationCallback(nullptr);
    EXPECT_EQ(gHelpShown, std::vector<std::string>{"/kv9cosys/contents/IDD_TRANS_CHOOSE"});
    EXPECT_TRUE(story.Done());
    EXPECT_STREQ(b.trans, "NN1954-NN2000 PROJ");
    EXPECT_EQ(b.direction, 1);
}

// Without a backend that shows dialogs every function returns 0 at once.
TEST_F(TransChoose, HeadlessReturnsZeroAtOnce) {
    // No DialogStory is made in this test, so there is nothing that could show a dialog. The calls
    // must return by themselves instead of waiting for an answer.
    Buffers b;
    std::snprintf(b.from, sizeof b.from, " NN2000 ");
    EXPECT_EQ(boTransShowListDlg(nullptr), 0);
    EXPECT_EQ(boTransShowHeightListDlg(nullptr), 0);
    EXPECT_EQ(boTransShowChooseDlg(nullptr, "EUR89 32", b.to, sizeof b.to, b.trans, sizeof b.trans, &b.direction), 0);
    EXPECT_EQ(boTransShowChooseDlgEx(nullptr, b.from, sizeof b.from, b.to, sizeof b.to, b.trans, sizeof b.trans,
                                     &b.direction),
              0);
    EXPECT_EQ(boTransShowChooseDlgEx2(nullptr, b.from, sizeof b.from, 1, b.to, sizeof b.to, 0, b.trans, sizeof b.trans,
                                      nullptr),
              0);
    // Null buffers with size 0 and a null direction must be accepted too, as must the null from
    // system in the Ex2 call below.
    EXPECT_EQ(boTransShowChooseHeightDlg(nullptr, "NN2000", nullptr, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(boTransShowChooseHeightDlgEx(nullptr, b.from, sizeof b.from, b.to, sizeof b.to, b.trans, sizeof b.trans,
                                           &b.direction),
              0);
    EXPECT_EQ(boTransShowChooseHeightDlgEx2(nullptr, nullptr, 0, 1, nullptr, 0, 1, nullptr, 0, nullptr), 0);
    // The blanks are gone and the direction is 0 although no dialog was shown, so the inputs are
    // tidied before the call gives up. A host sees the same buffers as after a cancel.
    EXPECT_STREQ(b.from, "NN2000");
    EXPECT_EQ(b.direction, 0);
    EXPECT_FALSE(HasDataFile());
}

} // namespace
