#!/usr/bin/env bash
# Builds everything and runs every test: the format check and shellcheck, the Linux unit,
# scenario and Xvfb runs, clang-tidy over the portable code, the fuzz targets for a fixed count,
# then the Windows program and its stand-ins under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

bash scripts/format-check.sh
bash scripts/shellcheck.sh

cmake --preset linux-debug
cmake --build --preset linux-debug -j "$jobs"
ctest --preset linux-debug -j "$jobs"
bash scripts/tidy.sh build/linux-debug

cmake --preset linux-release
cmake --build --preset linux-release -j "$jobs"

# The Debian package: built, its contents checked, its programs run from a scratch root.
bash scripts/package.sh
CORVANE_LAYOUT_PROBE=build/linux-release/tests/e2e/layout-probe \
  bash tests/package/check_package.sh build/package/corvane_*.deb build/package/artifacts

# Each fuzz target for the same 20,000 inputs every time (seed 1, from its seeds alone): about
# 150 s in all on one core of a loaded machine, most of it the track and console targets (about
# 110 s and 35 s); the time is only a bound for a machine far slower than that.
bash scripts/fuzz.sh --runs 20000 --seed 1 --time 900

cmake --preset windows-i686
cmake --build --preset windows-i686 -j "$jobs"
bash scripts/wine-e2e.sh build/windows-i686
