// PROJ transformations and grid-file geoid heights against their baselines,
// measured in the same run:
//  - a type-105 transformation EUR89 32 -> EUR89 33 through
//    boTransTransformCoords against proj_trans with the same normalised
//    operation (goal: at most 1.1x);
//  - a geoid height from the sample grid file through
//    boCoSysGeoideCalculateHeight against a bilinear interpolation of the
//    same grid held in memory (goal: at most 2x). Both sides convert the grid
//    point to latitude and longitude first, as every geoid height must.
// The ratios are printed after the benchmarks: of CPU time, which other load
// on the machine disturbs least, and of the fastest of the repetitions
// (five repetitions each).
#include <benchmark/benchmark.h>
#include <proj.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kv9cosys.h"

namespace {

const std::string kSys = std::string(KV9_SOURCE_DIR) + "/data/sys";

std::string DataFolder() {
    static std::string folder = [] {
        char templ[] = "/tmp/kv9-bench-proj-XXXXXX";
        return std::string(mkdtemp(templ) ? templ : "/tmp");
    }();
    return folder;
}

void UseDeliveredCatalogue() { CoSysSetPaths(kSys.c_str(), DataFolder().c_str()); }

// Points spread over UTM zone 32 in Norway.
std::vector<ZEL_XYZ> Points() {
    std::vector<ZEL_XYZ> points;
    for (int i = 0; i < 64; ++i)
        points.push_back({320000.0 + 7919.0 * i, 6450000.0 + 17011.0 * i, 10.0 + i});
    return points;
}

void BM_Type105Engine(benchmark::State &state) {
    UseDeliveredCatalogue();
    ZEL_TRANS *t = pTransCreate();
    t->Kind = 105;
    vTransSetFromCoSysId(t, "EUR89 32");
    vTransSetToCoSysId(t, "EUR89 33");
    std::vector<ZEL_XYZ> points = Points();
    double x, y, h, status;
    if (!boTransTransformCoords(t, "B", points[0].x, points[0].y, points[0].z, &x, &y, &h, &status)) {
        state.SkipWithError(sTransGetLastError());
        vTransClose(t);
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const ZEL_XYZ &p = points[i++ & 63];
        boTransTransformCoords(t, "B", p.x, p.y, p.z, &x, &y, &h, &status);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    vTransClose(t);
}
BENCHMARK(BM_Type105Engine)->Repetitions(5)->ReportAggregatesOnly(false);

void BM_Type105DirectProj(benchmark::State &state) {
    UseDeliveredCatalogue();
    PJ_CONTEXT *ctx = proj_context_create();
    std::string projData = kSys + "/../ProjData";
    const char *paths[] = {projData.c_str()};
    proj_context_set_search_paths(ctx, 1, paths);
    PJ *op = proj_create_crs_to_crs(ctx, "EPSG:25832", "EPSG:25833", nullptr);
    PJ *norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (!norm) {
        state.SkipWithError("PROJ cannot make EPSG:25832 -> EPSG:25833");
    } else {
        std::vector<ZEL_XYZ> points = Points();
        size_t i = 0;
        for (auto _ : state) {
            const ZEL_XYZ &p = points[i++ & 63];
            PJ_COORD c = proj_trans(norm, PJ_FWD, proj_coord(p.x, p.y, p.z, 0));
            benchmark::DoNotOptimize(c);
        }
    }
    proj_destroy(norm);
    proj_destroy(op);
    proj_context_destroy(ctx);
}
BENCHMARK(BM_Type105DirectProj)->Repetitions(5)->ReportAggregatesOnly(false);

ZEL_COSYS *ReadUtm32() {
    UseDeliveredCatalogue();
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
BENCHMARK(BM_GeoidGridFile)->Repetitions(5)->ReportAggregatesOnly(false);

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
BENCHMARK(BM_GeoidInMemory)->Repetitions(5)->ReportAggregatesOnly(false);

// Console output plus the ratios of the goals.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedCPUTime();
            auto it = times_.find(name);
            if (it == times_.end() || t < it->second) times_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratios() const {
        Ratio("type 105 engine / direct proj_trans", "BM_Type105Engine", "BM_Type105DirectProj", 1.1);
        Ratio("grid-file geoid / in-memory bilinear", "BM_GeoidGridFile", "BM_GeoidInMemory", 2.0);
    }

private:
    void Ratio(const char *what, const char *a, const char *b, double goal) const {
        auto ia = times_.find(a), ib = times_.find(b);
        if (ia == times_.end() || ib == times_.end() || ib->second <= 0) return;
        const double ratio = ia->second / ib->second;
        std::printf("%-40s %.3f (goal <= %.1f) %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratios();
    benchmark::Shutdown();
    return 0;
}
