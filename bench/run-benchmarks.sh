#!/usr/bin/env bash
# Runs every Google Benchmark program of a build folder (each prints its side-by-side ratio: the
# download against curl -o with its peak memory, unpacking against unzip -q, ...), then measures
# the whole hidden run of the program (process start to exit) on a generated 500 x 100 suite
# against `xmllint --noout` of the same catalogue in the same hyperfine run, and prints the ratio
# of their mean times.
#   bench/run-benchmarks.sh <build-dir> [extra hyperfine options, e.g. --runs 20]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <build-dir> [hyperfine options]" >&2; exit 2; }
build=$(realpath "$1"); shift
agendas=${QEL_BENCH_AGENDAS:-500}
versions=${QEL_BENCH_VERSIONS:-100}

mapfile -t benches < <(find "$build" -maxdepth 2 -type f -name '*_bench' -perm -u+x | sort)
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  "$bench"
done

program="$build/qelupd"
builder="$build/demo/qel_demo_suite"
for tool in "$program" "$builder"; do
  [ -x "$tool" ] || { echo "run-benchmarks: $tool is missing; build the targets qelupd and qel_demo_suite" >&2; exit 1; }
done
for tool in hyperfine xmllint; do
  command -v "$tool" >/dev/null || { echo "run-benchmarks: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qelupd-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
home=$("$builder" "$work" --large "$agendas" "$versions")
catalogue="$home/dat_web.xml"
echo "== hidden run on a ${agendas} x ${versions} catalogue ($(stat -c %s "$catalogue") bytes)"

# Headless: the hidden run makes no window and prints its messages; a message would mean the run
# did not do its whole job, so it is checked once before measuring.
run="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QELUPD_HOME='$home' '$program' bench"
messages=$(sh -c "$run" 2>&1 >/dev/null || true)
if [ -n "$messages" ]; then
  echo "run-benchmarks: the hidden run reported: $messages" >&2
  exit 1
fi
echo "AktCount after the hidden run: $(sed -n 's/^AktCount=//p' "$home/qelupd.ini" | tr -d '\r')"

hyperfine --warmup 1 --export-json "$work/hyperfine.json" "$@" \
  -n "hidden run" "$run" \
  -n "xmllint --noout" "xmllint --noout '$catalogue'"

means=($(grep -o '"mean": *[0-9.e+-]*' "$work/hyperfine.json" | sed 's/.*: *//'))
awk -v run="${means[0]}" -v lint="${means[1]}" 'BEGIN {
  printf "hidden run %.1f ms, xmllint --noout %.1f ms: ratio %.2f\n", run * 1000, lint * 1000, run / lint
}'
