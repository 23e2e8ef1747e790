#!/usr/bin/env bash
# The Linux program's start and peak memory beside a bare SDL window on the host's present path
# (bench/bare_window.cpp), each paired with it in the same run: program_start_bench on the
# simulated studio, and the --mpris path on a private sound server with two mpv players, one
# track analysed. Each run is a process (and an X server) of its own, $bench_runs runs and a
# further one. Prints a Markdown section.
# Usage: bench/sections/start_memory.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
work="$(mkdir -p "$2" && cd "$2" && pwd)"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
bench="$build/bench/program_start_bench"
bare="$build/bench/bare-window"
program="$build/src/sdl/corvane"
songs="$build/tools/songs/corvane-songs"
for needed in "$bench" "$bare" "$program" "$songs"; do
  [[ -x $needed ]] || { echo "start_memory.sh: no $needed: build the release preset" >&2; exit 1; }
done
export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"
# Repetitions of each run: the starts are short and spread widely on a busy machine.
start_repetitions=10
memory_repetitions=2
# How long both decks play before the peak is read.
playing_seconds=10
figures="$work/figures"
rm -rf "$figures"
mkdir -p "$figures"

# counter FILE NAME: the counter of each repetition of the benchmark's JSON output, one a line.
counter() {
  jq -r --arg name "$2" '.benchmarks[] | select(.run_type == "iteration") | .[$name]' "$1"
}

# simulated_run RUN: program_start_bench's starts and memory under an X server of the run's.
simulated_run() {
  local run=$1 name
  (
    # shellcheck source=tests/e2e/xvfb_session.sh
    source "$root/tests/e2e/xvfb_session.sh"
    E2E_WORK="$work/simulated-$run"
    mkdir -p "$E2E_WORK"
    trap 'kill "$E2E_XVFB_PID" 2>/dev/null || true; wait "$E2E_XVFB_PID" 2>/dev/null || true' EXIT
    e2e_start_xvfb
    cd "$E2E_WORK"
    "$bench" --benchmark_filter=BM_StartBesideBareWindow \
      --benchmark_repetitions="$start_repetitions" --benchmark_out="$work/start-$run.json" \
      --benchmark_out_format=json >"$work/start-$run.txt" 2>&1
    "$bench" --benchmark_filter=BM_PeakMemoryBesideBareWindow \
      --benchmark_repetitions="$memory_repetitions" --benchmark_out="$work/memory-$run.json" \
      --benchmark_out_format=json >"$work/memory-$run.txt" 2>&1
  ) || { echo "start_memory.sh: simulated run $run failed (see $work/*-$run.txt)" >&2; return; }
  for name in console_ms bare_ms ratio; do
    counter "$work/start-$run.json" "$name" | while read -r value; do
      figure_add "$figures/start_$name" "$run" "$value"
    done
  done
  for name in console_bytes bare_bytes ratio console_RssFile bare_RssFile console_RssAnon \
    bare_RssAnon console_RssShmem bare_RssShmem console_libraries bare_libraries; do
    counter "$work/memory-$run.json" "$name" | while read -r value; do
      figure_add "$figures/memory_$name" "$run" "$value"
    done
  done
}

# beat_track FILE: a minute of a kick drum at 120 BPM, a track whose tempo the console finds.
beat_track() {
  sox -V1 -n -r 44100 -c 1 "$1.beat.wav" synth 0.15 sine 130:45 fade l 0 0.15 0.12 gain -6 \
    pad 0 0.35
  sox -V1 "$1.beat.wav" "$1" repeat 119
  rm -f "$1.beat.wav"
}

# status_bytes PID FIELD: a size of the process's status, in bytes.
status_bytes() { awk -v field="$2:" '$1 == field { print $2 * 1024 }' "/proc/$1/status"; }

