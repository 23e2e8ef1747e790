#!/usr/bin/env bash
# A player that hangs does not freeze the console: the other deck is commanded at once and
# EXIT closes it while the hang lasts.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_hung_player() {
  local run="$work/hung-player"
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1 --hang-after 2500 --hang-for 12000
  start_console "$run"
  check "both players found" wait_until 5 "the transport row" transport_shown
  check "player 1 hangs" wait_until 5 "the hang" grep -q '"hang":"start"' "$run/player1.trace"
  sleep 1
  local asked_before
  asked_before=$(queries_of "$run/player2.trace")
  click_at "$console" "${play2[@]}"
  check "during the hang, Play on deck 2 reaches player 2 at once" wait_until 2 "play" \
    commands_are "$run/player2.trace" '{"player":2,"command":40045,"lparam":1000}'
  check "the status poll goes on asking player 2" \
    more_queries_than "$run/player2.trace" "$asked_before"
  exit_console
  check "EXIT during the hang: start words, rest words, close" card_trace_is "$run"
  check "the hang was still on" lacks "$run/player1.trace" '"hang":"end"'
  stop_player "$run" 2
  kill "${player_pids[1]}" 2>/dev/null || true
  wait_for_exit "${player_pids[1]}" 5 || true
}

scenario_hung_player
session_end
