// cosys sheet name / limits / extent: map sheets of a horizontal system.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli.h"
#include "kv9cosys.h"

namespace {

const char *const kNameUsage = "sheet name ID SCALE E N   sheet at scale 1:N (or a ratio such as 0.0002) holding E N";
const char *const kLimitsUsage = "sheet limits ID NAME      extent of a named sheet: MinE MinN MaxE MaxN";
const char *const kExtentUsage = "sheet extent ID           extent of the system's whole sheet system";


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

int Name(CliContext &ctx) {
    if (ctx.args.size() != 4) return UsageError(kNameUsage);
    double scale, e, n;
    if (!ParseScale(ctx.args[1], scale)) {
        std::fprintf(stderr, "cosys: '%s' is no map scale (give 1:N or a ratio)\n", ctx.args[1].c_str());
        return 2;
    }
    if (!ParseNumber(ctx.args[2], e) || !ParseNumber(ctx.args[3], n)) {
        std::fprintf(stderr, "cosys: '%s %s' are no coordinates\n", ctx.args[2].c_str(), ctx.args[3].c_str());
        return 2;
    }
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    char name[64] = "";
    if (!boCoSysGetSheetName(sys.get(), scale, e, n, name, sizeof name)) {
        std::fprintf(stderr, "cosys: no sheet of '%s' (sheet system '%s') holds %s %s\n", ctx.args[0].c_str(),
                     sys.get()->SheetSystem, ctx.args[2].c_str(), ctx.args[3].c_str());
        return 1;
    }
    std::printf("%s\n", name);
    return 0;
}

int Limits(CliContext &ctx) {
    if (ctx.args.size() != 2) return UsageError(kLimitsUsage);
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    ZEL_BOX box;
    if (!boCoSysGetSheetLimits(sys.get(), ctx.args[1].c_str(), &box)) {
        std::fprintf(stderr, "cosys: '%s' is no sheet of '%s' (sheet system '%s')\n", ctx.args[1].c_str(),
                     ctx.args[0].c_str(), sys.get()->SheetSystem);
        return 1;
    }
    PrintBox(box);
    return 0;
}

int Extent(CliContext &ctx) {
    if (ctx.args.size() != 1) return UsageError(kExtentUsage);
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    ZEL_BOX box;
    if (!boCoSysGetLimits(sys.get(), &box)) {
        std::fprintf(stderr, "cosys: '%s' has no sheet system ('%s')\n", ctx.args[0].c_str(), sys.get()->SheetSystem);
        return 1;
    }
    PrintBox(box);
    return 0;
}

CommandRegistrar nameCmd("sheet name", kNameUsage, Name);
CommandRegistrar limitsCmd("sheet limits", kLimitsUsage, Limits);
CommandRegistrar extentCmd("sheet extent", kExtentUsage, Extent);

} // namespace
