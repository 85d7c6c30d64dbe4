#!/usr/bin/env bash
# Runs cosys.exe of the Windows build under Wine on a set of commands
# (catalogue reads, projections, sheet names, a PROJ, a plane and an SKT
# transformation) and compares each output with the native cosys's, line
# for line (Wine's CR LF read as LF), then the catalogue each writes into a
# Data folder of its own; the same for the host program written against
# kv9cosys.h alone (tests/host/host_check.c); also the DLL's exports with
# the listed ones.
#   bash scripts/windows_check.sh [WINDOWS-BUILD [LINUX-BUILD]]
set -uo pipefail
cd "$(dirname "$0")/.."
win=${1:-build-win}
native=${2:-build}
exe=$win/tools/cosys/cosys.exe
[ -f "$win/kv9cosys.dll" ] || { echo "no $win/kv9cosys.dll: run bash scripts/setup.sh windows" >&2; exit 2; }
export WINEPREFIX=$(cd "$win" && pwd)/wine WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/win-data" "$work/native-data"

cases=(
  "list"
  "show|EUR89 32"
  "from-geo|EUR89 32|60|9"
  "to-geo|EUR89 32|500000|6651411.19"
  "sheet|name|EUR89 33|10000|600000|6650000"
  "geocentric|EUR89 32|500000|6650000|100"
  "<p1 1500 212000|transform|NGO3-EUR32 Oslo"
  "<p1 597000 6645000 100|transform|EUR32-NTM10 PROJ"
  "<p1 597000 6645000|transform|--from|EPSG:25832|--to|EPSG:25833"
  "<p1 597000 6645000 100|transform|EUR32-NTM10 SKT"
)

run() { # side, case: prints the output with LF line ends
  local side=$1 line=$2 input=""
  if [ "${line:0:1}" = "<" ]; then input=${line%%|*}; input=${input:1}; line=${line#*|}; fi
  IFS='|' read -r -a args <<<"$line"
  if [ "$side" = win ]; then
    printf '%s\n' "$input" | wine "$exe" --data "$work/win-data" "${args[@]}" 2>&1 | tr -d '\r'
  else
    printf '%s\n' "$input" | "$native/tools/cosys/cosys" --data "$work/native-data" "${args[@]}" 2>&1
  fi
}

# The DLL's export table holds exactly the functions listed under
# tests/exported_symbols/ (C++ ones under their mangled names).
grep -hv '^#' tests/exported_symbols/*.txt | sed 's/^ *//; s/ *$//' | grep -v '^$' | sort -u >"$work/expected.txt"
x86_64-w64-mingw32-objdump -p "$win/kv9cosys.dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort >"$work/exported.txt"
passed=0 failed=0
if diff "$work/expected.txt" "$work/exported.txt" >"$work/diff.txt"; then
  passed=1; echo "same: the $(wc -l <"$work/expected.txt") exports of kv9cosys.dll"
else
  failed=1; echo "DIFFERS: the exports of kv9cosys.dll (< listed, > exported)"; cat "$work/diff.txt"
fi

# One server for every run, Wine's own services started first.
bash scripts/wine_prefix.sh "$win" start
[ -f "$exe" ] || { failed=$((failed + 1)); echo "MISSING: $exe"; cases=(); }
for line in "${cases[@]}"; do
  name=${line#<*|}
  run win "$line" >"$work/win.txt"
  if [ -x "$native/tools/cosys/cosys" ]; then
    run native "$line" >"$work/native.txt"
    if diff -u "$work/native.txt" "$work/win.txt" >"$work/diff.txt"; then
      passed=$((passed + 1)); echo "same: cosys ${name//|/ }"
    else
      failed=$((failed + 1)); echo "DIFFERS: cosys ${name//|/ }"; cat "$work/diff.txt"
    fi
  else
    echo "cosys ${name//|/ }:"; cat "$work/win.txt"
  fi
done
# A save into the Data folder (a new cosys.ini, then one replaced): the
# files the two sides write are the same bytes.
if [ -x "$native/tools/cosys/cosys" ] && [ -f "$exe" ]; then
  for code in 5945 25835; do
    wine "$exe" --data "$work/win-data" install "$code" >/dev/null 2>&1 </dev/null
    "$native/tools/cosys/cosys" --data "$work/native-data" install "$code" >/dev/null 2>&1
  done
  if cmp -s "$work/native-data/cosys.ini" "$work/win-data/cosys.ini"; then
    passed=$((passed + 1)); echo "same: the Data cosys.ini after cosys install 5945 and 25835"
  else
    failed=$((failed + 1)); echo "DIFFERS: the Data cosys.ini after cosys install 5945 and 25835"
    diff "$work/native-data/cosys.ini" "$work/win-data/cosys.ini" | head -20
  fi
fi

# The host program: the same lines from both builds, each saving into a
# Data folder of its own.
host_win=$win/host_check.exe host_native=$native/tests/host_check
if [ -f "$host_win" ] && [ -x "$host_native" ]; then
  mkdir -p "$work/win-host" "$work/native-host"
  wine "$host_win" data/sys "$work/win-host" 2>&1 </dev/null | tr -d '\r' >"$work/win.txt"
  "$host_native" data/sys "$work/native-host" >"$work/native.txt" 2>&1
  if [ -s "$work/native.txt" ] && diff -u "$work/native.txt" "$work/win.txt" >"$work/diff.txt"; then
    passed=$((passed + 1)); echo "same: the $(wc -l <"$work/native.txt") lines of the host program"
  else
    failed=$((failed + 1)); echo "DIFFERS: the host program"; cat "$work/diff.txt"
  fi
  if cmp -s "$work/native-host/cosys.ini" "$work/win-host/cosys.ini"; then
    passed=$((passed + 1)); echo "same: the Data cosys.ini the host program saved"
  else
    failed=$((failed + 1)); echo "DIFFERS: the Data cosys.ini the host program saved"
  fi
else
  failed=$((failed + 1)); echo "MISSING: $host_win or $host_native (build the host_check target)"
fi

bash scripts/wine_prefix.sh "$win" stop
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
