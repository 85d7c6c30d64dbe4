// Parameter estimation: a Helmert transformation from 10,000 common points,
// from reading the two point files to the written report (goal <= 50 ms),
// for text object files and for KFI files. Pairing by identifier must stay
// linear: the target file lists the points in reverse order.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "kv9cosys.h"

namespace {

constexpr int kPoints = 10000;
// Target x = A0 + A1 x - B1 y and y = B0 + B1 x + A1 y: a shift with one common scale, sqrt(A1² +
// B1²), about 0.99972, and a rotation of about 1.49 degrees.
const double A0 = 601614.7056, A1 = 0.9993831012947, B0 = 6430112.2599, B1 = 0.0260067146306;

struct Point {
    double x, y;
};
// A grid of 100 columns and 100 rows; i / 100 is an integer division on purpose. Point 250 is
// column 50, row 2: x = -438.5, y = 205197.42.
Point Source(int i) { return {-9000.0 + (i % 100) * 171.23, 205000.0 + (i / 100) * 98.71}; }
Point Target(int i) {
    Point p = Source(i);
    // A repeatable error from -0.005 to 0.005, so the fit has residuals yet every run gets the
    // same data. For i = 1, 7919 % 11 = 10, which gives 0.005.
    double noise = ((i * 7919) % 11 - 5) * 0.001;
    return {A0 + A1 * p.x - B1 * p.y + noise, B0 + B1 * p.x + A1 * p.y - noise};
}

std::string Folder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    folder = (std::filesystem::temp_directory_path() / "kv9-bench-estimate").string();
    std::filesystem::create_directories(folder);
    return folder;
}

// The ":P" number is the position in the file, while FP carries the point's identity. The target's
// first record is therefore ":P 1" with FP9999, and pairing by position would match the wrong
// points.
void WriteText(const std::string &path, const char *cosys, bool target) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "[ZELFILE_ASCII]\r\n_VERSION 2\r\nCOSYS %s\r\n[P_]\r\n_EXTENT 0 0 1 1\r\n"
                    "_FIELDNAMES S_OBJID;HEIGHT;\r\n[+P_]\r\n", cosys);
    for (int k = 0; k < kPoints; ++k) {
        int i = target ? kPoints - 1 - k : k;
        Point p = target ? Target(i) : Source(i);
        std::fprintf(f, ":P %d\r\n_rot 0\r\n_FIELDVALUES FP%d;10;\r\n/XYZ\r\n%.4f %.4f 10\r\n", k + 1, i, p.x, p.y);
    }
    std::fprintf(f, "[END]\r\n");
    std::fclose(f);
}

// Writes a 64-byte header with the point count, the version text and the system, then one 64-byte
// record for each point, in the same order as WriteText. Numbers are copied in the machine's own
// byte order.
void WriteKfi(const std::string &path, const char *system, bool target) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    unsigned char rec[64] = {};
    int32_t n = kPoints;
    std::memcpy(rec, &n, 4);
    std::memcpy(rec + 4, "KFI V2.0            ", 20);
    // Pads the name to 8 characters; the ninth byte is the terminating null, which lands on a byte
    // that is already zero.
    std::snprintf(reinterpret_cast<char *>(rec + 24), 9, "%-8s", system);
    float axes[3] = {2.1f, 1.1f, 3.1f};
    std::memcpy(rec + 52, axes, sizeof axes);
    std::fwrite(rec, 1, 64, f);
    for (int k = 0; k < kPoints; ++k) {
        int i = target ? kPoints - 1 - k : k;
        Point p = target ? Target(i) : Source(i);
        // The buffer still holds the header or the previous point, so it is cleared to leave the
        // unset fields zero.
        std::memset(rec, 0, sizeof rec);
        int32_t flags = 0xD;
        std::memcpy(rec, &flags, 4);
        char id[21];
        // Exactly 20 characters plus the null: "FP42" is followed by 16 spaces. Only the 20
        // characters go into the record.
        std::snprintf(id, sizeof id, "FP%-18d", i);
        std::memcpy(rec + 4, id, 20);
        std::memcpy(rec + 32, &p.y, 8); // north first
        std::memcpy(rec + 40, &p.x, 8);
        std::fwrite(rec, 1, 64, f);
    }
    std::fclose(f);
}

void Estimate(benchmark::State &state, const char *extension) {
    std::string folder = Folder();
    std::string from = folder + "/from." + extension, to = folder + "/to." + extension;
    bool kfi = std::strcmp(extension, "kfi") == 0;
    (kfi ? WriteKfi : WriteText)(from, "NGO III", false);
    (kfi ? WriteKfi : WriteText)(to, "EUR89 32", true);
    std::string sys = std::string(KV9_SOURCE_DIR) + "/data/sys";
    CoSysSetPaths(sys.c_str(), (folder + "/Data").c_str());
    vTransSetPaths(sys.c_str(), (folder + "/Data").c_str());
    std::string report = folder + "/transreport.txt";
    // The input files are written before the loop and not timed. Each iteration starts from a new
    // transformation, so no parameters carry over, and its creation and closing count in the time.
    for (auto _ : state) {
        ZEL_TRANS *t = pTransCreate();
        if (!boTransCalculateTransParams(t, 2, from.c_str(), to.c_str(), report.c_str()))
            state.SkipWithError(sTransGetLastError());
        vTransClose(t);
    }
    state.SetLabel("goal <= 50 ms");
}

void BM_EstimateHelmertTextFiles(benchmark::State &state) { Estimate(state, "zel"); }
BENCHMARK(BM_EstimateHelmertTextFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EstimateHelmertKfiFiles(benchmark::State &state) { Estimate(state, "kfi"); }
BENCHMARK(BM_EstimateHelmertKfiFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The rows set wall because reading and writing files includes waiting that CPU time leaves out;
// this goes with UseRealTime above.
int main(int argc, char **argv) {
    return bench::RunWithGoals(
        argc, argv,
        {{"Helmert estimate, 10,000 common points (text files)", "BM_EstimateHelmertTextFiles", nullptr, 50e-3, true},
         {"Helmert estimate, 10,000 common points (KFI files)", "BM_EstimateHelmertKfiFiles", nullptr, 50e-3, true}});
}
