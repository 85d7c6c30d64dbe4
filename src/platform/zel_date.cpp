#include "platform/zel_date.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '.' || c == '-' || c == '/'; }

// Digits of one part: its value and digit count (1..4), false when none.
bool ReadPart(const char *&p, int &value, int &digits) {
    value = 0;
    digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 4) return false;
        value = value * 10 + (*p - '0');
        ++p;
    }
    return digits > 0;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

} // namespace

int boStrToZelDateStr(const char *text, char *out, size_t outSize) {
    if (!text || !out) return 0;
    const char *p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const char *end = p + std::strlen(p);
    while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (p == end) {
        if (outSize < 1) return 0;
        out[0] = '\0';
        return 1;
    }
    int value[3], digits[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || !IsSeparator(*p)) return 0;
            ++p;
        }
        if (!ReadPart(p, value[i], digits[i])) return 0;
    }
    if (p != end) return 0;
    int y, m, d;
    if (digits[0] == 4 && digits[1] <= 2 && digits[2] <= 2) {
        y = value[0], m = value[1], d = value[2];
    } else if (digits[2] == 4 && digits[0] <= 2 && digits[1] <= 2) {
        d = value[0], m = value[1], y = value[2];
    } else {
        return 0;
    }
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return 0;
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", y, m, d);
    if (n < 0 || static_cast<size_t>(n) >= outSize) return 0;
    std::memcpy(out, buf, static_cast<size_t>(n) + 1);
    return 1;
}
