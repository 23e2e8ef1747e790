#!/usr/bin/env bash
# The Windows program under Wine, end to end: corvane.exe with two stand-in players and the
# stand-in card driver beside it, driven with xdotool, its traces checked line by line and its
# windows kept as screenshots; the plain Windows test programs; the package. Each scenario is a
# script of its own in tests/wine/e2e, run here one after the other in one Wine environment.
#
#   bash scripts/wine-e2e.sh <Windows build folder> [<Linux build folder> [<scenario>...]]
#
# The Linux build (build/linux-debug unless another folder is given) gives the layout of the
# console's windows (layout-probe), the pointer probe and the number and tempo tables, which
# must print what the Windows ones print. A scenario is named by its script (keys, save, ...);
# without names all run. Artifacts (screenshots, traces, logs) stay in
# <Windows build folder>/wine-e2e.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: wine-e2e.sh <Windows build folder> [<Linux build folder> [<scenario>...]]}" && pwd)"
linux_build="$(cd "${2:-$root/build/linux-debug}" && pwd)"
work="$build/wine-e2e"
bin="$work/bin"
scenarios=(test_programs host_input two_players mixer tempo_match keys late_player hung_player
  stalled_player no_driver error_report report_while_polling options_dialog save text_pixels taps midi
  package)
if (($# > 2)); then scenarios=("${@:3}"); fi

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"

stage() {
  rm -rf "$work"
  mkdir -p "$bin"
  local file
  for file in src/win32/corvane.exe tools/standins/standin-player.exe tools/standins/ewsaudio.drv \
    tools/standins/winecorvanemidi.drv \
    tests/wine/links-test.exe tests/wine/host-probe.exe tests/wine/gdi-test.exe \
    tests/wine/number-table.exe tests/wine/tempo-table.exe bench/wine/card-message-bench.exe; do
    [ -f "$build/$file" ] || { wine_env_log "missing $build/$file: build the Windows preset first"; exit 1; }
    cp "$build/$file" "$bin/"
  done
}

main() {
  local started_at=$SECONDS scenario failed=()
  stage
  trap wine_env_stop EXIT
  wine_env_start "$build/wine-prefix" "$work"
  export WINE_E2E_BUILD=$build WINE_E2E_LINUX_BUILD=$linux_build WINE_E2E_WORK=$work
  for scenario in "${scenarios[@]}"; do
    wine_env_log "scenario $scenario"
    bash "$root/tests/wine/e2e/$scenario.sh" || failed+=("$scenario")
  done
  wine_env_log "screenshots in $work: main-window stalled-player no-driver error-report" \
    "options-dialog options-refused save about-box tempo-match keys (.png)"
  wine_env_log "$((SECONDS - started_at)) s, ${#scenarios[@]} scenarios, ${#failed[@]} failed" \
    "${failed[*]}"
  ((${#failed[@]} == 0))
}

main
