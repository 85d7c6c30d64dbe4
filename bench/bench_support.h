// What the benchmarks share: the delivered catalogue with a scratch Data
// folder, the point loops of a transformation through the library and of the
// same operation through proj_trans, and a reporter that keeps the
// times of each benchmark for the goals' table printed after the run.
#pragma once

#include <benchmark/benchmark.h>
#include <proj.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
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

// A row of the speed table: the median of one benchmark over its
// repetitions, alone against a time (peer null: goal in seconds) or as a
// ratio to a peer's median in the same run (goal: the largest ratio).
// CPU time, which other load on a shared machine disturbs least, unless wall
// is set (whole processes, timed with UseRealTime).
struct Goal {
    const char *path;
    const char *figure;
    const char *peer;
    double goal;
    bool wall = false;
};

// Console output, plus the times of every repetition for the goals.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const double perSecond = benchmark::GetTimeUnitMultiplier(r.time_unit);
            Times &t = times_[r.run_name.function_name];
            t.cpu.push_back(r.GetAdjustedCPUTime() / perSecond);
            t.wall.push_back(r.GetAdjustedRealTime() / perSecond);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median in seconds, or a negative value when the benchmark did not run.
    double Median(const char *name, bool wall) const {
        auto it = times_.find(name);
        if (it == times_.end()) return -1.0;
        std::vector<double> v = wall ? it->second.wall : it->second.cpu;
        if (v.empty()) return -1.0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

    // Prints the goal's row: a line for the reader, then the same as
    // "GOAL<TAB>path<TAB>figure<TAB>peer<TAB>ratio<TAB>goal<TAB>met" for
    // `setup.sh bench`, which gathers the rows of every program into one table.
    // False when the goal is not met (or could not be measured).
    bool Report(const Goal &g) const {
        const double a = Median(g.figure, g.wall);
        const double b = g.peer ? Median(g.peer, g.wall) : 0.0;
        const bool measured = a >= 0 && (!g.peer || b > 0);
        const double value = g.peer ? a / b : a;
        const bool met = measured && value <= g.goal;
        const std::string figure = measured ? Seconds(a) : "-";
        const std::string peer = g.peer && b > 0 ? Seconds(b) : "-";
        const std::string ratio = g.peer && measured ? Fixed(value, 3) : "-";
        const std::string goal = g.peer ? "<= " + Fixed(g.goal, 2) + "x" : "<= " + Seconds(g.goal);
        const char *verdict = !measured ? "NOT MEASURED" : met ? "MET" : "NOT MET";
        std::printf("%-58s %10s %10s %7s %10s  %s\n", g.path, figure.c_str(), peer.c_str(), ratio.c_str(),
                    goal.c_str(), verdict);
        std::printf("GOAL\t%s\t%s\t%s\t%s\t%s\t%s\n", g.path, figure.c_str(), peer.c_str(), ratio.c_str(),
                    goal.c_str(), verdict);
        return met;
    }

private:
    struct Times {
        std::vector<double> cpu, wall;
    };
    static std::string Fixed(double v, int decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        return buf;
    }
    static std::string Seconds(double s) {
        if (s < 1e-6) return Fixed(s * 1e9, 1) + " ns";
        if (s < 1e-3) return Fixed(s * 1e6, 1) + " us";
        if (s < 1.0) return Fixed(s * 1e3, 1) + " ms";
        return Fixed(s, 2) + " s";
    }
    std::map<std::string, Times> times_;
};

// main() of a benchmark program with goals: five repetitions of every
// benchmark unless the command line says otherwise, then the goals' rows.
// Exits 0 whether or not the goals are met: the table says which.
inline int RunWithGoals(int argc, char **argv, std::initializer_list<Goal> goals) {
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    bool given = false;
    for (char *a : args) given = given || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) args.insert(args.begin() + 1, repetitions.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-58s %10s %10s %7s %10s  %s\n", "path (median of the repetitions)", "figure", "peer", "ratio",
                "goal", "");
    for (const Goal &g : goals) reporter.Report(g);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
