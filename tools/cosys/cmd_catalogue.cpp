// cosys list / show: the horizontal systems of the catalogue.
#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/folders.h"
#include "cli.h"
#include "platform/ini.h"

namespace {

// Value of KEY in a KEY:VALUE line, quotes removed; empty when absent.
std::string PairValue(const char *line, const char *key) {
    std::string text = line;
    std::string k = std::string(key) + ":";
    size_t pos = 0;
    while ((pos = text.find(k, pos)) != std::string::npos) {
        if (pos == 0 || text[pos - 1] == ' ' || text[pos - 1] == '\t') break;
        pos += k.size();
    }
    if (pos == std::string::npos) return "";
    pos += k.size();
    if (pos < text.size() && text[pos] == '"') {
        size_t end = text.find('"', pos + 1);
        return text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
    }
    size_t end = text.find_first_of(" \t", pos);
    return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

int List(CliContext &ctx) {
    if (!ctx.args.empty()) return UsageError("list");
    IniFile *ini = OpenCatalogueForRead();
    if (!ini) {
        std::fprintf(stderr, "cosys: no cosys.ini in %s or %s\n", ctx.dataFolder.c_str(), ctx.sysFolder.c_str());
        return 1;
    }
    char name[101], value[2048];
    IniSetSection(ini, "CoordSystem");
    for (bool ok = IniFirstEntry(ini, name, sizeof name, value, sizeof value); ok;
         ok = IniNextEntry(ini, name, sizeof name, value, sizeof value))
        std::printf("%-20s %s\n", name, PairValue(value, "Name").c_str());
    IniClose(ini);
    return 0;
}

int Show(CliContext &ctx) {
    if (ctx.args.size() != 1) return UsageError("show ID");
    IniFile *ini = OpenCatalogueForRead();
    char value[2048], sub[2048];
    if (!IniGetStr(ini, "CoordSystem", ctx.args[0].c_str(), "", value, sizeof value)) {
        std::fprintf(stderr, "cosys: no horizontal system '%s'\n", ctx.args[0].c_str());
        IniClose(ini);
        return 1;
    }
    std::printf("[CoordSystem] %s\n  %s\n", ctx.args[0].c_str(), value);
    struct {
        const char *key, *section;
    } links[] = {{"Datum", "Datum"}, {"Projection", "Projection"}, {"UserCoordSystem", "UserCoordSystem"}};
    for (auto &l : links) {
        std::string id = PairValue(value, l.key);
        if (!id.empty() && IniGetStr(ini, l.section, id.c_str(), "", sub, sizeof sub))
            std::printf("[%s] %s\n  %s\n", l.section, id.c_str(), sub);
    }
    IniClose(ini);
    return 0;
}

CommandRegistrar listCmd("list", "list                      horizontal systems of the catalogue", List);
CommandRegistrar showCmd("show", "show ID                   one horizontal system with its datum and projection", Show);

} // namespace
