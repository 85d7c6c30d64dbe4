#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

#include "cli.h"
#include "kv9cosys.h"

namespace {

struct Command {
    std::string usage;
    CommandFn fn;
};

std::map<std::string, Command> &Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}

void PrintHelp() {
    std::printf("usage: cosys [--sys DIR] [--data DIR] COMMAND [ARGS]\n\n"
                "  --sys DIR   delivered catalogue folder (default: the source tree's data/sys, or $KV9COSYS_SYS)\n"
                "  --data DIR  the user's catalogue folder (default: $XDG_DATA_HOME/kv9cosys)\n\ncommands:\n");
    for (const auto &[name, cmd] : Commands()) std::printf("  %s\n", cmd.usage.c_str());
}

std::string DefaultDataFolder() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/kv9cosys";
}

std::string Absolute(const std::string &p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs.lexically_normal().string();
}

} // namespace

CommandRegistrar::CommandRegistrar(const char *name, const char *usage, CommandFn fn) {
    Commands()[name] = Command{usage, fn};
}

bool TakeFlag(std::vector<std::string> &args, const std::string &flag) {
    for (auto it = args.begin(); it != args.end(); ++it)
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    return false;
}

bool TakeOption(std::vector<std::string> &args, const std::string &flag, std::string &value) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == flag) {
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            return true;
        }
    return false;
}

bool ParseNumber(const std::string &text, double &value) {
    const char *first = text.data(), *last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && std::isfinite(value);
}

CatalogueSystem::CatalogueSystem(const std::string &id) : cs_(CoSysCreate()) {
    if (!cs_) return;
    vCoSysSetID(cs_, id.c_str());
    if (!CoSysRead(cs_)) {
        CoSysClose(cs_);
        cs_ = nullptr;
        std::fprintf(stderr, "cosys: no horizontal system '%s'\n", id.c_str());
    }
}

CatalogueSystem::~CatalogueSystem() {
    if (cs_) CoSysClose(cs_);
}

int UsageError(const char *usage) {
    std::fprintf(stderr, "usage: cosys %s\n", usage);
    return 2;
}

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CliContext ctx;
    const char *envSys = std::getenv("KV9COSYS_SYS");
    ctx.sysFolder = envSys && *envSys ? envSys : KV9_DEFAULT_SYS;
    ctx.dataFolder = DefaultDataFolder();
    TakeOption(args, "--sys", ctx.sysFolder);
    TakeOption(args, "--data", ctx.dataFolder);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        return args.empty() ? 2 : 0;
    }
    ctx.sysFolder = Absolute(ctx.sysFolder);
    ctx.dataFolder = Absolute(ctx.dataFolder);
    std::error_code ec;
    std::filesystem::create_directories(ctx.dataFolder, ec);
    CoSysSetPaths(ctx.sysFolder.c_str(), ctx.dataFolder.c_str());

    // Two-word commands first ("trans list"), then one-word ones.
    auto &commands = Commands();
    if (args.size() >= 2) {
        auto it = commands.find(args[0] + " " + args[1]);
        if (it != commands.end()) {
            ctx.args.assign(args.begin() + 2, args.end());
            return it->second.fn(ctx);
        }
    }
    auto it = commands.find(args[0]);
    if (it == commands.end()) {
        std::fprintf(stderr, "cosys: unknown command '%s' (try cosys --help)\n", args[0].c_str());
        return 2;
    }
    ctx.args.assign(args.begin() + 1, args.end());
    return it->second.fn(ctx);
}
