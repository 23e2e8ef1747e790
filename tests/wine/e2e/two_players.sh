#!/usr/bin/env bash
# Start words, the players found with Scan hidden, the deck swap by a right press on Options,
# EXIT with the rest words and the close.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_two_players() {
  local run="$work/two-players"
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run"
  check "the start words, nothing else" wait_until 5 "start words" started "$run"
  check "the main window's client area is 654 x 318" client_size_is "$console" 654x318
  check "the song file is created empty" test -f "$run/Songs.CVN" -a ! -s "$run/Songs.CVN"
  check "both players found: Scan hidden, the transport row shown" \
    wait_until 5 "the transport row" transport_shown
  check "the status poll asks deck 1's player" \
    wait_until 3 "queries" grep -q '"query":104' "$run/player1.trace"
  check "the status poll asks deck 2's player" \
    wait_until 3 "queries" grep -q '"query":104' "$run/player2.trace"
  sleep 0.5
  screenshot "$console" "$work/main-window.png"

  local play_1='{"player":1,"command":40045,"lparam":1000}'
  local play_2='{"player":2,"command":40045,"lparam":1000}'
  click_at "$console" "${play1[@]}"
  check "Play on deck 1 reaches player 1" wait_until 3 "play" \
    commands_are "$run/player1.trace" "$play_1"
  click_at "$console" "${options[@]}" 3
  check "a right press on Options opens no dialog" test "$(window_count '^Options')" -eq 0
  click_at "$console" "${play1[@]}"
  check "after the swap, Play on deck 1 reaches player 2" wait_until 3 "play" \
    commands_are "$run/player2.trace" "$play_2"
  click_at "$console" "${play2[@]}"
  check "and Play on deck 2 reaches player 1" wait_until 3 "play" \
    commands_are "$run/player1.trace" "$play_1" "$play_1"
  # The second press of a double click is no press of the right button alone.
  click_at "$console" "${options[@]}" 3 2
  click_at "$console" "${play1[@]}"
  check "a quick right double click on Options swaps back once: Play on deck 1 reaches player 1" \
    wait_until 3 "play" commands_are "$run/player1.trace" "$play_1" "$play_1" "$play_1"
  check "and not player 2" commands_are "$run/player2.trace" "$play_2"

  exit_console
  check "the card trace: start words, rest words, close, line by line" card_trace_is "$run"
  check "the players keep running after the console" kill -0 "${player_pids[1]}"
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_two_players
session_end
