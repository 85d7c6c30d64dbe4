// Catalogue speed on a generated catalogue of 10,000 horizontal systems.
// Goals: CoSysRead of one system <= 50 us warm; a full enumeration with
// boCoSysFirst/boCoSysNext <= 50 ms; boCoSysFindIdByEPSGId of the last
// entry <= 1 ms, boCoSysFindIdByNationalId of a code no entry has (letters:
// the folding search) <= 2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "kv9cosys.h"

namespace {

// Also the count an enumeration must return and the base of the last EPSG code. BM_CoSysReadWarm
// reads SYS05000, so keep it above 5000.
constexpr int kSystems = 10000;

// Writes the catalogue once into a fresh folder and names it as Sys and Data.
class GeneratedCatalogue {
public:
    GeneratedCatalogue() {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char templ[] = "/tmp/kv9-bench-catalogue-XXXXXX";
        folder_ = mkdtemp(templ);
        std::ofstream out(folder_ + "/cosys.ini", std::ios::binary);
        out << "[Projection]\n1=Name:\"Transverse Mercator\"\n\n[Datum]\n"
               "EUREF89=Name:\"EUREF89\"  EPSG:6258 AMajor:6378137 ACompr:298.257222101 Standard:1\n\n"
               "[CoordSystem]\n";
        // Ids and codes follow from i and are unique: i = 5000 gives SYS05000, RefLongitude 20.5
        // (5000 % 30 = 20), EPSG 105000 and NationalId N5000.
        for (int i = 0; i < kSystems; ++i) {
            char line[512];
            std::snprintf(line, sizeof line,
                          "SYS%05d=Name:\"Generated system %d\" Datum:EUREF89 Projection:1 RefLongitude:%d.5 "
                          "RefLatitude:58 ShiftE:100000 ShiftN:1000000 Scale:1 SheetSystem: Standard:0 "
                          "DefaultGeoideH:0 EPSG:%d NationalId:N%d UserCoordSystem:DEFAULT\n",
                          i, i, i % 30, 100000 + i, i);
            out << line;
        }
        // Without this the last buffer would be flushed only when the constructor ends, after
        // UseAsData has named the folder to the library.
        out.close();
        std::filesystem::create_directory(folder_ + "/empty");
        UseAsData(true);
    }
    // The catalogue's folder as Data folder too, or an empty Data folder (a
    // fresh installation: every read falls through to the Sys file).
    void UseAsData(bool same) const {
        CoSysSetPaths(folder_.c_str(), same ? folder_.c_str() : (folder_ + "/empty").c_str());
    }
    ~GeneratedCatalogue() {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::string folder_;
};

// Built on the first call and destroyed at normal exit. Each benchmark calls it before its loop,
// so writing the file is not timed.
GeneratedCatalogue &Catalogue() {
    static GeneratedCatalogue catalogue;
    return catalogue;
}

void BM_CoSysReadWarm(benchmark::State &state) {
    Catalogue();
    ZEL_COSYS *cs = CoSysCreate();
    for (auto _ : state) {
        vCoSysSetID(cs, "SYS05000");
        // SkipWithError does not leave the function: the loop stops before its next iteration and
        // CoSysClose still runs.
        if (!CoSysRead(cs)) state.SkipWithError("CoSysRead failed");
        benchmark::DoNotOptimize(cs->RefLongitude);
    }
    CoSysClose(cs);
}
BENCHMARK(BM_CoSysReadWarm)->Unit(benchmark::kMicrosecond);

void BM_FullEnumeration(benchmark::State &state) {
    Catalogue();
    char id[50], name[80];
    for (auto _ : state) {
        int n = 0;
        for (int ok = boCoSysFirst(id, sizeof id, name, sizeof name); ok;
             ok = boCoSysNext(id, sizeof id, name, sizeof name))
            ++n;
        // An enumeration that stops early must not pass as a fast one. With Data and Sys naming
        // the same folder, a system listed twice would fail here too.
        if (n != kSystems) state.SkipWithError("enumeration incomplete");
    }
}
BENCHMARK(BM_FullEnumeration)->Unit(benchmark::kMillisecond);

// Switches the shared catalogue to the empty Data folder outside the timed loop, and back
// afterwards because the other benchmarks expect Data and Sys to be the same folder.
void BM_FullEnumerationSysOnly(benchmark::State &state) {
    Catalogue().UseAsData(false);
    BM_FullEnumeration(state);
    Catalogue().UseAsData(true);
}
BENCHMARK(BM_FullEnumerationSysOnly)->Unit(benchmark::kMillisecond);

void BM_FindIdByEPSGLast(benchmark::State &state) {
    Catalogue();
    char id[50];
    // 100000 + 10000 - 1 = 109999, the code of SYS09999, the last entry written.
    const std::string last = std::to_string(100000 + kSystems - 1);
    for (auto _ : state) {
        if (!boCoSysFindIdByEPSGId(last.c_str(), id, sizeof id)) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_FindIdByEPSGLast)->Unit(benchmark::kMillisecond);

void BM_FindIdByNationalMissing(benchmark::State &state) {
    Catalogue();
    char id[50];
    // Generated national ids are N0 to N9999, so "NX" matches none of them.
    for (auto _ : state) benchmark::DoNotOptimize(boCoSysFindIdByNationalId("NX", id, sizeof id));
}
BENCHMARK(BM_FindIdByNationalMissing)->Unit(benchmark::kMillisecond);

} // namespace

// The second string of each row must equal the benchmark function's name, or the row reads NOT
// MEASURED. With no peer the goal is in seconds of CPU time.
int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"CoSysRead of one system, warm (10,000 systems)", "BM_CoSysReadWarm", nullptr, 50e-6},
                                {"enumeration of 10,000 systems (Data file)", "BM_FullEnumeration", nullptr, 50e-3},
                                {"enumeration of 10,000 systems (Sys file only)", "BM_FullEnumerationSysOnly", nullptr, 50e-3},
                                {"EPSG find, last of 10,000 systems", "BM_FindIdByEPSGLast", nullptr, 1e-3},
                                {"national find, a code no system has", "BM_FindIdByNationalMissing", nullptr, 2e-3}});
}
