#!/usr/bin/env bash
# The figures of players that stop answering: the Linux program with --mpris under a private
# Xvfb, two mpv players on a private session bus. In each run the players and the console are
# started afresh; the master fader is dragged with xdotool with both players answering, with
# deck 2's player stopped (SIGSTOP) and with both stopped, each move's wait timed to its mixer
# message in the trace; then deck 1's player stalls for 0.3 s and Play is clicked 0.3 s after it
# resumed: the time until the player says it is playing. Prints a Markdown section.
# Usage: bench/sections/hung_player.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# A run drags the fader in cycles of three kinds (both players answering, deck 2's stopped,
# both stopped), each kind's drag three repetitions of 20 moves; the kinds take turns, so that a
# burst of the machine's other work falls on them alike.
cycles=3
moves=60
stalls=6
# The console's controls, as the runs under Xvfb aim at them.
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"

# shellcheck source=tests/e2e/xvfb_session.sh
source "$root/tests/e2e/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$root/tests/e2e/mpris_session.sh"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
# shellcheck source=bench/lib/repetitions.sh
source "$root/bench/lib/repetitions.sh"
# shellcheck source=bench/lib/fader_moves.sh
source "$root/bench/lib/fader_moves.sh"
e2e_begin hung-player "$build/src/sdl/corvane" "$2"
mpris_begin
trace="$E2E_WORK/trace.jsonl"
figures="$E2E_WORK/figures"
mkdir -p "$figures"

mpris_tone "$E2E_WORK/a.wav" 440 60
mpris_tone "$E2E_WORK/b.wav" 550 60

# play_after_stall FILE: deck 1's player (the newer) paused, stopped for 0.3 s and resumed;
# 0.3 s later Play is clicked (held 60 ms, the pointer there already), and the time until its
# PlaybackStatus reads Playing is appended to FILE in ms, or "lost" after 3 s.
play_after_stall() {
  local start play=()
  layout_point play Form1 PlayButton1 || e2e_fail "no PlayButton1"
  mpris_call "$newer" Pause
  e2e_move 5 5
  e2e_move "${play[@]}"
  sleep 0.2
  kill -STOP "$newer_pid"
  sleep 0.3
  kill -CONT "$newer_pid"
  sleep 0.3
  start=$(now_us)
  xdotool mousedown 1
  sleep 0.06
  xdotool mouseup 1
  while [[ "$(mpris_get "$newer" PlaybackStatus)" != 's "Playing"' ]]; do
    if (($(now_us) - start > 3000000)); then
      echo lost >>"$1"
      return
    fi
    sleep 0.01
  done
  awk -v us=$(($(now_us) - start)) 'BEGIN { printf "%.3f\n", us / 1000 }' >>"$1"
}

# fader_figures KIND RUN: the run's waits of a kind as repetitions of its two figures.
fader_figures() {
  group_waits "$E2E_WORK/$1-$2.txt" median | add_repetitions "$figures/$1-median" "$2"
  group_waits "$E2E_WORK/$1-$2.txt" p90 | add_repetitions "$figures/$1-p90" "$2"
}

# measure_run RUN: a bus, two players and the console started afresh, with a tempo cache of
# their own; the moves of each kind and the stalls, then everything ended again.
measure_run() {
  local run=$1 older_pid cycle stall kind
  [[ -n $MPRIS_BUS_PID ]] || mpris_start_bus # mpris_begin started the first
  export XDG_CACHE_HOME="$E2E_WORK/cache-$run"
  mpris_start_player older "$E2E_WORK/a.wav"
  older_pid="$MPRIS_PID"
  mpris_start_player newer "$E2E_WORK/b.wav"
  newer="$MPRIS_NAME"
  newer_pid="$MPRIS_PID"
  rm -f "$trace"
  e2e_start_program --mpris --trace-queries
  # Both found, Scan hidden: every tick asks both players, deck 2's (the older) too.
  e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
  sleep 3 # what the console does once at a new song (the tempo of a song never saved) is done

  for ((cycle = 0; cycle < cycles; cycle++)); do
    drag_waits "$E2E_WORK/answering-$run.txt" $((cycle == 0 ? 92 : 140)) "$moves"
    kill -STOP "$older_pid"
    sleep 0.5
    drag_waits "$E2E_WORK/one-$run.txt" 140 "$moves"
    kill -STOP "$newer_pid"
    sleep 0.5
    drag_waits "$E2E_WORK/both-$run.txt" 140 "$moves"
    kill -CONT "$older_pid" "$newer_pid"
    sleep 1 # the players answer what waited for them
  done
  for ((stall = 0; stall < stalls; stall++)); do play_after_stall "$E2E_WORK/play-$run.txt"; done
  e2e_on click Exit_Panel
  e2e_wait_for_exit
  mpris_end

  for kind in answering one both; do fader_figures "$kind" "$run"; done
  grep -v lost "$E2E_WORK/play-$run.txt" | add_repetitions "$figures/play" "$run" || true
}

