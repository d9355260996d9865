#!/usr/bin/env bash
# Every C++ file of the project is formatted by .clang-format. Without arguments it only checks and
# names the files that differ; with --fix it formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'demo/*.cpp' 'demo/*.h')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format for all files: a process per file cost a minute and a half under load.
if report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  exit 0
fi
printf 'not formatted (run ./dev format --fix):\n' >&2
# Diagnostics read "<file>:<line>:<column>: error: ..."; anything else (a crash) is shown whole.
names=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/  \1/p' | sort -u)
printf '%s\n' "${names:-$report}" >&2
exit 1
