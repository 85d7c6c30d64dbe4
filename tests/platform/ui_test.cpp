// UI backends: the headless default never waits; the scripted one records
// and answers; a host's C callbacks are used when installed.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/report.h"
#include "platform/ui.h"

namespace {

TEST(Ui, HeadlessPrintsOneLineAndAnswersTheDefault) {
    HeadlessUi ui;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ui.MessageBox("first\nsecond\r\nthird\n", "", KV9_ICON_WARNING, KV9_BUTTONS_OK), KV9_ANSWER_OK);
    EXPECT_EQ(ui.MessageBox("Delete?", "Confirm", KV9_ICON_QUESTION, KV9_BUTTONS_YESNO), KV9_ANSWER_YES);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "kv9cosys: first | second | third\nkv9cosys: Confirm: Delete?\n");
    std::string value = "12.5";
    EXPECT_TRUE(ui.InputText("Mean height", "", value));
    EXPECT_EQ(value, "12.5");
}

TEST(Ui, ReportErrorShowsAWarningWithEmptyCaption) {
    ScriptedUi ui;
    ScopedUi scope(ui);
    ReportErrorF("Error copying %s, error code: %u", "cosys.ini", 2u);
    ReportError("line one\nline two");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error copying cosys.ini, error code: 2");
    EXPECT_EQ(ui.messages[0].caption, "");
    EXPECT_EQ(ui.messages[0].icon, KV9_ICON_WARNING);
    EXPECT_EQ(ui.messages[0].buttons, KV9_BUTTONS_OK);
    EXPECT_EQ(ui.messages[1].text, "line one\nline two");
}

TEST(Ui, ScriptedAnswersThenDefaults) {
    ScriptedUi ui;
    ui.answers = {KV9_ANSWER_NO};
    ui.inputs = {std::string("7"), std::nullopt};
    EXPECT_EQ(ui.MessageBox("q", "", KV9_ICON_QUESTION, KV9_BUTTONS_YESNO), KV9_ANSWER_NO);
    EXPECT_EQ(ui.MessageBox("q", "", KV9_ICON_QUESTION, KV9_BUTTONS_YESNO), KV9_ANSWER_YES);
    std::string v = "1";
    EXPECT_TRUE(ui.InputText("p", "", v));
    EXPECT_EQ(v, "7");
    EXPECT_FALSE(ui.InputText("p", "", v));
    EXPECT_TRUE(ui.InputText("p", "", v));
    EXPECT_EQ(v, "7");
}

struct HostLog {
    std::string text;
    int calls = 0;
};

int HostBox(void *user, const char *text, const char *, int, int) {
    auto *log = static_cast<HostLog *>(user);
    log->text = text;
    ++log->calls;
    return KV9_ANSWER_CANCEL;
}

TEST(Ui, HostCallbacksThroughTheCInterface) {
    HostLog log;
    KV9_UI_BACKEND b{};
    b.user = &log;
    b.messageBox = HostBox;
    Kv9SetUiBackend(&b);
    ReportError("to the host");
    std::string v = "proposal";
    EXPECT_TRUE(Ui().InputText("p", "", v)); // no input callback: the proposal is accepted
    Kv9SetUiBackend(nullptr);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.text, "to the host");
    EXPECT_EQ(v, "proposal");
}

// A host that cannot show a box (a native backend without a display)
// answers 0: the question then gets the answer it gets without a user, the
// second button where that is the default, never the 0 a caller cannot read.
TEST(Ui, HostBoxNotShownTakesTheDefaultAnswer) {
    static int calls = 0;
    KV9_UI_BACKEND b{};
    b.size = sizeof b;
    b.messageBox = [](void *, const char *, const char *, int, int) {
        ++calls;
        return 0;
    };
    Kv9SetUiBackend(&b);
    const int plain = Ui().MessageBox("Delete?", "", KV9_ICON_QUESTION, KV9_BUTTONS_YESNO);
    const int second = Ui().MessageBox("Delete?", "", KV9_ICON_QUESTION, KV9_BUTTONS_YESNO | KV9_BUTTONS_DEFAULT2);
    Kv9SetUiBackend(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(plain, KV9_ANSWER_YES);
    EXPECT_EQ(second, KV9_ANSWER_NO);
}

TEST(SystemErrors, TextOfAnErrnoWithoutLineEnd) {
    char buf[256];
    EXPECT_EQ(S_GetSystemErrMessage(ENOENT, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "No such file or directory");
    char small[5];
    EXPECT_EQ(S_GetSystemErrMessage(ENOENT, small, sizeof small), 1);
    EXPECT_STREQ(small, "No s");
    EXPECT_EQ(S_GetSystemErrMessage(987654, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

} // namespace