for run in $(run_names); do measure_run "$run"; done
cp -r "$figures" "$E2E_ARTIFACTS/"
lost=$(cat "$E2E_WORK"/play-*.txt | grep -c lost || true)
runs=$((bench_runs + 1))
answering_median=$(figure_median "$figures/answering-median")
answering_p90=$(figure_median "$figures/answering-p90")
within_median=$(awk -v v="$answering_median" 'BEGIN { print v + 5 }')
within_p90=$(awk -v v="$answering_p90" 'BEGIN { print v + 5 }')
play_met=$(met "$(figure_median "$figures/play")" le 100)
((lost == 0)) || play_met="**no**"

# fader_rows KIND LABEL: the median and the 90th percentile rows of a kind of move, their goals
# within 5 ms of the answering ones.
fader_rows() {
  echo "| Master fader move, $2: median of each 20 moves | within 5 ms of the answering median \
$(figure_cells ms_text "$figures/$1-median") $(met "$(figure_median "$figures/$1-median")" le \
    "$within_median") |"
  echo "| Master fader move, $2: 90th percentile of each 20 moves | within 5 ms of the answering \
90th percentile $(figure_cells ms_text "$figures/$1-p90") $(met "$(figure_median "$figures/$1-p90")" \
    le "$within_p90") |"
}

cat <<SECTION
## Players that stop answering

| Figure | Goal | Median | Range | Further run | Goal met |
|---|---|---|---|---|---|
| Master fader move, both players answering: median of each 20 moves | sent at once \
$(figure_cells ms_text "$figures/answering-median") — |
| Master fader move, both players answering: 90th percentile of each 20 moves | — \
$(figure_cells ms_text "$figures/answering-p90") — |
$(fader_rows one "deck 2's player stopped")
$(fader_rows both "both players stopped")
| Play 0.3 s after a 0.3 s stall, to PlaybackStatus Playing ($lost of $((runs * stalls)) lost) | \
within one poll tick (100 ms), none lost $(figure_cells ms_text "$figures/play") $play_met |

The Linux program with \`--mpris\` (release build) on two mpv players under a private Xvfb and
session bus. A run is one start of a session bus, the two players and the console (a tempo
cache of its own, so that each start finds the same work); $bench_runs runs make the range, one
further run checks that it repeats. In each run the master fader is moved $((cycles * moves))
times of each kind, in $cycles cycles of $moves with both players answering, $moves with deck 2's
player stopped (SIGSTOP) and $moves with both stopped (then both go on, SIGCONT, and answer what
waited), each move at a random moment of the status poll's 100 ms cycle, timed from
xdotool's start to the move's mixer message in the trace (so xdotool's own start, a few ms, is
in every figure). Each 20 moves of a kind are one repetition: their median, and their 90th
percentile for the worst case; the range is the lowest to the highest repetition of the runs.
The console's requests to a player run in that player's own queue, each sent as a call of the
bus it never waits for: a stopped player holds up only its own queue (the studio window shows
it as not answering after 100 ms; a command that waited there over 2 s is dropped), while the
status poll and the mixer's messages go on. The Play row: in each run, $stalls times, deck 1's
player paused, stopped for 0.3 s (SIGSTOP, SIGCONT), Play clicked 0.3 s later (held 60 ms),
timed from the press's xdotool start to the first busctl read of PlaybackStatus that says
Playing (read every 10 ms or so); each press is a repetition, and one that had no effect
within 3 s counts as lost.
SECTION
