#!/usr/bin/env bash
# The figure of a fader move while a player hangs: the Linux program with --mpris under a
# private Xvfb, two mpv players on a private session bus, and the master fader dragged with
# xdotool, first with both players answering, then with deck 2's player stopped (SIGSTOP). Each
# move's wait is the time from xdotool's start to the move's mixer message in the trace, at
# random moments of the status poll's 100 ms cycle. Prints a Markdown section.
# Usage: bench/sections/hung_player.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
moves=80
# The console's controls, as the runs under Xvfb aim at them.
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"

# shellcheck source=tests/e2e/xvfb_session.sh
source "$root/tests/e2e/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$root/tests/e2e/mpris_session.sh"
e2e_begin hung-player "$build/src/sdl/corvane" "$2"
mpris_begin
trace="$E2E_WORK/trace.jsonl"

mpris_tone "$E2E_WORK/a.wav" 440 60
mpris_tone "$E2E_WORK/b.wav" 550 60
mpris_start_player older "$E2E_WORK/a.wav"
older_pid="$MPRIS_PID"
mpris_start_player newer "$E2E_WORK/b.wav"
e2e_start_program --mpris --trace-queries
# Both found, Scan hidden: every tick asks both players, deck 2's (the older) too.
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
sleep 3  # what the console does once at a new song (the tempo of a song never saved) is done

mixer_lines() { grep -c '"card":"mixer"' "$trace" || true; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# drag_waits FILE GRAB_Y: the master knob grabbed at its centre, then $moves moves, each at a random moment of the
# poll's cycle, its wait in µs appended to FILE. The knob moves between two places, so that
# every move is one; the last leaves its centre at 140.
drag_waits() {
  local file=$1 move sent before start y
  : >"$file"
  e2e_move 623 "$2"
  xdotool mousedown 1
  sleep 0.2
  for ((move = 0; move < moves; move++)); do
    sleep "0.0$((RANDOM % 90 + 10))"
    y=$((move % 2 == 0 ? 120 : 140))  # the knob follows, its centre under the pointer
    before=$(mixer_lines)
    start=$(now_us)
    xdotool mousemove --window "$E2E_WINDOW" 623 "$y"
    sent=$before
    while ((sent <= before)); do
      (($(now_us) - start < 10000000)) || e2e_fail "move $move was never sent"
      sent=$(mixer_lines)
    done
    echo $(($(now_us) - start)) >>"$file"
  done
  xdotool mouseup 1
  sleep 0.2
}

# stats FILE: "median worst" of the waits in ms with one decimal.
stats() {
  sort -n "$1" | awk '{ w[NR] = $1 } END {
    m = (NR % 2) ? w[(NR + 1) / 2] : (w[NR / 2] + w[NR / 2 + 1]) / 2
    printf "%.1f %.1f\n", m / 1000, w[NR] / 1000 }'
}

drag_waits "$E2E_WORK/answering.txt" 92
kill -STOP "$older_pid"
wait_for_hang() {
  local _
  for _ in $(seq 100); do
    grep -q '"unanswered":true' "$trace" && return 0
    sleep 0.1
  done
  e2e_fail "the stopped player was never waited for"
}
wait_for_hang
drag_waits "$E2E_WORK/hung.txt" 140
kill -CONT "$older_pid"
probes=$(grep -c '"unanswered":true' "$trace" || true)

read -r answering_median answering_worst < <(stats "$E2E_WORK/answering.txt")
read -r hung_median hung_worst < <(stats "$E2E_WORK/hung.txt")
e2e_click 600 276  # EXIT
e2e_wait_for_exit

cat <<SECTION
## A fader move while a player hangs

| | goal | median | worst |
|---|---|---|---|
| master fader move, both players answering | sent at once | $answering_median ms | $answering_worst ms |
| master fader move, deck 2's player stopped | at most one bound (50 ms) behind | $hung_median ms | $hung_worst ms |

The Linux program with \`--mpris\` (release build) on two mpv players under a private Xvfb and
session bus; $moves moves of the master fader per row, each at a random moment of the status
poll's 100 ms cycle, timed from xdotool's start to the move's mixer message in the trace (so
xdotool's own start, a few ms, is in every figure). The stopped player was waited for $probes
times in all, the bound once a second: a move waits for the tick before it at most, and only a
tick that probes the stopped player takes the bound.
SECTION
