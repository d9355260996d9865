#!/usr/bin/env bash
# Runs every libFuzzer program (*_fuzz) of a build folder for the given seconds each.
#   fuzz/run-fuzzers.sh <build-dir> [seconds, default 30]
# QEL_FUZZ_JOBS programs run side by side (default 1).
# Seeds, when present: fuzz/corpus/<name>/ and tests/fixtures/<topic>/ for a program <topic>_fuzz;
# a dictionary fuzz/<name>.dict. New corpus entries go to a temporary folder, never into the
# repository. Exits non-zero when a program finds a crash, a hang or runs out of memory; its
# reproducer and log are then kept and their place is printed.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build-dir> [seconds per program]" >&2
  exit 2
fi
build=$1
seconds=${2:-30}
repo=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$build" ] || { echo "no build folder: $build" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-fuzz.XXXXXX")
mapfile -t programs < <(find "$build" -maxdepth 2 -type f -name '*_fuzz' -perm -u+x | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no *_fuzz programs in $build (configure with clang and -DQEL_FUZZ=ON)" >&2
  rm -rf "$work"
  exit 2
fi

# One fuzz program: seeds its own corpus copy, runs, and leaves "ok <runs>" or "FAILED" in its folder.
run_one() {
  local program=$1 name topic corpus seeds=0 dir file
  name=$(basename "$program")
  topic=${name%_fuzz}
  corpus="$work/$name/corpus"
  mkdir -p "$corpus" "$work/$name/artifacts"
  for dir in "$repo/fuzz/corpus/$name" "$repo/tests/fixtures/$topic"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' file; do
      seeds=$((seeds + 1))
      cp "$file" "$corpus/seed-$seeds-$(basename "$file")"
    done < <(find "$dir" -type f -size -1024k -print0)
  done
  local args=(-max_total_time="$seconds" -timeout=10 -artifact_prefix="$work/$name/artifacts/" -print_final_stats=1)
  [ -f "$repo/fuzz/$name.dict" ] && args+=(-dict="$repo/fuzz/$name.dict")
  if "$program" "${args[@]}" "$corpus" >"$work/$name/log" 2>&1; then
    echo "$seeds ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$') runs)" >"$work/$name/result"
  else
    echo "$seeds FAILED" >"$work/$name/result"
  fi
}

# libFuzzer runs on one core; run as many programs side by side as there are cores to give.
jobs=${QEL_FUZZ_JOBS:-1}
running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$program" &
  running=$((running + 1))
done
wait

failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  read -r seeds verdict <"$work/$name/result" || { seeds=0; verdict="FAILED (no result)"; }
  printf '%-28s %3s s, %4d seeds: %s\n' "$name" "$seconds" "$seeds" "$verdict"
  if [[ $verdict != ok* ]]; then
    tail -n 30 "$work/$name/log" >&2
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzers that failed: ${failed[*]}; reproducers and logs kept in $work" >&2
  exit 1
fi
rm -rf "$work"
