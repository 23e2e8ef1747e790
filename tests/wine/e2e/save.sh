#!/usr/bin/env bash
# SAVE on deck 1 after its cue point is set at the paused position: Songs.CVN holds the one
# record with the stand-in player's length, the form's BPM and the cue point, byte for byte.
# Wine refuses to rename over a file another handle holds open, as Windows does, so the
# insertion goes through the journal while SAVE holds its handle: the song file is overwritten
# in place (its inode stays) and neither the temporary file nor the journal is left.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

# The last position (wParam 0) or length (wParam 1) answer in a player's trace.
last_answer() {
  grep -F "\"query\":105,\"wparam\":$2," "$1" | tr -d '\r' | tail -n 1 |
    sed 's/.*"answer":\(-\{0,1\}[0-9]*\).*/\1/'
}

file_size_is() { [ "$(stat -c %s "$1")" -eq "$2" ]; }

# The about box from the Info panel: its lines surface, OK shows and hides it.
about_box() {
  click_at "$console" "${info_panel[@]}"
  check "Info shows the about box" wait_until 5 "the about box" window_exists '^Info$'
  local info
  info=$(window_named '^Info$')
  check "the about box is 350 x 238" client_size_is "$info" 350x238
  check "OK shows once the lines have surfaced" wait_until 15 "OK" about_ok_shown "$info"
  screenshot "$info" "$work/about-box.png"
  click_at "$info" "${about_ok[@]}"
  check "OK hides the about box" wait_until 5 "the box to hide" no_window '^Info$'
}

scenario_save() {
  local run="$work/save"
  mkdir -p "$run"
  printf 'Standin Song\t427\n' >"$run/playlist1.txt"
  start_player "$run" 2
  start_player "$run" 1 --playlist playlist1.txt
  start_console "$run"
  check "SAVE: both players found" wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "SAVE: deck 1 plays" wait_until 3 "play" grep -q '"command":40045' "$run/player1.trace"
  sleep 1.2
  click_at "$console" "${pause1[@]}"
  check "SAVE: deck 1 pauses" wait_until 3 "pause" grep -q '"command":40046' "$run/player1.trace"
  click_at "$console" "${cue1[@]}" 3
  sleep 0.5
  local paused_at length inode
  paused_at=$(last_answer "$run/player1.trace" 0)
  length=$(last_answer "$run/player1.trace" 1)
  check "SAVE: paused after about 1.2 s ($paused_at ms)" \
    test "$paused_at" -gt 1000 -a "$paused_at" -lt 3000
  check "SAVE: the stand-in player's length is 427 s" test "$length" = 427
  inode=$(stat -c %i "$run/Songs.CVN")

  click_at "$console" "${save1[@]}"
  check "SAVE: one record stored" wait_until 5 "the record" file_size_is "$run/Songs.CVN" 61
  song_record " Standin Song " 427 $((0x42C80000)) "$paused_at" >"$run/expected.CVN"  # 100.0
  check "SAVE: Songs.CVN byte for byte" cmp "$run/expected.CVN" "$run/Songs.CVN"
  check "SAVE: overwritten in place through the journal" \
    test "$(stat -c %i "$run/Songs.CVN")" = "$inode"
  check "SAVE: no temporary file or journal left" \
    test ! -e "$run/Songs.CVN.tmp" -a ! -e "$run/Songs.CVN.new"
  sleep 0.3
  screenshot "$console" "$work/save.png"
  check "SAVE: LOCK lit" wait_until 3 "LOCK lit" lock1_lit
  check "SAVE: no error report" test "$(window_count '^Corvane$')" -eq 0
  about_box
  exit_console
  check "SAVE: the song file stays as SAVE left it" cmp "$run/expected.CVN" "$run/Songs.CVN"
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_save
session_end
