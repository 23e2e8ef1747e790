#!/usr/bin/env bash
# The Linux program under Xvfb with --mpris mixing on a private sound server: two mpv players
# playing a 440 Hz tone (deck 1) and a 660 Hz tone (deck 2) into it, the console's decks routed
# to the "speakers" (master) and the "headphones" (monitor), both outputs recorded and the tones
# measured in them as the faders, the crossfader, the monitor switch and the swap move them; a
# click reaching both outputs together; nothing of the console's left on the server after EXIT,
# after SIGTERM, and after a kill -9 once the next console has started; the split cue; the
# console through outages of the server from 0.3 to 10 s, the players' next songs routed and
# mixed after them, and EXIT on a server that is stopped.
# Usage: console_soundserver.sh PROGRAM TONE_LEVELS ARTIFACTS_DIR [pulseaudio|pipewire]
# shellcheck source=tests/e2e/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$(dirname "$0")/mpris_session.sh"
# shellcheck source=tests/e2e/sound_session.sh
source "$(dirname "$0")/sound_session.sh"

e2e_begin soundserver "$1" "$3"
SOUND_TONE_LEVELS="$2"
SOUND_SERVER="${4:-pulseaudio}"
[[ -x "$SOUND_TONE_LEVELS" ]] || e2e_fail "no tone-levels at $SOUND_TONE_LEVELS"
mpris_begin
"sound_start_$SOUND_SERVER"
trace="$E2E_WORK/trace.jsonl"
MPRIS_AO=pulse

# Levels in dB of a full-scale sine: the tones are at -6; a level of 51 (the start) is
# 20 log10((51/64)^2) = -3.94 dB, 32 (half) -12.04; the master and the monitor start at step -1,
# 15 and 21 half-decibel steps below their tops: -7.5 and -10.5 dB.
start_master=-17.44    # -6 - 3.94 - 7.5
start_monitor=-20.44   # -6 - 3.94 - 10.5
top_master=-9.94       # the master at its top: -6 - 3.94
half_level=-18.04      # deck 1's volume at half, the master at its top: -6 - 12.04
tolerance=1
absent=-60
silent=-110  # below what a 16-bit recording holds of a tone
# The split cue takes each mix to mono: PulseAudio averages the two channels, PipeWire adds them
# at -3 dB each (keeping the power), which leaves a tone in both channels 3.01 dB louder.
split_gain=0
[[ "$SOUND_SERVER" == pipewire ]] && split_gain=3.01
split_monitor=$(awk -v a="$start_monitor" -v b="$split_gain" 'BEGIN { print a + b }')
split_master=$(awk -v a="$start_master" -v b="$split_gain" 'BEGIN { print a + b }')
L=0  # the speakers' left channel; the headphones' left is 2
R=1
H=2

sound_tone "$E2E_WORK/tone440.wav" 440
sound_tone "$E2E_WORK/tone660.wav" 660
sound_clicks "$E2E_WORK/clicks.wav"
# Deck 2's player plays on the headphones before the console starts, deck 1's on the default
# output (the speakers): each must find its way back there.
PULSE_SINK=headphones mpris_start_player older "$E2E_WORK/tone660.wav"
older="$MPRIS_NAME"
older_pid="$MPRIS_PID"
mpris_start_player newer "$E2E_WORK/tone440.wav" "$E2E_WORK/clicks.wav"
newer="$MPRIS_NAME"
newer_pid="$MPRIS_PID"
for player in "$older" "$newer"; do mpris_call "$player" Play; done
sound_expect_stream_on "$older_pid" headphones
sound_expect_stream_on "$newer_pid" speakers

start_console() {
  e2e_start_program --mpris --master-output speakers "$@"
}

# expect_modules COUNT: that many of the console's modules on the server, all of the console
# running now (their arguments name its process).
expect_modules() {
  local count others
  for _ in $(seq 100); do
    count=$(sound_console_modules | wc -l)
    others=$(sound_console_modules | grep -cvF "corvane.process=$E2E_PROGRAM_PID'" || true)
    ((count == $1 && others == 0)) && return 0
    sleep 0.1
  done
  sound_console_modules >&2
  e2e_fail "$count modules of the console's on the server ($others of another), not $1"
}

start_console --monitor-output headphones
expect_modules 6
sound_expect "both tones on the master, nothing on the monitor" \
  "$L:440=$start_master~$tolerance" "$L:660=$start_master~$tolerance" \
  "$H:440<$absent" "$H:660<$absent"
sound_expect_stream_on "$newer_pid" corvane_deck1
sound_expect_stream_on "$older_pid" corvane_deck2
[[ "$(mpris_get "$newer" Volume)" == "d 1" ]] || e2e_fail "the player's own Volume was changed"

