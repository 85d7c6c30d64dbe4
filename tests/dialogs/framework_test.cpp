// The list-dialog protocol and the choose-standard dialog over a small
// catalogue, played through the public dialog interface: add, edit and
// delete entries, copy standard entries, and every message box on the way.
// The value helpers of the edit dialogs.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/codec.h"
#include "catalogue/entries.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "dialog_story.h"
#include "dialogs/framework.h"
#include "dialogs/templates.h"
#include "platform/ini.h"
#include "platform/translate.h"
#include "test_support.h"

namespace {

constexpr int kList = 1057;
int gLiveRecords = 0; // records owned by rows

// A row's record.
struct Thing {
    std::string id, name;
    Thing(std::string i, std::string n) : id(std::move(i)), name(std::move(n)) { ++gLiveRecords; }
    ~Thing() { --gLiveRecords; }
};

Thing *&RecordOf(ZelLv *lv, ZelLvRow row) { return *static_cast<Thing **>(pZelLvItemGetExDataPointer(lv, row)); }

std::string NameIn(IniFile *ini, const std::string &id) {
    char value[200];
    IniGetStr(ini, "Thing", id.c_str(), "", value, sizeof value);
    return value;
}

// The edit dialog of a thing: template 120 (ID 1006, name 1007, Save 1).
intptr_t ThingEditProc(HDLG dlg, const DlgMsg &m) {
    auto *t = static_cast<Thing *>(m.kind == kWmInitDialog ? m.param : GetDlgData(dlg));
    switch (m.kind) {
    case kWmInitDialog:
        SetDlgData(dlg, t);
        SetDlgTextT(dlg, 1, "Save");
        SetDlgItemText(dlg, 1007, t->name);
        if (IsNewEntry(t->id.c_str())) {
            EnableDlgItem(dlg, 1, false);
        } else {
            SetDlgItemText(dlg, 1006, t->id);
            EnableDlgItem(dlg, 1006, false);
        }
        return 1;
    case kWmCommand:
        if (m.control == 1006 && m.code == kEnChange) EnableSaveForId(dlg, 1006, 1);
        if (m.code != kBnClicked) return 0;
        if (m.control == 1) {
            if (IsNewEntry(t->id.c_str())) {
                t->id = GetDlgItemText(dlg, 1006).substr(0, 20);
                IniFile *ini = OpenCatalogueForRead();
                bool free = NewIdIsFree(ini, "Thing", t->id);
                IniClose(ini);
                if (!free) {
                    t->id = kNewEntryId;
                    return 0;
                }
            }
            t->name = GetDlgItemText(dlg, 1007);
            IniFile *data = OpenCatalogueForWrite();
            IniPutStr(data, "Thing", t->id.c_str(), t->name.c_str());
            IniClose(data);
            EndDialog(dlg, 1);
        }
        if (m.control == 2) EndDialog(dlg, 0);
        return 0;
    }
    return 0;
}

const std::vector<ListDlgColumn> kColumns = {{"ID", 100, 0, 0}, {"Name", 200, 0, 0}};

class ChooseThings : public ChooseStandardKind {
public:
    void Fill(ZelLv *lv, IniFile *sys) override {
        char key[64], value[200];
        IniSetSection(sys, "Thing");
        for (bool ok = IniFirstEntry(sys, key, sizeof key, value, sizeof value); ok;
             ok = IniNextEntry(sys, key, sizeof key, value, sizeof value)) {
            ZelLvRow row = pZelLvItemAdd(lv, key);
            vZelLvItemSet(lv, row, 1, value);
            RecordOf(lv, row) = new Thing(key, value);
        }
    }
    void ReleaseRow(ZelLv *lv, ZelLvRow row) override { delete RecordOf(lv, row); }
    std::vector<std::pair<std::string, std::string>> Dependents(ZelLv *lv, ZelLvRow row, IniFile *) override {
        return {{"Part", std::string("P") + sZelLvItemGet(lv, row, 0)}};
    }
    IniFile *OpenDataForWrite() override { return OpenCatalogueForWrite(); }
};

class Things : public ListDlgKind {
public:
    std::string Title() override { return std::string(sZelPoGetText("Things")) + " (" + CataloguePath() + ")"; }
    static std::string CataloguePath() {
        IniFile *ini = OpenCatalogueForRead();
        std::string p = ini ? IniFileName(ini) : "";
        IniClose(ini);
        return p;
    }
    void Fill(ListDlg &l) override {
        IniFile *ini = OpenCatalogueForRead();
        char key[64], value[200];
        IniSetSection(ini, "Thing");
        for (bool ok = IniFirstEntry(ini, key, sizeof key, value, sizeof value); ok;
             ok = IniNextEntry(ini, key, sizeof key, value, sizeof value)) {
            ZelLvRow row = pZelLvItemAdd(l.lv, key);
            vZelLvItemSet(l.lv, row, 1, value);
            RecordOf(l.lv, row) = new Thing(key, value);
        }
        IniClose(ini);
    }
    void ReleaseRow(ListDlg &l, ZelLvRow row) override {
        delete RecordOf(l.lv, row);
        RecordOf(l.lv, row) = nullptr;
    }
    void New(ListDlg &l, ZelLvRow focused) override {
        auto *t = new Thing(kNewEntryId, focused ? RecordOf(l.lv, focused)->name : "");
        if (DialogBoxParam(l.dlg, 120, ThingEditProc, t) != 1) {
            delete t;
            return;
        }
        ZelLvRow row = l.AddNewRow({t->id, t->name});
        RecordOf(l.lv, row) = t;
    }
    void Edit(ListDlg &l, ZelLvRow row) override {
        Thing *t = RecordOf(l.lv, row);
        if (DialogBoxParam(l.dlg, 120, ThingEditProc, t) == 1) l.SetCells(row, {t->id, t->name});
    }
    void DeleteOne(ListDlg &l, ZelLvRow row) override {
        IniFile *data = OpenCatalogueForWrite();
        IniDeleteEntryIn(data, "Thing", sZelLvItemGet(l.lv, row, 0));
        IniClose(data);
    }
    IniFile *OpenForDelete() override { return OpenCatalogueForWrite(); }
    void DeleteIn(IniFile *data, ListDlg &l, ZelLvRow row) override {
        IniDeleteEntryIn(data, "Thing", sZelLvItemGet(l.lv, row, 0));
    }
    int Standard(ListDlg &l) override {
        ChooseStandardShape shape;
        shape.title = "Choose things";
        shape.label = "Standard things from:";
        shape.width = 50;
        shape.columns = kColumns;
        shape.exDataSize = 8;
        shape.section = "Thing";
        shape.confirm = "Copy %d standard things?";
        ChooseThings choose;
        return RunChooseStandard(l.dlg, shape, choose, JoinPath(SysFolder(), "cosys.ini"));
    }
};

ListDlgShape ThingsShape() {
    ListDlgShape shape;
    shape.templateNumber = 102;
    shape.listControl = kList;
    shape.helpTopic = "IDD_COSYS_LIST";
    shape.exDataSize = 8;
    shape.columns = kColumns;
    shape.controlTexts = {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}, {1031, "Standard"}, {1, "Close"}, {9, "Help"}};
    shape.confirmOne = "Delete thing %s?";
    shape.confirmMany = "Delete these %d things?";
    return shape;
}

