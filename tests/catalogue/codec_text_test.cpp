// Number trimming and the lenient tokenizer of enumeration and search.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue/codec.h"
#include "platform/format.h"

TEST(TrimZeros, TrimsZerosThenPointOnlyWhenThereIsAPoint) {
    const std::pair<const char *, const char *> cases[] = {
        {"6.056250000", "6.05625"},
        {"58.000000000", "58"},
        {"0.000000", "0"},
        {"100000", "100000"}, // no point: untouched
        {"100", "100"},
        {" Scale:1.000000", " Scale:1"}, // the whole pair, key included
        {" ShiftE:100000.000000", " ShiftE:100000"},
        {"-0.500000", "-0.5"},
        {"1.", "1"},
        {"", ""},
    };
    for (const auto &[in, out] : cases) {
        std::string s = in;
        TrimZeros(s);
        EXPECT_EQ(s, out) << in;
        std::string buffer = in;
        TrimZeros(buffer.data());
        EXPECT_STREQ(buffer.c_str(), out) << in;
    }
}

TEST(FormatC, WritesADecimalPointAndPrintfPrecision) {
    EXPECT_EQ(FormatC(" %s:%.9lf", "RefLongitude", 6.05625), " RefLongitude:6.056250000");
    EXPECT_EQ(FormatC("%s:%.3lf ", "DefaultGeoideH", 40.0), "DefaultGeoideH:40.000 ");
    // longer than any internal first-try buffer
    std::string big = FormatC("%f", 1e300);
    EXPECT_EQ(big.size(), 301u + 7u);
}

namespace {

struct Token {
    std::string key;
    bool hasValue;
    std::string value;
};

std::vector<Token> Tokens(const std::string &text) {
    std::string buffer = text;
    char *cursor = buffer.data();
    std::vector<Token> out;
    while (cursor) {
        char *value = nullptr;
        char *key = NextToken(&cursor, &value);
        if (!key) break;
        out.push_back({key, value != nullptr, value ? value : ""});
    }
    return out;
}

} // namespace

TEST(NextToken, SplitsKeysAndValuesTheLenientWay) {
    struct Case {
        const char *text;
        std::vector<Token> tokens;
    } cases[] = {
        {"Name:\"NGO 1948 axis I\" EPSG:27391",
         {{"Name", true, "NGO 1948 axis I"}, {"EPSG", true, "27391"}}},
        // blanks and tabs before and between tokens; a tab ends a token
        {"  A:1\t\tB:2  ", {{"A", true, "1"}, {"B", true, "2"}}},
        // an empty value, and a token without colon (value null)
        {"NationalId: Flag", {{"NationalId", true, ""}, {"Flag", false, ""}}},
        // only the first colon splits
        {"Id:EPSG:4326", {{"Id", true, "EPSG:4326"}}},
        // a group in parentheses is one token, blanks and all; the character
        // after its closing parenthesis is consumed
        {"P:(a b (c d)) X:1", {{"P", true, "(a b (c d))"}, {"X", true, "1"}}},
        {"P:(a b)", {{"P", true, "(a b)"}}},
        // a parenthesis inside quotes does not group
        {"N:\"(x\" Y:2", {{"N", true, "(x"}, {"Y", true, "2"}}},
        // \" still toggles the quote state; in the value \" and \\ are reduced
        {"N:\"a \\\"b\\\" c\" Z:3", {{"N", true, "a \"b\" c"}, {"Z", true, "3"}}},
        {"P:C:\\\\dir", {{"P", true, "C:\\dir"}}},
        // an unterminated quote runs to the end
        {"N:\"open end", {{"N", true, "\"open end"}}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case &c : cases) {
        std::vector<Token> got = Tokens(c.text);
        ASSERT_EQ(got.size(), c.tokens.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, c.tokens[i].key) << c.text;
            EXPECT_EQ(got[i].hasValue, c.tokens[i].hasValue) << c.text;
            EXPECT_EQ(got[i].value, c.tokens[i].value) << c.text;
        }
    }
}

TEST(NextToken, CursorBecomesNullAtTheEndAndNullInputsAreSafe) {
    std::string buffer = "A:1";
    char *cursor = buffer.data();
    EXPECT_NE(NextToken(&cursor, nullptr), nullptr);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(NextToken(&cursor, nullptr), nullptr);
    EXPECT_EQ(NextToken(nullptr, nullptr), nullptr);
    // without a value request the token keeps its colon
    buffer = "K:V rest";
    cursor = buffer.data();
    EXPECT_STREQ(NextToken(&cursor, nullptr), "K:V");
    EXPECT_STREQ(cursor, "rest");
}
