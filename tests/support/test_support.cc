#include "test_support.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TempDir::TempDir() {
    std::string templ = std::string(KV9_BINARY_DIR) + "/tmp-test-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    std::filesystem::create_directories(KV9_BINARY_DIR);
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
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

bool RunInProcesses(int n, int (*body)(int index, void *context), void *context) {
    int gate[2];
    if (pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            _exit(body(i, context));
        }
        if (pid > 0) children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]); // every child sees the end of the pipe at once
    bool ok = static_cast<int>(children.size()) == n;
    for (pid_t pid : children) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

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
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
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
        setenv("LOCPATH", folder.c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") && UsesDecimalComma()) active_ = true;
    }
    if (!active_) std::setlocale(LC_ALL, previous_.c_str());
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    if (hadLocPath_)
        setenv("LOCPATH", previousLocPath_.c_str(), 1);
    else
        unsetenv("LOCPATH");
}