class ListDialogStory : public ::testing::Test {
protected:
    TempDir dir;
    std::string sys = dir.MakeDir("sys"), data = dir.MakeDir("data");
    void SetUp() override {
        WriteFile(sys + "/cosys.ini", "[Thing]\nA=Alpha\nB=Beta\nC=Gamma\n[Part]\nPA=part of A\n");
        IniDropCache();
        CoSysSetPaths(sys.c_str(), data.c_str());
        gLiveRecords = 0;
    }
    void TearDown() override { CoSysSetPaths("", ""); }
};

TEST_F(ListDialogStory, AddEditDeleteAndCopyStandardEntries) {
    DialogStory story;
    Things kind;
    const std::string sysFile = sys + "/cosys.ini";
    story.Expect(102)
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Title(), "Things (" + sysFile + ")");
            EXPECT_EQ(v.Text(1), "Close");
            EXPECT_EQ(v.Column(kList), (std::vector<std::string>{"A", "B", "C"}));
            EXPECT_FALSE(v.Enabled(1003));
            EXPECT_FALSE(v.Enabled(1004));
        })
        // The A key selects every row: Delete, not Edit.
        .Press(kList, KV9_KEY_A | KV9_MOD_CTRL)
        .ExpectEnabled(1003, false)
        .ExpectEnabled(1004, true)
        // Edit B.
        .ClickRowWith(kList, "B")
        .ExpectEnabled(1003, true)
        .Click(1003)
        .Expect(120)
        .ExpectText(1006, "B")
        .ExpectEnabled(1006, false)
        .Type(1007, "Beta two")
        .Click(1)
        .ExpectEnd(1)
        .ExpectCell(kList, 1, 1, "Beta two")
        // New from the focused B: an ID that exists is refused, the dialog stays.
        .Click(1002)
        .Expect(120)
        .ExpectText(1007, "Beta two")
        .ExpectEnabled(1, false)
        .Type(1006, " ")
        .ExpectEnabled(1, false)
        .Type(1006, "a")
        .ExpectEnabled(1, true)
        .Click(1)
        .Answer("ID already exists")
        .Type(1006, "new1")
        .Click(1)
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Column(kList), (std::vector<std::string>{"A", "B", "C", "NEW1"}));
            EXPECT_EQ(v.SelectedRows(kList), (std::vector<int>{3}));
        })
        // Delete one: No keeps it, Yes deletes it.
        .Click(1004)
        .Answer("Delete thing NEW1?", KV9_ANSWER_NO)
        .ExpectRows(kList, 4)
        .Click(1004)
        .Answer("Delete thing NEW1?", KV9_ANSWER_YES)
        .ExpectRows(kList, 3)
        // Delete several.
        .ClickRowWith(kList, "A")
        .ClickRowWith(kList, "C", KV9_CLICK_CTRL)
        .Click(1004)
        .Answer("Delete these 2 things?", KV9_ANSWER_YES)
        .Inspect([](const DlgView &v) { EXPECT_EQ(v.Column(kList), (std::vector<std::string>{"B"})); })
        // Copy A and C back from the delivered file; Cancel of the confirmation keeps the dialog.
        .Click(1031)
        .ExpectTitle("Choose things")
        .Inspect([&](const DlgView &v) {
            EXPECT_EQ(v.Text(kChooseLabel), "Standard things from:");
            EXPECT_EQ(v.Text(kChoosePath), sysFile);
            EXPECT_EQ(v.Column(kChooseList), (std::vector<std::string>{"A", "B", "C"}));
            EXPECT_FALSE(v.Enabled(1));
        })
        .ClickRowWith(kChooseList, "A")
        .ClickRowWith(kChooseList, "C", KV9_CLICK_CTRL)
        .ExpectEnabled(1, true)
        .Click(1)
        .Answer("Copy 2 standard things?", KV9_ANSWER_CANCEL)
        .Click(1)
        .Answer("Copy 2 standard things?", KV9_ANSWER_OK)
        .Answer("2 copied to ")
        .ExpectEnd(1)
        .Inspect([](const DlgView &v) {
            EXPECT_EQ(v.Column(kList), (std::vector<std::string>{"B", "A", "C"})); // refilled from the Data file
            EXPECT_EQ(v.Cell(kList, 0, 1), "Beta two");
        })
        // Sorting by a column, then the C key copies the selected rows.
        .ClickColumn(kList, 0)
        .ExpectCell(kList, 0, 0, "A")
        .ClickRowWith(kList, "B")
        .Press(kList, KV9_KEY_C | KV9_MOD_CTRL)
        .Click(9) // Help leaves the dialog open
        .Answer("The help topic is IDD_COSYS_LIST.")
        .Click(1)
        .ExpectEnd(1);
    EXPECT_EQ(RunListDlg(nullptr, ThingsShape(), kind), 1);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(gLiveRecords, 0); // every row's record released
    ASSERT_EQ(story.clipboard.size(), 1u);
    EXPECT_EQ(story.clipboard[0], "B\tBeta two\r\n");
    IniDropCache();
    IniFile *ini = IniOpen((data + "/cosys.ini").c_str(), kIniRead);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(NameIn(ini, "A"), "Alpha");
    EXPECT_EQ(NameIn(ini, "B"), "Beta two");
    EXPECT_EQ(NameIn(ini, "NEW1"), "");
    char part[64];
    EXPECT_TRUE(IniGetStr(ini, "Part", "PA", "", part, sizeof part)); // the dependent entry came along
    IniClose(ini);
    // Message boxes: empty caption; the confirmation of a copy defaults to Cancel.
    for (const auto &m : story.messages) EXPECT_EQ(m.caption, "");
    for (const auto &m : story.messages) {
        if (m.text == "Copy 2 standard things?") {
            EXPECT_EQ(m.buttons, KV9_BUTTONS_OKCANCEL | KV9_BUTTONS_DEFAULT2);
        }
    }
}

