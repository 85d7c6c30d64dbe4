#include "test_support.h"

#include <cerrno>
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
