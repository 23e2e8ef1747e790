#!/usr/bin/env bash
# The library window with --mpris on two mpv players on a private session bus, through real
# input: a track found by typing part of its title and put on deck 2 by its button is what that
# mpv plays, paused at its start, and the console shows its title, length and detected tempo;
# F1 onto deck 1 while it plays changes nothing. Read back from the players with busctl.
# The library analyses the tracks without a tempo in the background (its children fill the
# tempo cache) and sorts by the tempo column; the index keeps the tempos for the next start.
# Usage: console_library_mpris.sh PROGRAM TEST_SET ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/mpris_session.sh"
source "$(dirname "$0")/library_set.sh"

test_set="$2"
e2e_begin library_mpris "$1" "$3"
mpris_begin
trace="$E2E_WORK/trace.jsonl"

music="$E2E_WORK/music folder"
library_tracks "$music/Set" "$test_set"
library_players

export XDG_DATA_HOME="$E2E_WORK/data"
e2e_start_program --mpris --mix players --trace-queries --library --music "$music"
# Deck 2's player (the older, player 1) is asked for its state once both are found.
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
console_window="$E2E_WINDOW"
E2E_WINDOW="$(timeout 20 xdotool search --sync --onlyvisible --name "Corvane - Library" | head -n 1)" ||
  e2e_fail "the library window did not open"
e2e_focus
# Both tracks analysed in the background, around.flac by the library alone.
for _ in $(seq 300); do
  grep -q "around.flac" "$XDG_CACHE_HOME/corvane/tempos" 2>/dev/null && break
  sleep 0.1
done
grep -q "around.flac" "$XDG_CACHE_HOME/corvane/tempos" ||
  e2e_fail "the library did not analyse its tracks"
sleep 0.5
e2e_click 660 46  # the BPM column's header: the slowest first
sleep 0.3
e2e_screenshot library_mpris_by_tempo

e2e_click 100 18
xdotool type --delay 80 "autob"
xdotool key Down
read -r -a library <<<"$(e2e_rect_of "$E2E_WINDOW")"
e2e_move 151 $((library[3] - 21))  # deck 2's button, above the window's bottom
xdotool mousedown 1
sleep 0.08
xdotool mouseup 1
url="file://${music// /%20}/Set/autobahn.flac"
e2e_wait_for "$trace" "{\"player\":1,\"open\":\"$url\"}"
mpris_wait_for_title "$older" "Autobahn"
mpris_wait_for "$older" PlaybackStatus 's "Paused"'
(($(mpris_position_ms "$older") < 100)) || e2e_fail "deck 2's player is not at its start"
# The console's status poll: the new song's length (30 s) and the tempo detected from the file.
e2e_wait_for "$trace" '{"player":1,"query":105,"wparam":1,"answer":30}'
wait_for_tempo() {
  for _ in $(seq 300); do
    grep -qE '^\{"player":1,"tempo":"123\.[45]' "$trace" && return 0
    sleep 0.1
  done
  e2e_fail "deck 2's tempo was not detected: $(grep tempo "$trace")"
}
wait_for_tempo
# The index keeps the tempo for the next start.
index="$XDG_DATA_HOME/corvane/library.sqlite"
indexed_tempo() {
  sqlite3 -readonly "$index" "SELECT tempo FROM tracks WHERE path LIKE '%/Set/$1'" 2>/dev/null
}
for _ in $(seq 100); do
  [[ "$(indexed_tempo autobahn.flac)" == 123.[45]* ]] && break
  sleep 0.1
done
[[ "$(indexed_tempo autobahn.flac)" == 123.[45]* ]] ||
  e2e_fail "the index does not keep autobahn.flac's tempo: '$(indexed_tempo autobahn.flac)'"
E2E_WINDOW="$console_window"
sleep 0.5
e2e_screenshot library_mpris_loaded

# Deck 1 plays; F1 in the library leaves its player as it was.
e2e_focus
e2e_on click PlayButton1
mpris_wait_for "$newer" PlaybackStatus 's "Playing"'
E2E_WINDOW="$(xdotool search --onlyvisible --name "Corvane - Library" | head -n 1)"
e2e_focus
e2e_click 100 18
xdotool key ctrl+a BackSpace
xdotool type --delay 80 "around"
xdotool key Down F1
sleep 1
e2e_screenshot library_mpris_playing
grep -q '^{"player":2,"open"' "$trace" && e2e_fail "a track was opened on the playing deck 1"
mpris_wait_for "$newer" PlaybackStatus 's "Playing"'
[[ "$(mpris_title "$newer")" == "newer.wav" ]] || e2e_fail "deck 1's player changed its song"
e2e_expect_no_reports
echo "PASS: library on MPRIS"
