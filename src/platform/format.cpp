#include "platform/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ini.h"
#include "platform/system.h"

std::string FormatV(const char *format, va_list args) {
    if (!format) return "";
    CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    return out;
}

std::string FormatC(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

void TrimZeros(char *text) {
    if (!text || !std::strchr(text, '.')) return;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    text[n] = '\0';
}

void TrimZeros(std::string &text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

namespace {

// Shortest text that reads back to d: fixed notation while it stays short,
// else the shortest form with an exponent.
std::string Shortest(double d) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (r.ec == std::errc() && r.ptr - buf <= 40) return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

} // namespace

std::string ExactNumber(double shown, int decimals, bool trim, double stored, double readScale) {
    std::string text = FormatC("%.*f", decimals, shown);
    if (trim) TrimZeros(text);
    auto readsBack = [&](const std::string &t) { return IniParseDouble(t.c_str()) * readScale == stored; };
    if (!std::isfinite(stored) || readsBack(text)) return text;
    // A scaled value may need a neighbour of shown to come back exactly.
    std::string best;
    double up = shown, down = shown;
    for (int step = 0; step < 8; ++step) {
        for (double d : {up, down}) {
            std::string t = Shortest(d);
            if (readsBack(t) && (best.empty() || t.size() < best.size())) best = t;
        }
        up = std::nextafter(up, HUGE_VAL);
        down = std::nextafter(down, -HUGE_VAL);
    }
    return best.empty() ? Shortest(shown) : best;
}