# mpris_run RUN: the console on --mpris with the sound server's mix, deck 2's track stored in
# the song file and deck 1's analysed, both playing; the bare window idle beside it.
mpris_run() {
  local run=$1
  (
    # shellcheck source=tests/e2e/xvfb_session.sh
    source "$root/tests/e2e/xvfb_session.sh"
    # shellcheck source=tests/e2e/mpris_session.sh
    source "$root/tests/e2e/mpris_session.sh"
    # shellcheck source=tests/e2e/sound_session.sh
    source "$root/tests/e2e/sound_session.sh"
    e2e_begin "start-memory-$run" "$program" "$work/mpris-$run"
    mpris_begin
    sound_start_pulseaudio
    MPRIS_AO=pulse
    bare_pid=""
    end_run() {
      local status=$?
      [[ -z $bare_pid ]] || { kill "$bare_pid" 2>/dev/null || true; wait "$bare_pid" 2>/dev/null || true; }
      (exit "$status")
      sound_cleanup
    }
    trap end_run EXIT
    trace="$E2E_WORK/trace.jsonl"
    beat_track "$E2E_WORK/beat.wav"
    sound_tone "$E2E_WORK/tone.wav" 440
    (cd "$E2E_WORK" && "$songs" add " tone.wav " 120 0 >/dev/null) ||
      e2e_fail "corvane-songs could not store the tone"
    mpris_start_player older "$E2E_WORK/tone.wav"
    older="$MPRIS_NAME"
    mpris_start_player newer "$E2E_WORK/beat.wav"
    newer="$MPRIS_NAME"
    e2e_start_program --mpris
    # Deck 1 is the newer player, the studio's player 2.
    for _ in $(seq 600); do
      grep -q '^{"player":2,"tempo":' "$trace" && break
      sleep 0.1
    done
    grep '^{"player":2,"tempo":' "$trace" >"$work/mpris-$run-tempo.txt" ||
      e2e_fail "the console found no tempo in the beat's track"
    e2e_on click PlayButton1
    e2e_on click PlayButton2
    mpris_wait_for "$newer" PlaybackStatus 's "Playing"'
    mpris_wait_for "$older" PlaybackStatus 's "Playing"'
    # The console's window size; Xvfb's density gives the windows the scale 1.
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    : >"$E2E_WORK/bare-input.txt"
    CORVANE_INPUT_LOG="$E2E_WORK/bare-input.txt" "$bare" "$WIDTH" "$HEIGHT" \
      >"$E2E_WORK/bare.txt" 2>&1 &
    bare_pid=$!
    for _ in $(seq 200); do
      grep -q "^presented Form1$" "$E2E_WORK/bare-input.txt" && break
      sleep 0.1
    done
    grep -q "^presented Form1$" "$E2E_WORK/bare-input.txt" || e2e_fail "the bare window showed nothing"
    sleep "$playing_seconds"
    status_bytes "$E2E_PROGRAM_PID" VmHWM >"$work/mpris-$run-console.txt"
    status_bytes "$bare_pid" VmHWM >"$work/mpris-$run-bare.txt"
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$E2E_PROGRAM_PID/maps" | sort -u | wc -l \
      >"$work/mpris-$run-libraries.txt"
    # The bare window lies over the console, where its Exit button is.
    kill "$bare_pid"
    wait "$bare_pid" || true
    bare_pid=""
    e2e_on click Exit_Panel
    e2e_wait_for_exit
  ) >"$work/mpris-$run.log" 2>&1 || {
    echo "start_memory.sh: mpris run $run failed (see $work/mpris-$run.log)" >&2
    return
  }
  local console bare
  console=$(cat "$work/mpris-$run-console.txt")
  bare=$(cat "$work/mpris-$run-bare.txt")
  figure_add "$figures/mpris_console" "$run" "$console"
  figure_add "$figures/mpris_bare" "$run" "$bare"
  figure_add "$figures/mpris_ratio" "$run" "$(awk -v c="$console" -v b="$bare" 'BEGIN { print c / b }')"
  figure_add "$figures/mpris_libraries" "$run" "$(cat "$work/mpris-$run-libraries.txt")"
}

for run in $(run_names); do
  simulated_run "$run"
  mpris_run "$run"
done

