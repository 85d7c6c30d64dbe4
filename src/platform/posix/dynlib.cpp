// Run-time loading on POSIX systems: dlopen, and ".so" for ".dll".
#include "platform/dynlib.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

const char kForeignLibraryExtension[] = ".dll";
const char kNativeLibraryExtension[] = ".so";

std::string CanonicalFolder(const std::string &folder) {
    char resolved[PATH_MAX];
    return !folder.empty() && realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

void *DynLoad(const char *name) {
    if (!name || !*name) return nullptr;
    if (void *m = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return m;
    const std::string native = NativeLibraryName(name);
    return native.empty() ? nullptr : dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *DynSymbol(void *module, const char *name) { return module && name ? dlsym(module, name) : nullptr; }

bool DynFree(void *module) { return module && dlclose(module) == 0; }

std::vector<std::string> FolderMatches(const char *folder, const char *pattern, bool *ok) {
    std::vector<std::string> names;
    if (ok) *ok = false;
    DIR *dir = opendir(folder && *folder ? folder : ".");
    if (!dir) return names;
    std::string base = folder && *folder ? folder : ".";
    while (dirent *e = readdir(dir)) {
        if (!MatchLibraryPattern(pattern, e->d_name)) continue;
        struct stat st{};
        std::string path = base + "/" + e->d_name;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    if (ok) *ok = true;
    return names;
}
