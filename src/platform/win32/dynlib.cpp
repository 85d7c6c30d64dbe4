// Run-time loading on Windows: LoadLibraryW and GetProcAddress.
#include "platform/dynlib.h"

#include <algorithm>
#include <windows.h>

#include "platform/files.h"
#include "platform/win32/wide.h"

// Catalogues written on Linux name their libraries "X.so".
const char kForeignLibraryExtension[] = ".so";
const char kNativeLibraryExtension[] = ".dll";

std::string CanonicalFolder(const std::string &folder) {
    if (folder.empty()) return std::string();
    HANDLE h = CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::wstring path(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (n >= path.size()) {
        path.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(h);
    if (n == 0 || n >= path.size()) return std::string();
    path.resize(n);
    // Windows compares names without regard to case.
    CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
    return Narrow(path);
}

// A name without a folder is searched the system's way; with one, the
// library's own dependencies are looked for beside it first.
namespace {
HMODULE Load(const std::string &name) {
    std::wstring wide = Wide(name);
    const bool withFolder = wide.find_first_of(L"\\/") != std::wstring::npos;
    // LoadLibraryEx takes a path with forward slashes (as the catalogue and
    // the temporary folder join them) for undefined under
    // LOAD_WITH_ALTERED_SEARCH_PATH, and refuses it.
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return LoadLibraryExW(wide.c_str(), nullptr, withFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
}
} // namespace

void *DynLoad(const char *name) {
    if (!name || !*name) return nullptr;
    if (HMODULE m = Load(name)) return reinterpret_cast<void *>(m);
    const std::string native = NativeLibraryName(name);
    return native.empty() ? nullptr : reinterpret_cast<void *>(Load(native));
}

void *DynSymbol(void *module, const char *name) {
    return module && name ? reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name)) : nullptr;
}

bool DynFree(void *module) { return module && FreeLibrary(static_cast<HMODULE>(module)); }

std::vector<std::string> FolderMatches(const char *folder, const char *pattern, bool *ok) {
    std::vector<std::string> names;
    if (ok) *ok = false;
    std::string base = folder && *folder ? folder : ".";
    if (base.find_last_of(kFolderSeparators) != base.size() - 1) base += '\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(base + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return names;
    } else {
        do {
            if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
            const std::string name = Narrow(found.cFileName);
            if (MatchLibraryPattern(pattern, name.c_str())) names.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    if (ok) *ok = true;
    return names;
}
