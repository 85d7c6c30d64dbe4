// The parts of run-time loading that are the same on every system; the
// loader itself is in posix/dynlib.cpp and win32/dynlib.cpp.
#include "platform/dynlib.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/paths.h"

namespace {

bool EndsWithNoCase(const std::string &text, const char *tail) {
    size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

std::string Joined(const std::string &folder, const char *name) {
    std::string out = folder;
    if (!out.empty() && out.back() != '/') out += '/';
    return out + name;
}

bool Match(const char *p, const char *s) {
    // iterative wildcard match with one back-track point for '*'
    const char *star = nullptr, *resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' ||
                   (*p && std::tolower(static_cast<unsigned char>(*p)) == std::tolower(static_cast<unsigned char>(*s)))) {
            ++p;
            ++s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

std::mutex gHostFoldersLock;
std::vector<std::string> gHostFolders;

// The folder part of a path with one: up to the last separator of this
// system (the root itself for a file in the root). A folder part of another
// system's form (a '\\' or ':' on Linux) names nothing here.
std::string FolderPart(const std::string &path) {
    const size_t slash = path.find_last_of(kFolderSeparators);
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

bool LibraryFileIn(const std::string &folder, const char *name) {
    const std::string path = Joined(folder, name);
    if (FileExists(path.c_str())) return true;
    const std::string native = NativeLibraryName(path);
    return !native.empty() && FileExists(native.c_str());
}

} // namespace

std::string NativeLibraryName(const std::string &name) {
    if (!EndsWithNoCase(name, kForeignLibraryExtension)) return std::string();
    return name.substr(0, name.size() - std::strlen(kForeignLibraryExtension)) + kNativeLibraryExtension;
}

void SetHostLibraryFolders(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> guard(gHostFoldersLock);
    gHostFolders = std::move(folders);
}

std::vector<std::string> LibraryFolders() {
    std::vector<std::string> folders{*ModuleFolder() ? ModuleFolder() : "."};
    std::lock_guard<std::mutex> guard(gHostFoldersLock);
    for (const std::string &f : gHostFolders)
        if (!f.empty()) folders.push_back(f);
    return folders;
}

std::string CatalogueLibraryPath(const char *name, std::string *refusal) {
    if (refusal) refusal->clear();
    if (!name || !*name) return std::string();
    const std::vector<std::string> folders = LibraryFolders();
    if (!HasFolderPart(name)) {
        for (const std::string &folder : folders)
            if (LibraryFileIn(folder, name)) return Joined(folder, name);
        return Joined(folders.front(), name);
    }
    const std::string where = CanonicalFolder(FolderPart(name));
    if (!where.empty())
        for (const std::string &folder : folders)
            if (CanonicalFolder(folder) == where) return name;
    if (refusal) {
        std::string list;
        for (const std::string &folder : folders) list += (list.empty() ? "" : ", ") + folder;
        *refusal = FormatC("Library %s not loaded: a library named in a catalogue file is loaded only from the "
                           "library folders (%s)",
                           name, list.c_str());
    }
    return std::string();
}

bool MatchLibraryPattern(const char *pattern, const char *name) {
    if (!pattern || !name) return false;
    if (Match(pattern, name)) return true;
    const std::string native = NativeLibraryName(pattern);
    return !native.empty() && Match(native.c_str(), name);
}

