#!/usr/bin/env bash
# The library window on the simulated studio under Xvfb, through real input: opened by
# Ctrl+Shift+L from the console, beside the console and not over it, the music folder's
# tracks listed, a search typed, a sort by a click on a column, a track put on deck 2 by its
# button and on deck 1 by F1, and a playing deck left as it is; keys typed in the library never reach the console's key handling.
# Usage: console_library.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin library "$1" "$2"
trace="$E2E_WORK/trace.jsonl"

music="$E2E_WORK/music"
mkdir -p "$music/House" "$music/Techno"
tone() { sox -n "${@:3}" -r 44100 -c 1 "$1" synth "$2" sine 440; }
tone "$music/House/one more time.flac" 3 --comment "ARTIST=Daft Punk" --add-comment "TITLE=One More Time"
tone "$music/House/around.ogg" 4 --comment "ARTIST=Daft Punk" --add-comment "TITLE=Around the World"
tone "$music/Techno/Strasse.flac" 5 --comment "ARTIST=Kraftwerk" --add-comment "TITLE=Autobahn"
tone "$music/Techno/untagged take.wav" 2

export XDG_DATA_HOME="$E2E_WORK/data" XDG_CACHE_HOME="$E2E_WORK/cache"
e2e_start_program --trace-queries --music "$music"
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'

# Ctrl+Shift+L in the console opens the library.
xdotool key ctrl+shift+l
console_window="$E2E_WINDOW"
E2E_WINDOW="$(timeout 20 xdotool search --sync --onlyvisible --name "Corvane - Library" | head -n 1)" ||
  e2e_fail "the library window did not open"
e2e_focus
sleep 1  # the scan of four files, which the loads below then find
e2e_screenshot library_all
# No window manager places or moves windows here: the library opens beside the centred console,
# not over it and whole on the screen, made smaller to fit (its deck buttons 21 pixels above its
# bottom).
read -r -a library <<<"$(e2e_rect_of "$E2E_WINDOW")"
read -r -a console <<<"$(e2e_rect_of "$console_window")"
((library[1] >= console[1] + console[3] || library[1] + library[3] <= console[1] ||
  library[0] >= console[0] + console[2] || library[0] + library[2] <= console[0])) ||
  e2e_fail "the library window (${library[*]}) opened over the console (${console[*]})"
((library[0] >= 0 && library[1] >= 0 && library[0] + library[2] <= 1280 &&
  library[1] + library[3] <= 1024)) || e2e_fail "the library window (${library[*]}) is off the screen"
deck_buttons=$((library[3] - 21))

# The search field takes the typing; the list shows what holds every word.
e2e_click 100 18
xdotool type --delay 80 "daft WORLD"
sleep 0.3
e2e_screenshot library_search
channels_before=$(grep -c '"card":"channel"' "$trace" || true)
# Down from the field goes to the list; Down and Up there move the selection, never deck 1's
# pitch (the console's keys act only in its own window).
xdotool key --delay 100 Down Down Up
sleep 0.3
channels_after=$(grep -c '"card":"channel"' "$trace" || true)
[[ "$channels_before" == "$channels_after" ]] ||
  e2e_fail "keys in the library reached the console: the card was sent a channel value"
grep -q '^key Library ' "$E2E_WORK/input.txt" || e2e_fail "no key went to the library window"

# Deck 2 takes the one track found, by its button held as a hand holds it.
e2e_move 151 "$deck_buttons"
xdotool mousedown 1
sleep 0.08
xdotool mouseup 1
e2e_wait_for "$trace" '{"player":2,"load":"Daft Punk – Around the World"}'
# The console's status poll asks the player its new song's length: 4 s.
e2e_wait_for "$trace" '{"player":2,"query":105,"wparam":1,"answer":4}'

# The whole library again, sorted by title, a click on its header (which gives the list the
# focus); End and F1 put the last title on deck 1.
e2e_click 100 18
xdotool key ctrl+a BackSpace
e2e_click 300 46
sleep 0.3
e2e_screenshot library_by_title
xdotool key End F1
e2e_wait_for "$trace" '{"player":1,"load":"untagged take.wav"}'

# Deck 1 plays: the library leaves it as it is.
E2E_WINDOW="$console_window"
e2e_focus
e2e_on click PlayButton1
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
sleep 0.5
E2E_WINDOW="$(xdotool search --onlyvisible --name "Corvane - Library" | head -n 1)"
e2e_focus
loads_before=$(grep -c '"load"' "$trace")
xdotool key Tab Tab Home F1
sleep 1
e2e_screenshot library_deck_playing
[[ "$(grep -c '"load"' "$trace")" == "$loads_before" ]] ||
  e2e_fail "a track was loaded onto the playing deck 1"
e2e_expect_no_reports
echo "PASS: library"
