// cosys to-geo / from-geo / convergence: grid ↔ geographic and the meridian
// convergence of a horizontal system of the catalogue.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

const char *UnitName(int angle) {
    switch (angle) {
    case 2: return "D.MMSS";
    case 3: return "gon";
    default: return "degrees";
    }
}

// One line per unit: degrees, then the system's user angle unit.
void PrintAngles(ZEL_COSYS *cs, const double *radians, int count) {
    std::printf("%-8s", "degrees");
    for (int i = 0; i < count; ++i) std::printf(" %.10f", radians[i] * kRadToDeg);
    std::printf("\n%-8s", UnitName(iCoSysGetUserSysAngleSystem(cs)));
    for (int i = 0; i < count; ++i) std::printf(" %.10f", dCoSysScaleAng2User(cs, radians[i]));
    std::printf("\n");
}

int ToGeo(const std::string &id, double e, double n) {
    CatalogueSystem sys(id);
    if (!sys.get()) return 1;
    const int type = sys.get()->Projection.Type;
    if (type != 1 && type != 2 && type != 3 && type != 11 && type != 12)
        return Fail("'%s' has projection type %d, which has no inverse", id.c_str(), type);
    const ZEL_XY p{e, n};
    double latLon[2];
    vCoSysCalcLatitudeLongitude(sys.get(), &p, &latLon[0], &latLon[1]);
    std::printf("%-8s latitude longitude%s\n", "", type == 11 ? " (east of Ferro)" : "");
    PrintAngles(sys.get(), latLon, 2);
    return 0;
}

int FromGeo(const std::string &id, const std::vector<std::string> &values) {
    double v[3] = {0, 0, 0};
    for (size_t i = 0; i < values.size(); ++i) ParseNumber(values[i], v[i]);
    CatalogueSystem sys(id);
    if (!sys.get()) return 1;
    if (values.size() == 3) {
        ZEL_XYZ g{};
        if (!boCoSysFromDecimalLatitudeLongitude3d(sys.get(), v[0], v[1], v[2], &g))
            return Fail("'%s' has no forward projection (type %d)", id.c_str(), sys.get()->Projection.Type);
        std::printf("%.3f %.3f %.3f\n", g.x, g.y, g.z);
        return 0;
    }
    ZEL_XY g{};
    if (!boCoSysFromDecimalLatitudeLongitude(sys.get(), v[0], v[1], &g))
        return Fail("'%s' has no forward projection (type %d)", id.c_str(), sys.get()->Projection.Type);
    std::printf("%.3f %.3f\n", g.x, g.y);
    return 0;
}

int Convergence(const std::string &id, double e, double n) {
    CatalogueSystem sys(id);
    if (!sys.get()) return 1;
    const ZEL_XY p{e, n};
    const double gamma = dCoSysMeridianConvergence(sys.get(), &p);
    PrintAngles(sys.get(), &gamma, 1);
    return 0;
}

struct PointArgs {
    std::string id;
    std::vector<std::string> values;
    double Value(size_t i) const {
        double v = 0;
        ParseNumber(values[i], v);
        return v;
    }
};

} // namespace

CommandRun DefineToGeo(CLI::App &cmd) {
    auto a = std::make_shared<PointArgs>();
    cmd.add_option("ID", a->id, "horizontal system of the catalogue")->required();
    cmd.add_option("E N", a->values, "the grid point")->expected(2)->required()->check(kNumber);
    return [a](const CliContext &) { return ToGeo(a->id, a->Value(0), a->Value(1)); };
}

CommandRun DefineFromGeo(CLI::App &cmd) {
    auto a = std::make_shared<PointArgs>();
    cmd.add_option("ID", a->id, "horizontal system of the catalogue")->required();
    cmd.add_option("LAT LON [H]", a->values, "EUREF89 latitude and longitude in decimal degrees, ellipsoidal height")
        ->expected(2, 3)
        ->required()
        ->check(kNumber);
    return [a](const CliContext &) { return FromGeo(a->id, a->values); };
}

CommandRun DefineConvergence(CLI::App &cmd) {
    auto a = std::make_shared<PointArgs>();
    cmd.add_option("ID", a->id, "horizontal system of the catalogue")->required();
    cmd.add_option("E N", a->values, "the grid point")->expected(2)->required()->check(kNumber);
    return [a](const CliContext &) { return Convergence(a->id, a->Value(0), a->Value(1)); };
}
