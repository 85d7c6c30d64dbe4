// Whole commands on one generated file of 1,000,000 points in UTM zone 32
// (EUREF89): `cosys transform` against PROJ's `cs2cs` between the same two
// systems on the same file, the wall time of each process from start to
// exit. Before any timing both outputs are read back and must agree point
// for point to their printed decimals, so that neither side is timed doing
// less. Goals: at most 0.20x cs2cs through the catalogue's PROJ entry, 0.25x
// with PROJ's own choice between two EPSG systems, both on one thread as
// cs2cs runs; and two threads at least 1.7x as fast as one (at most 0.59x
// the time) on the same file and entry.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

extern char **environ;

namespace {

constexpr int kPoints = 1000000;

const std::string &Folder() {
    static const std::string folder = [] {
        const std::string f = bench::ScratchDataFolder() + "/cosys-bench";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Easting and northing with three decimals, a grid over southern Norway.
const std::string &PointFile() {
    static const std::string path = [] {
        const std::string p = Folder() + "/points.txt";
        std::FILE *f = std::fopen(p.c_str(), "w");
        for (int i = 0; i < kPoints; ++i)
            std::fprintf(f, "%.3f %.3f\n", 560000.0 + (i % 1000) * 37.123, 6600000.0 + (i / 1000) * 97.871);
        std::fclose(f);
        return p;
    }();
    return path;
}

// Runs argv (looked up on PATH) with stdin and stdout from and to files;
// the exit status, or -1 when it could not start.
int Run(const std::vector<std::string> &argv, const std::string &in, const std::string &out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Case {
    std::vector<std::string> cosys; // the transform command's arguments after "transform"
    std::vector<std::string> cs2cs; // cs2cs's systems
    bool peerNorthFirst;            // cs2cs prints the target's axes in the EPSG order
};

const Case kNtm10{{"--jobs", "1", "EUR32-NTM10 PROJ"}, {"EPSG:25832", "EPSG:5110"}, true};
const Case kUtm33{{"--jobs", "1", "--from", "EPSG:25832", "--to", "EPSG:25833"}, {"EPSG:25832", "EPSG:25833"}, false};
const Case kNtm10Two{{"--jobs", "2", "EUR32-NTM10 PROJ"}, {}, true};

std::vector<std::string> CosysCommand(const Case &c) {
    std::vector<std::string> argv{KV9_COSYS, "--sys", bench::kSys, "--data", bench::ScratchDataFolder(), "transform"};
    argv.insert(argv.end(), c.cosys.begin(), c.cosys.end());
    argv.push_back(PointFile());
    return argv;
}

std::vector<std::string> Cs2csCommand(const Case &c) {
    std::vector<std::string> argv{"cs2cs", "-d", "4"};
    argv.insert(argv.end(), c.cs2cs.begin(), c.cs2cs.end());
    return argv;
}

void Time(benchmark::State &state, const std::vector<std::string> &argv) {
    const std::string out = Folder() + "/out.txt";
    for (auto _ : state) {
        if (Run(argv, PointFile(), out) != 0) state.SkipWithError(("could not run " + argv[0]).c_str());
    }
}

void BM_CosysNtm10(benchmark::State &state) { Time(state, CosysCommand(kNtm10)); }
void BM_Cs2csNtm10(benchmark::State &state) { Time(state, Cs2csCommand(kNtm10)); }
void BM_CosysUtm33(benchmark::State &state) { Time(state, CosysCommand(kUtm33)); }
void BM_Cs2csUtm33(benchmark::State &state) { Time(state, Cs2csCommand(kUtm33)); }
void BM_CosysNtm10TwoThreads(benchmark::State &state) { Time(state, CosysCommand(kNtm10Two)); }
BENCHMARK(BM_CosysNtm10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Cs2csNtm10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CosysUtm33)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Cs2csUtm33)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CosysNtm10TwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The first two numbers of every line.
std::vector<std::pair<double, double>> ReadPairs(const std::string &path) {
    std::vector<std::pair<double, double>> pairs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double a = NAN, b = NAN;
        fields >> a >> b;
        pairs.emplace_back(a, b);
    }
    return pairs;
}

// Both commands once; their points must agree to the last printed decimal.
bool SameOutput(const char *name, const Case &c) {
    const std::string ours = Folder() + "/cosys.txt", theirs = Folder() + "/cs2cs.txt";
    if (Run(CosysCommand(c), PointFile(), ours) != 0 || Run(Cs2csCommand(c), PointFile(), theirs) != 0) {
        std::printf("%s: a command failed; not compared\n", name);
        return false;
    }
    const auto a = ReadPairs(ours), b = ReadPairs(theirs);
    if (a.size() != static_cast<size_t>(kPoints) || b.size() != a.size()) {
        std::printf("%s: %zu and %zu points instead of %d\n", name, a.size(), b.size(), kPoints);
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const double e = c.peerNorthFirst ? b[i].second : b[i].first;
        const double n = c.peerNorthFirst ? b[i].first : b[i].second;
        if (!(std::fabs(a[i].first - e) <= 2e-4 && std::fabs(a[i].second - n) <= 2e-4)) {
            std::printf("%s: point %zu differs: cosys %.4f %.4f, cs2cs %.4f %.4f\n", name, i + 1, a[i].first,
                        a[i].second, e, n);
            return false;
        }
    }
    std::printf("%s: the %d points of both commands agree\n", name, kPoints);
    return true;
}

// Two threads print what one prints, byte for byte.
bool SameAsOneThread() {
    const std::string one = Folder() + "/one.txt", two = Folder() + "/two.txt";
    if (Run(CosysCommand(kNtm10), PointFile(), one) != 0 || Run(CosysCommand(kNtm10Two), PointFile(), two) != 0) {
        std::printf("--jobs 2: a command failed; not compared\n");
        return false;
    }
    std::ifstream a(one, std::ios::binary), b(two, std::ios::binary);
    const std::string x((std::istreambuf_iterator<char>(a)), {}), y((std::istreambuf_iterator<char>(b)), {});
    std::printf(x == y ? "--jobs 2 prints what --jobs 1 prints\n" : "--jobs 2 prints otherwise than --jobs 1\n");
    return x == y;
}

} // namespace

int main(int argc, char **argv) {
    bench::UseDeliveredCatalogue();
    // A difference is a fault to mend before any timing means something.
    if (!SameOutput("EUR32-NTM10 PROJ", kNtm10) || !SameOutput("EPSG:25832 -> EPSG:25833", kUtm33) ||
        !SameAsOneThread())
        return 1;
    return bench::RunWithGoals(
        argc, argv,
        {{"cosys transform 'EUR32-NTM10 PROJ', 1 M points / cs2cs", "BM_CosysNtm10", "BM_Cs2csNtm10", 0.20, true},
         {"cosys transform --from EPSG:25832 --to EPSG:25833 / cs2cs", "BM_CosysUtm33", "BM_Cs2csUtm33", 0.25, true},
         {"cosys transform --jobs 2 / --jobs 1 (1.7x faster)", "BM_CosysNtm10TwoThreads", "BM_CosysNtm10", 0.59,
          true}});
}
