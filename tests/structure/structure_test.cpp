// The floors of the library: a folder uses only the folders on floors below
// its own, by include and by call, and no two files call each other in a loop.
// Includes are read from the sources; calls from the symbols of the compiled
// objects (nm), so a call through the public header is seen as well.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom up. Folders on one floor do not use each other.
const std::map<std::string, int> kFloors = {
    {"platform", 1},                     // stand-ins for the platform, helpers
    {"ui", 2},                           // dialog runtime: windows, lists, the Kv9Dlg interface
    {"natlib", 3},  {"projlink", 3},     // national libraries' bindings; PROJ
    {"geodesy", 4}, {"sheets", 4},       // maths of records; sheet systems
    {"catalogue", 5},                    // records, cosys.ini, the one write path, catalogue API
    {"transform", 6},                    // transformation records and engines
    {"install", 7},                      // install analysis from PROJ's database
    {"dialogs", 8},                      // management dialogs, the install dialogs among them
    {"tools", 9},                        // the command-line program
};

// Why `from` may not use `to`, or nothing when it may.
std::optional<std::string> Violation(const std::string &from, const std::string &to) {
    if (from == to) return std::nullopt;
    auto a = kFloors.find(from), b = kFloors.find(to);
    if (a == kFloors.end()) return "folder " + from + " has no floor";
    if (b == kFloors.end()) return "folder " + to + " has no floor";
    if (b->second < a->second) return std::nullopt;
    return b->second == a->second ? "a folder of the same floor" : "a folder above";
}

TEST(Floors, EveryFolderOfSrcHasAFloor) {
    for (const auto &entry : fs::directory_iterator(fs::path(KV9_SOURCE_DIR) / "src")) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(kFloors.count(entry.path().filename().string())) << entry.path() << " has no floor";
    }
}

TEST(Floors, IncludesPointDownward) {
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    size_t seen = 0;
    for (const char *top : {"src", "tools"}) {
        for (const auto &entry : fs::recursive_directory_iterator(fs::path(KV9_SOURCE_DIR) / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const fs::path rel = fs::relative(entry.path(), KV9_SOURCE_DIR);
            // src/<folder>/..., tools/<program>/...: tools is one floor.
            const std::string from = *rel.begin() == "tools" ? "tools" : std::next(rel.begin())->string();
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include) || !kFloors.count(m[1])) continue;
                ++seen;
                if (auto why = Violation(from, m[1]))
                    ADD_FAILURE() << rel.string() << ":" << number << " includes " << m[1] << "/: " << *why;
            }
        }
    }
    EXPECT_GT(seen, 100u); // the sources were found
}

// cosys, the Qt library, the Python module and the native Win32 dialogs are hosts like any
// other: their quoted includes
// name the public headers or a header of their own folder, never the
// library's internals (by any path).
TEST(Clients, IncludeThePublicHeadersOnly) {
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re"), angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
    const std::set<std::string> publicHeaders = {"kv9cosys.h", "kv9cosys_qt.h"};
    size_t seen = 0;
    for (const char *top : {"tools", "qt", "python", "win32"}) {
        for (const auto &entry : fs::recursive_directory_iterator(fs::path(KV9_SOURCE_DIR) / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const fs::path rel = fs::relative(entry.path(), KV9_SOURCE_DIR);
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (std::regex_search(line, m, quoted)) {
                    ++seen;
                    const std::string name = m[1];
                    const bool own = name.find('/') == std::string::npos &&
                                     fs::exists(entry.path().parent_path() / name);
                    EXPECT_TRUE(publicHeaders.count(name) || own)
                        << rel.string() << ":" << number << " includes \"" << name
                        << "\": a client includes the public headers and its own";
                } else if (std::regex_search(line, m, angled)) {
                    const std::string name = m[1];
                    const std::string head = name.substr(0, name.find('/'));
                    EXPECT_FALSE(kFloors.count(head) || name == "kv9cosys.h")
                        << rel.string() << ":" << number << " includes <" << name << ">";
                }
            }
        }
    }
    EXPECT_GT(seen, 20u); // the sources were found
}

// ---------------------------------------------------------------------------
// Calls, from the objects of the library
// ---------------------------------------------------------------------------

struct ObjectFile {
    std::string folder, name; // "transform", "transform/kinds"
    std::set<std::string> defined, used;
};

std::string Demangled(const std::string &symbol) {
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && text ? text.get() : symbol;
}

