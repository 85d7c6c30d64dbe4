/*
 * Converts between UTF-16 and Windows-1252 or UTF-8 through two shared helpers, each measuring the
 * result first and then filling a string of that size.
 */
#include "text.h"

#include <windows.h>

namespace {

constexpr UINT kAnsi = 1252;

std::wstring Widen(UINT codePage, const char *text) {
    if (!text || !*text) return {};
    const int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    // The count includes the terminator because the length passed is -1: "abc" gives 4, trimmed to
    // 3 below, while 0 means failure.
    if (n <= 1) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Characters the code page lacks become '?', as an ANSI edit control shows them.
std::string Narrow(UINT codePage, const std::wstring &text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The explicit length leaves out the terminator, so nothing is trimmed; the last two arguments
    // must stay null, or CP_UTF8 fails.
    const int n = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace

std::wstring FromCp1252(const char *text) {
    return Widen(kAnsi, text);
}
std::string ToCp1252(const std::wstring &text) {
    return Narrow(kAnsi, text);
}
std::wstring FromUtf8(const char *text) {
    return Widen(CP_UTF8, text);
}
std::string ToUtf8(const std::wstring &text) {
    return Narrow(CP_UTF8, text);
}
