// Helpers the commands share: number and code checks, messages, the
// catalogue check and the catalogue system holder.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "cli.h"
#include "kv9cosys.h"

bool ParseNumber(std::string_view text, double &value) {
    const char *first = text.data(), *last = text.data() + text.size();
    // std::from_chars takes no leading plus, so it is stepped over here.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be a number, so "" and "12x" fail, and isfinite refuses the "inf" and
    // "nan" that from_chars accepts. When the result is false, value may still have been written.
    return ec == std::errc() && end == last && std::isfinite(value);
}

const CLI::Validator kNumber(
    [](std::string &text) {
        double value;
        return ParseNumber(text, value) ? std::string() : "'" + text + "' is no number";
    },
    "");

const CLI::Validator kEpsgCode(
    [](std::string &text) {
        int code = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        // A number too large for int sets ec and is refused like other bad text; 0 and negatives
        // are stopped by the last test.
        return ec == std::errc() && end == text.data() + text.size() && code > 0
                   ? std::string()
                   : "'" + text + "' is no EPSG code (a whole positive number)";
    },
    "");

// Converts rather than checks: the new text goes back through the reference, and the empty string
// returned means accepted.
const CLI::Validator kCatalogueText(
    [](std::string &text) {
        text = CatalogueText(text);
        return std::string();
    },
    "");

// Returns 1 in every case so that a command can print and leave in one statement. The format is
// printf's: text from outside belongs in the arguments, not in format.
int Fail(const char *format, ...) {
    std::fputs("cosys: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return 1;
}

namespace {

// The catalogue file of that name in use (the Data folder's when it exists,
// else the Sys folder's) exists and can be read; its path, or empty after
// saying what is wrong.
std::string CatalogueFile(const CliContext &ctx, const char *name) {
    namespace fs = std::filesystem;
    // With an error_code these calls do not throw; a lookup that fails reads as false.
    std::error_code ec;
    if (!fs::exists(ctx.sysFolder, ec)) {
        Fail("the catalogue folder %s does not exist", ctx.sysFolder.c_str());
        return "";
    }
    if (!fs::is_directory(ctx.sysFolder, ec)) {
        Fail("the catalogue folder %s is not a folder", ctx.sysFolder.c_str());
        return "";
    }
    fs::path file = fs::path(ctx.dataFolder) / name;
    if (!fs::exists(file, ec)) file = fs::path(ctx.sysFolder) / name;
    if (!fs::exists(file, ec)) {
        Fail("no catalogue: neither %s nor %s holds %s", ctx.dataFolder.c_str(), ctx.sysFolder.c_str(), name);
        return "";
    }
    const std::string path = file.string(); // a path's own characters are wide on Windows
    if (!fs::is_regular_file(file, ec)) {
        Fail("the catalogue %s is not a file", path.c_str());
        return "";
    }
    // Opened only to learn whether reading is permitted; errno is used before another call can
    // change it.
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        Fail("cannot read the catalogue %s: %s", path.c_str(), std::strerror(errno));
        return "";
    }
    std::fclose(f);
    return path;
}

} // namespace

bool CatalogueReadable(const CliContext &ctx) {
    const std::string file = CatalogueFile(ctx, "cosys.ini");
    if (file.empty()) return false;
    char id[64], name[128];
    // One system of either kind, horizontal or vertical, is enough. Fail returns 1, so !Fail is
    // false.
    if (!boCoSysFirst(id, sizeof id, name, sizeof name) && !boCoSysVerFirst(id, sizeof id, name, sizeof name))
        return !Fail("the catalogue %s holds no coordinate systems (empty or not a catalogue)", file.c_str());
    return true;
}

bool UseTransformations(const CliContext &ctx) {
    vTransSetPaths(ctx.sysFolder.c_str(), ctx.dataFolder.c_str());
    return !CatalogueFile(ctx, "trans.ini").empty();
}

CatalogueSystem::CatalogueSystem(const std::string &id) : cs_(CoSysCreate()) {
    if (!cs_) return;
    vCoSysSetID(cs_, id.c_str());
    // A failed read closes the record and clears the pointer, so that the destructor does not
    // close it a second time.
    if (!CoSysRead(cs_)) {
        CoSysClose(cs_);
        cs_ = nullptr;
        Fail("no horizontal system '%s'", id.c_str());
    }
}

CatalogueSystem::~CatalogueSystem() {
    if (cs_) CoSysClose(cs_);
}
