// The cosys command-line program: what the command files share.
//
// main.cpp holds the one table of commands. Each command file offers, per
// command, a Define function that declares the command's options and
// arguments on its CLI11 subcommand and returns what runs once they are
// parsed. Commands reach the library only through its public header.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "kv9cosys.h"

struct CliContext {
    std::string sysFolder;
    std::string dataFolder;
};

// The exit status of a parsed command: 0 when everything asked was done, 1
// when anything failed. A usage error found while running is thrown as
// UsageError and ends in status 2 with the command's usage.
using CommandRun = std::function<int(const CliContext &)>;
using CommandDefine = CommandRun (*)(CLI::App &cmd);

struct UsageError : CLI::ValidationError {
    explicit UsageError(const std::string &why) : CLI::ValidationError(why) {}
};

// Validators for positional arguments and option values.
extern const CLI::Validator kNumber;    // a finite number with a decimal point, whatever the locale
extern const CLI::Validator kEpsgCode;  // a whole positive number

// The terminal's UTF-8 and the catalogue's Windows-1252 (terminal_posix.cpp; on
// Windows, terminal_win32.cpp converts nothing):
// standard output and standard error become streams that convert
// Windows-1252 lines to UTF-8; FlushTerminal writes what they hold (false
// when standard output could not be written). CatalogueText is the user's
// UTF-8 text in Windows-1252, a usage error (thrown) naming a character it
// cannot hold; kCatalogueText converts an option's value so.
void UseTerminalCodePage();
bool FlushTerminal();
std::string CatalogueText(const std::string &utf8);
extern const CLI::Validator kCatalogueText;

// The whole text as a finite number, read with a decimal point whatever the locale.
bool ParseNumber(std::string_view text, double &value);

// Prints "cosys: " and the message on standard error; returns 1.
int Fail(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The catalogue in use (the Data folder's cosys.ini when it exists, else the
// Sys one) can be read and holds systems; false after saying which file is
// missing or unreadable.
bool CatalogueReadable(const CliContext &ctx);

// Names the folders of trans.ini to the library; false after saying why
// the trans.ini in use is missing or unreadable.
bool UseTransformations(const CliContext &ctx);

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

// The commands, one Define each (listed in main.cpp's table).
CommandRun DefineList(CLI::App &cmd);
CommandRun DefineShow(CLI::App &cmd);
CommandRun DefineFind(CLI::App &cmd);
CommandRun DefineToGeo(CLI::App &cmd);
CommandRun DefineFromGeo(CLI::App &cmd);
CommandRun DefineConvergence(CLI::App &cmd);
CommandRun DefineGeoid(CLI::App &cmd);
CommandRun DefineGeocentric(CLI::App &cmd);
CommandRun DefineTransList(CLI::App &cmd);
CommandRun DefineTransShow(CLI::App &cmd);
CommandRun DefineTransDefault(CLI::App &cmd);
CommandRun DefineTransform(CLI::App &cmd);
CommandRun DefineOps(CLI::App &cmd);
CommandRun DefineEstimate(CLI::App &cmd);
CommandRun DefineEpsgWkt(CLI::App &cmd);
CommandRun DefineEpsgFromWkt(CLI::App &cmd);
CommandRun DefineEpsgCompound(CLI::App &cmd);
CommandRun DefineEpsgSplit(CLI::App &cmd);
CommandRun DefineSheetName(CLI::App &cmd);
CommandRun DefineSheetLimits(CLI::App &cmd);
CommandRun DefineSheetExtent(CLI::App &cmd);
// The dialog group: a dialog a host opens with one call of the library, shown
// in windows; main.cpp's table names the call of each.
using ShowDialog = int (*)(KV9_DIALOG *owner);
CommandRun DefineDialogShowing(CLI::App &cmd, ShowDialog show);
template <ShowDialog show> CommandRun DefineDialog(CLI::App &cmd) { return DefineDialogShowing(cmd, show); }
CommandRun DefineDialogChoose(CLI::App &cmd);
CommandRun DefineCrsSearch(CLI::App &cmd);
CommandRun DefineInstall(CLI::App &cmd);
