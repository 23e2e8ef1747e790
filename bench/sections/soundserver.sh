#!/usr/bin/env bash
# The sound server's figures, on a private PulseAudio server as the test run builds it (a
# four-channel null card split into "speakers" and "headphones") with two mpv players and the
# console under Xvfb: how long a fader move takes to be heard, and how much later a deck's path
# plays than the same sound played straight to an output. A run is one start of the server, the
# players and the console. Prints a Markdown section.
# Usage: bench/sections/soundserver.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
work="$2"
# shellcheck source=tests/e2e/xvfb_session.sh
source "$root/tests/e2e/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$root/tests/e2e/mpris_session.sh"
# shellcheck source=tests/e2e/sound_session.sh
source "$root/tests/e2e/sound_session.sh"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
# shellcheck source=bench/lib/repetitions.sh
source "$root/bench/lib/repetitions.sh"

timing="$build/bench/sound-timing"
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"
# In a run: three repetitions of 10 of each.
group=10
moves=30
clicks=30
e2e_begin soundserver-figures "$build/src/sdl/corvane" "$work"
SOUND_TONE_LEVELS="$build/tests/soundserver/tone-levels"
mpris_begin
MPRIS_AO=pulse
figures="$E2E_WORK/figures"
mkdir -p "$figures"

sound_tone "$E2E_WORK/tone440.wav" 440
sound_tone "$E2E_WORK/tone660.wav" 660
sox -n -r 48000 -c 1 "$E2E_WORK/click.wav" synth 0.001 sine 1000 vol 0.9 pad 0 0.499
sox "$E2E_WORK/click.wav" "$E2E_WORK/clicks.wav" repeat $((clicks - 1))

# start_run RUN: the server, the players (deck 1's tone playing, deck 2's paused) and the
# console, started afresh with a tempo cache of their own.
start_run() {
  local older player
  [[ -n $MPRIS_BUS_PID ]] || mpris_start_bus # mpris_begin started the first
  export XDG_CACHE_HOME="$E2E_WORK/cache-$1"
  sound_start_pulseaudio
  mpris_start_player older "$E2E_WORK/tone660.wav"
  older="$MPRIS_NAME"
  mpris_start_player newer "$E2E_WORK/tone440.wav"
  newer="$MPRIS_NAME"
  for player in "$older" "$newer"; do mpris_call "$player" Play; done
  rm -f "$E2E_WORK/trace.jsonl"
  e2e_start_program --mpris --master-output speakers --monitor-output headphones
  sound_expect "deck 1 on the master at its start level" "0:440=-17.44~1"
  # Deck 2's tone would beat with deck 1's in a period's measure: it is paused.
  mpris_call "$older" Pause
  sound_expect "deck 2 paused" "0:660<-60"
}

# fader_moves RUN: deck 1's volume knob pressed at its start place (Top 91), moved in one step
# to Top 162 (level 12) and back, while the speakers are recorded with each read's capture
# time; each move's time until it is heard in moves-RUN.txt (ms, "late" past 350 ms).
fader_moves() {
  local recorder move to
  "$timing" record "$SOUND_CARD.monitor" "$SOUND_CHANNELS" $((moves * 13 / 10 + 4)) \
    "$E2E_WORK/moves.raw" &
  recorder=$!
  until [[ -s "$E2E_WORK/moves.raw.times" ]]; do sleep 0.05; done
  sleep 0.5
  : >"$E2E_WORK/moved-$1.txt"
  e2e_move 39 99 # each move ends where the next begins
  for ((move = 0; move < moves; move++)); do
    if ((move % 2 == 0)); then to=170; else to=99; fi
    xdotool mousedown 1
    sleep 0.1
    date +%s%N >>"$E2E_WORK/moved-$1.txt"
    xdotool mousemove --window "$E2E_WINDOW" 39 "$to"
    sleep 0.4
    xdotool mouseup 1
    sleep 0.6 # the next press is no double click, which would start no drag
  done
  wait "$recorder"
  "$timing" changes "$E2E_WORK/moves.raw" "$SOUND_CHANNELS" 0 440 "$E2E_WORK/moved-$1.txt" \
    >"$E2E_WORK/moves-$1.txt"
  rm -f "$E2E_WORK/moves.raw" "$E2E_WORK/moves.raw.times"
}

