#include "platform/codepage.h"

#include <cstdio>

namespace {

// Windows-1252 byte of each code page 865 byte from 0x80 to 0xFF.
constexpr unsigned char kOem865ToAnsi[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0x3F, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x3F, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xA4,
    0x23, 0x23, 0x23, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x23, 0x23, 0x23, 0x23, 0x23,
    0x3F, 0xDF, 0x3F, 0x3F, 0x3F, 0x3F, 0xB5, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0xB1, 0x3F, 0x3F, 0x3F, 0x3F, 0xF7, 0x3F, 0xB0, 0x3F, 0xB7, 0x3F, 0x3F, 0xB2, 0x23, 0xA0,
};

// Unicode code point of each Windows-1252 byte from 0x80 to 0x9F (0 for the
// five it leaves undefined); 0xA0 to 0xFF are the Latin-1 code points.
constexpr unsigned kAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of the UTF-8 sequence at text[i] and its length; length 0
// for a byte that begins no valid sequence (overlong forms included).
unsigned DecodeUtf8(std::string_view text, size_t i, size_t &length) {
    const auto c = static_cast<unsigned char>(text[i]);
    length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return length = 0;
    unsigned cp = length == 1 ? c : c & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto n = static_cast<unsigned char>(text[i + k]);
        if ((n & 0xC0) != 0x80) return length = 0;
        cp = (cp << 6) | (n & 0x3F);
    }
    static constexpr unsigned kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return length = 0;
    return cp;
}

} // namespace

bool Utf8ToAnsi(std::string_view utf8, std::string &out, std::string *bad, char replacement) {
    out.clear();
    bool ok = true;
    for (size_t i = 0; i < utf8.size();) {
        size_t length;
        const unsigned cp = DecodeUtf8(utf8, i, length);
        int byte = -1;
        if (length && (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))) byte = static_cast<int>(cp);
        for (int k = 0; k < 32 && byte < 0 && length; ++k)
            if (kAnsiHigh[k] == cp) byte = 0x80 + k;
        if (byte < 0) {
            if (bad && ok) {
                char name[32];
                if (length)
                    std::snprintf(name, sizeof name, "U+%04X '", cp);
                else
                    std::snprintf(name, sizeof name, "byte 0x%02X", static_cast<unsigned char>(utf8[i]));
                *bad = name;
                if (length) *bad += std::string(utf8.substr(i, length)) + "'";
            }
            ok = false;
            if (!replacement) return false;
            out += replacement;
            i += length ? length : 1;
            continue;
        }
        out += static_cast<char>(byte);
        i += length;
    }
    return ok;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 8);
    for (char c : ansi) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 && kAnsiHigh[b - 0x80] ? kAnsiHigh[b - 0x80] : b);
    }
    return out;
}

std::string OemToAnsi(std::string_view oem) {
    std::string ansi(oem);
    for (char &c : ansi) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) c = static_cast<char>(kOem865ToAnsi[b - 0x80]);
    }
    return ansi;
}
