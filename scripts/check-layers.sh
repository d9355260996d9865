#!/usr/bin/env bash
# Every include of the project's own headers keeps the layer order:
# common → platform → catalogue → analysis → ui, install, sysinfo → shell.
# A file includes its own layer and those below it; ui, install and sysinfo do not include
# one another, and a file outside a gui/ folder includes no gui/ header.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    common) echo 0 ;; platform) echo 1 ;; catalogue) echo 2 ;; analysis) echo 3 ;;
    ui | install | sysinfo) echo 4 ;; shell) echo 5 ;; *) echo -1 ;;
  esac
}

faults=0
while IFS= read -r file; do
  own=$(echo "$file" | cut -d/ -f2)
  own_rank=$(rank "$own")
  if [ "$own_rank" -lt 0 ]; then
    echo "$file: folder src/$own is not a layer" >&2
    faults=$((faults + 1))
    continue
  fi
  while IFS= read -r included; do
    layer=${included%%/*}
    layer_rank=$(rank "$layer")
    [ "$layer_rank" -lt 0 ] && continue # a header of a library, not ours
    if [ "$layer_rank" -gt "$own_rank" ] || { [ "$layer_rank" -eq "$own_rank" ] && [ "$layer" != "$own" ]; }; then
      echo "$file: includes $included from layer $layer above $own" >&2
      faults=$((faults + 1))
    fi
    if [[ "$file" != */gui/* && "$included" == */gui/* ]]; then
      echo "$file: Qt-free file includes $included" >&2
      faults=$((faults + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if [ "$faults" -gt 0 ]; then
  echo "layer order broken in $faults include(s)" >&2
  exit 1
fi
echo "layer order holds"
