// cosys: the catalogue, projections, transformations and map sheets of
// kv9cosys from the command line. The table below is the one list of
// commands; the parsing is CLI11's.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli.h"
#include "system.h"
#include "kv9cosys.h"
#include "points.h"

#ifndef KV9_VERSION
#define KV9_VERSION "0"
#endif

namespace {

// What a command reads besides its arguments.
enum Needs { kNothing = 0, kCatalogue = 1, kTransformations = 2 };

struct CommandEntry {
    const char *group; // the command group ("trans", "sheet", "epsg"), or null
    const char *name;
    const char *summary;
    int needs; // Needs, or-ed
    CommandDefine define;
};

struct GroupEntry {
    const char *name;
    const char *summary;
};

const GroupEntry kGroups[] = {
    {"trans", "the transformations of trans.ini"},
    {"epsg", "EPSG and WKT services through PROJ"},
    {"crs", "EPSG coordinate reference systems of PROJ's database"},
    {"sheet", "map sheet names and extents"},
    {"dialog", "the catalogue's dialogs in windows, as a host shows them"},
};

const CommandEntry kCommands[] = {
    {nullptr, "list", "systems of the catalogue: Id and name", kCatalogue, DefineList},
    {nullptr, "show", "every field of one catalogue entry", kCatalogue, DefineShow},
    {nullptr, "find", "Id of a system by its EPSG or national code", kCatalogue, DefineFind},
    {nullptr, "to-geo", "latitude and longitude of grid points", kCatalogue, DefineToGeo},
    {nullptr, "from-geo", "grid points of EUREF89 latitudes and longitudes", kCatalogue, DefineFromGeo},
    {nullptr, "convergence", "meridian convergence at grid points", kCatalogue, DefineConvergence},
    {nullptr, "geoid", "geoid height of a vertical system at grid points", kCatalogue, DefineGeoid},
    {nullptr, "geocentric", "earth-centred X Y Z of a EUREF89 UTM grid point, or back", kCatalogue, DefineGeocentric},
    // transform reads trans.ini only for a transformation Id, not with --from and --to
    {nullptr, "transform", "points through a transformation of trans.ini or PROJ", kNothing, DefineTransform},
    {nullptr, "ops", "PROJ's candidate operations between two systems", kNothing, DefineOps},
    {nullptr, "estimate", "Helmert or affine parameters from the common points of two point files",
     kCatalogue | kTransformations, DefineEstimate},
    {"trans", "list", "transformations of trans.ini", kTransformations, DefineTransList},
    {"trans", "show", "one transformation with its parameters", kTransformations, DefineTransShow},
    {"trans", "default", "the default transformation of a pair of systems", kTransformations, DefineTransDefault},
    {"epsg", "wkt", "ESRI WKT of an EPSG code, one line", kNothing, DefineEpsgWkt},
    {"epsg", "from-wkt", "EPSG code of a WKT definition", kNothing, DefineEpsgFromWkt},
    {"epsg", "compound", "EPSG code of a compound system", kNothing, DefineEpsgCompound},
    {"epsg", "split", "horizontal and vertical EPSG codes of a compound system", kNothing, DefineEpsgSplit},
    {"crs", "search", "EPSG CRSs the catalogue can take, and whether each installs", kCatalogue, DefineCrsSearch},
    {nullptr, "install", "install an EPSG CRS of PROJ's database into the Data catalogue", kCatalogue, DefineInstall},
    {"sheet", "name", "sheet names at a map scale holding grid points", kCatalogue, DefineSheetName},
    {"sheet", "limits", "extent of a named sheet", kCatalogue, DefineSheetLimits},
    {"sheet", "extent", "extent of a system's whole sheet system", kCatalogue, DefineSheetExtent},
    {"dialog", "systems", "horizontal systems and datums", kCatalogue | kTransformations,
     DefineDialog<CoSysShowListDlg>},
    {"dialog", "vertical", "vertical systems, vertical datums and geoid models", kCatalogue | kTransformations,
     DefineDialog<CoSysVerShowListDlg>},
    {"dialog", "geoids", "geoid models", kCatalogue, DefineDialog<CoSysGeoideShowListDlg>},
    {"dialog", "refsys", "reference systems", kCatalogue, DefineDialog<CoSysRefSysShowListDlg>},
    {"dialog", "datums", "horizontal datums", kCatalogue, DefineDialog<Kv9DatumShowListDlg>},
    {"dialog", "transformations", "transformations of trans.ini", kCatalogue | kTransformations,
     DefineDialog<boTransShowListDlg>},
    {"dialog", "height-transformations", "height transformations of trans.ini", kCatalogue | kTransformations,
     DefineDialog<boTransShowHeightListDlg>},
    {"dialog", "choose", "choose the transformation for a pair of systems", kCatalogue | kTransformations,
     DefineDialogChoose},
    {"dialog", "install", "install systems from PROJ's EPSG database", kCatalogue,
     DefineDialog<CoSysCrsInstallFromProjDlg>},
};

const char *const kFooter = R"(Folders:
  The catalogue files (cosys.ini, trans.ini, cosyssht.ini) are read from the
  Data folder when it holds them, else from the Sys folder. Only
  'estimate --save', 'install' and what the user saves in a dialog write:
  entries of the Data folder's files (created as copies of the Sys ones).
  The Sys folder is never written.

Text:
  The catalogue is Windows-1252, the terminal UTF-8: Ids and sheet names
  given are converted to Windows-1252 (a character it lacks is named as a
  usage error), and what cosys prints is converted back to UTF-8.

Exit status:
  0  everything asked was done
  1  a point, a lookup or writing the output failed (failed points print '*')
  2  usage error
  3  a dialog was cancelled or closed

Examples:
  cosys show "EUR89 32"
  cosys from-geo "EUR89 32" 60 9
  printf 'p1 500000 6651411.19\n' | cosys to-geo --dms "EUR89 32"
  cosys transform "NGO3-EUR32 Oslo" points.txt > points_utm.txt
  cosys sheet name "EUR89 33" 10000 600000 6650000

Run 'cosys COMMAND --help' for the arguments of a command, 'cosys --help-all' for all of them.)";

