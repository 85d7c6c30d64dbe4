// PROJ transformations and grid-file geoid heights against their baselines,
// measured in the same run:
//  - a type-105 transformation EUR89 32 -> EUR89 33 through
//    boTransTransformCoords against proj_trans with the same normalised
//    operation (goal: at most 1.02x);
//  - a geoid height from the sample grid file through
//    boCoSysGeoideCalculateHeight against a bilinear interpolation of the
//    same grid held in memory (goal: at most 1.3x). Both sides convert the grid
//    point to latitude and longitude first, as every geoid height must.
// The ratios are printed after the benchmarks: of the median CPU time of five
// repetitions, which other load on the machine disturbs least.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bench_support.h"

namespace {

using bench::kSys;

// Points spread over UTM zone 32 in Norway.
std::vector<ZEL_XYZ> Points() { return bench::LinePoints(320000.0, 7919.0, 6450000.0, 17011.0); }

void BM_Type105Engine(benchmark::State &state) {
    bench::UseDeliveredCatalogue();
    ZEL_TRANS *t = pTransCreate();
    t->Kind = 105;
    vTransSetFromCoSysId(t, "EUR89 32");
    vTransSetToCoSysId(t, "EUR89 33");
    bench::TransLoop(state, t, Points());
}
BENCHMARK(BM_Type105Engine);

void BM_Type105DirectProj(benchmark::State &state) {
    bench::UseDeliveredCatalogue();
    const std::string projData = kSys + "/../ProjData";
    bench::DirectProjLoop(state, "EPSG:25832", "EPSG:25833", Points(), projData.c_str());
}
BENCHMARK(BM_Type105DirectProj);

ZEL_COSYS *ReadUtm32() {
    bench::UseDeliveredCatalogue();
    ZEL_COSYS *cs = CoSysCreate();
    vCoSysSetID(cs, "EUR89 32");
    CoSysRead(cs);
    return cs;
}

void BM_GeoidGridFile(benchmark::State &state) {
    ZEL_COSYS *cs = ReadUtm32();
    ZEL_GEOIDE model;
    std::memset(&model, 0, sizeof model);
    model.GeoideCalcType = 2;
    std::snprintf(model.Skt.GeoideFilename, sizeof model.Skt.GeoideFilename, "%s/egm96_norway.bin", kSys.c_str());
    std::vector<ZEL_XYZ> points = Points();
    double n = 0;
    if (!boCoSysGeoideCalculateHeight(&model, cs, "B", points[0].x, points[0].y, &n)) {
        state.SkipWithError("no geoid height from the sample grid");
    } else {
        size_t i = 0;
        for (auto _ : state) {
            const ZEL_XYZ &p = points[i++ & 63];
            boCoSysGeoideCalculateHeight(&model, cs, "B", p.x, p.y, &n);
            benchmark::DoNotOptimize(n);
        }
    }
    CoSysClose(cs);
}
BENCHMARK(BM_GeoidGridFile);

// The same grid read once into memory; the textbook bilinear interpolation.
void BM_GeoidInMemory(benchmark::State &state) {
    ZEL_COSYS *cs = ReadUtm32();
    std::ifstream in(kSys + "/egm96_norway.bin", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    double head[6];
    std::memcpy(head, bytes.data() + 4, sizeof head);
    const double latMax = head[1], lonMin = head[2], dLat = head[4], dLon = head[5];
    const int rows = static_cast<int>((head[1] - head[0]) / dLat) + 1;
    const int cols = static_cast<int>((head[3] - head[2]) / dLon) + 1;
    const size_t rowBytes = static_cast<size_t>((4 * cols / 64 + 1) * 64);
    std::vector<float> grid(static_cast<size_t>(rows) * cols);
    for (int r = 0; r < rows; ++r)
        std::memcpy(&grid[static_cast<size_t>(r) * cols], bytes.data() + 64 + r * rowBytes, 4 * cols);
    std::vector<ZEL_XYZ> points = Points();
    size_t i = 0;
    for (auto _ : state) {
        const ZEL_XYZ &p = points[i++ & 63];
        ZEL_XY xy{p.x, p.y};
        double lat, lon;
        vCoSysCalcLatitudeLongitude(cs, &xy, &lat, &lon);
        const double fr = (latMax - lat * 180.0 / M_PI) / dLat, fc = (lon * 180.0 / M_PI - lonMin) / dLon;
        const int r = static_cast<int>(fr), c = static_cast<int>(fc);
        const double u = fr - r, w = fc - c;
        const float *north = &grid[static_cast<size_t>(r) * cols], *south = north + cols;
        const double n = (1 - u) * (north[c] + (north[c + 1] - north[c]) * w) +
                         u * (south[c] + (south[c + 1] - south[c]) * w);
        benchmark::DoNotOptimize(n);
    }
    CoSysClose(cs);
}
BENCHMARK(BM_GeoidInMemory);

} // namespace

int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"type 105 point / direct proj_trans", "BM_Type105Engine", "BM_Type105DirectProj", 1.02},
                                {"grid-file geoid / in-memory bilinear", "BM_GeoidGridFile", "BM_GeoidInMemory", 1.3}});
}
