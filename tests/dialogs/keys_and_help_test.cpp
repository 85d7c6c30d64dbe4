// The keyboard of the list dialogs and the Help buttons, played through the
// public dialog interface as a host passes keys and modifiers: moving keys,
// Shift ranges, Ctrl+A and Ctrl+C, the Delete key, Return on a selected row,
// and Help with and without the host's hook.
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/entries.h"
#include "catalogue_fixture.h"
#include "dialog_story.h"

namespace {

constexpr int kSystems = 1057; // list control of 102
constexpr int kDatums = 1059;  // list control of 119

std::vector<int> Range(int from, int to) {
    std::vector<int> rows;
    for (int i = from; i <= to; ++i) rows.push_back(i);
    return rows;
}

using ListKeys = CatalogueStory;

// The systems list takes several rows: Home, End and the page keys move the
// focus and the selection, Shift (with keys or a click) selects from the row
// last chosen alone, A alone is typed and Ctrl+A selects every row; Delete
// asks as the button does.
TEST_F(ListKeys, MovingSelectingAndDeletingInAListOfSeveralRows) {
    IniFile *sys = IniOpen((sys_ + "/cosys.ini").c_str(), kIniRead);
    const std::string all = std::to_string(SectionKeys(sys, "CoordSystem").size());
    IniClose(sys);
    int rows = 0;
    DialogStory story;
    story.Expect(102)
        .Inspect([&](const DlgView &v) {
            rows = v.Rows(kSystems);
            ASSERT_GT(rows, 10);
        })
        .ClickRow(kSystems, 2)
        .Press(kSystems, KV9_KEY_END)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.FocusedRow(kSystems), rows - 1);
            EXPECT_EQ(v.SelectedRows(kSystems), std::vector<int>{rows - 1});
        })
        .Press(kSystems, KV9_KEY_HOME)
        .Press(kSystems, KV9_KEY_PAGE_DOWN)
        .Inspect([&](const DlgView &v) {
            const int page = v.FocusedRow(kSystems);
            EXPECT_GT(page, 1) << "a page is more than a row";
            EXPECT_LE(page, rows - 1);
            EXPECT_EQ(v.SelectedRows(kSystems), std::vector<int>{page});
        })
        .Press(kSystems, KV9_KEY_PAGE_UP)
        .ExpectEnabled(1003, true)
        .Press(kSystems, KV9_KEY_DOWN | KV9_MOD_SHIFT)
        .Press(kSystems, KV9_KEY_DOWN | KV9_MOD_SHIFT)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.SelectedRows(kSystems), Range(0, 2));
            EXPECT_EQ(v.FocusedRow(kSystems), 2);
            EXPECT_FALSE(v.Enabled(1003)); // Edit takes one row
            EXPECT_TRUE(v.Enabled(1004));
        })
        .ClickRow(kSystems, 5, KV9_MOD_SHIFT)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kSystems), Range(0, 5)); })
        .ClickRow(kSystems, 8, KV9_MOD_SHIFT | KV9_MOD_CTRL) // the range grows from the same anchor
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kSystems), Range(0, 8)); })
        .ClickRow(kSystems, 7)
        .ClickRow(kSystems, 9, KV9_CLICK_SHIFT) // a new anchor
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kSystems), Range(7, 9)); })
        .Press(kSystems, KV9_KEY_A) // the A key alone selects every row, as it always did
        .Inspect([&](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kSystems), Range(0, rows - 1)); })
        .ClickRow(kSystems, 7)
        .Press(kSystems, KV9_KEY_A | KV9_MOD_SHIFT) // a letter, not the shortcut
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kSystems), Range(7, 7)); })
        .Press(kSystems, KV9_KEY_A | KV9_MOD_CTRL)
        .Inspect([&](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kSystems), Range(0, rows - 1)); })
        .Press(kSystems, KV9_KEY_DELETE)
        .Answer("Delete these " + all + " horizontal systems?", KV9_ANSWER_NO)
        .Inspect([&](const DlgView &v) { EXPECT_EQ(std::to_string(v.Rows(kSystems)), all); })
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_FALSE(HasDataFile()); // nothing was deleted
}

