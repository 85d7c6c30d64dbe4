// A type-101 transformation EUR89 32 -> NTM10 through boTransTransformCoords
// and the SKT substitute library (the library's lock, the entry point, the
// substitute's PROJ operation) against proj_trans with the same normalised
// PROJ operation called directly, measured in the same run (goal: at most
// 1.2x). The ratio is printed after the benchmarks: of CPU time, the fastest
// of five repetitions each.
#include <benchmark/benchmark.h>
#include <proj.h>
#include <stdlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kv9cosys.h"

namespace {

const std::string kSys = std::string(KV9_SOURCE_DIR) + "/data/sys";

void UseDeliveredCatalogue() {
    static std::string data = [] {
        char templ[] = "/tmp/kv9-bench-skt-XXXXXX";
        return std::string(mkdtemp(templ) ? templ : "/tmp");
    }();
    CoSysSetPaths(kSys.c_str(), data.c_str());
}

// Points spread over UTM zone 32 around Oslo (NTM zone 10).
std::vector<ZEL_XYZ> Points() {
    std::vector<ZEL_XYZ> points;
    for (int i = 0; i < 64; ++i) points.push_back({560000.0 + 1231.0 * i, 6600000.0 + 1721.0 * i, 10.0 + i});
    return points;
}

void BM_Type101Engine(benchmark::State &state) {
    UseDeliveredCatalogue();
    ZEL_TRANS *t = pTransCreate();
    t->Kind = 101;
    vTransSetFromCoSysId(t, "EUR89 32");
    vTransSetToCoSysId(t, "NTM10");
    std::snprintf(t->Skt.DllName, sizeof t->Skt.DllName, "SktTrans_SKT2LAN1_EU89.dll");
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
BENCHMARK(BM_Type101Engine)->Repetitions(5)->ReportAggregatesOnly(false);

void BM_Type101DirectProj(benchmark::State &state) {
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *op = proj_create_crs_to_crs(ctx, "EPSG:25832", "EPSG:5110", nullptr);
    PJ *norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (!norm) {
        state.SkipWithError("PROJ cannot make EPSG:25832 -> EPSG:5110");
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
BENCHMARK(BM_Type101DirectProj)->Repetitions(5)->ReportAggregatesOnly(false);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            auto it = best_.find(name);
            if (it == best_.end() || r.GetAdjustedCPUTime() < it->second) best_[name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratio() const {
        auto a = best_.find("BM_Type101Engine"), b = best_.find("BM_Type101DirectProj");
        if (a == best_.end() || b == best_.end() || b->second <= 0) return;
        const double ratio = a->second / b->second;
        std::printf("%-40s %.3f (goal <= 1.2) %s\n", "type 101 engine / direct proj_trans", ratio,
                    ratio <= 1.2 ? "met" : "NOT MET");
    }

private:
    std::map<std::string, double> best_;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio();
    benchmark::Shutdown();
    return 0;
}
