/*
 * Converts texts between Windows-1252 bytes and QString one character at a time, both directions
 * sharing one table for the bytes 0x80 to 0x9F.
 */
#include "text.h"

namespace {

// 0x80..0x9F of Windows-1252; the rest of the upper half is Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString FromCp1252(const char *text) {
    QString out;
    if (!text) return out;
    // Read as unsigned, since a signed 0x80 would be negative and miss the table; here it gives
    // kHigh[0], U+20AC.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        out.append(QChar(*p >= 0x80 && *p < 0xA0 ? kHigh[*p - 0x80] : char16_t(*p)));
    return out;
}

std::string ToCp1252(const QString &text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        // Stays '?' unless the table holds the character: U+20AC matches at 0 and becomes 0x80.
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) byte = static_cast<char>(0x80 + i);
        out.push_back(byte);
    }
    return out;
}
