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

struct ZEL_COSYS;

// Helpers for commands.
// The whole text as a finite number, read with a decimal point whatever the locale.
bool ParseNumber(const std::string &text, double &value);

// A horizontal system read from the catalogue, closed on destruction; get()
// is null (after a message on stderr) when the system cannot be read.
class CatalogueSystem {
public:
    explicit CatalogueSystem(const std::string &id);
    ~CatalogueSystem();
    CatalogueSystem(const CatalogueSystem &) = delete;
    CatalogueSystem &operator=(const CatalogueSystem &) = delete;
    ZEL_COSYS *get() const { return cs_; }

private:
    ZEL_COSYS *cs_;
};

bool TakeFlag(std::vector<std::string> &args, const std::string &flag);
bool TakeOption(std::vector<std::string> &args, const std::string &flag, std::string &value);
int UsageError(const char *usage);
