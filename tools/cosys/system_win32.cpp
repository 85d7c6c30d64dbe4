/*
 * Takes the data folder from the environment and the program's path from Windows, with an empty
 * string when either is unavailable.
 */
#include "system.h"

#include <cstdlib>
#include <filesystem>
#include <windows.h>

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
        // A result equal to the size means a cut path, so the buffer doubles (260, 520, 1040)
        // until it fits.
        if (n < path.size()) {
            path.resize(n);
            return std::filesystem::path(path).string();
        }
        path.resize(path.size() * 2);
    }
}
