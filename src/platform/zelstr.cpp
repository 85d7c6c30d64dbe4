#include "platform/zelstr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

char *sZelStrTrim(char *text) {
    if (!text) return text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
    text[n] = '\0';
    size_t start = std::strspn(text, " \t");
    if (start > 0) std::memmove(text, text + start, n - start + 1);
    return text;
}

namespace {

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

} // namespace

int boStrToZelDateStr(const char *text, char *out, size_t outSize) {
    if (!text || !out || outSize == 0) return 0;
    std::string t = text;
    size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
    t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    if (t.empty()) {
        out[0] = '\0';
        return 1;
    }
    // Three groups of digits between one kind of separator.
    char sep = 0;
    std::vector<std::string> parts(1);
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            parts.back() += c;
        } else if ((c == '.' || c == '-' || c == '/') && (sep == 0 || sep == c)) {
            sep = c;
            parts.emplace_back();
        } else {
            return 0;
        }
    }
    if (parts.size() != 3) return 0;
    for (const std::string &p : parts)
        if (p.empty()) return 0;
    int y, m, d;
    if (parts[0].size() == 4 && parts[1].size() <= 2 && parts[2].size() <= 2) {
        y = std::stoi(parts[0]);
        m = std::stoi(parts[1]);
        d = std::stoi(parts[2]);
    } else if (parts[2].size() == 4 && parts[0].size() <= 2 && parts[1].size() <= 2) {
        d = std::stoi(parts[0]);
        m = std::stoi(parts[1]);
        y = std::stoi(parts[2]);
    } else {
        return 0;
    }
    if (y < 1000 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", y, m, d);
    if (std::strlen(buf) >= outSize) return 0;
    std::memcpy(out, buf, std::strlen(buf) + 1);
    return 1;
}
