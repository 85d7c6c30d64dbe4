#include "platform/ini.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace {

// Where a line stands in the file: lines read keep their line number (sub 0);
// a line added later stands after line `line`, behind those added there
// before it (sub 1, 2, ...). Writing orders every line by this place, so a
// section that the file repeats keeps its parts where they were.
struct LinePlace {
    uint32_t line = 0;
    uint32_t sub = 0;
    bool operator<(const LinePlace &o) const { return line != o.line ? line < o.line : sub < o.sub; }
};

struct IniItem {
    std::string raw;   // the line as read, without its line end; empty when edited
    std::string name;  // entries only
    std::string value; // entries only, trimmed
    bool isEntry = false;
    LinePlace place;
    std::string eol; // the line's own end as read ("" for a last line without one)
};

struct IniSection {
    std::string header; // raw header line; empty for the part before the first section
    LinePlace headerPlace;
    std::string headerEol;
    std::string name;
    std::vector<IniItem> items;
    std::unordered_map<std::string, uint32_t> index; // lower-case name -> item of first occurrence
    std::vector<uint32_t> order;                     // items of delivered entries, file order
};

struct IniData {
    std::vector<IniSection> sections; // [0] is the part before the first header
    std::unordered_map<std::string, uint32_t> sectionIndex;
    const char *eol = "\n"; // the line end of lines added, taken from the file's first line
    uint32_t nextLine = 1;  // the place of a section added at the end
};

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Lookup key of a section or entry name: names match without regard to
// ASCII case and to leading and trailing blanks (a name is stored trimmed, so
// " X " must find the entry "X" it was saved as).
std::string Key(std::string_view name) { return Lower(Trim(name)); }

void Reindex(IniSection &sec) {
    sec.index.clear();
    sec.order.clear();
    for (uint32_t i = 0; i < sec.items.size(); ++i) {
        const IniItem &it = sec.items[i];
        if (!it.isEntry) continue;
        if (sec.index.emplace(Key(it.name), i).second) sec.order.push_back(i);
    }
}

IniSection &AddSection(IniData &d, std::string_view name, std::string header, LinePlace place, std::string eol) {
    d.sectionIndex.emplace(Key(name), static_cast<uint32_t>(d.sections.size()));
    IniSection &s = d.sections.emplace_back();
    s.name = std::string(name);
    s.header = std::move(header);
    s.headerPlace = place;
    s.headerEol = std::move(eol);
    return s;
}

std::shared_ptr<IniData> Parse(std::string_view text) {
    auto d = std::make_shared<IniData>();
    d->sections.emplace_back();
    // Lines end with LF, CR LF or CR alone (old Mac files), read alike.
    size_t first = text.find_first_of("\r\n");
    if (first != std::string_view::npos && text[first] == '\r')
        d->eol = first + 1 < text.size() && text[first + 1] == '\n' ? "\r\n" : "\r";
    IniSection *cur = &d->sections[0];
    size_t pos = 0;
    uint32_t lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        const std::string eol(text.substr(end, std::min(pos, text.size()) - std::min(end, text.size())));
        ++lineNo;
        std::string_view t = Trim(line);
        IniItem item;
        item.raw = std::string(line);
        item.place = {lineNo, 0};
        item.eol = eol;
        if (!t.empty() && t.front() == '[') {
            size_t close = t.find(']');
            std::string_view name = Trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1));
            auto found = d->sectionIndex.find(Key(name));
            if (found == d->sectionIndex.end()) {
                cur = &AddSection(*d, name, std::string(line), {lineNo, 0}, eol);
                continue;
            }
            // A repeated header continues the first section; the header line
            // itself is kept so that nothing of the file is lost on write.
            cur = &d->sections[found->second];
            cur->items.push_back(std::move(item));
            continue;
        }
        size_t eq = t.find('=');
        if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string_view::npos && eq > 0) {
            item.isEntry = true;
            item.name = std::string(Trim(t.substr(0, eq)));
            item.value = std::string(Trim(t.substr(eq + 1)));
            if (item.name.empty()) item.isEntry = false;
        }
        cur->items.push_back(std::move(item));
    }
    for (IniSection &s : d->sections) Reindex(s);
    d->nextLine = lineNo + 1;
    return d;
}

