#!/usr/bin/env bash
# The one list of Debian packages that building, testing, running and measuring QelUpd need.
# Idempotent: when everything is present it installs nothing and prints nothing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang-format
  # libraries
  qt6-base-dev libxml2-dev libcurl4-openssl-dev libssl-dev libzip-dev zlib1g-dev
  libgumbo-dev libcpp-httplib-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine libxml2-utils clang libclang-rt-14-dev
  # PE fixtures made by a real resource compiler; Windows test programs made by a real compiler
  binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64
  # the suite's real setting: Windows programs under Wine (64-bit only, no i386 multiarch)
  wine wine64
  # packages for the tests and the demo
  zip unzip
  # a single-byte locale for one end-to-end run (compiled by the test)
  locales
  # windows under a virtual display, readable screenshots
  xvfb xauth x11-apps fonts-dejavu-core
  # the start-to-window benchmark watches the X display itself
  libxcb1-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
