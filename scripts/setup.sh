#!/usr/bin/env bash
# Installs what kv9cosys needs (Debian packages, only those missing), links
# PROJ's data as data/ProjData, builds, and then runs one of:
#   run      cosys on the delivered catalogue (the main job)
#   test     the plain test suite in build/ (a newcomer's quick check)
#   ci       everything CI runs: the plain suite, the same suite under
#            AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer
#            in build-asan/, every fuzz target for KV9_FUZZ_SECONDS (default
#            20) from its corpus in build-fuzz/ (the Windows lane joins
#            once the suite passes under Wine)
#   asan     the sanitizer suite alone
#   fuzz     the fuzz targets alone (longer sessions:
#            KV9_FUZZ_SECONDS=3600 bash scripts/setup.sh fuzz)
#   bench    every benchmark, with one table of its goals
#   windows  the Windows lane alone: the mingw-w64 cross compilers, Wine and
#            Xvfb; PROJ and the other libraries cross-built once into
#            build-win/deps; kv9cosys.dll, cosys.exe and the portable tests
#            in build-win/; the tests run by CTest under Wine, then
#            scripts/windows_check.sh (cosys.exe and the host program
#            against the Linux build's, the DLL's exports)
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-run}

packages=(cmake g++ make pkg-config ccache libproj-dev proj-data proj-bin libfmt-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev locales clang
          qt6-base-dev fonts-dejavu-core
          pybind11-dev python3-dev python3-numpy python3-pytest python3-pyproj python3-dask
          python3-distributed python3-pandas)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# PROJ looks for proj.db in a ProjData folder in or above the catalogue folders.
projdata=$(pkg-config --variable=datadir proj 2>/dev/null || true)
[ -n "$projdata" ] && [ -f "$projdata/proj.db" ] || projdata=/usr/share/proj
if [ ! -e data/ProjData ]; then ln -s "$projdata" data/ProjData; fi

build=${KV9_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
jobs=$(nproc)
configure() { # folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" ${KV9_CMAKE_ARGS:-} >/dev/null
}

# Leaks and undefined behaviour fail the run; the reports name the faulting line.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

sanitized_suite() {
  configure build-asan -DKV9_SANITIZE=ON -DKV9_BUILD_BENCH=OFF
  cmake --build build-asan -j"$jobs"
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

fuzz_all() {
  local seconds=${KV9_FUZZ_SECONDS:-20}
  configure build-fuzz -DKV9_FUZZ=ON -DKV9_BUILD_BENCH=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
  cmake --build build-fuzz --target fuzz_targets -j"$jobs"
  local target name work seeds
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    work=build-fuzz/corpus/$name  # new inputs land here, the committed seeds stay as they are
    mkdir -p "$work"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    echo "fuzz_$name: ${seconds} s"
    local rc=0
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$work" "${seeds[@]}" >build-fuzz/$name.log 2>&1 || rc=$?
    grep -E '^stat::number_of_executed_units|^SUMMARY|^==[0-9]+==ERROR' build-fuzz/$name.log || true
    [ $rc -eq 0 ] || { tail -n 60 build-fuzz/$name.log >&2; echo "fuzz_$name found a fault (input in build-fuzz/)" >&2; exit 1; }
  done
}

windows_build() {
  local win=${KV9_WINDOWS_BUILD_DIR:-build-win}
  local tools=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 xvfb xauth dpkg-dev tcl sqlite3)
  local lacking=() p
  for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || lacking+=("$p")
  done
  if [ ${#lacking[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${lacking[@]}"
  fi
  KV9_JOBS=$jobs bash scripts/windows_deps.sh "$win"
  # Release without debug information: the lane runs the programs, nobody
  # debugs them, and the compiler and linker then do a third less work.
  cmake -S . -B "$win" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DKV9_BUILD_BENCH=OFF -DBUILD_TESTING=ON "${launcher[@]}" >/dev/null
  # A target that does not build fails the lane, after the tests of those that did have run.
  local rc=0
  cmake --build "$win" -j"$jobs" -- -k || rc=1
  # The tests under Wine, with a display for the native dialogs' stories;
  # one Wine server for them all, in the build's own Wine prefix.
  bash scripts/wine_prefix.sh "$win" start
  xvfb-run -a -s "-screen 0 1366x768x24" \
    env WINEPREFIX="$PWD/$win/wine" WINEDEBUG=-all ctest --test-dir "$win" --output-on-failure -j"$jobs" || rc=$?
  # cosys.exe and the host program against the Linux build's ($build, built
  # here when missing), and the DLL's exports.
  if [ ! -x "$build/tools/cosys/cosys" ] || [ ! -x "$build/tests/host_check" ]; then
    configure "$build"
    cmake --build "$build" --target cosys host_check kv9_substitutes -j"$jobs"
  fi
  bash scripts/windows_check.sh "$win" "$build" || rc=1
  bash scripts/wine_prefix.sh "$win" stop
  return $rc
}

plain_suite() {
  configure "$build"
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
}

case "$what" in
  run)
    configure "$build"
    cmake --build "$build" -j"$jobs"
    "$build/tools/cosys/cosys" list
    ;;
  test)
    plain_suite
    ;;
  ci)
    # The Windows lane ('windows') joins once the suite passes under Wine.
    plain_suite
    sanitized_suite
    fuzz_all
    ;;
  asan)
    sanitized_suite
    ;;
  bench)
    # Every benchmark program (five repetitions, medians), then their goals
    # as one table; each program's whole output stays in $build/bench/*.log.
    configure "$build" -DKV9_BUILD_BENCH=ON
    cmake --build "$build" -j"$jobs" >&2
    rows=$(mktemp)
    for program in "$build"/bench/bench_*; do
      [ -x "$program" ] || continue
      name=${program##*/}
      echo "$name ..." >&2
      "$program" --benchmark_color=false >"$build/bench/$name.log" 2>&1 || echo "$name failed (see $build/bench/$name.log)" >&2
      grep $'^GOAL\t' "$build/bench/$name.log" | cut -f2- >>"$rows" || true
    done
    # The Python package's rows, with the interpreter it was built for.
    python=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
    if [ -n "$python" ] && [ -d "$build/python/kv9cosys" ]; then
      echo "bench_python.py ..." >&2
      PYTHONPATH="$build/python" "$python" bench/bench_python.py >"$build/bench/bench_python.log" 2>&1 ||
        echo "bench_python.py failed (see $build/bench/bench_python.log)" >&2
      grep $'^GOAL\t' "$build/bench/bench_python.log" | cut -f2- >>"$rows" || true
    fi
    { printf 'path\tfigure\tpeer\tratio\tgoal\tmet\n'; cat "$rows"; } | column -t -s $'\t' -o '  '
    rm -f "$rows"
    ;;
  fuzz)
    fuzz_all
    ;;
  windows)
    windows_build
    ;;
  *)
    echo "usage: scripts/setup.sh run|test|ci|asan|fuzz|bench|windows" >&2
    exit 2
    ;;
esac