// Every line in its place, each with the line end it was read with (lines
// added end as the file's first line does). A last line read without a line
// end keeps none, unless a line now follows it.
std::string Serialise(const IniData &d) {
    struct Line {
        LinePlace place;
        const IniItem *item; // null for a section header
        const IniSection *section;
    };
    std::vector<Line> lines;
    for (const IniSection &s : d.sections) {
        if (!s.header.empty()) lines.push_back({s.headerPlace, nullptr, &s});
        for (const IniItem &it : s.items) lines.push_back({it.place, &it, &s});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.place < b.place; });
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        const std::string *eol = &l.section->headerEol;
        if (!l.item) {
            out.append(l.section->header);
        } else {
            const IniItem &it = *l.item;
            if (!it.raw.empty() || !it.isEntry)
                out.append(it.raw);
            else
                out.append(it.name).append("=").append(it.value);
            eol = &it.eol;
        }
        if (!eol->empty())
            out.append(*eol);
        else if (i + 1 < lines.size())
            out.append(d.eol);
    }
    return out;
}

// ---- the cache of parsed files --------------------------------------------

struct CacheEntry {
    FileStamp stamp;
    std::shared_ptr<const IniData> data;
};

constexpr size_t kCacheCapacity = 32;
std::mutex gCacheMutex;
std::list<std::pair<std::string, CacheEntry>> gCache; // most recent first

std::shared_ptr<const IniData> CacheFind(const std::string &path, const FileStamp &stamp) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    for (auto it = gCache.begin(); it != gCache.end(); ++it) {
        if (it->first != path) continue;
        if (!(it->second.stamp == stamp)) {
            gCache.erase(it);
            return nullptr;
        }
        gCache.splice(gCache.begin(), gCache, it);
        return gCache.front().second.data;
    }
    return nullptr;
}

void CacheStore(const std::string &path, const FileStamp &stamp, std::shared_ptr<const IniData> data) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    for (auto it = gCache.begin(); it != gCache.end(); ++it)
        if (it->first == path) {
            gCache.erase(it);
            break;
        }
    gCache.emplace_front(path, CacheEntry{stamp, std::move(data)});
    if (gCache.size() > kCacheCapacity) gCache.pop_back();
}

// Loads a file through the cache. Null when it cannot be opened.
std::shared_ptr<const IniData> Load(const std::string &path, FileStamp *stampOut = nullptr) {
    ReadOnlyFile file(path);
    FileStamp stamp;
    if (!file.IsOpen() || !file.Stamp(&stamp) || !stamp.regular) return nullptr;
    if (stampOut) *stampOut = stamp;
    if (auto hit = CacheFind(path, stamp)) return hit;
    std::string text;
    if (!file.ReadAll(text)) return nullptr;
    std::shared_ptr<const IniData> data = Parse(text);
    CacheStore(path, stamp, data);
    return data;
}

// ---- the folder lock for writers ------------------------------------------

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of(kFolderSeparators);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

struct HeldLock {
    FolderLock lock;
    int count = 0;
};
std::mutex gLockMutex;
std::unordered_map<std::string, HeldLock> gLocks;

// Takes the advisory lock of a folder; a second writer within this process
// shares the lock it already holds instead of waiting for itself.
bool LockFolder(const std::string &folder) {
    std::lock_guard<std::mutex> guard(gLockMutex);
    HeldLock &h = gLocks[folder];
    if (h.count > 0) {
        ++h.count;
        return true;
    }
    if (!h.lock.Take(folder)) {
        gLocks.erase(folder);
        return false;
    }
    h.count = 1;
    return true;
}

void UnlockFolder(const std::string &folder) {
    std::lock_guard<std::mutex> guard(gLockMutex);
    auto it = gLocks.find(folder);
    if (it == gLocks.end()) return;
    if (--it->second.count > 0) return;
    gLocks.erase(it); // the lock's destructor lets it go
}

std::mutex gReplaceMutex; // writers of this process share the folder lock

// Replaces path with text (through a link to its target, see
// SaveTargetOf). On failure the old file stays as it was.
bool ReplaceFile(const std::string &linkOrFile, const std::string &text) {
    std::lock_guard<std::mutex> guard(gReplaceMutex);
    const std::string path = SaveTargetOf(linkOrFile);
    // A target in another folder is guarded by that folder's lock too, as a
    // writer of the target by its own name takes it.
    const std::string targetFolder = FolderOf(path);
    const bool otherFolder = path != linkOrFile && targetFolder != FolderOf(linkOrFile);
    if (otherFolder && !LockFolder(targetFolder)) return false;
    struct Unlock {
        bool held;
        std::string folder;
        ~Unlock() {
            if (held) UnlockFolder(folder);
        }
    } unlock{otherFolder, targetFolder};
    // Only under the folder lock and gReplaceMutex: no other writer of the
    // folder is between making its temporary and putting it in place then.
    RemoveStaleSaveTemporaries(path);
    return SaveReplacing(path, text);
}

