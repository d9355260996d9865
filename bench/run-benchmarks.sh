#!/usr/bin/env bash
# Runs every Google Benchmark program of a build folder (each prints its side-by-side ratio: the
# download against curl -o with its peak memory, unpacking against unzip -q, the main window's start
# to its first paint on the demo suite against its target, ...), then measures
# the whole hidden run of the program (process start to exit) on generated suites of 500 agendas
# with 100 and with 1000 versions each, side by side with `xmllint --stream --noout` of the same catalogue: CPU time (user + system,
# median of the runs, the two commands taking turns), peak resident memory against the catalogue's
# size, and the CPU time of the larger run against the smaller one.
#   bench/run-benchmarks.sh <build-dir> [runs per command, default 5]
# QEL_BENCH_AGENDAS, QEL_BENCH_VERSIONS (default "100 1000") and QEL_BENCH_SKIP_GOOGLE=1 narrow it.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <build-dir> [runs]" >&2; exit 2; }
build=$(realpath "$1"); shift
runs=${1:-5}
agendas=${QEL_BENCH_AGENDAS:-500}
read -r -a versionCounts <<< "${QEL_BENCH_VERSIONS:-100 1000}"

if [ "${QEL_BENCH_SKIP_GOOGLE:-0}" != 1 ]; then
  mapfile -t benches < <(find "$build" -maxdepth 2 -type f -name '*_bench' -perm -u+x | sort)
  for bench in "${benches[@]}"; do
    echo "== $(basename "$bench")"
    "$bench"
  done
fi

program="$build/qelupd"
builder="$build/demo/qel_demo_suite"
usage="$build/bench/qel_child_usage"
mapTime="$build/bench/qel_window_map_time"
bareWindow="$build/bench/qel_bare_window"
for tool in "$program" "$builder" "$usage" "$mapTime" "$bareWindow"; do
  [ -x "$tool" ] || { echo "run-benchmarks: $tool is missing; build the targets qelupd, qel_demo_suite, qel_child_usage, qel_window_map_time and qel_bare_window" >&2; exit 1; }
done
command -v xmllint >/dev/null || { echo "run-benchmarks: xmllint is not installed" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "run-benchmarks: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qelupd-bench-XXXXXX")
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

# Process start to the mapped main window on the demo suite (no server: the start reads only local
# files), against a bare Qt window of the same size, on a virtual display of its own.
exec {displayFd}<> <(:)
Xvfb -displayfd "$displayFd" -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 -u "$displayFd" displayNumber || { echo "run-benchmarks: Xvfb did not start" >&2; exit 1; }
exec {displayFd}<&-
mapHome=$("$builder" "$work/map-suite" "https://127.0.0.1:9/" "$work/map-suite/none.pem")
echo "== start to the mapped window (target: QelUpd <= 1.1x the bare window)"
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$displayNumber" QELUPD_HOME="$mapHome" \
  XDG_RUNTIME_DIR="$work" "$mapTime" "$((runs < 9 ? 9 : runs))" "$program" "$bareWindow"
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""

# Headless: the hidden run makes no window and prints its messages.
hidden() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QELUPD_HOME="$1" "$program" bench
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g | tail -n 1; }

report="$work/report"
for versions in "${versionCounts[@]}"; do
  home=$("$builder" "$work/suite-$versions" --large "$agendas" "$versions")
  catalogue="$home/dat_web.xml"
  bytes=$(stat -c %s "$catalogue")
  # A message would mean the run did not do its whole job, so it is checked once before measuring.
  messages=$(hidden "$home" 2>&1 >/dev/null || true)
  if [ -n "$messages" ]; then
    echo "run-benchmarks: the hidden run on ${agendas} x ${versions} reported: $messages" >&2
    exit 1
  fi
  echo "== hidden run on ${agendas} x ${versions} ($bytes bytes), AktCount $(sed -n 's/^AktCount=//p' "$home/qelupd.ini" | tr -d '\r')"
  : > "$work/run-$versions"
  : > "$work/lint-$versions"
  for ((i = 0; i < runs; i++)); do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QELUPD_HOME="$home" \
      "$usage" "$program" bench >> "$work/run-$versions"
    "$usage" xmllint --stream --noout "$catalogue" >> "$work/lint-$versions"
  done
  runCpu=$(cut -d' ' -f1 "$work/run-$versions" | median)
  lintCpu=$(cut -d' ' -f1 "$work/lint-$versions" | median)
  runPeak=$(cut -d' ' -f2 "$work/run-$versions" | maximum)
  lintPeak=$(cut -d' ' -f2 "$work/lint-$versions" | maximum)
  echo "$versions $bytes $runCpu $lintCpu $runPeak $lintPeak" >> "$report"
done

awk -v agendas="$agendas" -v runs="$runs" '
  { v[NR] = $1; size[NR] = $2; run[NR] = $3; lint[NR] = $4; peak[NR] = $5 * 1024; lpeak[NR] = $6 * 1024 }
  END {
    printf "\nhidden run against xmllint --stream --noout, median CPU (user + system) of %d runs each\n", runs
    printf "%-11s %10s %10s %10s %8s %10s %10s %8s\n", "suite", "catalogue", "run CPU", "xmllint", "CPU x",
           "run peak", "xmllint", "peak/cat"
    for (i = 1; i <= NR; i++)
      printf "%-11s %8.1f MB %8.3f s %8.3f s %7.2fx %7.1f MB %7.1f MB %7.2fx\n", agendas " x " v[i],
             size[i] / 1e6, run[i], lint[i], run[i] / lint[i], peak[i] / 1e6, lpeak[i] / 1e6, peak[i] / size[i]
    for (i = 2; i <= NR; i++)
      printf "%s x %s against %s x %s: catalogue %.2fx, run CPU %.2fx, xmllint CPU %.2fx\n", agendas, v[i],
             agendas, v[1], size[i] / size[1], run[i] / run[1], lint[i] / lint[1]
  }' "$report"
