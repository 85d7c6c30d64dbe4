// Transformations: one Helmert point through boTransTransformCoords (goal
// <= 5 ns; the arithmetic alone is about 2 ns) and the default search over a
// generated 10,000-entry trans.ini (goal <= 50 ms on first use, <= 5 ms when
// the file is unchanged).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "kv9cosys.h"
#include "platform/folders.h"
#include "platform/ini.h"
#include "transform/plane.h"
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
    state.SetLabel("goal <= 5 ns");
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
} // namespace

int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"Helmert point through boTransTransformCoords", "BM_TransformHelmertPoint", nullptr, 5e-9},
                                {"default search, first use (10,000 entries)", "BM_DefaultSearchFirstUse", nullptr, 50e-3},
                                {"default search, file unchanged", "BM_DefaultSearchUnchangedFile", nullptr, 5e-3}});
}