void CopyOut(const std::string &s, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
}

void CopyOut(const char *s, char *buffer, size_t size) { CopyOut(std::string(s ? s : ""), buffer, size); }

} // namespace

bool IniLockFolder(const char *folder) { return folder && LockFolder(folder); }
void IniUnlockFolder(const char *folder) {
    if (folder) UnlockFolder(folder);
}

struct IniOp {
    bool put; // else delete
    std::string section, entry, value;
};

struct IniFile {
    std::string path;
    int mode = kIniRead;
    FileStamp loaded;              // the file as this handle read it
    std::vector<IniOp> journal;    // changes, replayed if the file changed under us
    std::shared_ptr<const IniData> shared;
    std::shared_ptr<IniData> own; // private copy once changed
    bool dirty = false;
    bool locked = false;
    long section = -1;
    size_t cursor = 0;

    const IniData &Data() const { return own ? *own : *shared; }
    IniData &Mutable() {
        if (!own) own = std::make_shared<IniData>(*shared);
        dirty = true;
        return *own;
    }
    const IniSection *Section(const char *name) const {
        if (!name) return nullptr;
        const IniData &d = Data();
        auto it = d.sectionIndex.find(Key(name));
        return it == d.sectionIndex.end() ? nullptr : &d.sections[it->second];
    }
    const IniSection *Current() const {
        return section < 0 ? nullptr : &Data().sections[static_cast<size_t>(section)];
    }
};

namespace {

const IniItem *FindEntry(const IniSection *sec, const char *entry) {
    if (!sec || !entry) return nullptr;
    auto it = sec->index.find(Key(entry));
    return it == sec->index.end() ? nullptr : &sec->items[it->second];
}

bool ValidName(const char *name) {
    if (!name || !*name) return false;
    std::string_view v(name);
    if (v.find_first_of("=\r\n") != std::string_view::npos) return false;
    std::string_view t = Trim(v);
    return !t.empty() && t.front() != '[' && t.front() != ';' && t.front() != '#';
}

} // namespace

namespace {
void ApplyPut(IniData &d, const std::string &sectionName, const std::string &entryName, const std::string &v);
bool ApplyDelete(IniData &d, const std::string &section, const std::string &entry);
} // namespace

IniFile *IniOpen(const char *path, int mode) {
    if (!path || !*path) return nullptr;
    auto ini = std::make_unique<IniFile>();
    ini->path = path;
    ini->mode = mode;
    if (mode != kIniRead) {
        if (!LockFolder(FolderOf(ini->path))) return nullptr;
        ini->locked = true;
    }
    ini->shared = Load(ini->path, &ini->loaded);
    if (!ini->shared) {
        struct stat st;
        bool missing = stat(path, &st) != 0 && errno == ENOENT;
        if (mode == kIniCreate && missing) {
            ini->shared = Parse("");
            ini->dirty = true; // the file comes into being at close
        } else {
            if (ini->locked) UnlockFolder(FolderOf(ini->path));
            return nullptr;
        }
    }
    return ini.release();
}

bool IniClose(IniFile *ini) {
    if (!ini) return false;
    bool ok = true;
    if (ini->dirty && ini->mode != kIniRead) {
        std::shared_ptr<const IniData> data = ini->own ? ini->own : ini->shared;
        // Another handle of this process (which shares our folder lock) may
        // have replaced the file since we read it: apply our changes to what
        // is there now instead of writing back our older view.
        FileStamp now;
        if (TakeFileStamp(ini->path.c_str(), &now) && !(now == ini->loaded)) {
            if (std::shared_ptr<const IniData> fresh = Load(ini->path)) {
                auto merged = std::make_shared<IniData>(*fresh);
                for (const IniOp &op : ini->journal) {
                    if (op.put)
                        ApplyPut(*merged, op.section, op.entry, op.value);
                    else
                        ApplyDelete(*merged, op.section, op.entry);
                }
                data = merged;
            }
        }
        ok = ReplaceFile(ini->path, Serialise(*data));
        FileStamp written;
        if (ok && TakeFileStamp(ini->path.c_str(), &written)) CacheStore(ini->path, written, data);
    }
    if (ini->locked) UnlockFolder(FolderOf(ini->path));
    delete ini;
    return ok;
}

