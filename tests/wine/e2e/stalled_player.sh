#!/usr/bin/env bash
# A stalled player keeps its deck's song: with a stored song recalled (LOCK lit) and its cue
# point nudged, deck 1's player hangs and answers again; LOCK stays lit, and the BPM and the cue
# point shown stay as they were, with no second recall. A Pause given at the hang's start waits
# more than 2 s and is dropped with its line; a Play given later reaches the player once it
# answers. Each player is asked in the status poll's order.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

# commands_after_hang_are <trace> [lines...]: the player's commands after its hang's end.
commands_after_hang_are() {
  local trace=$1
  shift
  lines_equal <(sed -n '/"hang":"end"/,$p' "$trace" | grep -E '"(command|jump)":' | tr -d '\r') "$@"
}

# asked_in_order <trace>: the queries come in sets of length, position, playing and paused, the
# last set perhaps cut short by the end of the run.
asked_in_order() {
  local order
  order="$(grep -oE '"query":10[45],"wparam":[01]' "$1" | sed 's/"query":\(10[45]\),"wparam":\([01]\)/\1\/\2/' |
    tr '\n' ' ')"
  [[ "$order" =~ ^(105/1\ 105/0\ 104/0\ 104/0\ )+(105/1\ (105/0\ (104/0\ )?)?)?$ ]]
}

# hangs_started <trace> <count>: the player's hang began that many times.
hangs_started() { (($(grep -c '"hang":"start"' "$1") >= $2)); }

# set_cue_saved <run folder>: after the player's last hang, the position query just before
# SAVE's length query (itself before the next tick's) answered X, and the song file holds the
# song with cue X.
set_cue_saved() {
  local cue
  cue=$(awk '{ line[NR] = $0 } /"hang":"end"/ { from = NR } END { for (i = from + 1; i <= NR; i++) print line[i] }' \
    "$1/player1.trace" | tr -d '\r' |
    sed -nE 's/.*"query":105,"wparam":([01]),"answer":(-?[0-9]+).*/\1 \2/p' |
    awk '{ w[NR] = $1; a[NR] = $2 } END {
      for (i = 1; i + 2 <= NR; i++) if (w[i] == 0 && w[i + 1] == 1 && w[i + 2] == 1) { print a[i]; exit } }')
  [[ -n "$cue" ]] &&
    "$linux_build/tools/songs/corvane-songs" --file "$1/Songs.CVN" list | grep -q "cue $cue ms"
}

scenario_stalled_player() {
  local run="$work/stalled-player" songs_tool="$linux_build/tools/songs/corvane-songs"
  if [ ! -x "$songs_tool" ]; then
    wine_env_log "no song tool at $songs_tool: the stalled player's run is left out"
    return
  fi
  mkdir -p "$run"
  # Player 1's first song, "1. Night Drive (Club Mix) - Winamp".
  (cd "$run" && "$songs_tool" add " Night Drive (Club Mix) " 128.5 61230 >/dev/null)
  start_player "$run" 2
  start_player "$run" 1 --hang-when hang.now --hang-for 3000
  start_console "$run"
  check "stalled player: both players found" wait_until 5 "the transport row" transport_shown
  check "stalled player: the stored song lights deck 1's LOCK" wait_until 5 "LOCK" lock1_lit
  local bpm cue polls
  bpm=$(area_pixels "$bpm1_area")
  cue=$(area_pixels "$cue1_area")
  click_at "$console" "${cue1_forward[@]}"
  check "stalled player: the cue point is nudged" wait_until 3 "the cue point" \
    area_changed "$cue1_area" "$cue"
  cue=$(area_pixels "$cue1_area")

  touch "$run/hang.now"
  check "stalled player: player 1 hangs" \
    wait_until 5 "the hang" grep -q '"hang":"start"' "$run/player1.trace"
  click_at "$console" "${pause1[@]}"
  local paused_at
  paused_at=$(date +%s%N)
  polls=$(queries_of "$run/player2.trace")
  check "stalled player: the poll goes on during the hang" \
    wait_until 3 "three ticks" more_queries_than "$run/player2.trace" $((polls + 12))
  check "stalled player: LOCK stays lit during the hang" lock1_lit
  check "stalled player: the BPM stays during the hang" area_is "$bpm1_area" "$bpm"
  check "stalled player: the hang was still on" lacks "$run/player1.trace" '"hang":"end"'
  screenshot "$console" "$work/stalled-player.png"
  # 1.8 s after the Pause, well within the hang's 3 s.
  sleep "$(awk -v ns=$(($(date +%s%N) - paused_at)) 'BEGIN { s = 1.8 - ns / 1e9; print (s > 0 ? s : 0) }')"
  click_at "$console" "${play1[@]}"

  check "stalled player: player 1 answers again" \
    wait_until 6 "the hang's end" grep -q '"hang":"end"' "$run/player1.trace"
  polls=$(queries_of "$run/player2.trace")
  check "stalled player: the poll goes on after the hang" \
    wait_until 3 "three ticks" more_queries_than "$run/player2.trace" $((polls + 12))
  check "stalled player: LOCK stays lit after the hang" lock1_lit
  check "stalled player: the BPM stays after the hang" area_is "$bpm1_area" "$bpm"
  check "stalled player: the nudged cue point stays after the hang" area_is "$cue1_area" "$cue"
  check "stalled player: the Play given during the hang reaches player 1 after it" \
    commands_after_hang_are "$run/player1.trace" '{"player":1,"command":40045,"lparam":1000}'
  check "stalled player: the Pause that waited over 2 s is dropped with its line" \
    grep -q "Pause was dropped: it waited more than 2 s for its player" "$run/console.log"
  check "stalled player: player 1 is asked in the poll's order" asked_in_order "$run/player1.trace"
  check "stalled player: player 2 is asked in the poll's order" asked_in_order "$run/player2.trace"

  # Set_Cue during a second hang takes the position the player gives once it answers again, and
  # SAVE given after it stores that cue point.
  touch "$run/hang.now"
  check "stalled player: player 1 hangs again" \
    wait_until 5 "the second hang" hangs_started "$run/player1.trace" 2
  sleep 1.4
  click_at "$console" "${cue1[@]}" 3
  click_at "$console" "${save1[@]}"
  check "stalled player: the cue point set during the hang is the position after it, saved" \
    wait_until 8 "the record" set_cue_saved "$run"
  exit_console
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_stalled_player
session_end