// An installed cosys finds the delivered catalogue beside itself
// (PREFIX/bin/cosys and PREFIX/share/kv9cosys/sys); a built one in the
// source tree.
std::string DefaultSysFolder() {
    if (const char *env = std::getenv("KV9COSYS_SYS"); env && *env) return env;
    std::error_code ec;
    const std::filesystem::path self = ProgramPath();
    if (!self.empty()) {
        auto installed = self.parent_path().parent_path() / "share" / "kv9cosys" / "sys";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return KV9_DEFAULT_SYS;
}

std::string Absolute(const std::string &p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs.lexically_normal().string();
}

// Positional arguments in a usage line by their names alone ("E N | FILE"),
// which say how many there are.
class CosysFormatter : public CLI::Formatter {
public:
    std::string make_option_usage(const CLI::Option *opt) const override {
        std::string name = make_option_name(opt, true);
        return opt->get_required() ? name : "[" + name + "]";
    }
};

// Values in help by what they are: positional arguments by their own name
// alone, option values by the option's name ("--hor HOR").
void NameValues(CLI::App &cmd) {
    for (CLI::Option *opt : cmd.get_options()) {
        if (opt->get_type_name().rfind("TEXT", 0) != 0) continue;
        if (opt->get_positional()) {
            opt->type_name("");
        } else {
            std::string name = opt->get_lnames().empty() ? "value" : opt->get_lnames()[0];
            for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            opt->type_name(name);
        }
    }
    for (CLI::App *group : cmd.get_subcommands([](CLI::App *a) { return a->get_name().empty(); }))
        NameValues(*group);
}

// The command line of a (sub)command: "cosys epsg wkt".
std::string CommandLine(const CLI::App *app) {
    std::string line;
    for (const CLI::App *a = app; a; a = a->get_parent()) line = a->get_name() + (line.empty() ? "" : " ") + line;
    return line;
}

// The innermost command the parser had reached.
const CLI::App *Innermost(const CLI::App *app) {
    for (;;) {
        auto chosen = app->get_subcommands();
        if (chosen.empty()) return app;
        app = chosen.front();
    }
}

int UsageFailure(const CLI::App &root, const std::string &why) {
    const CLI::App *cmd = Innermost(&root);
    auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(cmd->get_formatter());
    std::string usage = formatter ? formatter->make_usage(cmd, CommandLine(cmd)) : CommandLine(cmd) + "\n";
    std::fprintf(stderr, "%scosys: %s\nRun '%s --help' for more.\n", usage.c_str(), why.c_str(),
                 CommandLine(cmd).c_str());
    return 2;
}

// Everything written to standard output must have reached it.
int FinishOutput(int status) {
    if (!FlushTerminal()) {
        std::fprintf(stderr, "cosys: cannot write the output: %s\n", std::strerror(errno ? errno : EIO));
        return 1;
    }
    return status;
}

// Arguments that name catalogue entries or sheets are typed in UTF-8 and
// looked up in Windows-1252. transform's Id may be its file (with --from and
// --to) and is converted where it is read as an Id.
void CatalogueTextArguments(CLI::App &cmd) {
    static const std::set<std::string> kNames = {"ID",   "HORID", "VERID", "NAME", "FROM",    "TO",      "FROM TO",
                                                 "save", "from",  "to",    "hor",  "national"};
    const bool idMayBeFile = cmd.get_name() == "transform";
    for (CLI::Option *opt : cmd.get_options()) {
        const std::string name = opt->get_single_name();
        if (kNames.count(name) && !(idMayBeFile && name == "ID")) opt->transform(kCatalogueText);
    }
    for (CLI::App *group : cmd.get_subcommands([](CLI::App *a) { return a->get_name().empty(); }))
        CatalogueTextArguments(*group);
}

// The arguments in the reverse order CLI11 takes them, without the first
// '--' unless it protects a word that begins with '-' and is no number (an
// Id "--help"): once a command's first argument is read everything after it
// is an argument, so '--' before coordinates ("to-geo ID -- 500000 6651411",
// "from-geo ID -- -33 9") is the habit of other tools, not a coordinate.
std::vector<std::string> WithoutEndOfOptions(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--") continue;
        double number;
        if (i + 1 == args.size() || args[i + 1].empty() || args[i + 1][0] != '-' || ParseNumber(args[i + 1], number))
            args.erase(args.begin() + static_cast<long>(i));
        break;
    }
    std::reverse(args.begin(), args.end());
    return args;
}

} // namespace

