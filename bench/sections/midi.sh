#!/usr/bin/env bash
# The figures of a MIDI controller: a message's way from JACK to the card's message (the whole
# console with the Linux program's ports, a private JACK server with its dummy driver), and a
# flood's cost on the console's thread beside a status-poll tick and a drag move alone. Each is
# measured in the common form's runs and a further run (bench/lib/figures.sh), each run a start
# of its own of the program that measures. Prints a Markdown section.
# Usage: bench/sections/midi.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
build="$(cd "$1" && pwd)"
work="$2"
# A run's messages, taken in groups whose median and 99th percentile are repetitions; and the
# flood benchmark's repetitions in a run, each at least min_time seconds.
messages=2000
group=100
repetitions=15
min_time=0.05
latency="$build/bench/midi-latency"
flood="$build/bench/midi_flood_bench"
for program in "$latency" "$flood"; do
  [[ -x $program ]] || { echo "midi.sh: no $program: build the release preset" >&2; exit 1; }
done
mkdir -p "$work"
figures="$work/figures"
rm -rf "$figures"
mkdir -p "$figures"

export JACK_DEFAULT_SERVER="corvane-bench-$$"
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 >"$work/jackd.txt" 2>&1 &
jackd_pid=$!
stop_jackd() {
  kill "$jackd_pid" 2>/dev/null || true
  wait "$jackd_pid" 2>/dev/null || true
}
trap stop_jackd EXIT
for _ in $(seq 100); do
  jack_lsp >/dev/null 2>&1 && break
  sleep 0.1
done

# latency_run RUN: the messages' latencies in µs, in the order sent, as groups' medians and
# 99th percentiles.
latency_run() {
  "$latency" "$messages" >"$work/latency-$1.txt"
  awk -v size="$group" -v run="$1" -v out="$figures" '
    function sorted_at(rank, i, j, t) {
      for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++)
        if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return v[rank]
    }
    function flush() {
      printf "%s %.9g\n", run, sorted_at(int((count + 1) / 2)) >>(out "/latency-median")
      printf "%s %.9g\n", run, sorted_at(int(count * 0.99)) >>(out "/latency-p99")
      count = 0
    }
    { v[++count] = $1; if (count == size) flush() }' "$work/latency-$1.txt"
}

# flood_run RUN: the benchmark's repetitions, interleaved at random, each one's real time in µs,
# times the scale of its figure.
flood_run() {
  "$flood" --benchmark_filter='BM_FloodMessage/10000$|BM_Tick|BM_DragMove' \
    --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
    --benchmark_enable_random_interleaving=true --benchmark_format=json \
    --benchmark_out="$work/flood-$1.json" --benchmark_out_format=json >/dev/null
  local name file scale
  while read -r name file scale; do
    jq -r --arg name "$name" --arg run "$1" --argjson scale "$scale" '
      .benchmarks[] | select(.run_type == "iteration" and .run_name == $name)
      | "\($run) \(.real_time * {"ns": 0.001, "us": 1, "ms": 1000}[.time_unit] * $scale)"' \
      "$work/flood-$1.json" >>"$figures/$file"
  done <<'FIGURES'
BM_FloodMessage/10000 flood-message 0.0001
BM_Tick/flood_ms:0 tick 1
BM_Tick/flood_ms:100 tick-flood 1
BM_DragMove/flood_ms:0 drag 1
BM_DragMove/flood_ms:10 drag-flood 1
FIGURES
}

for run in $(run_names); do
  latency_run "$run"
  flood_run "$run"
done
stop_jackd
trap - EXIT

median() { figure_median "$figures/$1"; }
cells() { figure_cells "$1" "$figures/$2"; }
groups=$((messages / group))

cat <<TEXT
## MIDI controller

| Figure | Goal | Median | Range | Further run | Goal met |
|---|---|---|---|---|---|
| A control change arriving through JACK to the card's mixer message: the median of a group of $group messages | < 1 ms $(cells time_text latency-median) $(met "$(median latency-median)" lt 1000) |
| The same: the 99th percentile of a group of $group messages | — $(cells time_text latency-p99) — |
| A message of a flood on one fader (10,000 at one wake), on the console's thread | — $(cells time_text flood-message) — |
| A status-poll tick alone | — $(cells time_text tick) — |
| The same tick after the 100 ms of a 10,000-a-second flood between two ticks (1,000 messages) | within the 100 ms between ticks $(cells time_text tick-flood) $(met "$(median tick-flood)" lt 100000) |
| A drag move of deck 1's volume alone | — $(cells time_text drag) — |
| The same move after the 10 ms of the flood before it (100 messages) | within a mouse's 10 ms between moves $(cells time_text drag-flood) $(met "$(median drag-flood)" lt 10000) |

How they are taken: $bench_runs runs and a further run, each starting both programs anew (the
JACK server stays up across them). \`bench/midi_latency.cpp\` runs the whole console on the
simulated studio with the Linux program's MIDI ports, which read a JACK server through libjack
(and ALSA's sequencer through librtmidi), on a private JACK server (\`jackd -d dummy -r 48000
-p 128\`, a 2.7 ms period); a JACK client of its own sends one control change on the master
fader every 7 ms from its process callback, which takes the moment it writes it; the ports' own
process callback queues the message and rings their doorbell (an eventfd a thread of theirs
waits on), which wakes the console's thread; it takes the message and places the knob, and the
moment \`midiArrived\` returns, with the card's message sent, ends the figure. The JACK period
itself is not in it: the message is counted from the cycle that carries it, as a controller's
message is from the cable's end. Each run sends $messages messages, taken in order in $groups
groups of $group: each group's median is a repetition of the first figure and its 99th
percentile one of the second, so that a range runs from the quickest group to the slowest over
the runs. \`bench/midi_flood.cpp\` (Google Benchmark, $repetitions repetitions a run, each at
least $min_time s, interleaved at random; each repetition's time a repetition of its figure)
floods the master fader with values sweeping its track: a batch at one wake is coalesced into
one placement; the tick and the drag move are measured alone and right after the flood's share
of their interval, all on the console's one thread.
TEXT
