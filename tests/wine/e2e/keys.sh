#!/usr/bin/env bash
# The keyboard: Up steps deck 1; Tab moves the keys to deck 2 (its focus bar lights) and Down
# steps it; keypad 0 brings them back. With NumLock off, keypad 5 and keypad 0 step deck 1 up
# and move the keys to deck 2 again, and keypad 8, 4 and 6, which Windows then sends as the
# arrows, step deck 2 up and switch the keys as Up, Left and Right do; Space pauses its player.
# A step sends the rate as it was, then the stepped one (0,05 per cent at the range 6 and the
# increment 5).
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_keys() {
  local run="$work/keys" rates=()
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run"
  check "keys: the start words" wait_until 5 "start words" started "$run"
  check "keys: both players found" wait_until 5 "the transport row" transport_shown
  xdotool windowfocus --sync "$console"
  rate() { echo "{\"card\":\"channel\",\"channel\":$1,\"param\":4,\"value\":$2}"; }
  rates_sent() { lines_equal "$run/card.trace" "${start_words[@]}" "${rates[@]}"; }
  # key_step <key> <channel> <rate as it was> <stepped rate>
  key_step() {
    xdotool key "$1"
    rates+=("$(rate "$2" "$3")" "$(rate "$2" "$4")")
    check "keys: $1 steps channel $2 to $4 at once" wait_until 5 "the rates of $1" rates_sent
  }
  # switch_to <key> <deck 1's bar> <deck 2's bar>, as RRGGBB
  switch_to() {
    xdotool key "$1"
    check "keys: $1 switches the focus bars" wait_until 5 "the focus bars" \
      bars_are "$2" "$3"
  }
  bars_are() {
    pixel_is "$console" "${focus_bar1[@]}" "$1" && pixel_is "$console" "${focus_bar2[@]}" "$2"
  }
  # numlock <on|off>: the X server's NumLock, which Wine follows (the console drops the key).
  numlock() {
    xset q | grep -q "Num Lock: *$1" || xdotool key Num_Lock
    check "keys: NumLock $1" wait_until 2 "NumLock $1" bash -c "xset q | grep -q 'Num Lock: *$1'"
  }
  key_step Up 0 65536 65569
  switch_to Tab "$light_bar" "$dark_bar"
  key_step Down 1 65536 65503
  switch_to KP_0 "$dark_bar" "$light_bar"
  local numlock_was=off
  xset q | grep -q "Num Lock: *on" && numlock_was=on
  numlock off
  key_step KP_Begin 0 65569 65602
  switch_to KP_Insert "$light_bar" "$dark_bar"
  key_step KP_Up 1 65503 65536
  switch_to KP_Left "$dark_bar" "$light_bar"
  switch_to KP_Right "$light_bar" "$dark_bar"
  numlock "$numlock_was"
  xdotool key space
  check "keys: Space pauses deck 2's player" wait_until 5 "the pause" \
    commands_are "$run/player2.trace" '{"player":2,"command":40046,"lparam":0}'
  check "keys: and not deck 1's" commands_are "$run/player1.trace"
  screenshot "$console" "$work/keys.png"
  exit_console
  check "keys: the rates, then the rest words" \
    lines_equal "$run/card.trace" "${start_words[@]}" "${rates[@]}" "${rest_words[@]}"
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_keys
session_end
