// cosys epsg wkt / from-wkt / compound / split, and cosys geoid: the EPSG and
// WKT services and the geoid height of a vertical system at a grid point.
#include <charconv>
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

int Geoid(const std::string &verId, const std::string &horId, double e, double n) {
    ZEL_COSYS_VER *ver = CoSysVerCreate();
    int rc = 1;
    vCoSysVerSetID(ver, verId.c_str());
    double height = 0;
    if (!CoSysVerRead(ver)) {
        Fail("no vertical system '%s'", verId.c_str());
    } else if (CatalogueSystem hor(horId); !hor.get()) {
        // CatalogueSystem has said why.
    } else if (!boCoSysVerGeoideCalculateHeight(ver, hor.get(), "cosys", e, n, &height)) {
        char info[301] = "";
        vCoSysVerGetGeoideModelInfo(ver, info, sizeof info);
        Fail("no geoid height for '%s' (%s)", verId.c_str(), info);
    } else {
        std::printf("%.3f\n", height);
        rc = 0;
    }
    CoSysVerClose(ver);
    return rc;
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
    struct Args {
        std::string ver, hor;
        std::vector<std::string> en;
    };
    auto a = std::make_shared<Args>();
    cmd.add_option("VERID", a->ver, "vertical system of the catalogue")->required();
    cmd.add_option("HORID", a->hor, "horizontal system of the grid point")->required();
    cmd.add_option("E N", a->en, "the grid point")->expected(2)->required()->check(kNumber);
    return [a](const CliContext &) {
        double e = 0, n = 0;
        ParseNumber(a->en[0], e);
        ParseNumber(a->en[1], n);
        return Geoid(a->ver, a->hor, e, n);
    };
}
