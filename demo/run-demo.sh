#!/usr/bin/env bash
# Starts the program on a small suite laid out under a temporary folder: five agendas with missing
# updates, current versions, an older release date and one that is not installed.
#   demo/run-demo.sh <program> [args]
# With a display the program opens its window (args as given). Without one it makes the hidden run
# (first argument as given, else "demo") and prints the stored AktCount and the update list.
# QEL_DEMO_KEEP=1 keeps the suite folder afterwards.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <program> [args]" >&2; exit 2; }
program=$(realpath "$1"); shift
build=$(dirname "$program")
builder="$build/demo/qel_demo_suite"

if ! cmake --build "$build" --target qel_demo_suite >/dev/null 2>&1 || [ ! -x "$builder" ]; then
  echo "run-demo: cannot build the target qel_demo_suite in $build (is demo/ part of the build?)" >&2
  exit 1
fi

suite=$(mktemp -d "${TMPDIR:-/tmp}/qelupd-demo-XXXXXX")
if [ "${QEL_DEMO_KEEP:-0}" = 1 ]; then
  echo "suite kept in $suite"
else
  trap 'rm -rf "$suite"' EXIT
fi
home=$("$builder" "$suite")
echo "program folder: $home"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  QELUPD_HOME="$home" "$program" "$@"
  exit 0
fi

argument=${1:-demo}
echo "no display: hidden run ($program '$argument')"
QELUPD_HOME="$home" "$program" "$argument" "${@:2}"

if [ ! -f "$home/qelupd.ini" ]; then
  echo "AktCount: not written (the refresh did not complete)"
  exit 0
fi
echo "AktCount: $(sed -n 's/^AktCount=//p' "$home/qelupd.ini" | tr -d '\r')"
if [ -f "$home/dat_akt.xml" ] && command -v xmllint >/dev/null; then
  echo "update list (dat_akt.xml):"
  rows=$(xmllint --xpath 'count(//ROW)' "$home/dat_akt.xml")
  for ((i = 1; i <= rows; i++)); do
    xmllint --xpath "concat('  ', //ROW[$i]/@Dat, '  ', //ROW[$i]/@Age, '  ', //ROW[$i]/@Ver, '  Exc=', //ROW[$i]/@Exc, '  ', //ROW[$i]/@Ext)" "$home/dat_akt.xml"
  done
fi
