#!/usr/bin/env bash
# Without the card's driver the console starts, finds its players and closes with no report.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_no_driver() {
  local run="$work/no-driver" alone="$work/no-driver/program"
  mkdir -p "$alone"
  cp "$bin/corvane.exe" "$alone/"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run" "$alone"
  check "no driver: the players are found" wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "no driver: Play still reaches player 1" wait_until 3 "play" \
    commands_are "$run/player1.trace" '{"player":1,"command":40045,"lparam":1000}'
  check "no driver: no error report" test "$(window_count '^Corvane$')" -eq 0
  screenshot "$console" "$work/no-driver.png"
  exit_console
  check "no driver: the card heard nothing" test ! -e "$run/card.trace"
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_no_driver
session_end
