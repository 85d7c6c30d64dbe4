// Windows-1252, the catalogue's code page, to and from UTF-8: what a host's
// terminal or window speaks.
#include <gtest/gtest.h>

#include <string>

#include "kv9cosys.h"
#include "platform/codepage.h"

namespace {

TEST(CodePage, Utf8ToAnsiHoldsWhatWindows1252Holds) {
    const struct {
        std::string utf8;
        bool ok;
        std::string ansi; // the whole text, or the part before the first refused character
        std::string bad;
    } cases[] = {
        {"NGO III", true, "NGO III", ""},
        {"C\xC3\x86" "461 omr\xC3\xA5" "de \xC3\x98", true, "C\xC6" "461 omr\xE5" "de \xD8", ""},
        // the letters Windows-1252 keeps in 0x80-0x9F
        {"\xE2\x82\xAC \xC5\xA0 \xE2\x80\x94 \xC5\xB8", true, "\x80 \x8A \x97 \x9F", ""},
        {"\xC5\x81" "\xC3\xB3" "d\xC5\xBA", false, "", "U+0141 '\xC5\x81'"},
        {"ok \xE2\x88\x9A", false, "ok ", "U+221A '\xE2\x88\x9A'"},
        {"a\xF0\x9F\x98\x80", false, "a", "U+1F600 '\xF0\x9F\x98\x80'"},
        // no UTF-8: a Windows-1252 letter, a cut sequence, an overlong form, a surrogate
        {"omr\xE5" "de", false, "omr", "byte 0xE5"},
        {"x\xC3", false, "x", "byte 0xC3"},
        {"\xC0\xAF", false, "", "byte 0xC0"},
        {"\xED\xA0\x80", false, "", "byte 0xED"},
    };
    for (const auto &c : cases) {
        std::string out, bad;
        EXPECT_EQ(Utf8ToAnsi(c.utf8, out, &bad), c.ok) << c.utf8;
        EXPECT_EQ(out, c.ansi) << c.utf8;
        EXPECT_EQ(bad, c.bad) << c.utf8;
        if (c.ok) {
            EXPECT_EQ(AnsiToUtf8(out), c.utf8) << "back again";
        }
    }
    // with a replacement each refused character gives way to it
    std::string out;
    EXPECT_FALSE(Utf8ToAnsi("a\xC5\x81" "b\xE5" "c", out, nullptr, '?'));
    EXPECT_EQ(out, "a?b?c");
}

TEST(CodePage, EveryWindows1252ByteHasItsCharacter) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = AnsiToUtf8(all);
    // the five undefined bytes become the control characters of their number
    EXPECT_NE(utf8.find("\xC2\x81"), std::string::npos);
    EXPECT_NE(utf8.find("\xE2\x82\xAC"), std::string::npos);
    std::string back;
    EXPECT_FALSE(Utf8ToAnsi(utf8, back)) << "U+0081 is no character of Windows-1252";
}

TEST(CodePage, ExportedFormsMeasureCutAndName) {
    char buf[8];
    EXPECT_EQ(Kv9Utf8ToCp1252("Omr\xC3\xA5" "det", buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Omr\xE5" "det");
    EXPECT_EQ(Kv9Utf8ToCp1252("Omr\xC3\xA5" "det er stort", buf, 4), 16) << "the whole length, as snprintf";
    EXPECT_STREQ(buf, "Omr");
    EXPECT_EQ(Kv9Utf8ToCp1252("x", nullptr, 0), 1);
    EXPECT_EQ(Kv9Utf8ToCp1252("\xC5\x81" "odz", buf, sizeof buf), -1);
    EXPECT_EQ(Kv9LastErrorCode(), KV9_ERR_ARGUMENT);
    EXPECT_STREQ(Kv9LastErrorText(), "Windows-1252 has no U+0141 '\xC5\x81'");
    EXPECT_EQ(Kv9Utf8ToCp1252("\xE5", buf, sizeof buf), -1);
    EXPECT_STREQ(Kv9LastErrorText(), "not UTF-8: byte 0xE5");
    EXPECT_EQ(Kv9Utf8ToCp1252(nullptr, buf, sizeof buf), -1);
    EXPECT_EQ(Kv9Cp1252ToUtf8("C\xC6" "461", buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "C\xC3\x86" "461");
}

} // namespace
