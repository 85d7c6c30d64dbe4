#include "ui/filedlg.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "platform/codepage.h"
#include "platform/report.h"
#include "platform/translate.h"
#include "platform/ui.h"

namespace {

constexpr size_t kMaxPath = 256;
char gLastPath[kMaxPath + 1]; // the shared result of sFileDlgOpen

int LowerAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool GlobMatch(const char *p, const char *s) {
    for (; *p; ++p) {
        if (*p == '*') {
            while (p[1] == '*') ++p;
            for (const char *t = s;; ++t) {
                if (GlobMatch(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        if (*p != '?' && LowerAscii(static_cast<unsigned char>(*p)) != LowerAscii(static_cast<unsigned char>(*s)))
            return false;
        ++s;
    }
    return *s == '\0';
}

std::string FileNamePart(const std::string &path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The extension e of a pattern "*.e" with e other than "*"; "" otherwise.
std::string PatternExtension(const std::string &pattern) {
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return std::string();
    std::string e = pattern.substr(2);
    if (e == "*" || e.find_first_of("*?;") != std::string::npos) return std::string();
    return e;
}

bool ExtensionRulesApply(const KV9_FILE_DIALOG *r) {
    return r && r->mode == KV9_FILE_SAVE && (r->flags & KV9_FILE_SAVE_EXTENSION);
}

std::string TypePattern(const KV9_FILE_DIALOG *r, int index) {
    if (!r || index < 0 || index >= r->typeCount || !r->typePatterns || !r->typePatterns[index]) return std::string();
    return r->typePatterns[index];
}

bool MatchesAnyType(const KV9_FILE_DIALOG *r, const std::string &name, int except) {
    for (int i = 0; i < r->typeCount; ++i)
        if (i != except && FileTypeMatches(TypePattern(r, i), name)) return true;
    return false;
}

// Display name and pattern pairs from the caller's extensions.
std::vector<std::pair<std::string, std::string>> FileTypes(const std::vector<std::string> &extensions) {
    std::string filter;
    if (!extensions.empty() && extensions[0].find('|') != std::string::npos) {
        filter = extensions[0];
    } else {
        for (const std::string &e : extensions) filter += "*." + e + "|*." + e + "|";
    }
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < filter.size()) {
        size_t bar = filter.find('|', at);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(at, bar - at));
        at = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> types;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty() || !parts[i + 1].empty()) types.push_back({parts[i], parts[i + 1]});
    return types;
}

std::vector<std::string> Extensions(const char *first, va_list ap) {
    std::vector<std::string> out;
    for (const char *e = first; e; e = va_arg(ap, const char *)) out.push_back(e);
    return out;
}

} // namespace

bool FileTypeMatches(const std::string &pattern, const std::string &name) {
    size_t at = 0;
    while (at <= pattern.size()) {
        size_t semi = pattern.find(';', at);
        if (semi == std::string::npos) semi = pattern.size();
        std::string one = pattern.substr(at, semi - at);
        while (!one.empty() && one.front() == ' ') one.erase(0, 1);
        if (!one.empty() && GlobMatch(one.c_str(), name.c_str())) return true;
        at = semi + 1;
    }
    return false;
}

bool Utf8To1252(const std::string &text, std::string *out) {
    std::string result;
    const bool ok = Utf8ToAnsi(text, result, nullptr, '?');
    if (out) *out = result;
    return ok;
}

std::optional<std::string> FileDlgRun(int mode, const char *title, int flags, const char *initialPath,
                                      const std::vector<std::string> &extensions) {
    std::vector<std::pair<std::string, std::string>> types = FileTypes(extensions);
    std::vector<const char *> names, patterns;
    for (auto &t : types) {
        names.push_back(t.first.c_str());
        patterns.push_back(t.second.c_str());
    }
    // The start folder and the proposed name: the initial path split at its
    // last separator, a root keeping its separator.
    std::string initial = initialPath ? initialPath : "";
    std::string folder, name = initial;
    size_t cut = initial.find_last_of("\\/:");
    if (cut != std::string::npos) {
        folder = initial.substr(0, cut == 0 || initial[cut] == ':' ? cut + 1 : cut);
        name = initial.substr(cut + 1);
    }
    KV9_FILE_DIALOG request{};
    request.mode = mode;
    request.flags = flags;
    request.title = title ? title : "";
    request.folder = folder.c_str();
    request.fileName = name.c_str();
    request.typeCount = static_cast<int>(types.size());
    request.typeNames = names.data();
    request.typePatterns = patterns.data();
    std::string chosen;
    if (!Ui().FileDialog(request, chosen)) return std::nullopt;
    std::vector<std::string> paths;
    for (size_t at = 0; at < chosen.size();) {
        size_t end = chosen.find('\0', at);
        if (end == std::string::npos) end = chosen.size();
        if (end > at) paths.push_back(chosen.substr(at, end - at));
        at = end + 1;
    }
    if (paths.empty()) return std::nullopt;
    if (mode != KV9_FILE_OPEN_SEVERAL) paths.resize(1);
    for (const std::string &p : paths) {
        std::string converted;
        if (!Utf8To1252(p, &converted)) {
            ReportErrorF(sZelPoGetText("Selected file name contain unsupported Unicode characters: %s"),
                         converted.c_str());
            return std::nullopt;
        }
    }
    if (ExtensionRulesApply(&request)) {
        std::string e = PatternExtension(TypePattern(&request, request.typeIndex));
        if (!e.empty() && !MatchesAnyType(&request, FileNamePart(paths[0]), -1)) paths[0] += "." + e;
    }
    if (paths.size() == 1) return paths[0];
    std::string out;
    size_t slash = paths[0].find_last_of('/');
    out += paths[0].substr(0, slash == std::string::npos ? 0 : slash);
    out += '\0';
    for (const std::string &p : paths) {
        out += FileNamePart(p);
        out += '\0';
    }
    return out;
}

namespace {
const char *SharedPath(const std::optional<std::string> &path) {
    if (!path) return nullptr;
    std::snprintf(gLastPath, sizeof gLastPath, "%s", path->c_str());
    return gLastPath;
}
} // namespace

const char *sFileDlgOpen(const char *title, int flags, const char *initialPath, const char *extension, ...) {
    va_list ap;
    va_start(ap, extension);
    std::vector<std::string> ext = Extensions(extension, ap);
    va_end(ap);
    try {
        return SharedPath(FileDlgRun(KV9_FILE_OPEN, title, flags, initialPath, ext));
    } catch (...) {
        return nullptr;
    }
}

const char *sFileDlgSave(const char *title, int flags, const char *initialPath, const char *extension, ...) {
    va_list ap;
    va_start(ap, extension);
    std::vector<std::string> ext = Extensions(extension, ap);
    va_end(ap);
    try {
        return SharedPath(FileDlgRun(KV9_FILE_SAVE, title, flags, initialPath, ext));
    } catch (...) {
        return nullptr;
    }
}

char *sFileDlgOpenSeveral(const char *title, int flags, const char *initialPath, const char *extension, ...) {
    va_list ap;
    va_start(ap, extension);
    std::vector<std::string> ext = Extensions(extension, ap);
    va_end(ap);
    try {
        std::optional<std::string> r = FileDlgRun(KV9_FILE_OPEN_SEVERAL, title, flags, initialPath, ext);
        if (!r) return nullptr;
        char *out = static_cast<char *>(std::malloc(r->size() + 2));
        if (!out) return nullptr;
        std::memcpy(out, r->data(), r->size());
        out[r->size()] = '\0';
        out[r->size() + 1] = '\0';
        return out;
    } catch (...) {
        return nullptr;
    }
}

bool FileDlgNameAccepted(const KV9_FILE_DIALOG *request, int typeIndex, const char *name) {
    if (!ExtensionRulesApply(request)) return true;
    std::string e = PatternExtension(TypePattern(request, typeIndex));
    std::string file = FileNamePart(name ? name : "");
    if (!e.empty() && file.find('.') == std::string::npos) {
        ReportError(sZelPoGetText("Extension required"));
        return false;
    }
    return true;
}

std::string FileDlgNameForType(const KV9_FILE_DIALOG *request, int typeIndex, const char *name) {
    std::string result = name ? name : "";
    if (ExtensionRulesApply(request) && !result.empty()) {
        std::string pattern = TypePattern(request, typeIndex);
        std::string e = PatternExtension(pattern);
        if (!e.empty() && !FileTypeMatches(pattern, FileNamePart(result))) {
            size_t dot = result.find_last_of('.');
            size_t sep = result.find_last_of("\\/:");
            bool hasExt = dot != std::string::npos && (sep == std::string::npos || dot > sep);
            if (hasExt && MatchesAnyType(request, FileNamePart(result), typeIndex))
                result = result.substr(0, dot + 1) + e;
            else
                result += "." + e;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Clipboard text buffer
// ---------------------------------------------------------------------------

namespace {
constexpr size_t kClipStep = 32768;
std::unique_ptr<char[]> gClipBlock;
size_t gClipSize = 0; // bytes of the block
size_t gClipLength = 0;
} // namespace

int boClipTextBegin() {
    try {
        gClipBlock.reset(new char[kClipStep]);
    } catch (...) {
        gClipBlock.reset();
        gClipSize = gClipLength = 0;
        return 0;
    }
    gClipSize = kClipStep;
    gClipLength = 0;
    gClipBlock[0] = '\0';
    return 1;
}

int iClipTextAdd(const char *text) {
    if (!gClipBlock || !text) return 0;
    size_t n = std::strlen(text);
    if (gClipLength + n + 1 > gClipSize) {
        // Grow by whole steps: new block, copy, free the old one.
        size_t size = gClipSize;
        while (gClipLength + n + 1 > size) size += kClipStep;
        char *grown = new (std::nothrow) char[size];
        if (!grown) {
            ReportError("Clipboard mem alloc error");
            return 0;
        }
        std::memcpy(grown, gClipBlock.get(), gClipLength + 1);
        gClipBlock.reset(grown);
        gClipSize = size;
    }
    std::memcpy(gClipBlock.get() + gClipLength, text, n + 1);
    gClipLength += n;
    return static_cast<int>(n);
}

int boClipTextEnd() {
    if (!gClipBlock) return 0;
    std::string text(gClipBlock.get(), gClipLength);
    gClipBlock.reset();
    gClipSize = gClipLength = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        try {
            if (Ui().SetClipboardText(text)) return 1;
        } catch (...) {
        }
    }
    ReportErrorF("OpenClipboard Failed. Windows error %d.", 0);
    return 0;
}

size_t ClipTextCapacity() { return gClipSize; }
