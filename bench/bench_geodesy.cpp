// Per-point cost of the Transverse Mercator inverse and forward on a EUREF89
// UTM system against PROJ's approximate Transverse Mercator
// ("+proj=utm +approx") measured in the same run. Goals: the inverse at most
// 0.6× PROJ, the forward at most 0.5×.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <proj.h>
#include <string>
#include <vector>

#include "bench_support.h"
#include "catalogue/records.h"
#include "kv9cosys.h"

namespace {

constexpr double kDeg = 0.017453292519943295;
// 64 latitudes times 16 longitudes; GeographicPoints relies on this product.
constexpr int kPoints = 1024;

// "EUR89 32" as in the delivered catalogue.
ZEL_COSYS MakeUtm32() {
    ZEL_COSYS cs;
    // Clears the whole struct, padding included, before ResetCoSys and the assignments below fill
    // it.
    std::memset(&cs, 0, sizeof cs);
    ResetCoSys(&cs);
    std::strcpy(cs.Datum.Id, "EUREF89");
    cs.Datum.AMajor = 6378137.0;
    cs.Datum.ACompr = 298.257222101;
    cs.Projection.Type = 1;
    // Angles are in radians. 9 degrees is the central meridian of zone 32: 6 * 32 - 183.
    cs.RefLongitude = 9.0 * kDeg;
    cs.RefLatitude = 0.0;
    cs.ShiftE = 500000.0;
    cs.ShiftN = 0.0;
    cs.Scale = 0.9996;
    // Comes last so that it sees the ellipsoid values set above.
    UpdateDatumConstants(&cs);
    return cs;
}

// Geographic points spread over zone 32 in Norway (radians).
std::vector<PJ_COORD> GeographicPoints() {
    std::vector<PJ_COORD> pts;
    // i % 64 steps the latitude from 58 to just under 71 degrees and i / 64, an integer division,
    // the longitude from 6 to 11.625. Point 100 is 65.3125 north, 6.375 east.
    for (int i = 0; i < kPoints; ++i) {
        const double lat = (58.0 + 13.0 * (i % 64) / 64.0) * kDeg;
        const double lon = (6.0 + 6.0 * (i / 64) / 16.0) * kDeg;
        pts.push_back(proj_coord(lon, lat, 0, 0));
    }
    return pts;
}

// The grid points come from the library's own forward calculation, and both inverse benchmarks
// take them from here, so they work on equal input.
std::vector<ZEL_XY> GridPoints() {
    ZEL_COSYS cs = MakeUtm32();
    std::vector<ZEL_XY> out;
    for (const PJ_COORD &c : GeographicPoints()) {
        ZEL_XY g{};
        boCoSysFromLatitudeLongitude(&cs, c.lp.phi, c.lp.lam, &g);
        out.push_back(g);
    }
    return out;
}

// Owns the PROJ object and destroys it with the benchmark, so it must not be copied. Without
// +approx PROJ would use its slower, more exact algorithm for utm.
struct Pj {
    PJ *p = proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=32 +ellps=GRS80 +approx");
    ~Pj() { proj_destroy(p); }
};

void Kv9Inverse(benchmark::State &state) {
    ZEL_COSYS cs = MakeUtm32();
    const std::vector<ZEL_XY> pts = GridPoints();
    size_t i = 0;
    for (auto _ : state) {
        double lat, lon;
        vCoSysCalcLatitudeLongitude(&cs, &pts[i], &lat, &lon);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(lon);
        // Both sides of a comparison step through the points in this same way, so the loop's own
        // cost is alike in both.
        i = (i + 1) % pts.size();
    }
}

void ProjInverse(benchmark::State &state) {
    Pj pj;
    std::vector<PJ_COORD> pts;
    // Converted to PROJ's type before the loop, so that only proj_trans is timed.
    for (const ZEL_XY &g : GridPoints()) pts.push_back(proj_coord(g.x, g.y, 0, 0));
    size_t i = 0;
    for (auto _ : state) {
        PJ_COORD c = proj_trans(pj.p, PJ_INV, pts[i]);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % pts.size();
    }
}

void Kv9Forward(benchmark::State &state) {
    ZEL_COSYS cs = MakeUtm32();
    const std::vector<PJ_COORD> pts = GeographicPoints();
    size_t i = 0;
    for (auto _ : state) {
        ZEL_XYZ g;
        // Latitude goes first here, whereas proj_coord took longitude first. This is the variant
        // with a height, so the figure includes whatever the height costs.
        boCoSysFromLatitudeLongitude3d(&cs, pts[i].lp.phi, pts[i].lp.lam, 100.0, &g);
        benchmark::DoNotOptimize(g);
        i = (i + 1) % pts.size();
    }
}

void ProjForward(benchmark::State &state) {
    Pj pj;
    const std::vector<PJ_COORD> pts = GeographicPoints();
    size_t i = 0;
    for (auto _ : state) {
        PJ_COORD c = proj_trans(pj.p, PJ_FWD, pts[i]);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % pts.size();
    }
}

BENCHMARK(Kv9Inverse);
BENCHMARK(ProjInverse);
BENCHMARK(Kv9Forward);
BENCHMARK(ProjForward);

} // namespace

// Each goal is a ratio of median CPU times from this run: 60 ns against a peer's 120 ns gives 0.5,
// which meets the 0.6 of the inverse.
int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"TM grid -> geographic / PROJ utm +approx", "Kv9Inverse", "ProjInverse", 0.6},
                                {"TM geographic -> grid / PROJ utm +approx", "Kv9Forward", "ProjForward", 0.5}});
}