# figure_row FIGURE GOAL OP GOAL_VALUE FORMAT FILE
figure_row() {
  printf '| %s | %s %s %s |\n' "$1" "$2" "$(figure_cells "$5" "$figures/$6")" \
    "$(met "$(figure_median "$figures/$6")" "$3" "$4")"
}
median_of_figure() { figure_median "$figures/$1"; }

cat <<EOF
## Start and memory beside a bare SDL window

| Figure | Goal | Median | Range | Further run | Goal met |
|---|---|---|---|---|---|
$(figure_row "Start, exec to the first frame: the console (simulated studio)" "—" - 0 ms_text start_console_ms)
$(figure_row "Start, exec to the first frame: the bare window" "—" - 0 ms_text start_bare_ms)
$(figure_row "Start: the console over the bare window, paired in each repetition" "≤ 1.1x" le 1.1 ratio_text start_ratio)
$(figure_row "Peak memory: the console, both decks playing ${playing_seconds} s (simulated studio)" "—" - 0 megabytes memory_console_bytes)
$(figure_row "Peak memory: the bare window, idle as long beside it" "—" - 0 megabytes memory_bare_bytes)
$(figure_row "Peak memory: the console over the bare window, paired in each repetition" "≤ 1.3x" le 1.3 ratio_text memory_ratio)
$(figure_row "Peak memory on --mpris: the sound server's mix, two mpv players, one track analysed, both decks playing ${playing_seconds} s" "—" - 0 megabytes mpris_console)
$(figure_row "Peak memory on --mpris over the bare window beside it in the same run" "≤ 1.3x" le 1.3 ratio_text mpris_ratio)

How they are taken: \`bench/program_start.cpp\` (Google Benchmark, run $bench_runs times and once
more, each run a process of its own under an X server of its own, Xvfb) starts the release
build's \`corvane\` with its simulated studio and then the bare window
(\`bench/bare_window.cpp\`: SDL started by the host's own \`sdl::startVideo\`, one window of
the console's size, one frame filled and shown through the window's surface with
\`SDL_UpdateWindowSurfaceRects\`, the console's present path, then idle), $start_repetitions
repetitions a run; each start is the time from the exec to the line "presented Form1" that
both write to their input log (\`CORVANE_INPUT_LOG\`) once their first frame is shown, and the
ratio is the two's in the same repetition. For the memory ($memory_repetitions repetitions a
run) the console's both Play buttons are clicked, the bare window is started beside it, and
after $playing_seconds s the kernel's peak resident size (VmHWM) of each is read. The --mpris
run (once a run) puts two mpv players on a private session bus and a private PulseAudio server
(as the tests' sound server runs), deck 2 on a tone whose song is stored in the song file and
deck 1 on a minute of a kick drum at 120 BPM that the console analyses (it found
$(sed 's/.*"tempo":"\([0-9.]*\)".*/\1/' "$work"/mpris-*-tempo.txt 2>/dev/null | sort -u | paste -sd/ || echo "?") BPM), clicks
both Play buttons once the tempo is found, starts the bare window and reads both peaks
$playing_seconds s later. 1 MB is 10^6 bytes.

What the start time and the memory go to, beside the bare window (medians of the runs):

- **Memory**: the console's $(megabytes "$(median_of_figure memory_console_bytes)") are
  $(megabytes "$(median_of_figure memory_console_RssFile)") pages of files (the program and its
  $(number_text "$(median_of_figure memory_console_libraries)") shared libraries; the bare window's
  $(number_text "$(median_of_figure memory_bare_libraries)") make
  $(megabytes "$(median_of_figure memory_bare_RssFile)")),
  $(megabytes "$(median_of_figure memory_console_RssAnon)") its own heap and stacks (the bare
  window's $(megabytes "$(median_of_figure memory_bare_RssAnon)")) and
  $(megabytes "$(median_of_figure memory_console_RssShmem)") its windows' pictures shared with the
  X server (the bare window's one picture $(megabytes "$(median_of_figure memory_bare_RssShmem)")).
  On --mpris the program maps $(number_text "$(median_of_figure mpris_libraries)") libraries.
EOF
