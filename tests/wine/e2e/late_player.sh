#!/usr/bin/env bash
# A player started after the console is found by the poll; being on top, it becomes deck 1.
# The console is closed by the system's close this time.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_late_player() {
  local run="$work/late-player"
  mkdir -p "$run"
  start_player "$run" 1
  start_console "$run"
  check "one player: deck 1 is polled" \
    wait_until 5 "queries" grep -q '"query":104' "$run/player1.trace"
  sleep 0.5
  check "one player: Scan stays" scan_shown
  start_player "$run" 2
  check "the late player is found by the poll: Scan hidden" \
    wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "deck 1 is the late player, on top" wait_until 3 "play" \
    commands_are "$run/player2.trace" '{"player":2,"command":40045,"lparam":1000}'
  check "the first player got no command" commands_are "$run/player1.trace"
  close_console
  check "closed with Alt+F4: start words, rest words, close" card_trace_is "$run"
  stop_player "$run" 2
  stop_player "$run" 1
}

scenario_late_player
session_end