# The crossfader to deck 1's end.
e2e_drag 295 288 296 288 100 288
e2e_wait_for "$trace" '{"card":"channel","channel":1,"param":0,"value":16512}'
sound_expect "deck 1 alone on the master" \
  "$L:440=$start_master~$tolerance" "$L:660<$absent" "$H:440<$absent"

# Monitoring on for deck 1: its tone in the headphones, before the crossfader.
e2e_on click Monitor1_Panel
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":0,"value":6701120}'
sound_expect "deck 1 on the monitor" \
  "$H:440=$start_monitor~$tolerance" "$H:660<$absent" "$L:440=$start_master~$tolerance"
e2e_screenshot console_soundserver

# The swap: deck 1's routing goes with the older player.
e2e_on right_click Options_Panel
sound_expect "the routing after the swap" \
  "$L:660=$start_master~$tolerance" "$L:440<$absent" \
  "$H:660=$start_monitor~$tolerance" "$H:440<$absent"
e2e_right_click 524 262  # away from the first press: no double click
sound_expect "the routing swapped back" \
  "$L:440=$start_master~$tolerance" "$L:660<$absent" "$H:440=$start_monitor~$tolerance"

# The clicks (a new stream of deck 1's player, which follows it onto the deck) reach the
# speakers and the headphones together.
mpris_call "$newer" Next
mpris_wait_for_title "$newer" clicks.wav
sound_record "$E2E_WORK/clicks.raw" 1.2
"$SOUND_TONE_LEVELS" clicks "$E2E_WORK/clicks.raw" "$SOUND_CHANNELS" "$L" "$H" 5 >&2 ||
  e2e_fail "the clicks did not reach both outputs within 5 ms"
mpris_wait_for_title "$newer" tone440.wav

# The monitor at the bottom: the headphones silent; the master at the bottom: the speakers too.
e2e_drag 575 98 575 99 575 300
e2e_wait_for "$trace" "{\"card\":\"mixer\",\"control\":53,\"value\":$((-86 * 257))}"
sound_expect "the monitor at its bottom" "$H:440<$absent" "$L:440=$start_master~$tolerance"
e2e_drag 623 92 623 93 623 300
e2e_wait_for "$trace" "{\"card\":\"mixer\",\"control\":55,\"value\":$((-92 * 257))}"
sound_expect "the master at its bottom" "$L:440<$absent" "$H:440<$absent"
# The master at its top, then deck 1's volume at half (32, its word monitored).
e2e_drag 623 193 623 192 623 20
e2e_wait_for "$trace" "{\"card\":\"mixer\",\"control\":55,\"value\":$((14 * 257))}"
sound_expect "the master at its top" "$L:440=$top_master~$tolerance"
e2e_drag 39 99 39 100 39 134
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":0,"value":4210752}'
sound_expect "deck 1's volume at half" "$L:440=$half_level~$tolerance"

# EXIT: nothing of the console's left, each player back on the output it came from.
e2e_on click Exit_Panel
e2e_wait_for_exit
expect_modules 0
sound_expect_stream_on "$newer_pid" speakers
sound_expect_stream_on "$older_pid" headphones

# The split cue; a console killed with -9 leaves its modules, the next start removes them.
start_console --monitor-output split
expect_modules 8
kill -9 "$E2E_PROGRAM_PID"
wait "$E2E_PROGRAM_PID" 2>/dev/null || true
(($(sound_console_modules | wc -l) == 8)) || e2e_fail "the killed console's modules are gone"
start_console --monitor-output split
expect_modules 8
e2e_on click Monitor1_Panel
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":0,"value":6701120}'
split_cue=("$L:440=$split_monitor~$tolerance" "$L:660<$absent"
  "$R:440=$split_master~$tolerance" "$R:660=$split_master~$tolerance"
  "$H:440<$absent" "$H:660<$absent")
