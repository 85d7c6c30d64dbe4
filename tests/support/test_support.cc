#include "test_support.h"

#include "platform/system.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
    std::string templ = std::string(KV9_BINARY_DIR) + "/tmp-test-XXXXXX";
    std::filesystem::create_directories(KV9_BINARY_DIR);
    if (!MakeTemporaryFolder(templ)) throw std::runtime_error("no temporary folder in " KV9_BINARY_DIR);
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::MakeDir(const std::string &name) const {
    std::string p = path_ + "/" + name;
    std::filesystem::create_directories(p);
    return p;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string DeliveredSysFolder() { return std::string(KV9_SOURCE_DIR) + "/data/sys"; }

std::string MakeDirOfLength(const std::string &root, size_t length) {
    std::string path = root;
    while (path.size() < length) {
        // each component 1..200 characters, never leaving a remainder of 1
        // (a separator alone)
        size_t left = length - path.size() - 1;
        size_t take = left > 200 ? (left - 200 < 2 ? 150 : 200) : left;
        path += "/" + std::string(take, 'd');
    }
    std::filesystem::create_directories(path);
    return path;
}

namespace {
bool UsesDecimalComma() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return std::string(text) == "1,5";
}
} // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    const char *current = std::setlocale(LC_ALL, nullptr);
    previous_ = current ? current : "C";
    if (const char *loc = std::getenv("LOCPATH")) {
        hadLocPath_ = true;
        previousLocPath_ = loc;
    }
    // (the last two as Windows names them)
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de-DE", "German_Germany.1252"})
        if (std::setlocale(LC_ALL, name) && UsesDecimalComma()) {
            active_ = true;
            return;
        }
    // None installed: compile one once per build tree, where only the test
    // processes look (LOCPATH). It is made aside and renamed into place, so
    // test programs running side by side never see half a locale.
    const std::string folder = std::string(KV9_BINARY_DIR) + "/test-locales";
    if (!std::filesystem::exists(folder + "/de_DE.UTF-8")) {
        TempDir scratch;
        std::string command = "localedef -i de_DE -f UTF-8 '" + scratch.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            std::filesystem::rename(scratch.path() + "/de_DE.UTF-8", folder + "/de_DE.UTF-8", ec);
        }
    }
    if (std::filesystem::exists(folder + "/de_DE.UTF-8")) {
        SetEnv("LOCPATH", folder.c_str());
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") && UsesDecimalComma()) active_ = true;
    }
    if (!active_) std::setlocale(LC_ALL, previous_.c_str());
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    SetEnv("LOCPATH", hadLocPath_ ? previousLocPath_.c_str() : nullptr);
}
