// Shared by the libFuzzer targets: the input as a file of its own (per
// process, so parallel jobs do not meet), messages kept off stderr, and a
// property check that stops the run with the failing input saved.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/ini.h"
#include "platform/ui.h"

namespace fuzz {

inline ScriptedUi &Quiet() {
    static ScriptedUi ui;
    static bool once = (SetUi(&ui), true);
    (void)once;
    ui.messages.clear();
    return ui;
}

// The input files of this process, removed when it exits.
inline std::set<std::string> &InputFiles() {
    static std::set<std::string> files;
    static bool once = (std::atexit([] {
                            for (const std::string &f : InputFiles()) unlink(f.c_str());
                        }),
                        true);
    (void)once;
    return files;
}

// A path under /dev/shm (else /tmp) named after the process and tag; the file
// holds the bytes.
inline std::string WriteInput(const char *tag, const uint8_t *data, size_t size) {
    // In memory where there is a tmpfs: the writers' fsync then costs nothing.
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string path = folder + "/kv9-fuzz-" + std::to_string(getpid()) + "-" + tag;
    InputFiles().insert(path);
    // A new file each time: ext4 flushes a file truncated and rewritten when
    // it is closed, which would make every run wait for the disk.
    unlink(path.c_str());
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    IniDropCache();
    return path;
}

[[noreturn]] inline void PropertyBroken(const char *what, const std::string &a, const std::string &b) {
    std::fprintf(stderr, "property broken: %s\n  first:  %s\n  second: %s\n", what, a.c_str(), b.c_str());
    std::abort();
}

} // namespace fuzz
