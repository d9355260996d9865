#!/usr/bin/env bash
# Starts the program on a small suite laid out under a temporary folder.
set -euo pipefail
program=$1; shift
exec "$program" "$@"
