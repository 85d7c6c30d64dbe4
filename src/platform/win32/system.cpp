#include "platform/system.h"

#include <clocale>
#include <cstring>
#include <locale.h>
#include <windows.h>

#include "platform/win32/wide.h"

// The thread gets a locale of its own first, so setlocale changes no other
// thread's.
CLocaleScope::CLocaleScope() : mode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char *current = std::setlocale(LC_ALL, nullptr);
    name_ = current ? current : "C";
    if (name_ != "C") std::setlocale(LC_ALL, "C");
}

CLocaleScope::~CLocaleScope() {
    if (name_ != "C") std::setlocale(LC_ALL, name_.c_str());
    _configthreadlocale(mode_);
}

bool LocalTime(std::time_t t, std::tm *local) { return localtime_s(local, &t) == 0; }

const char *ErrnoText(int error, char *buffer, size_t size) {
    return strerror_s(buffer, size, error) == 0 ? buffer : nullptr;
}

bool UtcTime(std::time_t t, std::tm *utc) { return gmtime_s(utc, &t) == 0; }

int64_t CoarseMonotonicNs() { return static_cast<int64_t>(GetTickCount64()) * 1000000; }

const char *FindNoCase(const char *text, const char *part) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *text; ++text) {
        size_t i = 0;
        while (part[i] && lower(text[i]) == lower(part[i])) ++i;
        if (!part[i]) return text;
    }
    return *part ? nullptr : text;
}

std::string SystemTempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::string folder = n > 0 && n <= MAX_PATH ? Narrow(std::wstring(buffer, n)) : std::string();
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

bool MakeTemporaryFolder(std::string &templ) {
    if (templ.size() < 6 || templ.compare(templ.size() - 6, 6, "XXXXXX") != 0) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string made = templ.substr(0, templ.size() - 6) + RandomNameTail();
        if (CreateDirectoryW(Wide(made).c_str(), nullptr)) {
            templ = made;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}
