#!/usr/bin/env bash
# The console's input-to-card time while the library works in the background: the Linux program
# on the simulated studio under a private Xvfb, without the library and with --library on
# 100,000 tagged files and a few WAVs, each start of the latter on a fresh index and a fresh
# tempo cache, so that its first scan and its analysis (corvane-songs analyse children at the
# lowest priority) run while the master fader is dragged with xdotool. Each move's wait is the
# time from xdotool's start to the move's mixer message in the trace. The two run in paired
# rounds, their order turned at each round, so that the load of a busy machine weighs on both
# alike. Prints a Markdown section.
# Usage: bench/sections/library_load.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
rounds=5
moves=16
tones=8
# The 100,000 files music_library_bench makes (in its working folder), made here when missing.
music="${CORVANE_LIBRARY_BENCH_MUSIC:-$work/corvane-library-bench/music}"
# The console's controls, as the runs under Xvfb aim at them.
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"

if [[ ! -e "$(dirname "$music")/done" ]]; then
  (cd "$(dirname "$(dirname "$music")")" &&
    "$build/bench/music_library_bench" --benchmark_filter=BM_FirstScan \
      --benchmark_min_time=0.01 >"$work/music_library_bench.txt" 2>&1)
fi

# shellcheck source=tests/e2e/xvfb_session.sh
source "$root/tests/e2e/xvfb_session.sh"
e2e_begin library-load "$build/src/sdl/corvane" "$work"
trace="$E2E_WORK/trace.jsonl"
tracks="$E2E_WORK/tones"
mkdir -p "$tracks"
for ((tone = 0; tone < tones; tone++)); do
  sox -n -r 44100 -c 2 "$tracks/tone $tone.wav" synth 60 pluck $((220 + 55 * tone)) \
    tremolo 2.$tone 90
done

mixer_lines() { grep -c '"card":"mixer"' "$trace" || true; }
now_us() { echo "${EPOCHREALTIME/./}"; }
# The analysis children at work: processes of the lowest priority whose parent is the program.
analysing() {
  ps -o ni= --ppid "$E2E_PROGRAM_PID" 2>/dev/null | awk '$1 == 19 { n++ } END { print n + 0 }' ||
    true # ps fails when it finds none
}

# start_console ARGS...: the console with a fresh index and tempo cache, its status poll
# running; the library's window, when it opens, set beside the console's.
start_console() {
  local fresh library
  fresh=$(mktemp -d "$E2E_WORK/home.XXXXXX")
  XDG_DATA_HOME="$fresh/data" XDG_CACHE_HOME="$fresh/cache" e2e_start_program --trace-queries "$@"
  e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
  if [[ $# -gt 0 ]]; then
    library="$(timeout 20 xdotool search --sync --onlyvisible --name "Corvane - Library" |
      head -n 1)" || e2e_fail "the library window did not open"
    xdotool windowmove --sync "$library" 700 0
    xdotool windowraise "$E2E_WINDOW"
    e2e_focus
  fi
}

stop_console() {
  e2e_on click Exit_Panel
  e2e_wait_for_exit
}

# drag_waits FILE GRAB_Y: the master knob grabbed at its centre (92 at a start, 140 after a
# drag), then $moves moves, each at a random
# moment of the poll's cycle, its wait in µs appended to FILE, and after each the number of
# analysis children at work appended to FILE.children. The knob moves between two places, so
# that every move is one; the last leaves its centre at 140.
drag_waits() {
  local file=$1 move sent before start y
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
    analysing >>"$file.children"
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

# round_with: a start with the library; $moves moves begun as soon as its window is up, while
# its first scan runs, then, once an analysis child is at work, $moves more. The time from the
# window to the analysis (the scan's length, at least) is appended to scans.txt in ms.
round_with() {
  local shown
  start_console --library --music "$tracks" --music "$music"
  shown=$(now_us)
  drag_waits "$E2E_WORK/scanning.txt" 92
  while (($(analysing) == 0)); do
    (($(now_us) - shown < 300000000)) || e2e_fail "the library's analysis never began"
    sleep 0.05
  done
  echo $((($(now_us) - shown) / 1000)) >>"$E2E_WORK/scans.txt"
  drag_waits "$E2E_WORK/analysing.txt" 140
  stop_console
}

round_without() {
  start_console
  drag_waits "$E2E_WORK/without.txt" 92
  drag_waits "$E2E_WORK/without.txt" 140
  stop_console
}

: >"$E2E_WORK/without.txt"
: >"$E2E_WORK/scanning.txt"
: >"$E2E_WORK/analysing.txt"
: >"$E2E_WORK/scans.txt"
load_before=$(cut -d' ' -f1 /proc/loadavg)
for ((round = 0; round < rounds; round++)); do
  if ((round % 2 == 0)); then
    round_without
    round_with
  else
    round_with
    round_without
  fi
done
load_after=$(cut -d' ' -f1 /proc/loadavg)

cat "$E2E_WORK/scanning.txt" "$E2E_WORK/analysing.txt" >"$E2E_WORK/with.txt"
read -r without_median without_worst < <(stats "$E2E_WORK/without.txt")
# ratio_row LABEL FILE: a row of the moves with the library, its ratios to those without.
ratio_row() {
  local median worst
  read -r median worst < <(stats "$2")
  echo "| master fader move, $1 | unchanged | $median ms ($(ratio "$median" "$without_median")) \
| $worst ms ($(ratio "$worst" "$without_worst")) |"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
analysed=$(awk '$1 > 0' "$E2E_WORK/analysing.txt.children" | wc -l)
read -r scan_shortest scan_longest < <(sort -n "$E2E_WORK/scans.txt" |
  awk '{ s[NR] = $1 } END { printf "%.1f %.1f\n", s[1] / 1000, s[NR] / 1000 }')
total=$((rounds * moves * 2))

cat <<SECTION
## The console while the library scans and analyses

| | goal | median | worst |
|---|---|---|---|
| master fader move, without the library | — | $without_median ms | $without_worst ms |
$(ratio_row "the library's first scan running" "$E2E_WORK/scanning.txt")
$(ratio_row "the library's background analysis running" "$E2E_WORK/analysing.txt")
$(ratio_row "the library's scan or analysis running (both rows above)" "$E2E_WORK/with.txt")

The Linux program on the simulated studio (release build) under a private Xvfb, $total moves
of the master fader without the library and $total with it, in $rounds paired rounds, the two
kinds of start in turn (their order turned at each round), because the machine was busy with
other work: load average $load_before when the rounds began, $load_after when they ended. Each
move at a random moment of the status poll's 100 ms cycle, timed from xdotool's start to the
move's mixer message in the trace (xdotool's own start, a few ms, is in every figure); the
ratios (in brackets) are to the median and to the worst without the library. With the library:
\`--library\` on the 100,000 tagged files of \`bench/music_library.cpp\` and $tones generated
WAVs of 60 s, a fresh index and tempo cache at each start; $moves moves of each round begun as
soon as the library's window was up, during its first scan (the analysis began $scan_shortest
to $scan_longest s after the window), and $moves once a \`corvane-songs analyse\` child was at
work at the lowest priority (one still was after $analysed of those $((rounds * moves))).
SECTION
