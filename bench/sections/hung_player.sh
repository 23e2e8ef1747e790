#!/usr/bin/env bash
# The figures of players that stop answering: the Linux program with --mpris under a private
# Xvfb, two mpv players on a private session bus. The master fader is dragged with xdotool with
# both players answering, with deck 2's player stopped (SIGSTOP) and with both stopped; each
# move's wait is the time from xdotool's start to the move's mixer message in the trace, at
# random moments of the status poll's 100 ms cycle. Then deck 1's player stalls for 0.3 s and
# Play is clicked 0.3 s after it resumed: the time until the player says it is playing. Prints a
# Markdown section.
# Usage: bench/sections/hung_player.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
moves=150
stalls=6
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
newer="$MPRIS_NAME"
newer_pid="$MPRIS_PID"
e2e_start_program --mpris --trace-queries
# Both found, Scan hidden: every tick asks both players, deck 2's (the older) too.
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
sleep 3  # what the console does once at a new song (the tempo of a song never saved) is done

mixer_lines() { grep -c '"card":"mixer"' "$trace" || true; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# drag_waits FILE GRAB_Y: the master knob grabbed at its centre, then $moves moves, each at a
# random moment of the poll's cycle, its wait in µs appended to FILE. The knob moves between
# two places, so that every move is one; the last leaves its centre at 140.
drag_waits() {
  local file=$1 move sent before start y
  : >"$file"
  e2e_move 623 "$2"
  xdotool mousedown 1
  sleep 0.2
  for ((move = 0; move < moves; move++)); do
    sleep "0.0$((RANDOM % 90 + 10))"
    y=$((move % 2 == 0 ? 120 : 140)) # the knob follows, its centre under the pointer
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

# play_after_stall FILE: deck 1's player paused, stopped for 0.3 s and resumed; 0.3 s later
# Play is clicked (held 60 ms, the pointer there already), and the time until its
# PlaybackStatus reads Playing is appended to FILE in µs, or "lost" after 3 s.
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
  echo $(($(now_us) - start)) >>"$1"
}

drag_waits "$E2E_WORK/answering.txt" 92
kill -STOP "$older_pid"
sleep 0.5
drag_waits "$E2E_WORK/one.txt" 140
kill -STOP "$newer_pid"
sleep 0.5
drag_waits "$E2E_WORK/both.txt" 140
kill -CONT "$older_pid" "$newer_pid"
sleep 1
: >"$E2E_WORK/play.txt"
for ((stall = 0; stall < stalls; stall++)); do play_after_stall "$E2E_WORK/play.txt"; done
lost=$(grep -c lost "$E2E_WORK/play.txt" || true)
grep -v lost "$E2E_WORK/play.txt" >"$E2E_WORK/played.txt" || true

read -r answering_median answering_worst < <(stats "$E2E_WORK/answering.txt")
read -r one_median one_worst < <(stats "$E2E_WORK/one.txt")
read -r both_median both_worst < <(stats "$E2E_WORK/both.txt")
play_median="—" play_worst="—"
[[ -s "$E2E_WORK/played.txt" ]] && read -r play_median play_worst < <(stats "$E2E_WORK/played.txt")
e2e_on click Exit_Panel
e2e_wait_for_exit

cat <<SECTION
## Players that stop answering

| | goal | median | worst |
|---|---|---|---|
| master fader move, both players answering | sent at once | $answering_median ms | $answering_worst ms |
| master fader move, deck 2's player stopped | worst within 5 ms of the answering worst | $one_median ms | $one_worst ms |
| master fader move, both players stopped | worst within 5 ms of the answering worst | $both_median ms | $both_worst ms |
| Play 0.3 s after a 0.3 s stall, to PlaybackStatus Playing ($lost of $stalls lost) | within one poll tick, none lost | $play_median ms | $play_worst ms |

The Linux program with \`--mpris\` (release build) on two mpv players under a private Xvfb and
session bus; $moves moves of the master fader per row, each at a random moment of the status
poll's 100 ms cycle, timed from xdotool's start to the move's mixer message in the trace (so
xdotool's own start, a few ms, is in every figure). The Play row: deck 1's player paused,
stopped for 0.3 s (SIGSTOP, SIGCONT), Play clicked 0.3 s later (held 60 ms), timed from the
press's xdotool start to
the first busctl read of PlaybackStatus that says Playing (read every 10 ms or so); a press
that had no effect within 3 s counts as lost.
SECTION
