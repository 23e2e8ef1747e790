#!/usr/bin/env bash
# The sound server's figures, on a private PulseAudio server as the test run builds it (a
# four-channel null card split into "speakers" and "headphones") with two mpv players and the
# console under Xvfb: how long a fader move takes to be heard, and how much later a deck's path
# plays than the same sound played straight to an output. Prints a Markdown section.
# Usage: bench/sections/soundserver.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
work="$2"
# shellcheck source=tests/e2e/xvfb_session.sh
source "$root/tests/e2e/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$root/tests/e2e/mpris_session.sh"
# shellcheck source=tests/e2e/sound_session.sh
source "$root/tests/e2e/sound_session.sh"

timing="$build/bench/sound-timing"
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"
moves=30
clicks=20
e2e_begin soundserver-figures "$build/src/sdl/corvane" "$work"
SOUND_TONE_LEVELS="$build/tests/soundserver/tone-levels"
mpris_begin
sound_start_pulseaudio
MPRIS_AO=pulse

# median_and_worst FILE: "median worst" of the numbers in FILE, in ms with one decimal.
median_and_worst() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "- -"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f %.1f\n", m, v[NR] }'
}

sound_tone "$E2E_WORK/tone440.wav" 440
sound_tone "$E2E_WORK/tone660.wav" 660
sox -n -r 48000 -c 1 "$E2E_WORK/click.wav" synth 0.001 sine 1000 vol 0.9 pad 0 0.499
sox "$E2E_WORK/click.wav" "$E2E_WORK/clicks.wav" repeat $((clicks - 1))
mpris_start_player older "$E2E_WORK/tone660.wav"
older="$MPRIS_NAME"
mpris_start_player newer "$E2E_WORK/tone440.wav"
newer="$MPRIS_NAME"
for player in "$older" "$newer"; do mpris_call "$player" Play; done
e2e_start_program --mpris --master-output speakers --monitor-output headphones
sound_expect "deck 1 on the master at its start level" "0:440=-17.44~1"
# Deck 2's tone would beat with deck 1's in a period's measure: it is paused.
mpris_call "$older" Pause
sound_expect "deck 2 paused" "0:660<-60"

# Fader moves: deck 1's volume knob pressed at its start place (Top 91), moved in one step to
# Top 162 (level 12) and back, while the speakers are recorded with each read's capture time.
"$timing" record "$SOUND_CARD.monitor" "$SOUND_CHANNELS" $((moves * 13 / 10 + 4)) "$E2E_WORK/moves.raw" &
recorder=$!
until [[ -s "$E2E_WORK/moves.raw.times" ]]; do sleep 0.05; done
sleep 0.5
: >"$E2E_WORK/moves.txt"
e2e_move 39 99  # each move ends where the next begins
for ((move = 0; move < moves; move++)); do
  if ((move % 2 == 0)); then to=170; else to=99; fi
  xdotool mousedown 1
  sleep 0.1
  date +%s%N >>"$E2E_WORK/moves.txt"
  xdotool mousemove --window "$E2E_WINDOW" 39 "$to"
  sleep 0.4
  xdotool mouseup 1
  sleep 0.6  # the next press is no double click, which would start no drag
done
wait "$recorder"
"$timing" changes "$E2E_WORK/moves.raw" "$SOUND_CHANNELS" 0 440 "$E2E_WORK/moves.txt" \
  >"$E2E_WORK/move_delays.txt"
late_moves=$(grep -c late "$E2E_WORK/move_delays.txt" || true)
grep -v late "$E2E_WORK/move_delays.txt" >"$E2E_WORK/move_times.txt" || true
read -r move_median move_worst < <(median_and_worst "$E2E_WORK/move_times.txt")
measured_moves=$(wc -l <"$E2E_WORK/move_delays.txt")
move_worst="$move_worst ms"
((late_moves == 0)) || move_worst="over 350 ms ($late_moves moves)"

# The path's latency: clicks played into a combined output (the server's module-combine-sink)
# whose two parts are deck 1's output and the headphones; the deck's master path takes them on
# to the speakers. One recording of the card holds both; the players are paused.
mpris_call "$newer" Pause
pactl load-module module-combine-sink sink_name=probe slaves=corvane_deck1,headphones \
  >"$E2E_WORK/probe-module.txt"
sleep 1
"$timing" record "$SOUND_CARD.monitor" "$SOUND_CHANNELS" $((clicks / 2 + 2)) "$E2E_WORK/clicks.raw" &
recorder=$!
until [[ -s "$E2E_WORK/clicks.raw.times" ]]; do sleep 0.05; done
paplay --device=probe "$E2E_WORK/clicks.wav"
wait "$recorder"
pactl unload-module "$(cat "$E2E_WORK/probe-module.txt")"
"$timing" delays "$E2E_WORK/clicks.raw" "$SOUND_CHANNELS" 0 2 >"$E2E_WORK/path_delays.txt"
read -r path_median path_worst < <(median_and_worst "$E2E_WORK/path_delays.txt")
measured_clicks=$(wc -l <"$E2E_WORK/path_delays.txt")

e2e_on click Exit_Panel
e2e_wait_for_exit
cp "$E2E_WORK/move_delays.txt" "$E2E_WORK/path_delays.txt" "$E2E_WORK/moves.txt" "$E2E_WORK"/*.raw* \
  "$E2E_WORK/trace.jsonl" "$E2E_WORK/input.txt" "$work/"

cat <<EOF
## The mix on the sound server

| Figure | Goal | Median | Worst | How it is taken |
|---|---|---|---|---|
| A fader move heard | within 30 ms | $move_median ms | $move_worst | $measured_moves of $moves moves of deck 1's volume fader (level 51 to 12 and back, 10.6 dB) by xdotool under Xvfb: from the moment before xdotool starts the move to the middle of the tone's 440 Hz period in which its level in the recorded speakers crosses halfway (in dB); xdotool's own start counts in it |
| What a deck's path adds | at most 25 ms | $path_median ms | $path_worst ms | $measured_clicks clicks played at once into deck 1's output and straight to the headphones (a combined output of the server's); the delay of each in the speakers (through the deck's master path) behind the headphones, from one recording of both; the paths are loopbacks of 20 ms |

Both on a private PulseAudio server with null outputs (the server's own timing, no sound
card's buffer: a card adds its own output latency to both the path and the straight sound),
recorded in reads of 5 ms by \`bench/sound_timing.cpp\`; a frame's time comes from a straight
line fitted through the reads' capture times (each read's return less the recording's latency),
within about ±3 ms. Deck 2 is paused while deck 1's fader moves.
EOF
