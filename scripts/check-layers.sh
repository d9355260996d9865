#!/usr/bin/env bash
# Every include of the project's own headers keeps the layer order:
# common → platform → catalogue → analysis → ui, install, sysinfo → shell.
# A file includes its own layer and those below it; ui, install and sysinfo do not include
# one another, and a file outside a gui/ folder includes no gui/ header.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([common]=0 [platform]=1 [catalogue]=2 [analysis]=3 [ui]=4 [install]=4 [sysinfo]=4 [shell]=5)

# One grep over all files: a process per include made this check take half a minute under load.
faults=0
mapfile -t sources < <(find src -name '*.h' -o -name '*.cpp' | sort)
for file in "${sources[@]}"; do
  own=${file#src/}
  own=${own%%/*}
  if [ -z "${rank[$own]+set}" ]; then
    echo "$file: folder src/$own is not a layer" >&2
    faults=$((faults + 1))
  fi
done
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"'
while IFS= read -r line; do
  file=${line%%:*}
  included=${line#*\"}
  included=${included%%\"*}
  own=${file#src/}
  own=${own%%/*}
  layer=${included%%/*}
  [ -n "${rank[$own]+set}" ] || continue # reported above
  [ -n "${rank[$layer]+set}" ] || continue # a header of a library, not ours
  if [ "${rank[$layer]}" -gt "${rank[$own]}" ] || { [ "${rank[$layer]}" -eq "${rank[$own]}" ] && [ "$layer" != "$own" ]; }; then
    echo "$file: includes $included from layer $layer above $own" >&2
    faults=$((faults + 1))
  fi
  if [[ "$file" != */gui/* && "$included" == */gui/* ]]; then
    echo "$file: Qt-free file includes $included" >&2
    faults=$((faults + 1))
  fi
done < <(grep -H -E "$pattern" "${sources[@]}" | sed 's/^\([^:]*\):[^"]*"/\1:"/')

if [ "$faults" -gt 0 ]; then
  echo "layer order broken in $faults include(s)" >&2
  exit 1
fi
echo "layer order holds"
