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
memory_repetitions=4
mpris_repetitions=2
# Starts of each program that only load it: `corvane --help` and the bare window's usage.
load_repetitions=20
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

# resident_by_mapping PID: "kB NAME" for each file or kind of memory the process has resident.
resident_by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6 ? $6 : "[anonymous]") }
    /^Rss:/ { rss[name] += $2 }
    END { for (name in rss) if (rss[name] > 0) print rss[name], name }' "/proc/$1/smaps"
}

# A --mpris run's end, passed or failed: the bare window, the players, the servers.
bare_pid=""
end_mpris_run() {
  local status=$?
  [[ -z $bare_pid ]] || { kill "$bare_pid" 2>/dev/null || true; wait "$bare_pid" 2>/dev/null || true; }
  set +e
  (exit "$status")  # sound_cleanup reads the run's status from $?
  sound_cleanup
}

# mpris_once RUN REPETITION: the console on --mpris with the sound server's mix, deck 2's track
# stored in the song file and deck 1's analysed, both playing; the bare window idle beside it.
mpris_once() {
  local run=$1 reading="mpris-$1-$2"
  (
    # shellcheck source=tests/e2e/xvfb_session.sh
    source "$root/tests/e2e/xvfb_session.sh"
    # shellcheck source=tests/e2e/mpris_session.sh
    source "$root/tests/e2e/mpris_session.sh"
    # shellcheck source=tests/e2e/sound_session.sh
    source "$root/tests/e2e/sound_session.sh"
    e2e_begin "start-memory-$run" "$program" "$work/$reading"
    mpris_begin
    sound_start_pulseaudio
    MPRIS_AO=pulse
    bare_pid=""
    trap end_mpris_run EXIT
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
    grep '^{"player":2,"tempo":' "$trace" >"$work/$reading-tempo.txt" ||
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
    status_bytes "$E2E_PROGRAM_PID" VmHWM >"$work/$reading-console.txt"
    status_bytes "$bare_pid" VmHWM >"$work/$reading-bare.txt"
    resident_by_mapping "$E2E_PROGRAM_PID" >"$work/$reading-console-maps.txt"
    resident_by_mapping "$bare_pid" >"$work/$reading-bare-maps.txt"
    awk '$1 == "Threads:" { print $2 }' "/proc/$E2E_PROGRAM_PID/status" >"$work/$reading-threads.txt"
    # The bare window lies over the console, where its Exit button is.
    kill "$bare_pid"
    wait "$bare_pid" || true
    bare_pid=""
    e2e_on click Exit_Panel
    e2e_wait_for_exit
  ) >"$work/$reading.log" 2>&1 || {
    echo "start_memory.sh: $reading failed (see $work/$reading.log)" >&2
    return
  }
  local console bare
  console=$(cat "$work/$reading-console.txt")
  bare=$(cat "$work/$reading-bare.txt")
  figure_add "$figures/mpris_console" "$run" "$console"
  figure_add "$figures/mpris_bare" "$run" "$bare"
  figure_add "$figures/mpris_ratio" "$run" "$(awk -v c="$console" -v b="$bare" 'BEGIN { print c / b }')"
  figure_add "$figures/mpris_threads" "$run" "$(cat "$work/$reading-threads.txt")"
  maps="$work/$reading"
}

# load_run RUN: the time from the exec to the exit of the console printing its usage and of the
# bare window printing its own, in turn: what loading each program and its libraries takes.
load_run() {
  local run=$1 start _
  for _ in $(seq "$load_repetitions"); do
    start=$EPOCHREALTIME
    "$program" --help >/dev/null 2>&1 || true
    figure_add "$figures/load_console" "$run" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print (b - a) * 1000 }')"
    start=$EPOCHREALTIME
    "$bare" >/dev/null 2>&1 || true
    figure_add "$figures/load_bare" "$run" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print (b - a) * 1000 }')"
  done
}

# The last --mpris repetition that ended well, for what its memory goes to.
maps=""
for run in $(run_names); do
  simulated_run "$run"
  for repetition in $(seq "$mpris_repetitions"); do mpris_once "$run" "$repetition"; done
  load_run "$run"
done

