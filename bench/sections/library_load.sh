#!/usr/bin/env bash
# The console's input-to-card time while the library works in the background: the Linux program
# on the simulated studio under a private Xvfb, without the library and with --library on
# 100,000 tagged files and a few WAVs, each start of the latter on a fresh index and a fresh
# tempo cache, so that its first scan and its analysis (corvane-songs analyse children at the
# lowest priority) run while the master fader is dragged with xdotool. Each move's wait is the
# time from xdotool's start to the move's mixer message in the trace. A run is three rounds of a
# start without the library and one with it, their order turned at each round, so that the load
# of a busy machine weighs on both alike. Prints a Markdown section.
# Usage: bench/sections/library_load.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
# Moves of a drag: two repetitions of 20. A start without the library drags twice, one with it
# once while its first scan runs and once while it analyses.
moves=40
rounds=3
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
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
# shellcheck source=bench/lib/repetitions.sh
source "$root/bench/lib/repetitions.sh"
# shellcheck source=bench/lib/fader_moves.sh
source "$root/bench/lib/fader_moves.sh"
e2e_begin library-load "$build/src/sdl/corvane" "$work"
trace="$E2E_WORK/trace.jsonl"
figures="$E2E_WORK/figures"
tracks="$E2E_WORK/tones"
mkdir -p "$figures" "$tracks"
for ((tone = 0; tone < tones; tone++)); do
  sox -n -r 44100 -c 2 "$tracks/tone $tone.wav" synth 60 pluck $((220 + 55 * tone)) \
    tremolo 2.$tone 90
done

# The analysis children at work: processes of the lowest priority whose parent is the program.
analysing() {
  ps -o ni= --ppid "$E2E_PROGRAM_PID" 2>/dev/null | awk '$1 == 19 { n++ } END { print n + 0 }' ||
    true # ps fails when it finds none
}
# count_children FILE: after a move, the analysis children at work appended to FILE.children.
count_children() { analysing >>"$1.children"; }

