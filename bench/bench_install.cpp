// The install dialog's CRS list over PROJ's whole EPSG list. Goal: after the
// first fill, a keystroke in a filter refills the list in <= 100 ms (the
// database is not queried again and compound CRSs are not built again).
// Measured through the dialog itself, as a host's backend drives it, and for
// the filter alone.
#include <benchmark/benchmark.h>

#include <string>

#include "install/crs_install.h"
#include "bench_support.h"
#include "kv9cosys.h"

namespace {

constexpr int kNameEdit = 1411;
constexpr int kCrsList = 1420;

// Types into the Name filter, alternately nothing (every CRS) and "e" (most
// of them), so that each keystroke refills thousands of rows.
void TypeInFilter(void *user, KV9_DIALOG *d) {
    auto &state = *static_cast<benchmark::State *>(user);
    if (Kv9DlgTemplate(d) == 136) {
        int i = 0;
        int rows = 0;
        for (auto _ : state) {
            Kv9DlgType(d, kNameEdit, (i++ & 1) ? "e" : "");
            rows += Kv9DlgListRowCount(d, kCrsList);
        }
        state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    }
    Kv9DlgClick(d, 1);
}

void BM_DialogRefillOnKeystroke(benchmark::State &state) {
    CoSysSetPaths(KV9_SOURCE_DIR "/data/sys", KV9_SOURCE_DIR "/data/sys");
    KV9_UI_BACKEND b{};
    b.size = sizeof b;
    b.user = &state;
    b.runDialog = TypeInFilter;
    Kv9SetUiBackend(&b);
    CoSysCrsInstallFromProjDlg(nullptr); // the first fill happens before the loop starts
    Kv9SetUiBackend(nullptr);
    state.SetLabel("goal <= 100 ms");
}
BENCHMARK(BM_DialogRefillOnKeystroke)->Unit(benchmark::kMillisecond);

void BM_FilterWholeList(benchmark::State &state) {
    static CrsDatabase db;
    CrsFilter f;
    db.Filter(f); // the first fill looks at every compound CRS once
    const std::string names[] = {"", "e"};
    int i = 0;
    for (auto _ : state) {
        f.name = names[i++ & 1];
        benchmark::DoNotOptimize(db.Filter(f));
    }
    state.SetLabel("part of the 100 ms");
}
BENCHMARK(BM_FilterWholeList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::RunWithGoals(argc, argv,
                               {{"install dialog: refill on a keystroke", "BM_DialogRefillOnKeystroke", nullptr, 100e-3}});
}
