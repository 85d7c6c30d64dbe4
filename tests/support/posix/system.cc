// The POSIX side of the test support: child processes as forks of the test
// program, the shell, the environment.
#include "processes.h"
#include "test_support.h"

#include <cstdio>
#include <filesystem>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// In the child: the body, then _exit (no destructors or handlers of the parent's).
[[noreturn]] void RunBody(const char *body, int index, const ChildArgs &args) {
    alarm(60);
    ChildBody run = FindChildBody(body);
    _exit(run ? run(index, args) : 127);
}
} // namespace

bool RunChildBodyIfAsked(int *) { return false; }

void UseLfOutput() {}

bool RunInProcesses(int n, const char *body, const ChildArgs &args) {
    int gate[2];
    if (pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            RunBody(body, i, args);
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

ChildProcess::ChildProcess(const char *body, int index, const ChildArgs &args) {
    pid_t pid = fork();
    if (pid == 0) RunBody(body, index, args);
    handle_ = pid;
}

ChildProcess::~ChildProcess() {
    if (Started() && !waited_) {
        Kill();
        Wait();
    }
}

bool ChildProcess::Started() const { return handle_ > 0; }

void ChildProcess::Kill() {
    if (Started()) killed_ = ::kill(static_cast<pid_t>(handle_), SIGKILL) == 0;
}

ChildProcess::End ChildProcess::Wait() {
    End end;
    int status = 0;
    if (!Started() || waitpid(static_cast<pid_t>(handle_), &status, 0) != handle_) return end;
    waited_ = true;
    end.killed = WIFSIGNALED(status);
    end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

SharedFileMemory::SharedFileMemory(const std::string &path, size_t size) : size_(size) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
        void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) data_ = p;
    }
    close(fd);
}

SharedFileMemory::~SharedFileMemory() {
    if (data_) munmap(data_, size_);
}

void SetEnv(const char *name, const char *value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

const char kLibrarySuffix[] = ".so";
const char kSystemLibrary[] = "libm.so.6";
const bool kWindows = false;

void LinkProjData(const std::string &from, const std::string &folder) {
    std::filesystem::create_directory_symlink(from, folder);
}

bool FolderPermissionsBind() { return geteuid() != 0; }

int RunShell(const std::string &command, std::string *out) {
    FILE *p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) *out += buf;
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

SavesFail::SavesFail(const std::string &file) : file_(file) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    saved_[0] = static_cast<long long>(old.rlim_cur);
    saved_[1] = reinterpret_cast<intptr_t>(std::signal(SIGXFSZ, SIG_IGN));
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
}

SavesFail::~SavesFail() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(saved_[0]);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, reinterpret_cast<void (*)(int)>(static_cast<intptr_t>(saved_[1])));
}
