// Random texts given as sheet names: each lives in a heap block of exactly its
// own size, so a parser reading past the terminator is caught by the
// sanitizer build; every answer is either a real box or false with the empty box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/text.h"
#include "sheet_test_util.h"

namespace {

class TextSource {
public:
    explicit TextSource(uint64_t seed) : state_(seed) {}
    unsigned Next(unsigned bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state_ >> 33) % bound;
    }
    // A text of 0 to 20 characters from the alphabet, or a prefix of `valid`
    // with a few characters replaced.
    std::string Text(const char *alphabet, const std::string &valid) {
        size_t count = std::strlen(alphabet);
        std::string s;
        if (Next(2) == 0) {
            s = valid.substr(0, Next(static_cast<unsigned>(valid.size()) + 1));
            for (unsigned k = Next(3); k > 0 && !s.empty(); --k) s[Next(static_cast<unsigned>(s.size()))] = alphabet[Next(static_cast<unsigned>(count))];
            if (Next(4) == 0) s += alphabet[Next(static_cast<unsigned>(count))];
        } else {
            for (unsigned n = Next(21); n > 0; --n) s += alphabet[Next(static_cast<unsigned>(count))];
        }
        return s;
    }

private:
    uint64_t state_;
};

TEST(SheetRobustness, RandomNamesNeverReadPastTheText) {
    struct {
        const char *system;
        const char *alphabet;
        const char *valid;
    } cases[] = {
        {"NGO", "0123456789--ACFGIO\xC6\xC5 c", "CO003-05-64-4"},
        {"NUTM", "0123456789---- a", "33-05-515-135-53-00"},
        {"KMS34", "0123456789ACHIJTUc-", "C15312"},
        {"TEST", "ABCHPQUZ-SWNE0 ", "CQ-NW"},
    };
    for (auto &c : cases) {
        SheetCoSys cs(c.system);
        if (std::strcmp(c.system, "TEST") == 0) {
            ZEL_SHEETSYS &d = cs.Def();
            CopyField(d.SheetName, "XY-00");
            d.East[0] = ZEL_SHEETLEVEL{0, 1000, "ABCDEFGH"};
            d.East[1].Pos = d.East[2].Pos = -1;
            d.North[0] = ZEL_SHEETLEVEL{1, 1000, "PQRSTU"};
            d.North[1].Pos = d.North[2].Pos = -1;
            d.Width = d.Height = 1000;
            d.SubWidth = d.SubHeight = 500;
            d.SubStartPos = 3;
            d.SubChars = 2;
            CopyField(d.SubString, "SWSENWNE");
        }
        TextSource texts(0xfeed);
        int accepted = 0;
        for (int k = 0; k < 20000; ++k) {
            std::string text = texts.Text(c.alphabet, c.valid);
            std::unique_ptr<char[]> name(new char[text.size() + 1]);
            std::memcpy(name.get(), text.c_str(), text.size() + 1);
            ZEL_BOX box = Box(1, 2, 3, 4);
            bool ok = boCoSysGetSheetLimits(cs.get(), name.get(), &box) != 0;
            if (ok) {
                ++accepted;
                ASSERT_TRUE(box.MinX < box.MaxX && box.MinY < box.MaxY) << c.system << " '" << text << "' " << box;
            } else {
                ASSERT_TRUE(SameBox(box, EmptyBoxValue())) << c.system << " '" << text << "' " << box;
            }
        }
        EXPECT_GT(accepted, 100) << c.system; // the texts reach the deeper parts of the parser
    }
}

} // namespace