# memory_parts CONSOLE_MAPS BARE_MAPS: "kB_console kB_bare PART" for each part of the resident
# memory, from resident_by_mapping's lists of the two processes read at the same moment.
memory_parts() {
  awk 'function part(name) {
      if (name ~ /\/(corvane|bare-window)$/) return "the program itself"
      if (name ~ /^\/SYSV/) return "the windows'"'"' pictures, shared with the X server"
      if (name ~ /^\[(heap|anonymous|stack)\]$/) return "its own memory (heap, stacks, pictures drawn)"
      if (name ~ /^\/memfd:pulseaudio/) return "the sound server'"'"'s shared pool"
      if (name ~ /\/fonts\/|fontconfig/) return "font files and fontconfig'"'"'s caches"
      if (name ~ /\.so/) return (name in both) ? "libraries both map" : "libraries only the console maps"
      return "other files (locale, ...)"
    }
    FNR == NR { bare[$2] = $1; next }
    { console[$2] = $1; if ($2 in bare) both[$2] = 1 }
    END {
      for (n in console) total[part(n)] += console[n]
      for (n in bare) { if (n in console) both[n] = 1; theirs[part(n)] += bare[n] }
      for (p in total) printf "%d %d %s\n", total[p], theirs[p], p
    }' "$2" "$1" | sort -rn
}

# only_console LIBRARIES CONSOLE_MAPS BARE_MAPS: the largest libraries only the console maps,
# "name (kB)".
only_console() {
  awk 'FNR == NR { bare[$2] = 1; next } $2 ~ /\.so/ && !($2 in bare) { print $1, $2 }' "$3" "$2" |
    sort -rn | head -n "$1" | awk '{ sub(/.*\//, "", $2); printf "%s%s %d kB", (NR > 1 ? ", " : ""), $2, $1 }'
}

# figure_row FIGURE GOAL OP GOAL_VALUE FORMAT FILE
figure_row() {
  printf '| %s | %s %s %s |\n' "$1" "$2" "$(figure_cells "$5" "$figures/$6")" \
    "$(met "$(figure_median "$figures/$6")" "$3" "$4")"
}
median_of_figure() { figure_median "$figures/$1"; }

# The memory's part of the list: the simulated runs' medians, and one --mpris reading in parts.
memory_list() {
  cat <<TEXT
- **Memory**, simulated studio (medians of the runs): of the console's
  $(megabytes "$(median_of_figure memory_console_bytes)"),
  $(megabytes "$(median_of_figure memory_console_RssFile)") are pages of files (the program
  and its $(number_text "$(median_of_figure memory_console_libraries)") libraries; the bare
  window's $(number_text "$(median_of_figure memory_bare_libraries)") make
  $(megabytes "$(median_of_figure memory_bare_RssFile)")),
  $(megabytes "$(median_of_figure memory_console_RssAnon)") its own memory (the bare window's
  $(megabytes "$(median_of_figure memory_bare_RssAnon)")) and
  $(megabytes "$(median_of_figure memory_console_RssShmem)") the pictures of its two windows
  shared with the X server (the bare window's one
  $(megabytes "$(median_of_figure memory_bare_RssShmem)")).
TEXT
  [[ -n $maps ]] || return 0
  echo "- **Memory on --mpris**, one reading ($(basename "$maps"), the console with"
  echo "  $(number_text "$(median_of_figure mpris_threads)") threads), in kB, the console's beside the bare window's:"
  memory_parts "$maps-console-maps.txt" "$maps-bare-maps.txt" |
    awk '{ printf "  - %s: %d kB, %d kB\n", substr($0, index($0, $3)), $1, $2 }'
  echo "  - the largest libraries only the console maps: $(only_console 8 "$maps-console-maps.txt" "$maps-bare-maps.txt")."
}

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
run ($mpris_repetitions repetitions a run) puts two mpv players on a private session bus and a private PulseAudio server
(as the tests' sound server runs), deck 2 on a tone whose song is stored in the song file and
deck 1 on a minute of a kick drum at 120 BPM that the console analyses (it found
$(sed 's/.*"tempo":"\([0-9.]*\)".*/\1/' "$work"/mpris-*-tempo.txt 2>/dev/null | sort -u | paste -sd/ || echo "?") BPM), clicks
both Play buttons once the tempo is found, starts the bare window and reads both peaks
$playing_seconds s later. 1 MB is 10^6 bytes.

What the start time and the memory go to, beside the bare window:

- **Start**: loading a program and its libraries alone (\`corvane --help\`, the bare window
  without its arguments, exec to exit, $load_repetitions times in turn each run) takes
  $(ms_text "$(median_of_figure load_console)") for the console and
  $(ms_text "$(median_of_figure load_bare)") for the bare window (medians). The bare window's
  whole start, $(ms_text "$(median_of_figure start_bare_ms)"), is SDL's start (its X connections
  and the input method's compose table) and one frame, which the console's start holds too; the
  console's median is $(ms_text "$(median_of_figure start_console_ms)"), with its fonts (Wine's
  Tahoma, found without fontconfig, which starts only for another face), the main window's
  first paint, the song file, the simulated studio and the MIDI ports' first look on a thread
  of their own; the studio window is shown once that first frame is on the screen.
$(memory_list)
EOF
