// INI service on a generated 10,000-entry catalogue: first open and parse
// (goal <= 30 ms) and reopening the unchanged file to read one entry (goal
// <= 20 us).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "platform/ini.h"

namespace {

// Writes the file on the first call in a process and afterwards just returns its path, so both
// benchmarks share one file. The name is fixed, so a later run overwrites it.
std::string MakeCatalogue() {
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / "kv9-bench-cosys.ini").string();
    std::FILE *f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "[Datum]\nEUREF89=Name:\"EUREF89\"  EPSG:6258 AMajor:6378137 ACompr:298.257222101 Standard:1\n"
                    "[Projection]\n1=Name:\"Transverse Mercator\"\n[CoordSystem]\n");
    for (int i = 0; i < 10000; ++i)
        std::fprintf(f,
                     "SYS %05d=Name:\"Generated system %d\" Datum:EUREF89 Projection:1 RefLongitude:%d.5 "
                     "RefLatitude:58 ShiftE:100000 ShiftN:1000000 Scale:1 SheetSystem: Standard:0 "
                     "DefaultGeoideH:0 EPSG:%d NationalId:%d UserCoordSystem:DEFAULT\n",
                     i, i, i % 30, 100000 + i, i);
    // Closing flushes the buffered end of the file before a benchmark opens it.
    std::fclose(f);
    return path;
}

void BM_FirstOpenAndParse(benchmark::State &state) {
    std::string path = MakeCatalogue();
    char value[400];
    for (auto _ : state) {
        // Inside the loop on purpose: without it, iterations after the first could be served from
        // the cache instead of parsing the file.
        IniDropCache();
        IniFile *ini = IniOpen(path.c_str(), kIniRead);
        IniGetStr(ini, "CoordSystem", "SYS 05000", "", value, sizeof value);
        IniClose(ini);
    }
    state.SetLabel("goal <= 30 ms");
}
BENCHMARK(BM_FirstOpenAndParse)->Unit(benchmark::kMillisecond);

void BM_ReopenUnchangedAndReadOne(benchmark::State &state) {
    std::string path = MakeCatalogue();
    char value[400];
    // Opens the file once before timing, so that even the first measured open is a reopening.
    IniClose(IniOpen(path.c_str(), kIniRead));
    int i = 0;
    for (auto _ : state) {
        char id[16];
        // Asks for another entry each time and starts over at SYS 00000 after SYS 09999, so the
        // figure is not that of one repeated key. The space belongs to the key as written by
        // MakeCatalogue. Formatting the key is timed too.
        std::snprintf(id, sizeof id, "SYS %05d", i++ % 10000);
        IniFile *ini = IniOpen(path.c_str(), kIniRead);
        benchmark::DoNotOptimize(IniGetStr(ini, "CoordSystem", id, "", value, sizeof value));
        IniClose(ini);
    }
    state.SetLabel("goal <= 20 us");
}
BENCHMARK(BM_ReopenUnchangedAndReadOne)->Unit(benchmark::kMicrosecond);

} // namespace

// These goals in seconds decide the verdict; the labels set above are only printed.
int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"INI first open and parse (10,000 entries)", "BM_FirstOpenAndParse", nullptr, 30e-3},
                                {"INI reopen unchanged, read one entry", "BM_ReopenUnchangedAndReadOne", nullptr, 20e-6}});
}