TEST_F(ListDialogStory, EscapeReturnsZeroAndHeadlessShowsNothing) {
    Things kind;
    EXPECT_EQ(RunListDlg(nullptr, ThingsShape(), kind), kDialogNotShown);
    DialogStory story;
    story.Expect(102).Press(kList, KV9_KEY_A | KV9_MOD_CTRL).Click(1004).Answer("Delete these 3 things?", KV9_ANSWER_NO).Escape().ExpectEnd(0);
    EXPECT_EQ(RunListDlg(nullptr, ThingsShape(), kind), 0);
    EXPECT_TRUE(story.Done());
    EXPECT_EQ(gLiveRecords, 0);
}

TEST(ValueHelpers, TrimZerosAndNumberFields) {
    struct Trim {
        const char *in, *out;
    } trims[] = {{"12.500", "12.5"}, {"3.000", "3"}, {"100", "100"}, {"0.0", "0"}, {"", ""}, {"-2.50", "-2.5"}};
    for (const Trim &t : trims) {
        char buf[32];
        std::strcpy(buf, t.in);
        EXPECT_STREQ(sTrimZeros(buf), t.out) << t.in;
    }
    DialogPtr d = NewDialog(DlgTemplate{1, "", 10, 10, {{5, KV9_CTL_EDIT, "", {0, 0, 5, 5}, 0}}});
    struct Number {
        const char *text;
        int ok;
        double value;
    } numbers[] = {
        {"1,5", 1, 1.5}, {" -.5", 1, -0.5}, {"abc", 0, 0.0}, {"", 0, 0.0}, {"-", 0, 0.0},
        {"12.5e1", 1, 125.0}, {"1,5,6", 1, 1.5}, {"12345678901234567890123", 1, 1234567890123456789.0},
    };
    for (const Number &n : numbers) {
        SetDlgItemText(d.get(), 5, n.text);
        double v = -1;
        EXPECT_EQ(boDlgGetDouble(d.get(), 5, &v), n.ok) << n.text;
        EXPECT_DOUBLE_EQ(v, n.value) << n.text;
        EXPECT_DOUBLE_EQ(dDlgGetDouble(d.get(), 5), n.value) << n.text;
    }
    struct Int {
        const char *text;
        int ok, value;
    } ints[] = {{"42", 1, 42}, {" -7 ", 1, -7}, {"0", 1, 0}, {"x", 0, 0}, {"", 0, 0}, {"12ab", 0, 0}, {"99999999999", 0, 0}};
    for (const Int &n : ints) {
        SetDlgItemText(d.get(), 5, n.text);
        int v = -1;
        EXPECT_EQ(boDlgGetInt(d.get(), 5, &v), n.ok) << n.text;
        EXPECT_EQ(v, n.value) << n.text;
    }
    DlgSetDouble(d.get(), 5, "%.9lf", 12.5);
    EXPECT_EQ(GetDlgItemText(d.get(), 5), "12.5");
}

} // namespace
