// cosys epsg wkt / from-wkt / compound / split, and cosys geoid: the EPSG and
// WKT services and the geoid height of a vertical system at a grid point.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"

namespace {

const char *const kWktUsage = "epsg wkt CODE             ESRI WKT of an EPSG code, one line";
const char *const kFromWktUsage = "epsg from-wkt FILE|-      EPSG code of a WKT definition (from a file or stdin)";
const char *const kCompoundUsage = "epsg compound H V         EPSG code of the compound of horizontal H and vertical V";
const char *const kSplitUsage = "epsg split CODE           horizontal and vertical EPSG codes of a compound system";
const char *const kGeoidUsage = "geoid VERID HORID E N     geoid height of vertical system VERID at E N of HORID";

bool ParseCode(const std::string &text, int &code) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    return ec == std::errc() && end == text.data() + text.size() && code > 0;
}

int Wkt(CliContext &ctx) {
    int code;
    if (ctx.args.size() != 1 || !ParseCode(ctx.args[0], code)) return UsageError(kWktUsage);
    std::vector<char> buffer(65536);
    if (!boCoSysGetEsriWKTFromEPSG(code, buffer.data(), static_cast<int>(buffer.size()))) {
        std::fprintf(stderr, "cosys: no ESRI WKT for EPSG:%d\n", code);
        return 1;
    }
    std::printf("%s\n", buffer.data());
    return 0;
}

int FromWkt(CliContext &ctx) {
    if (ctx.args.size() != 1) return UsageError(kFromWktUsage);
    std::string text;
    if (ctx.args[0] == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(ctx.args[0], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cosys: cannot read %s\n", ctx.args[0].c_str());
            return 1;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    int code = 0;
    if (!boCoSysGetEPSGFromWKT(text.c_str(), &code)) {
        std::fprintf(stderr, "cosys: the WKT is not identified as an EPSG system\n");
        return 1;
    }
    std::printf("%d\n", code);
    return 0;
}

int Compound(CliContext &ctx) {
    int h, v;
    if (ctx.args.size() != 2 || !ParseCode(ctx.args[0], h) || !ParseCode(ctx.args[1], v))
        return UsageError(kCompoundUsage);
    int code = iCoSysGetCrsCompoundEpsgId(h, v);
    if (!code) {
        std::fprintf(stderr, "cosys: no EPSG compound system of EPSG:%d and EPSG:%d\n", h, v);
        return 1;
    }
    std::printf("%d\n", code);
    return 0;
}

int Split(CliContext &ctx) {
    int code;
    if (ctx.args.size() != 1 || !ParseCode(ctx.args[0], code)) return UsageError(kSplitUsage);
    int h = 0, v = 0;
    if (!boCoSysGetCrsCompoundEpsgIdDecomposed(code, &h, &v)) {
        std::fprintf(stderr, "cosys: EPSG:%d is not a compound system of two EPSG systems\n", code);
        return 1;
    }
    std::printf("%d %d\n", h, v);
    return 0;
}

int Geoid(CliContext &ctx) {
    double e, n;
    if (ctx.args.size() != 4 || !ParseNumber(ctx.args[2], e) || !ParseNumber(ctx.args[3], n))
        return UsageError(kGeoidUsage);
    ZEL_COSYS_VER *ver = CoSysVerCreate();
    int rc = 1;
    vCoSysVerSetID(ver, ctx.args[0].c_str());
    double height = 0;
    if (!CoSysVerRead(ver)) {
        std::fprintf(stderr, "cosys: no vertical system '%s'\n", ctx.args[0].c_str());
    } else if (CatalogueSystem hor(ctx.args[1]); !hor.get()) {
        // CatalogueSystem has said why.
    } else if (!boCoSysVerGeoideCalculateHeight(ver, hor.get(), "cosys", e, n, &height)) {
        char info[301] = "";
        vCoSysVerGetGeoideModelInfo(ver, info, sizeof info);
        std::fprintf(stderr, "cosys: no geoid height for '%s' (%s)\n", ctx.args[0].c_str(), info);
    } else {
        std::printf("%.3f\n", height);
        rc = 0;
    }
    CoSysVerClose(ver);
    return rc;
}

CommandRegistrar wktCmd("epsg wkt", kWktUsage, Wkt);
CommandRegistrar fromWktCmd("epsg from-wkt", kFromWktUsage, FromWkt);
CommandRegistrar compoundCmd("epsg compound", kCompoundUsage, Compound);
CommandRegistrar splitCmd("epsg split", kSplitUsage, Split);
CommandRegistrar geoidCmd("geoid", kGeoidUsage, Geoid);

} // namespace
