// Transformations: one Helmert point through boTransTransformCoords (goal
// <= 30 ns), the default search over a generated 10,000-entry trans.ini
// (goal <= 50 ms on first use, <= 5 ms when the file is unchanged) and the
// point stream behind `cosys transform` on 1,000,000 Helmert points (goal
// <= 2 s end to end).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kv9cosys.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "transform/plane.h"
#include "transform/point_stream.h"
#include "transform/trans.h"

namespace {

std::string BenchFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    folder = (std::filesystem::temp_directory_path() / "kv9-bench-trans").string();
    std::filesystem::create_directories(folder + "/Sys");
    std::filesystem::create_directories(folder + "/Data");
    std::filesystem::remove(folder + "/Data/trans.ini");
    // 10,000 Helmert entries between 100 systems; the searched pair (SYS 1 to
    // SYS 0) has its only default in the last entry, so every search reads
    // the whole section.
    std::FILE *f = std::fopen((folder + "/Sys/trans.ini").c_str(), "w");
    std::fprintf(f, "[Transformation]\n");
    for (int i = 0; i < 10000; ++i) {
        int from = i % 100, to = (i / 100) % 100;
        bool last = i == 9999;
        std::fprintf(f,
                     "T%05d=Type:2 FromCoSys:\"SYS %d\" ToCoSys:\"SYS %d\" Description:\"Generated transformation %d\" "
                     "Reversible:1 Default:%d CalcDate: A0:%d.25 A1:1.0000123 B0:-%d.5 B1:0.0000456\n",
                     i, last ? 1 : from, last ? 0 : to, i, last ? 1 : 0, i, i);
    }
    std::fclose(f);
    return folder;
}

void UseBenchFolders() {
    std::string folder = BenchFolder();
    vTransSetPaths((folder + "/Sys").c_str(), (folder + "/Data").c_str());
}

void BM_TransformHelmertPoint(benchmark::State &state) {
    ZEL_TRANS *t = pTransCreate();
    UxSetHelmert(t->Plane, {601614.7056, 0.9993831012947, 6430112.2599, 0.0260067146306});
    double x = 977.2097, y = 214994.9562, ox, oy, oh, st;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boTransTransformCoords(t, "1", x, y, 100.0, &ox, &oy, &oh, &st));
        benchmark::DoNotOptimize(ox);
        x += 1e-3;
    }
    vTransClose(t);
    state.SetLabel("goal <= 30 ns");
}
BENCHMARK(BM_TransformHelmertPoint);

void BM_DefaultSearchFirstUse(benchmark::State &state) {
    UseBenchFolders();
    for (auto _ : state) {
        IniDropCache();
        TransDropCache();
        ZEL_TRANS *t = pTransReadDefaultFromTransform("SYS 0", "SYS 1");
        if (!t) state.SkipWithError("no default found");
        vTransClose(t);
    }
    state.SetLabel("goal <= 50 ms");
}
BENCHMARK(BM_DefaultSearchFirstUse)->Unit(benchmark::kMillisecond);

void BM_DefaultSearchUnchangedFile(benchmark::State &state) {
    UseBenchFolders();
    vTransClose(pTransReadDefaultFromTransform("SYS 0", "SYS 1"));
    for (auto _ : state) {
        ZEL_TRANS *t = pTransReadDefaultFromTransform("SYS 0", "SYS 1");
        if (!t) state.SkipWithError("no default found");
        vTransClose(t);
    }
    state.SetLabel("goal <= 5 ms");
}
BENCHMARK(BM_DefaultSearchUnchangedFile)->Unit(benchmark::kMillisecond);

// The stream of `cosys transform`: read, parse, transform, format and write a
// file of 1,000,000 points.
void BM_TransformStreamMillionPoints(benchmark::State &state) {
    std::string folder = BenchFolder();
    std::string in = folder + "/points.txt", out = folder + "/out.txt";
    if (!std::filesystem::exists(in)) {
        std::FILE *f = std::fopen(in.c_str(), "w");
        for (int i = 0; i < 1000000; ++i)
            std::fprintf(f, "P%d %.3f %.3f %.3f\n", i, -9000.0 + (i % 1000) * 17.123, 205000.0 + (i / 1000) * 9.871,
                         100.0 + (i % 37));
        std::fclose(f);
    }
    ZEL_TRANS *t = pTransCreate();
    UxSetHelmert(t->Plane, {601614.7056, 0.9993831012947, 6430112.2599, 0.0260067146306});
    for (auto _ : state) {
        std::FILE *fi = std::fopen(in.c_str(), "rb");
        std::FILE *fo = std::fopen(out.c_str(), "wb");
        PointStreamResult r = TransformPointStream(t, fi, fo, stderr);
        std::fclose(fi);
        std::fclose(fo);
        if (r.transformed != 1000000) state.SkipWithError("points lost");
    }
    vTransClose(t);
    state.SetLabel("goal <= 2 s end to end");
}
BENCHMARK(BM_TransformStreamMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
