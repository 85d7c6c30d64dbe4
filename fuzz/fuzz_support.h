// Shared by the libFuzzer targets: the input as a file of its own (per
// process, so parallel jobs do not meet), messages kept off stderr, and a
// property check that stops the run with the failing input saved.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// A path under /tmp named after the process and tag; the file holds the bytes.
inline std::string WriteInput(const char *tag, const uint8_t *data, size_t size) {
    std::string path = "/tmp/kv9-fuzz-" + std::to_string(getpid()) + "-" + tag;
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