const char *IniFileName(const IniFile *ini) { return ini ? ini->path.c_str() : ""; }

bool IniGetStr(const IniFile *ini, const char *section, const char *entry, const char *def, char *buffer,
               size_t size) {
    const IniItem *it = ini ? FindEntry(ini->Section(section), entry) : nullptr;
    if (it) {
        CopyOut(it->value, buffer, size);
        return true;
    }
    CopyOut(def, buffer, size);
    return false;
}

bool IniGet(const char *path, const char *section, const char *entry, const char *def, char *buffer,
            size_t size) {
    IniFile *ini = IniOpen(path, kIniRead);
    bool found = IniGetStr(ini, section, entry, def, buffer, size);
    IniClose(ini);
    return found;
}

namespace {

void ApplyPut(IniData &d, const std::string &sectionName, const std::string &entryName, const std::string &v) {
    auto sit = d.sectionIndex.find(Key(sectionName));
    IniSection *sec;
    if (sit == d.sectionIndex.end()) {
        sec = &AddSection(d, sectionName, "[" + sectionName + "]", {d.nextLine++, 0}, d.eol);
    } else {
        sec = &d.sections[sit->second];
    }
    auto eit = sec->index.find(Key(entryName));
    if (eit != sec->index.end()) {
        IniItem &item = sec->items[eit->second];
        if (item.value == v) return;
        item.value = v;
        item.raw.clear();
        return;
    }
    IniItem item;
    item.isEntry = true;
    item.name = entryName;
    item.value = v;
    // New entries go after the last entry of the section, before trailing
    // blank lines and comments.
    size_t at = sec->items.size();
    while (at > 0 && !sec->items[at - 1].isEntry) --at;
    if (at == 0) at = sec->items.size();
    // Its place: after the line it follows, behind the lines added there before.
    const uint32_t after = at > 0 ? sec->items[at - 1].place.line : sec->headerPlace.line;
    uint32_t sub = 0;
    if (at == 0 && sec->headerPlace.line == after) sub = sec->headerPlace.sub;
    for (const IniItem &other : sec->items)
        if (other.place.line == after) sub = std::max(sub, other.place.sub);
    item.place = {after, sub + 1};
    item.eol = d.eol;
    sec->items.insert(sec->items.begin() + static_cast<long>(at), std::move(item));
    Reindex(*sec);
}

bool ApplyDelete(IniData &d, const std::string &section, const std::string &entry) {
    auto sit = d.sectionIndex.find(Key(section));
    if (sit == d.sectionIndex.end()) return false;
    IniSection &sec = d.sections[sit->second];
    std::string key = Key(entry);
    if (sec.index.find(key) == sec.index.end()) return false;
    std::erase_if(sec.items, [&](const IniItem &it) { return it.isEntry && Key(it.name) == key; });
    Reindex(sec);
    return true;
}

} // namespace

bool IniPutStr(IniFile *ini, const char *section, const char *entry, const char *value) {
    if (!ini || ini->mode == kIniRead || !ValidName(section) || !ValidName(entry)) return false;
    std::string v = value ? value : "";
    for (char &c : v)
        if (c == '\r' || c == '\n') c = ' ';
    v = std::string(Trim(v));
    std::string sectionName(Trim(section));
    std::string entryName(Trim(entry));
    ini->journal.push_back({true, sectionName, entryName, v});
    ApplyPut(ini->Mutable(), sectionName, entryName, v);
    return true;
}

namespace {
bool DeleteFrom(IniFile *ini, size_t sectionNo, const char *entry) {
    const IniSection &view = ini->Data().sections[sectionNo];
    if (!FindEntry(&view, entry)) return false;
    std::string section = view.name;
    ini->journal.push_back({false, section, entry, ""});
    return ApplyDelete(ini->Mutable(), section, entry);
}
} // namespace

bool IniDeleteEntryIn(IniFile *ini, const char *section, const char *entry) {
    if (!ini || ini->mode == kIniRead || !section) return false;
    const IniData &d = ini->Data();
    auto it = d.sectionIndex.find(Key(section));
    if (it == d.sectionIndex.end()) return false;
    return DeleteFrom(ini, it->second, entry);
}

