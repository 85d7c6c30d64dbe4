#include "platform/paths.h"

#include "platform/files.h"
#include "platform/format.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsPathBreak(char c) { return c == '/' || c == '\\' || c == ':'; }

// "", "/", "//", "C:", "C:\" and "C:/" are roots.
bool IsRoot(const std::string &p) {
    size_t i = 0;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        i = 2;
    for (; i < p.size(); ++i)
        if (!IsSeparator(p[i])) return false;
    return true;
}

size_t LastSeparator(const std::string &p) {
    for (size_t i = p.size(); i-- > 0;)
        if (IsSeparator(p[i])) return i;
    return std::string::npos;
}

} // namespace

std::string FindProjDataFolder(const char *folder) {
    std::string current = folder ? folder : "";
    size_t pos = LastSeparator(current);
    while (pos != std::string::npos && !IsRoot(current)) {
        std::string candidate = JoinPath(current.c_str(), "ProjData");
        if (PathExists(candidate.c_str())) return candidate;
        current.resize(pos);
        pos = LastSeparator(current);
    }
    return "";
}

namespace {

std::string Joined(const char *folder, const char *name) {
    std::string out = folder ? folder : "";
    if (!out.empty() && !IsPathBreak(out.back())) out += '/';
    out += name ? name : "";
    return out;
}

} // namespace

const char *JoinPath(const char *folder, const char *name) {
    std::string out = Joined(folder, name);
    // A cut path names another file (or the folder itself).
    if (out.size() > kMaxPath) out.clear();
    return ScratchString(out.c_str());
}

std::string PathTooLongMessage(const char *folder, const char *name) {
    const std::string path = Joined(folder, name);
    if (path.size() <= kMaxPath) return "";
    return FormatC("The path of %s is longer than %zu characters: %s", name ? name : "", kMaxPath, path.c_str());
}

bool ReportPathTooLong(const char *folder, const char *name) {
    const std::string message = PathTooLongMessage(folder, name);
    if (message.empty()) return false;
    ReportError(message.c_str());
    return true;
}

const char *FolderOfPath(const char *path) {
    std::string p = path ? path : "";
    size_t cut = std::string::npos;
    for (size_t i = p.size(); i-- > 1;)
        if (IsPathBreak(p[i])) {
            cut = i;
            break;
        }
    if (cut == std::string::npos) return ScratchString("");
    // A colon, and a separator right after a colon, stay: C:\file -> C:\, C:file -> C:.
    size_t keep = cut;
    if (p[cut] == ':' || p[cut - 1] == ':') keep = cut + 1;
    p.resize(keep);
    if (p.size() > kMaxPath) p.resize(kMaxPath);
    return ScratchString(p.c_str());
}

const char *FileNameOfPath(const char *path) {
    std::string p = path ? path : "";
    size_t start = 0;
    for (size_t i = p.size(); i-- > 0;)
        if (IsPathBreak(p[i])) {
            start = i + 1;
            break;
        }
    std::string name = p.substr(start, kMaxPath);
    return ScratchString(name.c_str());
}
