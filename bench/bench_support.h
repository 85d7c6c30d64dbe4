// What the benchmarks share: the delivered catalogue with a scratch Data
// folder, the point loops of a transformation through the library and of the
// same operation through proj_trans, and a reporter that keeps the fastest
// CPU time of each benchmark for the ratios printed after the run (CPU time,
// which other load on a shared machine disturbs least).
#pragma once

#include <benchmark/benchmark.h>
#include <proj.h>
#include <stdlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kv9cosys.h"

namespace bench {

inline const std::string kSys = std::string(KV9_SOURCE_DIR) + "/data/sys";

// A fresh Data folder under /tmp, made once per run.
inline const std::string &ScratchDataFolder() {
    static const std::string folder = [] {
        char templ[] = "/tmp/kv9-bench-data-XXXXXX";
        return std::string(mkdtemp(templ) ? templ : "/tmp");
    }();
    return folder;
}

inline void UseDeliveredCatalogue() { CoSysSetPaths(kSys.c_str(), ScratchDataFolder().c_str()); }

// Points on a straight line with prime steps, so that no two share a cell.
inline std::vector<ZEL_XYZ> LinePoints(double x0, double dx, double y0, double dy) {
    std::vector<ZEL_XYZ> points;
    for (int i = 0; i < 64; ++i) points.push_back({x0 + dx * i, y0 + dy * i, 10.0 + i});
    return points;
}

// Transforms the points through t, round and round; skips with the library's
// error when the first point already fails. Closes t.
inline void TransLoop(benchmark::State &state, ZEL_TRANS *t, const std::vector<ZEL_XYZ> &points) {
    double x, y, h, status;
    if (!boTransTransformCoords(t, "B", points[0].x, points[0].y, points[0].z, &x, &y, &h, &status)) {
        state.SkipWithError(sTransGetLastError());
    } else {
        size_t i = 0;
        for (auto _ : state) {
            const ZEL_XYZ &p = points[i++ & 63];
            boTransTransformCoords(t, "B", p.x, p.y, p.z, &x, &y, &h, &status);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }
    vTransClose(t);
}

// The same points through PROJ's normalised operation between two CRSs,
// called directly. searchPath: PROJ's data folder, or null for its default.
inline void DirectProjLoop(benchmark::State &state, const char *from, const char *to,
                           const std::vector<ZEL_XYZ> &points, const char *searchPath) {
    PJ_CONTEXT *ctx = proj_context_create();
    if (searchPath) proj_context_set_search_paths(ctx, 1, &searchPath);
    PJ *op = proj_create_crs_to_crs(ctx, from, to, nullptr);
    PJ *norm = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (!norm) {
        state.SkipWithError((std::string("PROJ cannot make ") + from + " -> " + to).c_str());
    } else {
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

// Console output, plus the fastest CPU time per benchmark over its
// repetitions for the ratios of the goals.
class BestCpuReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedCPUTime();
            auto it = best_.find(name);
            if (it == best_.end() || t < it->second) best_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The fastest CPU time of a benchmark, or a negative value when it did not run.
    double Best(const char *name) const {
        auto it = best_.find(name);
        return it == best_.end() ? -1.0 : it->second;
    }
    // Prints "what  ratio (goal <= g) met|NOT MET" for a / b.
    void Ratio(const char *what, const char *a, const char *b, double goal) const {
        const double ta = Best(a), tb = Best(b);
        if (ta < 0 || tb <= 0) return;
        const double ratio = ta / tb;
        std::printf("%-40s %.3f (goal <= %.1f) %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
    }

private:
    std::map<std::string, double> best_;
};

} // namespace bench
