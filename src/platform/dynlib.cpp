#include "platform/dynlib.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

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

} // namespace

void *DynLoad(const char *name) {
    if (!name || !*name) return nullptr;
    if (void *m = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return m;
    std::string n = name;
    if (!EndsWithNoCase(n, ".dll")) return nullptr;
    n.replace(n.size() - 4, 4, ".so");
    return dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *DynSymbol(void *module, const char *name) { return module && name ? dlsym(module, name) : nullptr; }

bool DynFree(void *module) { return module && dlclose(module) == 0; }

bool MatchLibraryPattern(const char *pattern, const char *name) {
    if (!pattern || !name) return false;
    if (Match(pattern, name)) return true;
    std::string p = pattern;
    if (!EndsWithNoCase(p, ".dll")) return false;
    p.replace(p.size() - 4, 4, ".so");
    return Match(p.c_str(), name);
}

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
