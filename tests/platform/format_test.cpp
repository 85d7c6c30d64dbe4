// Numbers in texts: every printf-to-string of the library writes a decimal
// point, also when the host runs under a locale with a decimal comma.
#include <gtest/gtest.h>

#include <string>

#include "platform/format.h"
#include "platform/report.h"
#include "platform/ui.h"
#include "test_support.h"

namespace {

TEST(Format, TrimZerosKeepsIntegersAndCutsFractions) {
    struct {
        const char *in, *out;
    } rows[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"1200", "1200"}, {"0.0", "0"}, {"-3.10", "-3.1"}, {"", ""}};
    for (const auto &row : rows) {
        std::string s = row.in;
        TrimZeros(s);
        EXPECT_EQ(s, row.out) << row.in;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s", row.in);
        TrimZeros(buf);
        EXPECT_STREQ(buf, row.out) << row.in;
    }
}

TEST(Format, LongTextsAreWhole) {
    std::string big(3000, 'x');
    EXPECT_EQ(FormatC("%s:%.3f", big.c_str(), 1.25), big + ":1.250");
}

TEST(Format, DecimalPointUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma can be had here";
    EXPECT_EQ(FormatC("E:%.2lf N:%.2lf", 597423.0, 6643162.5), "E:597423.00 N:6643162.50");
    EXPECT_EQ(FormatC("%g", 0.5), "0.5");

    ScriptedUi ui;
    ScopedUi scope(ui);
    ReportErrorF("E:%.2lf", 597423.0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "E:597423.00");
}

} // namespace
