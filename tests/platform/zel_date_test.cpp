// The date text of the utility library and the OEM code-page conversion of
// KFI texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/zel_date.h"

namespace {

TEST(ZelDate, ConvertsTheFormsItKnows) {
    struct {
        const char *text;
        const char *out; // null: rejected
    } cases[] = {
        {"2026.12.5", "2026.12.05"}, {"2026.1.31", "2026.01.31"}, {" 5.12.2026 ", "2026.12.05"},
        {"2024-02-29", "2024.02.29"}, {"29/2/2024", "2024.02.29"}, {"", ""},
        {"   ", ""},                  {"2023.2.29", nullptr},      {"2026.13.1", nullptr},
        {"2026.0.1", nullptr},       {"2026.4.31", nullptr},      {"26.12.5", nullptr},
        {"2026.12", nullptr},        {"2026.12.5.1", nullptr},    {"2026.12.5x", nullptr},
        {"x2026.12.5", nullptr},     {"20261.1.1", nullptr},      {"2026..5", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        char out[11] = "untouched";
        EXPECT_EQ(boStrToZelDateStr(c.text, out, sizeof out), c.out ? 1 : 0);
        EXPECT_STREQ(out, c.out ? c.out : "untouched");
    }
    char small[10] = "untouched";
    EXPECT_EQ(boStrToZelDateStr("2026.12.5", small, sizeof small), 0) << "no room for ten characters";
    EXPECT_STREQ(small, "untouched");
    EXPECT_EQ(boStrToZelDateStr(nullptr, small, sizeof small), 0);
}

TEST(CodePage, OemLettersBecomeAnsi) {
    // æ ø å Æ Ø Å, é, a box corner, a shade, a Greek letter, plain ASCII
    EXPECT_EQ(OemToAnsi("\x91\x9b\x86\x92\x9d\x8f\x82\xda\xb1\xe0 Ok"), "\xE6\xF8\xE5\xC6\xD8\xC5\xE9+#? Ok");
}

} // namespace
