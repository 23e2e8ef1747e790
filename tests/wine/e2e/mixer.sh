#!/usr/bin/env bash
# A master drag and a crossfader drag reach the stand-in driver through the 16-bit blocks with
# the values of each move; the knobs' pointers; the time per message through the block path.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

# The pointer's shape from the Linux build's probe (X's own view of the Wine window's pointer).
pointer_shape="$linux_build/tests/e2e/pointer-shape"
pointer_now() { "$pointer_shape" 2>/dev/null; }
pointer_is_not() { [ "$(pointer_now)" != "$1" ]; }
pointer_is() { [ "$(pointer_now)" = "$1" ]; }
tall() { [[ "$1" =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[2] > BASH_REMATCH[1])); }
wide() { [[ "$1" =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[1] > BASH_REMATCH[2])); }
# The shape once two readings 0.2 s apart agree.
pointer_settled() {
  local before now
  before=$(pointer_now)
  for _ in $(seq 15); do
    sleep 0.2
    now=$(pointer_now)
    [ "$now" = "$before" ] && break
    before=$now
  done
  echo "$now"
}

# The sizing pointers over the knobs: up-down over the six vertical ones, left-right over the
# crossfader, the arrow again beside them.
# A bare spot of the window, beside the knobs, where the pointer is the arrow.
beside_knobs=(150 240)
declare -a volume1=() master=() crossfader=()
layout_point volume1 Form1 Vol1_Regler
layout_point master Form1 Master_Volume_Regler
layout_point crossfader Form1 Crossfade_Regler

check_pointers() {
  local console=$1 knob at=() arrow up_down left_right
  xdotool mousemove --window "$console" "${beside_knobs[@]}"
  arrow=$(pointer_settled)
  xdotool mousemove --window "$console" "${volume1[@]}"
  wait_until 3 "the pointer over deck 1's volume knob" pointer_is_not "$arrow" || true
  up_down=$(pointer_settled)
  wine_env_log "pointers: arrow $arrow, over deck 1's volume $up_down"
  check "the pointer over a volume knob is up-down" tall "$up_down"
  check "and not the arrow" test "$up_down" != "$arrow"
  for knob in Vol2_Regler Monitor_Volume_Regler Master_Volume_Regler D1_Pitch_Regler \
    D2_Pitch_Regler; do
    layout_point at Form1 "$knob"
    xdotool mousemove --window "$console" "${at[@]}"
    check "the pointer over $knob is up-down" wait_until 3 "the pointer" pointer_is "$up_down"
  done
  xdotool mousemove --window "$console" "${crossfader[@]}"
  wait_until 3 "the pointer over the crossfader" pointer_is_not "$up_down" || true
  left_right=$(pointer_settled)
  check "the pointer over the crossfader is left-right ($left_right)" wide "$left_right"
  xdotool mousemove --window "$console" "${beside_knobs[@]}"
  check "the arrow comes back beside the knobs" wait_until 3 "the arrow" pointer_is "$arrow"
}

scenario_mixer() {
  local run="$work/mixer"
  mkdir -p "$run"
  start_console "$run"
  check "the mixer: start words" wait_until 5 "start words" started "$run"
  if [ -x "$pointer_shape" ]; then
    check_pointers "$console"
  else
    wine_env_log "no pointer probe at $pointer_shape: the pointers are left out"
  fi
  card_lines() { grep -c . "$run/card.trace" || true; }
  # Master, grabbed at its centre, 8 pixels into its knob at Top 84, moved to the window's
  # lines 93, 40, 300 and 99: -2, the top (14), the bottom (-92), -8.
  local x=${master[0]}
  drag_at "$console" card_lines "${master[@]}" "$x" 93 "$x" 40 "$x" 300 "$x" 99
  # The crossfader, grabbed at its centre: its first move, to column 296, takes the grab
  # point, then columns 250, 100, 500 and 300 give 241, 226, 348 and 291.
  local y=${crossfader[1]}
  drag_at "$console" card_lines "${crossfader[@]}" 296 "$y" 250 "$y" 100 "$y" 500 "$y" 300 "$y"
  exit_console
  local start=6701184 mixer_lines=() word_lines=() value deck1 deck2
  for value in -514 3598 -23644 -2056; do
    mixer_lines+=("{\"card\":\"mixer\",\"control\":55,\"value\":$value}")
  done
  for value in "$start $start" "$start 1720448" "$start 16512" "16512 $start" "6307968 $start"; do
    read -r deck1 deck2 <<<"$value"
    word_lines+=("{\"card\":\"channel\",\"channel\":0,\"param\":0,\"value\":$deck1}"
      "{\"card\":\"channel\",\"channel\":1,\"param\":0,\"value\":$deck2}")
  done
  check "the master's and the crossfader's messages, move for move" lines_equal "$run/card.trace" \
    "${start_words[@]}" "${mixer_lines[@]}" "${word_lines[@]}" "${rest_words[@]}"

  local timing="$work/card-message-bench"
  mkdir -p "$timing"
  cp "$bin/ewsaudio.drv" "$bin/card-message-bench.exe" "$timing/"
  (cd "$timing" && wine card-message-bench.exe >bench.out 2>&1) || fail "card-message-bench"
  sed 's/^/  /' "$timing/bench.out" >&2
}

scenario_mixer
session_end
