#!/usr/bin/env bash
# A tempo the console detects for a track put on a deck from the open library window, with
# --mpris on two mpv players: the library's index keeps it at once. The program runs here
# without corvane-songs beside it, so the library analyses nothing itself: the tempo can come
# only from the console. The screenshot shows the track's row with it, first in the order by
# tempo.
# Usage: console_library_tempo.sh PROGRAM TEST_SET ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/mpris_session.sh"
source "$(dirname "$0")/library_set.sh"

test_set="$2"
e2e_begin library_tempo "$1" "$3"
mpris_begin
trace="$E2E_WORK/trace.jsonl"
# The program with its analysis program and nothing else beside it.
mkdir "$E2E_WORK/bin"
ln "$1" "$E2E_WORK/bin/corvane" 2>/dev/null || cp "$1" "$E2E_WORK/bin/corvane"
ln -s "$(readlink -f "$(dirname "$1")/corvane-tempo")" "$E2E_WORK/bin/corvane-tempo"
E2E_PROGRAM="$E2E_WORK/bin/corvane"

music="$E2E_WORK/music"
library_tracks "$music" "$test_set"
library_players

export XDG_DATA_HOME="$E2E_WORK/data"
index="$XDG_DATA_HOME/corvane/library.sqlite"
indexed() {
  sqlite3 -readonly "$index" "SELECT $1 FROM tracks WHERE path LIKE '%/$2'" 2>/dev/null
}
e2e_start_program --mpris --mix players --trace-queries --library --music "$music"
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
E2E_WINDOW="$(timeout 20 xdotool search --sync --onlyvisible --name "Corvane - Library" | head -n 1)" ||
  e2e_fail "the library window did not open"
e2e_focus
for _ in $(seq 100); do
  [[ "$(indexed title around.flac)" == Around ]] && break
  sleep 0.1
done
[[ "$(indexed title around.flac)" == Around ]] || e2e_fail "the library did not index its tracks"
e2e_click 660 46 # the BPM column's header: tracks without a tempo last

# The track found and put on deck 2 by its button, again while the window has not yet taken
# the scan's tracks (they come just after the index has them).
read -r -a library <<<"$(e2e_rect_of "$E2E_WINDOW")"
for _ in $(seq 10); do
  e2e_click 100 18
  xdotool key ctrl+a BackSpace
  xdotool type --delay 80 "autob"
  xdotool key Down
  e2e_move 151 $((library[3] - 21)) # deck 2's button
  xdotool mousedown 1
  sleep 0.08
  xdotool mouseup 1
  for _ in $(seq 20); do
    [[ "$(mpris_title "$older")" == Autobahn ]] && break 2
    sleep 0.1
  done
done
mpris_wait_for_title "$older" "Autobahn"
for _ in $(seq 300); do
  grep -qE '^\{"player":1,"tempo":"123\.[45]' "$trace" && break
  sleep 0.1
done
grep -qE '^\{"player":1,"tempo":"123\.[45]' "$trace" || e2e_fail "deck 2's tempo was not detected"
for _ in $(seq 100); do
  [[ "$(indexed tempo autobahn.flac)" == 123.[45]* ]] && break
  sleep 0.1
done
[[ "$(indexed tempo autobahn.flac)" == 123.[45]* ]] ||
  e2e_fail "the index does not keep the tempo the console found: '$(indexed tempo autobahn.flac)'"
[[ "$(indexed tempo around.flac)" == 0.0 ]] || e2e_fail "around.flac has a tempo: no one analysed it"
grep -qF "$music/around.flac" "$XDG_CACHE_HOME/corvane/tempos" &&
  e2e_fail "the library analysed around.flac: $(cat "$XDG_CACHE_HOME/corvane/tempos")"
e2e_click 100 18
xdotool key ctrl+a BackSpace
sleep 0.3
e2e_screenshot library_tempo_detected
e2e_expect_no_reports
echo "PASS: a tempo the console detects reaches the library"
