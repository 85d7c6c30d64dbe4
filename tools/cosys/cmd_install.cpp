// cosys crs search / cosys install: the EPSG CRSs of PROJ's database that
// the catalogue can take, and their installation into the Data cosys.ini,
// with the filters, checks and entries of the library's install dialog.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "internal_access.h"

namespace {

// One line of a library message ("...!\nProjection method ...").
std::string OneLine(std::string text) {
    for (char &c : text)
        if (c == '\n') c = ' ';
    return text;
}

// The short status word of a refused horizontal part.
const char *RefusalWord(const std::string &why) {
    if (why == kMethodRefused) return "refused:method";
    if (why == kParametersRefused) return "refused:parameters";
    if (why == kUnitRefused) return "refused:units";
    return "refused";
}

// What installing the CRS would do: "new" when it writes anything,
// "installed" when the catalogue holds every part, else why it is refused.
std::string Status(CrsDatabase &db, size_t index) {
    CrsAnalysis a = AnalyseCrs(db.context(), db.at(index), false);
    if (!a.Installable()) return a.refusals.empty() ? "refused" : RefusalWord(a.refusals.front());
    ReadInstalledFlags(a.plan);
    return a.plan.AnythingNew() ? "new" : "installed";
}

struct SearchArgs {
    std::string name, code, latitude, longitude, type;
    bool all = false;
};

int Search(const SearchArgs &a) {
    CrsDatabase db;
    if (!db.size()) return Fail("PROJ's EPSG database gives no coordinate reference systems");
    CrsFilter f;
    f.name = a.name;
    f.code = a.code;
    f.latitude = a.latitude;
    f.longitude = a.longitude;
    f.onlySupported = !a.all;
    if (a.type == "projected") f.type = CrsTypeFilter::kProjected;
    if (a.type == "compound") f.type = CrsTypeFilter::kCompound;
    if (a.type == "vertical") f.type = CrsTypeFilter::kVertical;
    const std::vector<CrsListRow> rows = db.Filter(f);
    if (rows.empty()) return Fail("no EPSG coordinate reference system matches");
    for (const CrsListRow &r : rows) {
        const CrsInfo &c = db.at(r.index);
        std::printf("%-7s %-9s %-18s %-30s %s\n", c.code.c_str(), r.typeText, Status(db, r.index).c_str(),
                    r.method.empty() ? "-" : r.method.c_str(), c.name.c_str());
    }
    return 0;
}

struct InstallArgs {
    std::string code;
    bool dryRun = false;
    bool noProjGeoid = false;
};

// "25832" or "EPSG:25832" as the code text of the CRS list.
std::string CodeText(const std::string &arg) {
    std::string s = arg;
    if (s.size() > 5 && (s.compare(0, 5, "EPSG:") == 0 || s.compare(0, 5, "epsg:") == 0)) s.erase(0, 5);
    return s;
}

int Install(const CliContext &ctx, const InstallArgs &a) {
    const std::string code = CodeText(a.code);
    CrsDatabase db;
    const size_t index = db.Find(code);
    if (index == CrsDatabase::npos) return Fail("EPSG:%s is not a coordinate reference system of PROJ's database", code.c_str());
    const CrsInfo &crs = db.at(index);
    if (crs.deprecated) return Fail("EPSG:%s (%s) is deprecated", code.c_str(), crs.name.c_str());
    CrsAnalysis analysis = AnalyseCrs(db.context(), crs, true);
    for (const std::string &why : analysis.refusals)
        std::fprintf(stderr, "cosys: EPSG:%s: %s\n", code.c_str(), OneLine(why).c_str());
    if (!analysis.Installable())
        return Fail("EPSG:%s (%s) cannot be installed: only projected CRSs of the supported methods, vertical CRSs "
                    "and compound CRSs of them can",
                    code.c_str(), crs.name.c_str());
    InstallPlan &plan = analysis.plan;
    ReadInstalledFlags(plan);

    std::printf("EPSG:%s %s\n", code.c_str(), crs.name.c_str());
    for (int i = 0; i < kInstallParts; ++i) {
        const auto part = static_cast<InstallPart>(i);
        if (!plan.Has(part)) continue;
        std::printf("  %-9s %-22s %-11s %s\n", plan.installed[i] ? "Installed" : "New", InstallPartText(part),
                    plan.parts[i].id.c_str(), plan.parts[i].name.c_str());
    }
    if (plan.Has(kPartVerSystem)) {
        if (plan.geoidValid)
            std::printf("Geoid height at the centre of the area of use: %.3f m (computed by PROJ)\n", plan.geoidHeight);
        else
            std::printf("Geoid height at the centre of the area of use: none (PROJ has no geoid model for %s)\n",
                        plan.parts[kPartVerSystem].id.c_str());
    }
    if (!plan.AnythingNew()) {
        std::printf("Nothing to install: the catalogue holds every part.\n");
        return 0;
    }
    const bool geoidByProj = plan.geoidValid && !a.noProjGeoid;
    const std::string file = ctx.dataFolder + "/cosys.ini";
    std::printf("%s %s:\n", a.dryRun ? "Would write to" : "Writing to", file.c_str());
    for (const CatalogueEntry &e : PlannedEntries(plan, geoidByProj))
        std::printf("  [%s] %s=%s\n", e.section.c_str(), e.key.c_str(), e.value.c_str());
    if (a.dryRun) return 0;
    std::error_code ec;
    std::filesystem::create_directories(ctx.dataFolder, ec);
    if (!InstallNewParts(plan, geoidByProj)) return Fail("nothing was installed");
    std::printf("Installed.\n");
    return 0;
}

const CLI::Validator kCrsCode(
    [](std::string &text) {
        const std::string code = CodeText(text);
        int value = 0;
        auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
        return ec == std::errc() && end == code.data() + code.size() && value > 0
                   ? std::string()
                   : "'" + text + "' is no EPSG code (25832 or EPSG:25832)";
    },
    "");

} // namespace

