#include "catalogue/folders.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "catalogue/codec.h"
#include "catalogue/errors.h"
#include "catalogue/pairs.h"
#include "catalogue/records.h"
#include "kv9cosys.h"
#include "platform/files.h"
#include "platform/ini.h"

namespace {

char gSysFolder[kMaxPath + 1];
char gDataFolder[kMaxPath + 1];
char gSysProjData[kMaxPath + 1];
char gDataProjData[kMaxPath + 1];
char gModuleFolder[kMaxPath + 1];

std::mutex gSktLock;

struct ScratchRing {
    std::mutex lock;
    char *buffer = nullptr;
    size_t size = 0;
    size_t next = 0;
    // Buffers replaced by a larger one stay readable until unload, so texts
    // handed out before the growth remain valid.
    std::vector<std::unique_ptr<char[]>> retired;
    std::unique_ptr<char[]> owner;
};
ScratchRing &Ring() {
    static ScratchRing *ring = new ScratchRing; // outlives every static destructor
    return *ring;
}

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

const char *SysFolder() { return gSysFolder; }
const char *DataFolder() { return gDataFolder; }
const char *SysProjDataFolder() { return gSysProjData; }
const char *DataProjDataFolder() { return gDataProjData; }
const char *ModuleFolder() { return gModuleFolder; }
std::mutex &SktLock() { return gSktLock; }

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

extern "C" KV9_API void CoSysSetPaths(const char *sysFolder, const char *dataFolder) {
    CopyBounded(gSysFolder, sysFolder, sizeof gSysFolder);
    CopyBounded(gDataFolder, dataFolder, sizeof gDataFolder);
    CopyBounded(gSysProjData, FindProjDataFolder(gSysFolder).c_str(), sizeof gSysProjData);
    CopyBounded(gDataProjData, FindProjDataFolder(gDataFolder).c_str(), sizeof gDataProjData);
    ZEL_USERSYS &def = DefaultUserSys();
    InitUserSysDefaults(&def);
    CopyField(def.Id, "DEFAULT");
    ReadUserSysByPath(gSysFolder, &def, "DEFAULT");
}

IniFile *OpenCatalogueForRead() {
    std::string data = JoinPath(gDataFolder, "cosys.ini");
    if (FileExists(data.c_str())) return IniOpen(data.c_str(), kIniRead);
    std::string sys = JoinPath(gSysFolder, "cosys.ini");
    if (FileExists(sys.c_str())) return IniOpen(sys.c_str(), kIniRead);
    return nullptr;
}

IniFile *OpenCatalogueForWrite() {
    if (ReportPathTooLong(gDataFolder, "cosys.ini")) return nullptr;
    std::string data = JoinPath(gDataFolder, "cosys.ini");
    if (!PathExists(data.c_str())) {
        if (ReportPathTooLong(gSysFolder, "cosys.ini")) return nullptr;
        std::string sys = JoinPath(gSysFolder, "cosys.ini");
        int err = CopyFileNoOverwrite(sys.c_str(), data.c_str());
        // EEXIST: another process made its first save at the same moment and
        // its copy is in place; the update goes to that file.
        if (err != 0 && err != EEXIST) {
            ReportErrorF("Error copying cosys.ini from Sys to Data, error code: %u, File: %s",
                         static_cast<unsigned>(err), sys.c_str());
            return nullptr;
        }
    }
    return IniOpen(data.c_str(), kIniUpdate);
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

char *ScratchAlloc(size_t n) {
    ScratchRing &ring = Ring();
    std::lock_guard<std::mutex> guard(ring.lock);
    if (!ring.buffer) {
        ring.owner = std::make_unique<char[]>(kScratchRingSize);
        ring.buffer = ring.owner.get();
        ring.size = kScratchRingSize;
        ring.next = 0;
    }
    size_t start;
    if (n > ring.size) {
        ring.retired.push_back(std::move(ring.owner));
        ring.owner = std::make_unique<char[]>(n + 512);
        ring.buffer = ring.owner.get();
        ring.size = n + 512;
        start = 0;
    } else {
        start = ring.next;
        if (start + n >= ring.size) start = 0;
    }
    ring.next = start + n;
    return ring.buffer + start;
}

const char *ScratchString(const char *text) {
    if (!text) text = "";
    size_t n = std::strlen(text) + 1;
    char *p = ScratchAlloc(n);
    std::memcpy(p, text, n);
    return p;
}

size_t ScratchRingCapacity() {
    ScratchRing &ring = Ring();
    std::lock_guard<std::mutex> guard(ring.lock);
    return ring.size;
}

void ModuleLoad() {
    std::string path = ModulePath();
    CopyBounded(gModuleFolder, FolderOfPath(path.c_str()), sizeof gModuleFolder);
}

void ModuleUnload() {
    ScratchRing &ring = Ring();
    std::lock_guard<std::mutex> guard(ring.lock);
    ring.owner.reset();
    ring.retired.clear();
    ring.buffer = nullptr;
    ring.size = 0;
    ring.next = 0;
}

namespace {
__attribute__((constructor)) void OnLoad() { ModuleLoad(); }
__attribute__((destructor)) void OnUnload() { ModuleUnload(); }
} // namespace
