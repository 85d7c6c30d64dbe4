// A type-101 transformation EUR89 32 -> NTM10 through boTransTransformCoords
// and the SKT substitute library (the library's lock, the entry point, the
// substitute's PROJ operation) against proj_trans with the same normalised
// PROJ operation called directly, measured in the same run (goal: at most
// 1.2x). The ratio is printed after the benchmarks: of the median CPU
// time of five repetitions each.
#include <cstdio>

#include "bench_support.h"

namespace {

// Points spread over UTM zone 32 around Oslo (NTM zone 10).
std::vector<ZEL_XYZ> Points() { return bench::LinePoints(560000.0, 1231.0, 6600000.0, 1721.0); }

void BM_Type101Engine(benchmark::State &state) {
    bench::UseDeliveredCatalogue();
    ZEL_TRANS *t = pTransCreate();
    t->Kind = 101;
    vTransSetFromCoSysId(t, "EUR89 32");
    vTransSetToCoSysId(t, "NTM10");
    std::snprintf(t->Skt.DllName, sizeof t->Skt.DllName, "SktTrans_SKT2LAN1_EU89.dll");
    bench::TransLoop(state, t, Points());
}
BENCHMARK(BM_Type101Engine);

void BM_Type101DirectProj(benchmark::State &state) {
    bench::DirectProjLoop(state, "EPSG:25832", "EPSG:5110", Points(), nullptr);
}
BENCHMARK(BM_Type101DirectProj);

} // namespace

int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"type 101 point / direct proj_trans", "BM_Type101Engine", "BM_Type101DirectProj", 1.2}});
}
