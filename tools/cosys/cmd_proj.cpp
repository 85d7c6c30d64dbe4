// cosys epsg wkt / from-wkt / compound / split, and cosys geoid: the EPSG and
// WKT services and the geoid height of a vertical system at a grid point.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"
#include "points.h"

namespace {



int Wkt(int code) {
    std::vector<char> buffer(65536);
    if (!boCoSysGetEsriWKTFromEPSG(code, buffer.data(), static_cast<int>(buffer.size())))
        return Fail("no ESRI WKT for EPSG:%d", code);
    std::printf("%s\n", buffer.data());
    return 0;
}

int FromWkt(const std::string &file) {
    std::string text;
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) return Fail("%s is a folder, not a WKT file", file.c_str());
        std::ifstream in(file, std::ios::binary);
        if (!in) return Fail("cannot read %s", file.c_str());
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    int code = 0;
    if (!boCoSysGetEPSGFromWKT(text.c_str(), &code)) return Fail("the WKT is not identified as an EPSG system");
    std::printf("%d\n", code);
    return 0;
}

int Compound(int h, int v) {
    int code = iCoSysGetCrsCompoundEpsgId(h, v);
    if (!code) return Fail("no EPSG compound system of EPSG:%d and EPSG:%d", h, v);
    std::printf("%d\n", code);
    return 0;
}

int Split(int code) {
    int h = 0, v = 0;
    if (!boCoSysGetCrsCompoundEpsgIdDecomposed(code, &h, &v))
        return Fail("EPSG:%d is not a compound system of two EPSG systems", code);
    std::printf("%d %d\n", h, v);
    return 0;
}

struct GeoidArgs {
    std::string ver, hor;
    std::vector<std::string> points;
    int decimals = 3;
    int jobs = 1;
};

// The vertical and the horizontal system a thread computes with.
struct GeoidRecords {
    std::unique_ptr<ZEL_COSYS_VER, void (*)(ZEL_COSYS_VER *)> ver{CoSysVerCreate(), CoSysVerClose};
    std::unique_ptr<CatalogueSystem> hor;
    // False after saying why.
    bool Open(const GeoidArgs &a) {
        vCoSysVerSetID(ver.get(), a.ver.c_str());
        if (!CoSysVerRead(ver.get())) return !Fail("no vertical system '%s'", a.ver.c_str());
        hor = std::make_unique<CatalogueSystem>(a.hor);
        return hor->get() != nullptr;
    }
};

int Geoid(const GeoidArgs &a) {
    const PointLayout layout{2, 2, "[id] E N"};
    PointSource source = ResolvePoints(a.points, layout, "E N");
    auto first = std::make_unique<GeoidRecords>();
    if (!first->Open(a)) return 1;
    return RunPoints(
        source, layout, {"geoid_height"}, 1,
        [&]() -> std::unique_ptr<PointWorker> {
            std::unique_ptr<GeoidRecords> r = first ? std::move(first) : std::make_unique<GeoidRecords>();
            if (!r->hor && !r->Open(a)) return nullptr;
            return MakeWorker([r = std::move(r), &a](const InputPoint &p, OutFields &out, std::string &why) {
                double height = 0;
                if (!boCoSysVerGeoideCalculateHeight(r->ver.get(), r->hor->get(),
                                                     p.id.empty() ? "cosys" : p.id.c_str(), p.v[0], p.v[1],
                                                     &height) ||
                    !std::isfinite(height)) {
                    char info[301] = "";
                    vCoSysVerGetGeoideModelInfo(r->ver.get(), info, sizeof info);
                    why = "no geoid height for '" + a.ver + "' (" + info + ")";
                    return false;
                }
                out.AddFixed(height, a.decimals);
                return true;
            });
        },
        a.jobs);
}

int Code(const std::string &text) { return std::stoi(text); }

} // namespace

CommandRun DefineEpsgWkt(CLI::App &cmd) {
    auto code = std::make_shared<std::string>();
    cmd.add_option("CODE", *code, "EPSG code")->required()->check(kEpsgCode);
    return [code](const CliContext &) { return Wkt(Code(*code)); };
}

CommandRun DefineEpsgFromWkt(CLI::App &cmd) {
    auto file = std::make_shared<std::string>();
    cmd.add_option("FILE", *file, "file holding the WKT definition, '-' for standard input")->required();
    return [file](const CliContext &) { return FromWkt(*file); };
}

CommandRun DefineEpsgCompound(CLI::App &cmd) {
    auto codes = std::make_shared<std::vector<std::string>>();
    cmd.add_option("H V", *codes, "EPSG codes of the horizontal and the vertical system")
        ->expected(2)
        ->required()
        ->check(kEpsgCode);
    return [codes](const CliContext &) { return Compound(Code((*codes)[0]), Code((*codes)[1])); };
}

CommandRun DefineEpsgSplit(CLI::App &cmd) {
    auto code = std::make_shared<std::string>();
    cmd.add_option("CODE", *code, "EPSG code of a compound system")->required()->check(kEpsgCode);
    return [code](const CliContext &) { return Split(Code(*code)); };
}

CommandRun DefineGeoid(CLI::App &cmd) {
    auto a = std::make_shared<GeoidArgs>();
    cmd.add_option("--decimals", a->decimals, "decimals of the heights (default 3)")->check(CLI::Range(0, 15))->type_name("N");
    cmd.add_option("VERID", a->ver, "vertical system of the catalogue")->required()->type_name("");
    cmd.add_option("HORID", a->hor, "horizontal system of the grid points")->required()->type_name("");
    cmd.add_option("E N | FILE", a->points, "the grid point, or a file of points (default: standard input)")
        ->expected(0, 2)
        ->type_name("");
    AddJobsOption(cmd, a->jobs);
    cmd.footer("The height of the geoid above the ellipsoid, in metres, by the vertical system's geoid model.\n"
               "Lines of a file are 'id E N' or 'E N'.\n");
    return [a](const CliContext &) { return Geoid(*a); };
}
