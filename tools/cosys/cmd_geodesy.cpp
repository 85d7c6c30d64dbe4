// cosys to-geo / from-geo / convergence: grid ↔ geographic and the meridian
// convergence of a horizontal system of the catalogue.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "geodesy/constants.h"
#include "kv9cosys.h"

namespace {

const char *const kToGeoUsage = "to-geo ID E N             latitude and longitude of a grid point (degrees and user unit)";
const char *const kFromGeoUsage = "from-geo ID LAT LON [H]   grid point of EUREF89 decimal degrees (ellipsoidal height H)";
const char *const kConvergenceUsage = "convergence ID E N        meridian convergence at a grid point";

using geodesy::kRadToDeg;


bool ParseNumbers(const std::vector<std::string> &args, size_t from, size_t count, double *out) {
    for (size_t i = 0; i < count; ++i)
        if (!ParseNumber(args[from + i], out[i])) {
            std::fprintf(stderr, "cosys: '%s' is no number\n", args[from + i].c_str());
            return false;
        }
    return true;
}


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

int ToGeo(CliContext &ctx) {
    if (ctx.args.size() != 3) return UsageError(kToGeoUsage);
    double en[2];
    if (!ParseNumbers(ctx.args, 1, 2, en)) return 2;
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    const int type = sys.get()->Projection.Type;
    if (type != 1 && type != 2 && type != 3 && type != 11 && type != 12) {
        std::fprintf(stderr, "cosys: '%s' has projection type %d, which has no inverse\n", ctx.args[0].c_str(), type);
        return 1;
    }
    const ZEL_XY p{en[0], en[1]};
    double latLon[2];
    vCoSysCalcLatitudeLongitude(sys.get(), &p, &latLon[0], &latLon[1]);
    std::printf("%-8s latitude longitude%s\n", "", type == 11 ? " (east of Ferro)" : "");
    PrintAngles(sys.get(), latLon, 2);
    return 0;
}

int FromGeo(CliContext &ctx) {
    if (ctx.args.size() != 3 && ctx.args.size() != 4) return UsageError(kFromGeoUsage);
    double v[3] = {0, 0, 0};
    if (!ParseNumbers(ctx.args, 1, ctx.args.size() - 1, v)) return 2;
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    if (ctx.args.size() == 4) {
        ZEL_XYZ g{};
        if (!boCoSysFromDecimalLatitudeLongitude3d(sys.get(), v[0], v[1], v[2], &g)) {
            std::fprintf(stderr, "cosys: '%s' has no forward projection (type %d)\n", ctx.args[0].c_str(),
                         sys.get()->Projection.Type);
            return 1;
        }
        std::printf("%.3f %.3f %.3f\n", g.x, g.y, g.z);
        return 0;
    }
    ZEL_XY g{};
    if (!boCoSysFromDecimalLatitudeLongitude(sys.get(), v[0], v[1], &g)) {
        std::fprintf(stderr, "cosys: '%s' has no forward projection (type %d)\n", ctx.args[0].c_str(),
                     sys.get()->Projection.Type);
        return 1;
    }
    std::printf("%.3f %.3f\n", g.x, g.y);
    return 0;
}

int Convergence(CliContext &ctx) {
    if (ctx.args.size() != 3) return UsageError(kConvergenceUsage);
    double en[2];
    if (!ParseNumbers(ctx.args, 1, 2, en)) return 2;
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    const ZEL_XY p{en[0], en[1]};
    const double gamma = dCoSysMeridianConvergence(sys.get(), &p);
    PrintAngles(sys.get(), &gamma, 1);
    return 0;
}

CommandRegistrar toGeoCmd("to-geo", kToGeoUsage, ToGeo);
CommandRegistrar fromGeoCmd("from-geo", kFromGeoUsage, FromGeo);
CommandRegistrar convergenceCmd("convergence", kConvergenceUsage, Convergence);

} // namespace