// The strong definitions and the undefined references of each object, read
// by one run of nm. Weak definitions (inline functions, templates) belong to
// no single file.
bool ReadSymbols(std::vector<ObjectFile> &files, const std::vector<std::string> &paths) {
    std::string command = "nm -P -A";
    for (const std::string &path : paths) command += " '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return false;
    std::map<std::string, size_t> byPath;
    for (size_t i = 0; i < paths.size(); ++i) byPath[paths[i]] = i;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream line(buffer);
        std::string path, name, type;
        if (!(line >> path >> name >> type) || type.size() != 1 || path.size() < 2) continue;
        auto file = byPath.find(path.substr(0, path.size() - 1)); // "path:"
        if (file == byPath.end()) continue;
        // the sanitizers' own bookkeeping
        if (name.rfind("__asan", 0) == 0 || name.rfind("__odr_asan", 0) == 0 || name.rfind("__ubsan", 0) == 0)
            continue;
        ObjectFile &o = files[file->second];
        if (type == "U")
            o.used.insert(name);
        else if (std::string("TDBR").find(type[0]) != std::string::npos)
            o.defined.insert(name);
    }
    return true;
}

class Objects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream list(KV9_CORE_OBJECTS);
        const std::regex object(R"(/src/([a-z_]+)/([A-Za-z0-9_]+)\.cpp\.o(bj)?$)");
        std::string path;
        std::vector<std::string> paths;
        while (std::getline(list, path)) {
            std::smatch m;
            if (!std::regex_search(path, m, object)) continue;
            files_.push_back({m[1], std::string(m[1]) + "/" + std::string(m[2]), {}, {}});
            paths.push_back(path);
        }
        if (!ReadSymbols(files_, paths)) files_.clear();
        std::map<std::string, size_t> owner;
        for (size_t i = 0; i < files_.size(); ++i)
            for (const std::string &s : files_[i].defined) owner.emplace(s, i);
        edges_.assign(files_.size(), {});
        for (size_t i = 0; i < files_.size(); ++i)
            for (const std::string &s : files_[i].used)
                if (auto it = owner.find(s); it != owner.end() && it->second != i) edges_[i].emplace(it->second, s);
    }
    static void TearDownTestSuite() {
        files_.clear();
        edges_.clear();
    }
    static std::vector<ObjectFile> files_;
    // edges_[i]: file called by i, with one of the symbols it uses there
    static std::vector<std::map<size_t, std::string>> edges_;
};
std::vector<ObjectFile> Objects::files_;
std::vector<std::map<size_t, std::string>> Objects::edges_;

TEST_F(Objects, CallsPointDownward) {
    ASSERT_GT(files_.size(), 50u) << "objects listed in " << KV9_CORE_OBJECTS;
    for (size_t i = 0; i < files_.size(); ++i)
        for (const auto &[j, symbol] : edges_[i])
            if (auto why = Violation(files_[i].folder, files_[j].folder))
                ADD_FAILURE() << files_[i].name << " calls " << files_[j].name << " (" << Demangled(symbol)
                              << "): " << *why;
}

// The exported shells (*_api.cpp) are for hosts: internal code calls the
// internal function behind a shell, so that a host's call is the only one
// that starts afresh the error state and runs under the boundary guard.
// Callers the lead's current work removes are listed here until they are gone.
const std::set<std::string> kKnownShellCallers = {
};

bool IsShell(const std::string &name) { return name.size() > 4 && name.compare(name.size() - 4, 4, "_api") == 0; }

TEST_F(Objects, OnlyHostsCallTheExportedShells) {
    ASSERT_GT(files_.size(), 50u);
    std::set<std::string> seen;
    for (size_t i = 0; i < files_.size(); ++i) {
        if (IsShell(files_[i].name)) continue;
        for (const auto &[j, symbol] : edges_[i]) {
            if (!IsShell(files_[j].name)) continue;
            const std::string edge = files_[i].name + " -> " + files_[j].name;
            if (kKnownShellCallers.count(edge)) {
                seen.insert(edge);
                continue;
            }
            ADD_FAILURE() << files_[i].name << " calls the exported " << Demangled(symbol) << " of "
                          << files_[j].name << ": call the internal function behind it";
        }
    }
    for (const std::string &edge : kKnownShellCallers)
        EXPECT_TRUE(seen.count(edge)) << edge << " no longer calls a shell: remove it from kKnownShellCallers";
}

// Strongly connected files (Tarjan): each group of two or more is a loop.
TEST_F(Objects, NoFilesCallEachOtherInALoop) {
    const size_t n = files_.size();
    std::vector<int> index(n, -1), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<size_t> stack;
    int counter = 0;
    std::function<void(size_t)> visit = [&](size_t v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (const auto &[w, symbol] : edges_[v]) {
            if (index[w] < 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<size_t> group;
        size_t w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            group.push_back(w);
        } while (w != v);
        if (group.size() < 2) return;
        std::string text;
        for (size_t a : group)
            for (const auto &[b, symbol] : edges_[a])
                if (std::find(group.begin(), group.end(), b) != group.end())
                    text += "\n  " + files_[a].name + " -> " + files_[b].name + " (" + Demangled(symbol) + ")";
        ADD_FAILURE() << "files calling each other in a loop:" << text;
    };
    for (size_t v = 0; v < n; ++v)
        if (index[v] < 0) visit(v);
}

} // namespace