sound_expect "the split cue: deck 1 alone on the left, both on the right" "${split_cue[@]}"
# A session manager restores a stream's last mute by its name, and the close mutes the paths on
# their way out: a path's stream may come back muted. The console plays it at its gain again.
mapfile -t muted < <(pactl list sink-inputs | awk '
  /^Sink Input #/ { input = substr($3, 2) }
  /media.name = "Corvane deck 1 to the / { print input }')
((${#muted[@]} == 2)) || e2e_fail "deck 1 has ${#muted[@]} paths' streams on the server, not 2"
for input in "${muted[@]}"; do pactl set-sink-input-mute "$input" 1; done
sound_expect "the split cue with deck 1's paths muted by another" "${split_cue[@]}"
# PipeWire's session manager destroys a path's stream whose first link failed, and the server
# unloads its module with it: the console builds the path again.
dropped=$(sound_console_modules | awk -F '\t' '/"Corvane deck 1 to the master"/ { print $1 }')
[[ -n "$dropped" ]] || e2e_fail "no path of deck 1's to the master on the server"
pactl unload-module "$dropped"
expect_modules 8
sound_expect "the split cue with deck 1's path to the master built again" "${split_cue[@]}"

# The server goes away and comes back, for less than the console's retry period and for several
# of them: the console runs on through each outage, says once that the server went and once
# that it came back, and builds its routing again.
said() {
  grep -c "$1" "$E2E_WORK/stderr.txt" || true
}
# expect_said COUNT TEXT: waits up to 10 s until the console has said TEXT COUNT times.
expect_said() {
  for _ in $(seq 100); do
    (($(said "$2") == $1)) && return 0
    sleep 0.1
  done
  e2e_fail "the console said \"$2\" $(said "$2") times, not $1"
}
outages=0
for away in 0.3 1.5 3 10; do
  outages=$((outages + 1))
  sound_end
  expect_said "$outages" "the sound server went away"
  sleep "$away"
  kill -0 "$E2E_PROGRAM_PID" || e2e_fail "the console ended with the sound server away for $away s"
  "sound_start_$SOUND_SERVER"
  expect_modules 8
  expect_said "$outages" "the sound server is back"
  expect_said "$outages" "the sound server went away"
done
# The players lost their audio with the server and play on without it: their next songs open
# new streams, which the console routes and mixes at its levels.
mpris_call "$older" OpenUri s "file://$E2E_WORK/tone660.wav"
mpris_call "$newer" OpenUri s "file://$E2E_WORK/tone440.wav"
sound_expect "the next songs after the outages: deck 1 alone on the left, both on the right" \
  "${split_cue[@]}"
# Deck 1's fader at 0 with its monitor on: its word counts the volume as 1, its monitor path is
# silent all the same.
e2e_drag 39 99 39 100 39 300
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":0,"value":147456}'
sound_expect "deck 1's fader at 0: silent on the monitor too" \
  "$L:440<$silent" "$R:440<$absent" "$R:660=$split_master~$tolerance"

# SIGTERM: the console closes as through its close box and leaves nothing.
kill -TERM "$E2E_PROGRAM_PID"
e2e_wait_for_exit
expect_modules 0

# A server that is stopped, not gone, answers nothing: EXIT ends the console all the same, after
# the close's bound.
start_console --monitor-output split
expect_modules 8
kill -STOP "$SOUND_SERVER_PID"
e2e_on click Exit_Panel
e2e_wait_for_exit
kill -CONT "$SOUND_SERVER_PID"

# An output the server does not have is a bad option; without a server the players' Volume
# mixes, but outputs cannot be named.
refused() {
  local status=0 began
  began=$(date +%s%N)
  (cd "$E2E_WORK" && timeout 20 "$E2E_PROGRAM" --mpris "$@" >/dev/null 2>"$E2E_WORK/refused.txt") ||
    status=$?
  ((status == 2)) || e2e_fail "the console with $* ended with $status, not 2"
  refused_ms=$((($(date +%s%N) - began) / 1000000))
}
# Refused as soon as the server has answered, without the close's bound of 3 s.
refused --master-output nowhere
grep -qF 'the sound server has no output "nowhere"' "$E2E_WORK/refused.txt" ||
  e2e_fail "no clear error for an output the server lacks: $(cat "$E2E_WORK/refused.txt")"
((refused_ms < 3000)) || e2e_fail "refusing an output the server lacks took $refused_ms ms"
refused --monitor-output earphones
grep -qF 'the sound server has no output "earphones"' "$E2E_WORK/refused.txt" ||
  e2e_fail "no clear error for an output the server lacks: $(cat "$E2E_WORK/refused.txt")"
sound_end
refused --master-output speakers
grep -qF "no sound server answers" "$E2E_WORK/refused.txt" ||
  e2e_fail "no clear error for outputs without a server: $(cat "$E2E_WORK/refused.txt")"
e2e_start_program --mpris
e2e_wait_for "$E2E_WORK/stderr.txt" \
  "$E2E_PROGRAM: no sound server answers (Connection refused): the decks are mixed through the players' Volume"
mpris_wait_for "$newer" Volume "d 0.68411"  # level 51 of 64 times the master's start, 91 of 106
e2e_on click Exit_Panel
e2e_wait_for_exit
echo "PASS"
