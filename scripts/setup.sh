#!/usr/bin/env bash
# Installs what kv9cosys needs (Debian packages, only those missing), links
# PROJ's data as data/ProjData, builds, and then either runs the main job
# (`run`: cosys on the delivered catalogue) or the whole test suite (`test`).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-run}

packages=(cmake g++ make pkg-config ccache libproj-dev proj-data proj-bin libfmt-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev locales)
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
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" ${KV9_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"

case "$what" in
  run)
    "$build/tools/cosys/cosys" list
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
    ;;
  *)
    echo "usage: scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac
