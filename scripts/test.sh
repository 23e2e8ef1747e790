#!/usr/bin/env bash
# Builds everything and runs every test: the format check and shellcheck, the Linux unit,
# scenario and Xvfb runs, clang-tidy over the portable code, the package, the fuzz targets for a
# fixed count, then the Windows program and its stand-ins under Wine. Each step says what it does
# in a line; a step that fails is named.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

# Runs a command as the step DESCRIPTION: says it, and names it when it fails.
step() {
  local description=$1
  shift
  printf '[test] %s\n' "$description" >&2
  "$@" || {
    local status=$?
    printf '[test] failed (exit %d): %s\n' "$status" "$description" >&2
    exit "$status"
  }
}

step "installing the packages the build and the tests need" bash scripts/setup.sh

step "checking the format of the sources" bash scripts/format-check.sh
step "checking the shell scripts" bash scripts/shellcheck.sh

step "configuring the Linux debug build" cmake --preset linux-debug
step "building the Linux debug build" cmake --build --preset linux-debug -j "$jobs"
step "running the Linux tests" ctest --preset linux-debug -j "$jobs"
step "checking the portable code with clang-tidy" bash scripts/tidy.sh build/linux-debug

step "configuring the Linux release build" cmake --preset linux-release
step "building the Linux release build" cmake --build --preset linux-release -j "$jobs"

# The Debian package: built, its contents checked, its programs run from a scratch root.
step "building the Debian package" bash scripts/package.sh
step "checking the Debian package" env \
  CORVANE_LAYOUT_PROBE=build/linux-release/tests/e2e/layout-probe \
  bash tests/package/check_package.sh build/package/corvane_*.deb build/package/artifacts
step "packaging the same build again" bash tests/package/check_repackage.sh

# Each fuzz target for the same 20,000 inputs every time (seed 1, from its seeds alone): about
# 270 s in all on one core of a loaded machine, most of it the track and console targets (about
# 185 s and 70 s); the time is only a bound for a machine far slower than that. Runs with the
# same seed may still come to other inputs: one that came to FLAC files whose header says 4 Hz
# (each of their samples made thousands of the tracker's) ran into the bound, which the analysis
# now refuses at once.
step "running each fuzz target for a fixed count" bash scripts/fuzz.sh --runs 20000 --seed 1 --time 900

step "configuring the Windows build" cmake --preset windows-i686
step "building the Windows build" cmake --build --preset windows-i686 -j "$jobs"
step "running the Windows program under Wine" bash scripts/wine-e2e.sh build/windows-i686