CommandRun DefineCrsSearch(CLI::App &cmd) {
    auto a = std::make_shared<SearchArgs>();
    cmd.add_flag("--all", a->all, "also projected and compound CRSs of projection methods the catalogue cannot hold");
    cmd.add_option("--code", a->code, "part of the EPSG code");
    cmd.add_option("--lat", a->latitude, "a latitude (degrees) inside the area of use")->check(kNumber);
    cmd.add_option("--lon", a->longitude, "a longitude (degrees) inside the area of use")->check(kNumber);
    cmd.add_option("--type", a->type, "only CRSs of this type")
        ->check(CLI::IsMember({"projected", "compound", "vertical"}));
    cmd.add_option("TEXT", a->name, "part of the name, without regard to case (default: any name)");
    cmd.footer("One line per matching CRS, in PROJ's order: code, type, status, projection method, name.\n"
               "Status: new (installs), installed (the catalogue holds every part), refused:method,\n"
               "refused:parameters or refused:units (the horizontal part cannot be held), refused.\n"
               "Deprecated CRSs are never listed.\n");
    return [a](const CliContext &) { return Search(*a); };
}

CommandRun DefineInstall(CLI::App &cmd) {
    auto a = std::make_shared<InstallArgs>();
    cmd.add_flag("--dry-run", a->dryRun, "print what would be written and write nothing");
    cmd.add_flag("--no-proj-geoid", a->noProjGeoid,
                 "the vertical system gets no geoid heights from PROJ even when PROJ computes one");
    cmd.add_option("EPSG-CODE", a->code, "EPSG code of a projected, vertical or compound CRS")
        ->required()
        ->check(kCrsCode);
    cmd.footer("Adds the CRS to the Data folder's cosys.ini: a projected CRS as the horizontal system\n"
               "EPSG:<code> with its datum, a vertical CRS as a vertical system with its vertical datum,\n"
               "a compound CRS as both. Parts the catalogue holds already are not written again.\n");
    return [a](const CliContext &ctx) { return Install(ctx, *a); };
}
