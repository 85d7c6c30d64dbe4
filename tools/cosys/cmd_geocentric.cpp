// cosys geocentric: earth-centred X, Y, Z of a grid point of a EUREF89 UTM
// system, and back, through the system's SKT library.
#include <cstdio>
#include <string>

#include "cli.h"
#include "kv9cosys.h"

namespace {

const char *const kUsage = "geocentric [--inverse] ID E N H | X Y Z\n"
                           "                            earth-centred X Y Z of a grid point (ellipsoidal height H), "
                           "or back";

int Geocentric(CliContext &ctx) {
    bool inverse = TakeFlag(ctx.args, "--inverse");
    if (ctx.args.size() != 4) return UsageError(kUsage);
    double v[3];
    for (int i = 0; i < 3; ++i)
        if (!ParseNumber(ctx.args[1 + i], v[i])) return UsageError(kUsage);
    CatalogueSystem sys(ctx.args[0]);
    if (!sys.get()) return 1;
    const ZEL_XYZ in{v[0], v[1], v[2]};
    ZEL_XYZ out{};
    int ok = inverse ? boCoSysFromEarthCentric(sys.get(), "cosys", &in, &out)
                     : boCoSysToEarthCentric(sys.get(), "cosys", &in, &out);
    if (!ok) {
        std::fprintf(stderr,
                     "cosys: no earth-centred conversion for '%s' (a EUREF89 UTM system with an SKT library: "
                     "SktDllName '%s')\n",
                     ctx.args[0].c_str(), sys.get()->Skt.DllName);
        return 1;
    }
    std::printf("%.4f %.4f %.4f\n", out.x, out.y, out.z);
    return 0;
}

CommandRegistrar geocentricCmd("geocentric", kUsage, Geocentric);

} // namespace
