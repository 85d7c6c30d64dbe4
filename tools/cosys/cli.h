// The cosys command-line program: shared state and command registration.
// Each command lives in its own file and registers itself with a static
// CommandRegistrar, so commands can be added without touching main.cpp.
#pragma once

#include <string>
#include <vector>

struct CliContext {
    std::string sysFolder;
    std::string dataFolder;
    std::vector<std::string> args; // arguments after the command name
};

using CommandFn = int (*)(CliContext &);

struct CommandRegistrar {
    // name may hold two words ("trans list") for sub-commands.
    CommandRegistrar(const char *name, const char *usage, CommandFn fn);
};

// Helpers for commands.
bool TakeFlag(std::vector<std::string> &args, const std::string &flag);
bool TakeOption(std::vector<std::string> &args, const std::string &flag, std::string &value);
int UsageError(const char *usage);
