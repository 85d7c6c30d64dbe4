// Test bodies that run in child processes of the test program: writers that
// race for one file, and writers killed at a random moment.
//
// Windows has no fork: a child there is a new run of the test program, which
// main() turns to the body by name. So a body gets what it needs as text and
// sets up the library itself (folders, UI); it never reads memory of the
// parent. On POSIX systems the child is a fork that calls the body at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using ChildArgs = std::vector<std::string>;
using ChildBody = int (*)(int index, const ChildArgs &args);

struct ChildBodyRegistration {
    ChildBodyRegistration(const char *name, ChildBody body);
};

// Defines a body that child processes can run under the name given.
#define KV9_CHILD_BODY(name)                                                                                       \
    int name(int index, const ChildArgs &args);                                                                    \
    const ChildBodyRegistration name##Registration(#name, name);                                                   \
    int name([[maybe_unused]] int index, [[maybe_unused]] const ChildArgs &args)

// Runs the body named for index = 0 .. n-1, each in a child process; the
// children wait for each other and start together. Each child is killed
// after 60 s. True when every child exited with status 0.
bool RunInProcesses(int n, const char *body, const ChildArgs &args);

// One child process running a body, which the parent may kill at any moment
// (SIGKILL, TerminateProcess: the child runs no code of its own after it).
class ChildProcess {
public:
    ChildProcess(const char *body, int index, const ChildArgs &args);
    ~ChildProcess(); // kills the child when it still runs
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    bool Started() const;
    void Kill();
    // Waits for the end: killed, or else the body's exit status in code.
    struct End {
        bool killed = false;
        int code = -1;
    };
    End Wait();

private:
    intptr_t handle_ = -1; // the pid, or the process HANDLE
    bool waited_ = false;
    bool killed_ = false;
};

// size bytes of the file at path mapped into memory, shared with every
// process that maps the same file (created, zero-filled, when missing).
class SharedFileMemory {
public:
    SharedFileMemory(const std::string &path, size_t size);
    ~SharedFileMemory();
    SharedFileMemory(const SharedFileMemory &) = delete;
    SharedFileMemory &operator=(const SharedFileMemory &) = delete;
    void *data() const { return data_; }

private:
    void *data_ = nullptr;
    size_t size_ = 0;
    intptr_t mapping_ = 0; // Windows' mapping HANDLE
};

// Sets a variable of this process's environment; a null value removes it.
void SetEnv(const char *name, const char *value);

// ---- used by the support files ----
// The body registered under name, or null.
ChildBody FindChildBody(const std::string &name);
// Standard output and error in plain LF lines: Windows' text mode would end
// them CR LF, which the test listing that CTest reads cannot take.
void UseLfOutput();
// When this run of the program is a child (Windows), runs its body and
// returns true with its exit status.
bool RunChildBodyIfAsked(int *status);
