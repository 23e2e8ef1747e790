#!/usr/bin/env bash
# The figures of a MIDI controller: a message's way from JACK to the card's message (the whole
# console with the Linux program's ports, a private JACK server with its dummy driver), and a
# flood's cost on the console's thread beside a status-poll tick and a drag move alone. Prints
# a Markdown section.
# Usage: bench/sections/midi.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$2"
messages=1000
repetitions=7
latency="$build/bench/midi-latency"
flood="$build/bench/midi_flood_bench"
for program in "$latency" "$flood"; do
  [[ -x $program ]] || { echo "midi.sh: no $program: build the release preset" >&2; exit 1; }
done
mkdir -p "$work"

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
"$latency" "$messages" >"$work/latency.txt"
stop_jackd
trap - EXIT

# "median p99 worst" of the microseconds in a file, in ms with two decimals.
read -r lat_median lat_p99 lat_worst < <(sort -n "$work/latency.txt" | awk '
  { v[NR] = $1 }
  END { printf "%.2f %.2f %.2f\n", v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.99)] / 1000, v[NR] / 1000 }')

"$flood" --benchmark_repetitions="$repetitions" --benchmark_format=json \
  --benchmark_out="$work/flood.json" --benchmark_out_format=json >/dev/null
# figure NAME SCALE: "median worst" of the repetitions' real time per iteration, times SCALE, in
# the benchmark's unit (ns).
figure() {
  jq -r --arg name "$1" --argjson scale "$2" '
    [.benchmarks[] | select(.run_type == "iteration" and .run_name == $name) | .real_time * $scale]
    | sort | "\(.[(length - 1) / 2 | floor]) \(.[-1])"' "$work/flood.json"
}
read -r per_message per_message_worst < <(figure BM_FloodMessage/10000 0.0001)
read -r tick tick_worst < <(figure BM_Tick/flood_ms:0 0.001)
read -r tick_flood tick_flood_worst < <(figure BM_Tick/flood_ms:100 0.001)
read -r drag drag_worst < <(figure BM_DragMove/flood_ms:0 0.001)
read -r drag_flood drag_flood_worst < <(figure BM_DragMove/flood_ms:10 0.001)
met=$(awk -v w="$lat_median" 'BEGIN { print (w < 1) ? "yes" : "**no**" }')

cat <<TEXT
## MIDI controller

| Figure | Goal | Measured (median, worst) | Goal met |
|---|---|---|---|
| A control change arriving through JACK to the card's mixer message ($messages messages; 99th percentile $lat_p99 ms) | < 1 ms | $lat_median ms, $lat_worst ms | $met |
| A message of a flood on one fader (10,000 at one wake), on the console's thread | — | $(printf '%.0f ns, %.0f ns' "$per_message" "$per_message_worst") | — |
| A status-poll tick alone | — | $(printf '%.1f µs, %.1f µs' "$tick" "$tick_worst") | — |
| The same tick after the 100 ms of a 10,000-a-second flood between two ticks (1,000 messages) | within the 100 ms between ticks | $(printf '%.1f µs, %.1f µs' "$tick_flood" "$tick_flood_worst") | $(awk -v w="$tick_flood_worst" 'BEGIN { print (w < 100000) ? "yes" : "**no**" }') |
| A drag move of deck 1's volume alone | — | $(printf '%.1f µs, %.1f µs' "$drag" "$drag_worst") | — |
| The same move after the 10 ms of the flood before it (100 messages) | within a mouse's 10 ms between moves | $(printf '%.1f µs, %.1f µs' "$drag_flood" "$drag_flood_worst") | $(awk -v w="$drag_flood_worst" 'BEGIN { print (w < 10000) ? "yes" : "**no**" }') |

How they are taken: \`bench/midi_latency.cpp\` runs the whole console on the simulated studio
with the Linux program's MIDI ports (librtmidi) on a private JACK server (\`jackd -d dummy -r
48000 -p 128\`, a 2.7 ms period); a JACK client of its own sends one control change on the
master fader every 7 ms from its process callback, which takes the moment it writes it; the
console's thread sleeps until the ports wake it, takes the message and places the knob, and the
moment \`midiArrived\` returns, with the card's message sent, ends the figure. The JACK period
itself is not in it: the message is counted from the cycle that carries it, as a controller's
message is from the cable's end. \`bench/midi_flood.cpp\` (Google Benchmark, $repetitions
repetitions, median and worst of them) floods the master fader with values sweeping its track:
a batch at one wake is coalesced into one placement; the tick and the drag move are measured
alone and right after the flood's share of their interval, all on the console's one thread.
TEXT
