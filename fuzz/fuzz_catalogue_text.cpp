// libFuzzer target: arbitrary bytes as a catalogue file and as entry values.
// Every entry of every section goes through the INI service, the strict pair
// reader, the lenient tokenizer and a write-back; none may crash, overrun a
// buffer or hang.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/codec.h"
#include "catalogue/pairs.h"
#include "platform/ini.h"
#include "platform/ui.h"

namespace {

ScriptedUi gQuiet; // keeps the pair reader's messages off stderr

void Values(const std::string &value) {
    std::vector<char> buf(value.begin(), value.end());
    buf.push_back('\0');
    ForEachPair(buf.data(), "Syntaks error in section Fuzz for key %s", "ID", [](const char *, const char *) {});
    gQuiet.messages.clear();
    std::vector<char> tok(value.begin(), value.end());
    tok.push_back('\0');
    char *cursor = tok.data();
    for (int guard = 0; guard < 100000 && cursor; ++guard) {
        char *v = nullptr;
        if (!NextToken(&cursor, &v)) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string path = "/tmp/kv9-fuzz-" + std::to_string(getpid()) + ".ini";
    static bool once = (SetUi(&gQuiet), true);
    (void)once;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    IniDropCache();
    IniFile *ini = IniOpen(path.c_str(), kIniUpdate);
    if (!ini) return 0;
    // the whole input as one value, then every entry of the sections named in it
    Values(std::string(reinterpret_cast<const char *>(data), size));
    for (const char *section : {"CoordSystem", "Datum", "Projection", "UserCoordSystem", "a", ""}) {
        if (!IniSetSection(ini, section)) continue;
        char name[101], value[4096];
        for (bool ok = IniFirstEntry(ini, name, sizeof name, value, sizeof value); ok;
             ok = IniNextEntry(ini, name, sizeof name, value, sizeof value))
            Values(value);
    }
    IniPutStr(ini, "CoordSystem", "X", "Name:\"x\"");
    IniClose(ini);
    return 0;
}