# start_console ARGS...: the console with a fresh index and tempo cache, its status poll
# running; the library's window, when it opens, set beside the console's.
start_console() {
  local fresh library
  fresh=$(mktemp -d "$E2E_WORK/home.XXXXXX")
  rm -f "$trace"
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

# start_with ROUND: a start with the library; a drag begun as soon as its window is up, while
# its first scan runs, then, once an analysis child is at work, another. The time from the
# window to the analysis (the scan's length, at least) is appended to scans.txt in s.
start_with() {
  local shown
  start_console --library --music "$tracks" --music "$music"
  shown=$(now_us)
  drag_waits "$E2E_WORK/scanning-$1.txt" 92 "$moves" count_children
  while (($(analysing) == 0)); do
    (($(now_us) - shown < 300000000)) || e2e_fail "the library's analysis never began"
    sleep 0.05
  done
  awk -v us=$(($(now_us) - shown)) 'BEGIN { printf "%.1f\n", us / 1e6 }' >>"$E2E_WORK/scans.txt"
  drag_waits "$E2E_WORK/analysing-$1.txt" 140 "$moves" count_children
  stop_console
}

start_without() {
  start_console
  drag_waits "$E2E_WORK/without-$1.txt" 92 "$moves"
  drag_waits "$E2E_WORK/without-$1.txt" 140 "$moves"
  stop_console
}

# ratio_figures PHASE ROUND KIND FIRST RUN: the round's repetitions of the phase beside the
# same number of the start without the library, from its FIRST (1 for the scan's, the drag
# before the analysis's), as ratios: repetitions of the run.
ratio_figures() {
  group_waits "$E2E_WORK/$1-$2.txt" "$3" >"$E2E_WORK/groups.txt"
  group_waits "$E2E_WORK/without-$2.txt" "$3" | tail -n "+$4" >"$E2E_WORK/paired.txt"
  paired_ratios "$E2E_WORK/groups.txt" "$E2E_WORK/paired.txt" |
    add_repetitions "$figures/$1-$3" "$5"
}

# measure_round RUN ROUND: a start without the library and one with it, in the order of the
# turn, their repetitions those of the run.
measure_round() {
  local round="$1-$2" kind
  if ((turn++ % 2 == 0)); then
    start_without "$round"
    start_with "$round"
  else
    start_with "$round"
    start_without "$round"
  fi
  for kind in median p90; do
    group_waits "$E2E_WORK/without-$round.txt" "$kind" |
      add_repetitions "$figures/without-$kind" "$1"
    ratio_figures scanning "$round" "$kind" 1 "$1"
    ratio_figures analysing "$round" "$kind" $((moves / fader_group + 1)) "$1"
  done
}

measure_run() {
  local round
  for ((round = 1; round <= rounds; round++)); do measure_round "$1" "$round"; done
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
turn=0
for run in $(run_names); do measure_run "$run"; done
cp -r "$figures" "$work/"
load_after=$(cut -d' ' -f1 /proc/loadavg)

starts=$(((bench_runs + 1) * rounds))
cat "$E2E_WORK"/scanning-*.children >"$E2E_WORK/scanning.children"
cat "$E2E_WORK"/analysing-*.children >"$E2E_WORK/analysing.children"
scan_done=$(awk '$1 > 0' "$E2E_WORK/scanning.children" | wc -l)
analysed=$(awk '$1 > 0' "$E2E_WORK/analysing.children" | wc -l)
read -r scan_shortest scan_longest < <(sort -g "$E2E_WORK/scans.txt" |
  awk '{ s[NR] = $1 } END { print s[1], s[NR] }')

# ratio_rows PHASE LABEL: the rows of the phase's median and 90th percentile, as ratios.
ratio_rows() {
  echo "| Master fader move, $2: median of each 20 moves, to the same without the library \
| unchanged $(figure_cells ratio_text "$figures/$1-median") — |"
  echo "| Master fader move, $2: 90th percentile of each 20 moves, to the same without the \
library | unchanged $(figure_cells ratio_text "$figures/$1-p90") — |"
}

cat <<SECTION
## The console while the library scans and analyses

| Figure | Goal | Median | Range | Further run | Goal met |
|---|---|---|---|---|---|
| Master fader move without the library: median of each 20 moves | — \
$(figure_cells ms_text "$figures/without-median") — |
| Master fader move without the library: 90th percentile of each 20 moves | — \
$(figure_cells ms_text "$figures/without-p90") — |
$(ratio_rows scanning "the library's first scan running")
$(ratio_rows analysing "the library's background analysis running")

The Linux program on the simulated studio (release build) under a private Xvfb. A run is
$rounds rounds of two starts of the console, one without the library and one with it, in turn
(their order turned at each round), because the machine may be busy with other work: load
average $load_before when the runs began, $load_after when they ended; $bench_runs runs make
the range, one further run checks that it repeats. Each move at a random moment of the status
poll's 100 ms cycle, timed from xdotool's start to the move's mixer message in the trace
(xdotool's own start, a few ms, is in every figure). Each 20 moves are one repetition: their
median, and their 90th percentile for the worst case. With the library: \`--library\` on the
100,000 tagged files of \`bench/music_library.cpp\` and $tones generated WAVs of 60 s, a fresh
index and tempo cache at each start; $moves moves begun as soon as the library's window was up,
during its first scan (the analysis began $scan_shortest to $scan_longest s after the window; it
had begun by $scan_done of those $((starts * moves)) moves), and $moves once a
\`corvane-songs analyse\` child was at work at the lowest priority, running the analysis on all
cores but one (one still was after $analysed of those $((starts * moves))). Without it,
$((2 * moves)) moves in two drags. Each repetition with the library is divided by the one of
the same place in the same round without it, the scan's by the first drag's, the analysis's by
the second's: the ratios' range is over those pairs.
SECTION