bool IniSetSection(IniFile *ini, const char *section) {
    if (!ini) return false;
    ini->cursor = 0;
    const IniSection *s = ini->Section(section);
    ini->section = s ? static_cast<long>(s - ini->Data().sections.data()) : -1;
    return s != nullptr;
}

bool IniDeleteEntry(IniFile *ini, const char *entry) {
    if (!ini || ini->mode == kIniRead || ini->section < 0) return false;
    return DeleteFrom(ini, static_cast<size_t>(ini->section), entry);
}

bool IniEntryAt(const IniFile *ini, size_t index, char *name, size_t nameSize, char *value, size_t valueSize) {
    const IniSection *s = ini ? ini->Current() : nullptr;
    if (!s || index >= s->order.size()) return false;
    const IniItem &it = s->items[s->order[index]];
    CopyOut(it.name, name, nameSize);
    CopyOut(it.value, value, valueSize);
    return true;
}

const char *IniEntryValueAt(const IniFile *ini, size_t index) {
    const IniSection *s = ini ? ini->Current() : nullptr;
    if (!s || index >= s->order.size()) return nullptr;
    return s->items[s->order[index]].value.c_str();
}

bool IniFirstEntry(IniFile *ini, char *name, size_t nameSize, char *value, size_t valueSize) {
    if (!ini) return false;
    ini->cursor = 0;
    return IniNextEntry(ini, name, nameSize, value, valueSize);
}

bool IniNextEntry(IniFile *ini, char *name, size_t nameSize, char *value, size_t valueSize) {
    if (!ini || !IniEntryAt(ini, ini->cursor, name, nameSize, value, valueSize)) return false;
    ++ini->cursor;
    return true;
}

bool IniSameName(const char *a, const char *b) { return a && b && Key(a) == Key(b); }

size_t IniEntryCount(const IniFile *ini) {
    const IniSection *s = ini ? ini->Current() : nullptr;
    return s ? s->order.size() : 0;
}

long IniEntryIndex(const IniFile *ini, const char *entry) {
    const IniSection *s = ini ? ini->Current() : nullptr;
    if (!s || !entry) return -1;
    auto it = s->index.find(Key(entry));
    if (it == s->index.end()) return -1;
    for (size_t i = 0; i < s->order.size(); ++i)
        if (s->order[i] == it->second) return static_cast<long>(i);
    return -1;
}

bool IniGetEntry(const IniFile *ini, const char *entry, const char *def, char *buffer, size_t size) {
    const IniItem *it = ini ? FindEntry(ini->Current(), entry) : nullptr;
    CopyOut(it ? it->value.c_str() : def, buffer, size);
    return it != nullptr;
}

int IniGetInt(const IniFile *ini, const char *entry, int def) {
    const IniItem *it = ini ? FindEntry(ini->Current(), entry) : nullptr;
    return it ? IniParseInt(it->value.c_str()) : def;
}

double IniGetDouble(const IniFile *ini, const char *entry, double def) {
    const IniItem *it = ini ? FindEntry(ini->Current(), entry) : nullptr;
    return it ? IniParseDouble(it->value.c_str()) : def;
}

void IniDropCache() {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.clear();
}

int IniParseInt(const char *text) {
    if (!text) return 0;
    while (IsBlank(*text)) ++text;
    bool neg = false;
    if (*text == '+' || *text == '-') neg = *text++ == '-';
    if (*text < '0' || *text > '9') return 0;
    long long v = 0;
    auto [end, ec] = std::from_chars(text, text + std::strlen(text), v);
    if (ec == std::errc::result_out_of_range || v > 2147483648LL) v = 2147483648LL;
    if (end == text) return 0;
    if (neg) v = -v;
    if (v > 2147483647LL) v = 2147483647LL;
    return static_cast<int>(v);
}

double IniParseDouble(const char *text) {
    if (!text) return 0.0;
    while (IsBlank(*text)) ++text;
    bool neg = false;
    if (*text == '+' || *text == '-') neg = *text++ == '-';
    if (*text == '+' || *text == '-') return 0.0;
    double v = 0.0;
    auto [end, ec] = std::from_chars(text, text + std::strlen(text), v);
    if (end == text) return 0.0;
    if (ec == std::errc::result_out_of_range) {
        // as strtod: overflow gives infinity, underflow zero
        std::string_view digits(text, static_cast<size_t>(end - text));
        size_t e = digits.find_first_of("eE");
        v = (e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-') ? 0.0 : HUGE_VAL;
    }
    return neg ? -v : v;
}