// Return on a selected row opens it for editing, whether the host passes it
// to the focused list or to the dialog; only with no row selected does it
// close the list as its default button. The datum list takes one row: Ctrl+A
// leaves it so, and C, alone or with Ctrl, copies every row.
TEST_F(ListKeys, ReturnEditsTheSelectedRowAndOneRowListsStayOne) {
    DialogStory story;
    story.Expect(102)
        .ClickRowWith(kSystems, "NGO II")
        .Press(kSystems, KV9_KEY_RETURN)
        .Expect(103)
        .ExpectText(1006, "NGO II")
        .Escape()
        .ExpectEnd(0)
        .ClickRowWith(kSystems, "NGO III")
        .Key(KV9_KEY_RETURN)
        .Expect(103)
        .ExpectText(1006, "NGO III")
        .Escape()
        .ExpectEnd(0)
        .Click(1058)
        .Expect(119)
        .ClickRow(kDatums, 1)
        .Press(kDatums, KV9_KEY_A | KV9_MOD_CTRL)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.SelectedRows(kDatums), std::vector<int>{1}); })
        .Press(kDatums, KV9_KEY_C)
        .Press(kDatums, KV9_KEY_C | KV9_MOD_CTRL)
        .Escape()
        .ExpectEnd(0)
        .ClickRow(kSystems, -1) // nothing selected: Return is the Close button's
        .Key(KV9_KEY_RETURN)
        .ExpectEnd(1);
    EXPECT_EQ(CoSysShowListDlg(nullptr), 1);
    EXPECT_TRUE(story.Done());
    ASSERT_EQ(story.clipboard.size(), 2u);
    EXPECT_EQ(story.clipboard[0], story.clipboard[1]);
    EXPECT_NE(story.clipboard[0].find("NGO1948\t"), std::string::npos) << story.clipboard[0];
    EXPECT_NE(story.clipboard[0].find("EUREF89\t"), std::string::npos) << story.clipboard[0];
}

// Help calls the host's documentation hook with the dialog's topic and
// leaves the dialog open; without a hook (and with no help viewer on this
// platform) a message names the topic instead of a button that does nothing.
std::vector<std::string> gHelp;
void RecordHelp(const char *path) { gHelp.emplace_back(path); }

TEST_F(ListKeys, HelpOpensTheHostsHookElseNamesTheTopic) {
    struct Case {
        int (*open)(KV9_DIALOG *);
        int templateNumber;
        const char *topic;
    };
    const Case cases[] = {
        {CoSysShowListDlg, 102, "IDD_COSYS_LIST"},
        {CoSysVerShowListDlg, 128, "IDD_COSYS_VER_LIST"},
        {CoSysRefSysShowListDlg, 130, "IDD_REFERENCE_SYSTEM_LIST"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        gHelp.clear();
        vCoSysSetOpenDocumentationCallback(RecordHelp);
        DialogStory hooked;
        hooked.Expect(c.templateNumber).Click(9).Click(1).ExpectEnd(1);
        EXPECT_EQ(c.open(nullptr), 1);
        EXPECT_TRUE(hooked.Done());
        EXPECT_EQ(gHelp, std::vector<std::string>{std::string("/kv9cosys/contents/") + c.topic});
        EXPECT_TRUE(hooked.messages.empty());

        vCoSysSetOpenDocumentationCallback(nullptr);
        DialogStory bare;
        bare.Expect(c.templateNumber)
            .Click(9)
            .Answer(std::string("No help is available here. The help topic is ") + c.topic + ".")
            .Click(1)
            .ExpectEnd(1);
        EXPECT_EQ(c.open(nullptr), 1);
        EXPECT_TRUE(bare.Done());
        ASSERT_EQ(bare.messages.size(), 1u);
        EXPECT_EQ(bare.messages[0].ownerTemplate, c.templateNumber);
        EXPECT_EQ(gHelp.size(), 1u);
    }
}

} // namespace
