#!/usr/bin/env bash
# Starts the program on the demo suite (eight agendas, every verdict code, one agenda not installed),
# laid out under a temporary folder, with the demo's web server on 127.0.0.1: notes pages, update
# packages whose setup really installs the newer executable, and the report endpoint.
#   demo/run-demo.sh <program> [args]
# With a display the program opens its window (args as given); the server prints every request and
# every report it accepts, descrambled. Without one it makes the hidden run (first argument as given,
# else "demo") and prints the stored AktCount and the update list.
# The server ends with this script. QEL_DEMO_KEEP=1 keeps the suite folder afterwards.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <program> [args]" >&2; exit 2; }
program=$(realpath "$1"); shift
build=$(dirname "$program")
tools="$build/demo"

if ! output=$(cmake --build "$build" --target qel_demo_suite qel_demo_server qel_demo_list 2>&1); then
  echo "$output" | tail -n 20 >&2
  echo "run-demo: cannot build the demo's targets in $build (is demo/ part of the build?)" >&2
  exit 1
fi

suite=$(mktemp -d "${TMPDIR:-/tmp}/qelupd-demo-XXXXXX")
server_pid=
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [ "${QEL_DEMO_KEEP:-0}" = 1 ]; then echo "suite kept in $suite"; else rm -rf "$suite"; fi
}
trap finish EXIT
# A signal ends the script through exit, so that finish runs.
trap 'exit 130' INT
trap 'exit 143' TERM

# The server also ends when this script's end of its standard input closes, however the script ends.
coproc SERVER { exec "$tools/qel_demo_server" "$suite/demo-ca.pem" --until-eof; }
server_pid=$SERVER_PID
if ! read -r -t 30 web_base <&"${SERVER[0]}" || ! read -r -t 30 sig_key <&"${SERVER[0]}"; then
  echo "run-demo: the demo server did not start" >&2
  exit 1
fi
echo "demo server: $web_base (packages signed, SigKey=$sig_key)"
home=$("$tools/qel_demo_suite" "$suite" "$web_base" "$suite/demo-ca.pem" "$sig_key")
echo "program folder: $home"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  QELUPD_HOME="$home" "$program" "$@"
  exit 0
fi

argument=${1:-demo}
echo "no display: hidden run ($program '$argument')"
QELUPD_HOME="$home" "$program" "$argument" "${@:2}"
"$tools/qel_demo_list" "$home"
cat <<'TEXT'

To see the window, run ./dev run where a display is available (a desktop session, or ssh -X) and
press "Inštalovať" on a row of the list: the notes, the download, the setup and the report go
through the demo server, which prints each report it receives. The download needs a network route
other than loopback (a default route); without one the program treats the computer as offline.
TEXT
