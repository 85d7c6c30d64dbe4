// cosys sheet name / limits / extent: map sheets of a horizontal system.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"
#include "points.h"

namespace {



// "1:5000", a denominator ("5000": a number above 1) or a ratio ("0.0002";
// "1" asks for the NGO cell number).
bool ParseScale(const std::string &text, double &scale) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!ParseNumber(text, scale) || scale <= 0) return false;
        // A number above 1 is a denominator and is turned over: "5000" becomes 1/5000 = 0.0002,
        // the value "1:5000" gives below. Exactly 1 is left alone.
        if (scale > 1) scale = 1 / scale;
        return true;
    }
    double num, den;
    // Each side must be a number in full: "5000:" leaves an empty right side and "1:5:2" leaves
    // "5:2", and ParseNumber refuses both.
    if (!ParseNumber(text.substr(0, colon), num) || !ParseNumber(text.substr(colon + 1), den)) return false;
    if (num <= 0 || den <= 0) return false;
    scale = num / den;
    return true;
}


// Coordinates with up to three decimals, trailing zeros trimmed.
std::string Metres(double v) {
    char buf[64];
    // A far-off value by its order of magnitude, not its 300 digits.
    if (!(std::fabs(v) < 1e15)) {
        // The negated comparison above is also true for NaN, so NaN and the infinities are printed
        // here and not trimmed.
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.3f", v);
    // The format has put a decimal point in, so the trimming stops there at the latest and keeps
    // the zeros before it: 1500 is "1500.000", then "1500.", then "1500".
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A small negative value such as -0.0001 prints as "-0.000" and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

void PrintBox(const ZEL_BOX &box) {
    std::printf("%s %s %s %s\n", Metres(box.MinX).c_str(), Metres(box.MinY).c_str(), Metres(box.MaxX).c_str(),
                Metres(box.MaxY).c_str());
}

struct NameArgs {
    std::string id, scale;
    std::vector<std::string> points;
};

int Name(const NameArgs &a) {
    const PointLayout layout{2, 2, "[id] E N"};
    PointSource source = ResolvePoints(a.points, layout, "E N");
    double scale = 0;
    // The result is not tested because kScale has already accepted the same text at parse time.
    ParseScale(a.scale, scale);
    CatalogueSystem sys(a.id);
    if (!sys.get()) return 1;
    // Works on one point and reports a miss through why. It holds references to locals of Name, so
    // it must not be used after Name returns.
    auto sheet = [&](const InputPoint &p, OutFields &out, std::string &why) {
        char name[64] = "";
        if (!boCoSysGetSheetName(sys.get(), scale, p.v[0], p.v[1], name, sizeof name)) {
            why = "no sheet of '" + a.id + "' (sheet system '" + sys.get()->SheetSystem + "') holds " +
                  Metres(p.v[0]) + " " + Metres(p.v[1]);
            return false;
        }
        out.Add(name);
        return true;
    };
    return RunPoints(source, layout, {"sheet"}, 1, OneWorker(sheet), 1);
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

// An empty string tells CLI11 that the text is accepted. The scale found is dropped and the text
// stays as typed, so Name parses it again.
const CLI::Validator kScale(
    [](std::string &text) {
        double scale;
        return ParseScale(text, scale) ? std::string() : "'" + text + "' is no map scale (give 1:N or a ratio)";
    },
    "");

} // namespace

CommandRun DefineSheetName(CLI::App &cmd) {
    // The options write into this record during parsing, after this function has returned; the
    // pointer copied into the returned lambda keeps it alive until the command runs.
    auto a = std::make_shared<NameArgs>();
    cmd.add_option("ID", a->id, "horizontal system of the catalogue")->required()->type_name("");
    cmd.add_option("SCALE", a->scale, "map scale: 1:N, N (a number above 1), or a ratio such as 0.0002")
        ->required()
        ->check(kScale)
        ->type_name("");
    cmd.add_option("E N | FILE", a->points, "the grid point, or a file of points (default: standard input)")
        ->expected(0, 2)
        ->type_name("");
    cmd.footer("Scale 1 names the NGO cell. Lines of a file are 'id E N' or 'E N'.\n");
    return [a](const CliContext &) { return Name(*a); };
}

CommandRun DefineSheetLimits(CLI::App &cmd) {
    // Both elements exist from the start because the options bind to them by reference; resizing
    // the vector afterwards would leave those references dangling.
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
