// cosys sheet name / limits / extent: map sheets of a horizontal system.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"

namespace {



// "1:5000" or a ratio ("0.0002"; "1" asks for the NGO cell number).
bool ParseScale(const std::string &text, double &scale) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return ParseNumber(text, scale) && scale > 0;
    double num, den;
    if (!ParseNumber(text.substr(0, colon), num) || !ParseNumber(text.substr(colon + 1), den)) return false;
    if (num <= 0 || den <= 0) return false;
    scale = num / den;
    return true;
}


// Coordinates with up to three decimals, trailing zeros trimmed.
std::string Metres(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

void PrintBox(const ZEL_BOX &box) {
    std::printf("%s %s %s %s\n", Metres(box.MinX).c_str(), Metres(box.MinY).c_str(), Metres(box.MaxX).c_str(),
                Metres(box.MaxY).c_str());
}

int Name(const std::string &id, double scale, double e, double n) {
    CatalogueSystem sys(id);
    if (!sys.get()) return 1;
    char name[64] = "";
    if (!boCoSysGetSheetName(sys.get(), scale, e, n, name, sizeof name))
        return Fail("no sheet of '%s' (sheet system '%s') holds %s %s", id.c_str(), sys.get()->SheetSystem,
                    Metres(e).c_str(), Metres(n).c_str());
    std::printf("%s\n", name);
    return 0;
}

int Limits(const std::string &id, const std::string &sheet) {
    CatalogueSystem sys(id);
    if (!sys.get()) return 1;
    ZEL_BOX box;
    if (!boCoSysGetSheetLimits(sys.get(), sheet.c_str(), &box))
        return Fail("'%s' is no sheet of '%s' (sheet system '%s')", sheet.c_str(), id.c_str(), sys.get()->SheetSystem);
    PrintBox(box);
    return 0;
}

int Extent(const std::string &id) {
    CatalogueSystem sys(id);
    if (!sys.get()) return 1;
    ZEL_BOX box;
    if (!boCoSysGetLimits(sys.get(), &box))
        return Fail("'%s' has no sheet system ('%s')", id.c_str(), sys.get()->SheetSystem);
    PrintBox(box);
    return 0;
}

const CLI::Validator kScale(
    [](std::string &text) {
        double scale;
        return ParseScale(text, scale) ? std::string() : "'" + text + "' is no map scale (give 1:N or a ratio)";
    },
    "SCALE");

} // namespace

CommandRun DefineSheetName(CLI::App &cmd) {
    struct Args {
        std::string id, scale;
        std::vector<std::string> en;
    };
    auto a = std::make_shared<Args>();
    cmd.add_option("ID", a->id, "horizontal system of the catalogue")->required();
    cmd.add_option("SCALE", a->scale, "map scale: 1:N or a ratio such as 0.0002")->required()->check(kScale);
    cmd.add_option("E N", a->en, "the grid point")->expected(2)->required()->check(kNumber);
    return [a](const CliContext &) {
        double scale = 0, e = 0, n = 0;
        ParseScale(a->scale, scale);
        ParseNumber(a->en[0], e);
        ParseNumber(a->en[1], n);
        return Name(a->id, scale, e, n);
    };
}

CommandRun DefineSheetLimits(CLI::App &cmd) {
    auto a = std::make_shared<std::vector<std::string>>(2);
    cmd.add_option("ID", (*a)[0], "horizontal system of the catalogue")->required();
    cmd.add_option("NAME", (*a)[1], "the sheet name")->required();
    return [a](const CliContext &) { return Limits((*a)[0], (*a)[1]); };
}

CommandRun DefineSheetExtent(CLI::App &cmd) {
    auto id = std::make_shared<std::string>();
    cmd.add_option("ID", *id, "horizontal system of the catalogue")->required();
    return [id](const CliContext &) { return Extent(*id); };
}