int main(int argc, char **argv) {
    UseTerminalCodePage();
    CLI::App app{"Coordinate systems, projections, transformations and map sheets of the kv9cosys catalogue.",
                 "cosys"};
    auto formatter = std::make_shared<CosysFormatter>();
    formatter->label("Usage", "usage");
    formatter->column_width(34);
    app.formatter(formatter);
    app.set_version_flag("--version", "cosys (kv9cosys) " KV9_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.require_subcommand(1);

    CliContext ctx;
    ctx.sysFolder = DefaultSysFolder();
    ctx.dataFolder = DefaultDataFolder();
    app.add_option("--sys", ctx.sysFolder, "delivered catalogue folder (default: $KV9COSYS_SYS, else the one "
                                           "installed beside cosys or the source tree's data/sys)")
        ->type_name("DIR");
    app.add_option("--data", ctx.dataFolder, "the user's catalogue folder (default: $XDG_DATA_HOME/kv9cosys)")
        ->type_name("DIR");

    std::map<std::string, CLI::App *> groups;
    std::vector<std::pair<CLI::App *, const CommandEntry *>> chosen;
    std::vector<CommandRun> runs;
    for (const CommandEntry &entry : kCommands) {
        CLI::App *parent = &app;
        if (entry.group) {
            CLI::App *&group = groups[entry.group];
            if (!group) {
                const char *summary = "";
                for (const GroupEntry &g : kGroups)
                    if (std::strcmp(g.name, entry.group) == 0) summary = g.summary;
                group = app.add_subcommand(entry.group, summary);
                group->require_subcommand(1);
            }
            parent = group;
        }
        CLI::App *cmd = parent->add_subcommand(entry.name, entry.summary);
        // Options come before the arguments they belong to: after the first
        // argument everything is an argument (a negative coordinate, an Id
        // such as "--help").
        cmd->positionals_at_end();
        runs.push_back(entry.define(*cmd));
        // The filters read point lines by one rule (points.h).
        static const std::set<std::string> kFilters = {"to-geo", "from-geo", "convergence", "geoid", "transform"};
        if (kFilters.count(entry.name) || (entry.group && std::strcmp(entry.group, "sheet") == 0 &&
                                           std::strcmp(entry.name, "name") == 0))
            AddIdOption(*cmd);
        NameValues(*cmd);
        CatalogueTextArguments(*cmd);
        chosen.emplace_back(cmd, &entry);
    }

    app.footer(kFooter); // after the commands, which would inherit it

    try {
        app.parse(WithoutEndOfOptions(argc, argv));
        if (ctx.dataFolder.empty()) {
            Fail("no Data folder: %s; set one or pass --data DIR", DataFolderVariables());
            return FinishOutput(1);
        }
        ctx.sysFolder = Absolute(ctx.sysFolder);
        ctx.dataFolder = Absolute(ctx.dataFolder);
        CoSysSetPaths(ctx.sysFolder.c_str(), ctx.dataFolder.c_str());
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (!chosen[i].first->parsed()) continue;
            const int needs = chosen[i].second->needs;
            if ((needs & kCatalogue) && !CatalogueReadable(ctx)) return FinishOutput(1);
            if ((needs & kTransformations) && !UseTransformations(ctx)) return FinishOutput(1);
            return FinishOutput(runs[i](ctx));
        }
        return UsageFailure(app, "no command given");
    } catch (const CLI::ParseError &e) {
        if (e.get_exit_code() == 0) return FinishOutput(app.exit(e)); // --help, --version
        return UsageFailure(app, e.what());
    }
}