# path_clicks RUN: clicks played into a combined output (the server's module-combine-sink)
# whose two parts are deck 1's output and the headphones; the deck's master path takes them on
# to the speakers. One recording of the card holds both; the players are paused. Each click's
# delay in the speakers behind the headphones in clicks-RUN.txt (ms).
path_clicks() {
  local recorder module
  mpris_call "$newer" Pause
  module=$(pactl load-module module-combine-sink sink_name=probe slaves=corvane_deck1,headphones)
  sleep 1
  "$timing" record "$SOUND_CARD.monitor" "$SOUND_CHANNELS" $((clicks / 2 + 2)) \
    "$E2E_WORK/clicks.raw" &
  recorder=$!
  until [[ -s "$E2E_WORK/clicks.raw.times" ]]; do sleep 0.05; done
  paplay --device=probe "$E2E_WORK/clicks.wav"
  wait "$recorder"
  pactl unload-module "$module"
  "$timing" delays "$E2E_WORK/clicks.raw" "$SOUND_CHANNELS" 0 2 >"$E2E_WORK/clicks-$1.txt"
  rm -f "$E2E_WORK/clicks.raw" "$E2E_WORK/clicks.raw.times"
}

# add_figures NAME FILE RUN: each $group numbers of FILE a repetition of the figures NAME-median
# and NAME-p90.
add_figures() {
  local kind
  for kind in median p90; do
    group_values "$2" "$group" "$kind" | add_repetitions "$figures/$1-$kind" "$3"
  done
}

measure_run() {
  start_run "$1"
  fader_moves "$1"
  path_clicks "$1"
  e2e_on click Exit_Panel
  e2e_wait_for_exit
  mpris_end
  sound_end
  # A move not heard within the 350 ms looked at counts as 350 ms, the least it took.
  sed 's/^late$/350/' "$E2E_WORK/moves-$1.txt" >"$E2E_WORK/heard-$1.txt"
  add_figures moves "$E2E_WORK/heard-$1.txt" "$1"
  add_figures path "$E2E_WORK/clicks-$1.txt" "$1"
}

for run in $(run_names); do measure_run "$run"; done
runs=$((bench_runs + 1))
late_moves=$(cat "$E2E_WORK"/moves-*.txt | grep -c late || true)
measured_clicks=$(cat "$E2E_WORK"/clicks-*.txt | wc -l)
cp -r "$figures" "$E2E_WORK"/moved-*.txt "$E2E_WORK"/moves-*.txt "$E2E_WORK"/clicks-*.txt \
  "$E2E_WORK/trace.jsonl" "$E2E_WORK/input.txt" "$work/"

# figure_row FIGURE LABEL GOAL LIMIT: a row, its goal met when the figure's median is at most
# LIMIT ms.
figure_row() {
  echo "| $2 | $3 $(figure_cells ms_text "$figures/$1") $(met "$(figure_median "$figures/$1")" le "$4") |"
}

cat <<SECTION
## The mix on the sound server

| Figure | Goal | Median | Range | Further run | Goal met |
|---|---|---|---|---|---|
$(figure_row moves-median "A fader move heard: median of each $group moves" "within 30 ms" 30)
$(figure_row moves-p90 "A fader move heard: 90th percentile of each $group moves" "within 30 ms" 30)
$(figure_row path-median "What a deck's path adds: median of each $group clicks" "at most 25 ms" 25)
$(figure_row path-p90 "What a deck's path adds: 90th percentile of each $group clicks" "at most 25 ms" 25)

A run is one start of a private PulseAudio server with null outputs, two mpv players and the
console (\`--mpris\`, release build, under Xvfb, a tempo cache of its own); $bench_runs runs make the
range, one further run checks that it repeats. Each $group moves or clicks of a run are one
repetition: their median, and their 90th percentile for the worst case; the range is the lowest
to the highest repetition of the runs. A fader move heard: $moves moves in a run of deck 1's
volume fader (level 51 to 12 and back, 10.6 dB) by xdotool, deck 2 paused; from the moment before
xdotool starts the move to the middle of the tone's 440 Hz period in which its level in the
recorded speakers crosses halfway (in dB), so xdotool's own start counts in it; a move not heard
within 350 ms counts as 350 ms ($late_moves of $((runs * moves)) were). What a deck's path adds:
$clicks clicks in a run played at once into deck 1's output and straight to the headphones (a
combined output of the server's), the players paused; the delay of each in the speakers (through
the deck's master path, loopbacks of 20 ms) behind the headphones, from one recording of both
($measured_clicks of $((runs * clicks)) clicks found). The server's own timing, no sound card's
buffer: a card adds its own output latency to both the path and the straight sound. Recorded in
reads of 5 ms by \`bench/sound_timing.cpp\`; a frame's time comes from a straight line fitted
through the reads' capture times (each read's return less the recording's latency), within
about ±3 ms.
SECTION
