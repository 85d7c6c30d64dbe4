#include "system.h"

#include <cstdlib>
#include <filesystem>
#include <windows.h>

// The C library of Windows has no getline: the same contract over the
// stream's lock-free character reads.
long ReadLine(char **buffer, size_t *capacity, std::FILE *in) {
    size_t length = 0;
    _lock_file(in);
    for (;;) {
        const int c = _getc_nolock(in);
        if (c == EOF) break;
        if (length + 2 > *capacity || !*buffer) {
            const size_t grown = *capacity < 128 ? 128 : *capacity * 2;
            char *more = static_cast<char *>(std::realloc(*buffer, grown));
            if (!more) {
                _unlock_file(in);
                return -1;
            }
            *buffer = more;
            *capacity = grown;
        }
        (*buffer)[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    _unlock_file(in);
    if (length == 0) return -1;
    (*buffer)[length] = '\0';
    return static_cast<long>(length);
}

// %APPDATA%\\kv9cosys, the user's roaming application data.
std::string DefaultDataFolder() {
    const char *appdata = std::getenv("APPDATA");
    return appdata && *appdata ? std::string(appdata) + "\\kv9cosys" : std::string();
}

const char *DataFolderVariables() { return "APPDATA is not set"; }

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::string();
        if (n < path.size()) {
            path.resize(n);
            return std::filesystem::path(path).string();
        }
        path.resize(path.size() * 2);
    }
}
