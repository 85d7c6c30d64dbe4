// cosys geocentric: earth-centred X, Y, Z of a grid point of a EUREF89 UTM
// system, and back, through the system's SKT library.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"

namespace {

struct GeocentricArgs {
    bool inverse = false;
    std::string id;
    std::vector<std::string> values;
};

int Geocentric(const GeocentricArgs &a) {
    double v[3];
    for (int i = 0; i < 3; ++i)
        if (!ParseNumber(a.values[static_cast<size_t>(i)], v[i])) throw UsageError("'" + a.values[i] + "' is no number");
    CatalogueSystem sys(a.id);
    if (!sys.get()) return 1;
    const ZEL_XYZ in{v[0], v[1], v[2]};
    ZEL_XYZ out{};
    int ok = a.inverse ? boCoSysFromEarthCentric(sys.get(), "cosys", &in, &out)
                       : boCoSysToEarthCentric(sys.get(), "cosys", &in, &out);
    if (!ok)
        return Fail("no earth-centred conversion for '%s' (a EUREF89 UTM system with an SKT library; its library: '%s')",
                    a.id.c_str(), sys.get()->Skt.DllName);
    std::printf("%.4f %.4f %.4f\n", out.x, out.y, out.z);
    return 0;
}

} // namespace

CommandRun DefineGeocentric(CLI::App &cmd) {
    auto a = std::make_shared<GeocentricArgs>();
    cmd.add_flag("--inverse", a->inverse, "earth-centred X Y Z in, the grid point out");
    cmd.add_option("ID", a->id, "a EUREF89 UTM system (EUR89 31 .. EUR89 37)")->required();
    cmd.add_option("E N H | X Y Z", a->values, "grid point with ellipsoidal height, or X Y Z with --inverse (metres)")
        ->expected(3)
        ->required()
        ->type_name("");
    cmd.footer("The conversion is done by the system's SKT library (the substitute library of the delivered\n"
               "catalogue computes it with PROJ: EPSG:2583z <-> EPSG:4936).\n");
    return [a](const CliContext &) { return Geocentric(*a); };
}
