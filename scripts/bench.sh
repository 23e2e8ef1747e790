#!/usr/bin/env bash
# The figures: builds the release preset (and the Windows stand-ins for the figures under Wine),
# runs every benchmark, the Linux ones under a private Xvfb and the cross-process poll under
# Wine, and writes docs/performance.md: one table of the figures, each with its goal, the value
# measured and, where a peer exists, the peer's value from the same run and the ratio. Not part
# of the tests; it takes a few minutes. Works from a fresh clone (scripts/setup.sh installs
# what it needs).
#
#   bash scripts/bench.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# Google Benchmark runs each benchmark this many times, randomly interleaved with the others of
# its program, each time for at least min_time seconds; the table gives the medians of real
# time, which hold up on a machine busy with other work, and beside them the lowest and highest
# repetition.
repetitions=5
min_time=0.1
# The builds share the machine with others.
jobs=$(nproc)
((jobs <= 6)) || jobs=6

linux_build=$root/build/linux-release
windows_build=$root/build/windows-i686
results=$linux_build/bench-results
report=$root/docs/performance.md

# The hand-to-card moves, from the dispatcher to the simulated card:
#   figure|goal in µs|benchmark program|benchmark
# A move whose handler sends no card message yet reads "not built yet".
hand_to_card_moves=(
  "Deck fader move (two channel messages)|2|hand_to_card_bench|BM_DeckFaderMove"
  "Master move (one mixer message)|2|hand_to_card_bench|BM_MasterMove"
  "Crossfader move (two channel messages)|2|hand_to_card_bench|BM_CrossfaderMove"
  "Pitch drag move with the BPM follow (one channel message)|3|hand_to_card_bench|BM_PitchDragMove"
  "Key step, Up or Down, with the BPM follow|3|hand_to_card_bench|BM_KeyStep"
)
# The song file's sizes, in records.
song_file_sizes=(1000 100000 1000000)

log() { printf '[bench] %s\n' "$*" >&2; }
# 1000000 as 1,000,000.
with_commas() { sed ':more; s/\B[0-9]\{3\}\>/,&/; t more' <<<"$1"; }

stop_servers() {
  if [[ -n "${E2E_XVFB_PID:-}" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
  fi
  if declare -F wine_env_stop >/dev/null; then wine_env_stop; fi
}
trap stop_servers EXIT

build() {
  bash scripts/setup.sh
  cmake --preset linux-release >/dev/null
  cmake --build --preset linux-release -j "$jobs"
  cmake --preset windows-i686 >/dev/null
  cmake --build --preset windows-i686 -j "$jobs" --target poll-bench standin-player \
    ewsaudio-standin
}

# Every benchmark program of the release build, in a working folder on the disk (the song file's
# benchmarks measure its fsyncs), under a private X server for the SDL window and the program.
run_linux_benchmarks() {
  # shellcheck source=tests/e2e/xvfb_session.sh
  source "$root/tests/e2e/xvfb_session.sh"
  E2E_WORK=$results
  e2e_start_xvfb
  mkdir -p "$results/work"
  local program name
  local programs
  mapfile -t programs <"$linux_build/bench/benchmarks.txt"
  for program in "${programs[@]}"; do
    name=$(basename "$program")
    log "$name"
    (cd "$results/work" && "$program" --benchmark_repetitions="$repetitions" \
      --benchmark_display_aggregates_only=true --benchmark_enable_random_interleaving=true \
      --benchmark_min_time="$min_time" --benchmark_out="$results/$name.json" \
      --benchmark_out_format=json >"$results/$name.txt" 2>&1) ||
      log "$name failed: see $results/$name.txt"
  done
  stop_servers
}

# The status poll across processes: poll-bench.exe beside the stand-in driver, with the two
# stand-in players up, player 1 on top (deck 1's).
run_wine_benchmark() {
  local work=$results/wine
  local run=$work/run
  mkdir -p "$run"
  # shellcheck source=scripts/wine-env.sh
  source "$root/scripts/wine-env.sh"
  wine_env_start "$windows_build/wine-prefix" "$work"
  cp "$windows_build/tools/standins/standin-player.exe" "$windows_build/tools/standins/ewsaudio.drv" \
    "$windows_build/tests/wine/poll-bench.exe" "$run/"
  local number before
  for number in 2 1; do
    before=$(window_count ' - Winamp$')
    wine_start "$work/player$number.log" "$run" standin-player.exe --number "$number"
    wait_until 15 "player $number's window" more_windows_than "$before" ' - Winamp$' || return 0
  done
  log "poll-bench.exe under Wine"
  (cd "$run" && wine poll-bench.exe >"$results/poll-bench.json" 2>"$work/poll-bench.log") ||
    log "poll-bench.exe failed: see $work/poll-bench.log"
  stop_servers
}

# What the figures read from a program's JSON: a benchmark's runs without errors (its
# repetitions and their aggregates), and a field of one run, "time" being its real time in µs.
# shellcheck disable=SC2016 # the $names are jq's own
jq_runs='
  def micros: .real_time * {"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[.time_unit];
  def value($field): if $field == "time" then micros else .[$field] // empty end;
  def runs($name): .benchmarks[]
    | select((.run_name == $name or (.run_name | startswith($name + "/")))
             and (.error_occurred | not));
  def repetitions($name): [runs($name) | select(.run_type != "aggregate")];'

# field <program> <benchmark> <field>: the median of a benchmark's field over its repetitions
# (its only run when it has none); nothing when the program or the benchmark did not run.
field() {
  local file="$results/$1.json"
  [[ -s $file ]] || return 0
  jq -r --arg name "$2" --arg field "$3" "$jq_runs"'
    ([runs($name) | select(.aggregate_name == "median")] + repetitions($name))
    | first // empty | value($field)' "$file" 2>/dev/null || true
}

# spread <program> <benchmark> <field>: "lowest highest" of the field over the repetitions;
# nothing when there were fewer than two.
spread() {
  local file="$results/$1.json"
  [[ -s $file ]] || return 0
  jq -r --arg name "$2" --arg field "$3" "$jq_runs"'
    [repetitions($name)[] | value($field)] | select(length > 1)
    | "\(min) \(max)"' "$file" 2>/dev/null || true
}

# paired_ratio_spread <program> <benchmark> <peer benchmark>: "lowest highest" of the ratio of
# the two real times within each repetition, for a program that runs them in turn.
paired_ratio_spread() {
  local file="$results/$1.json"
  [[ -s $file ]] || return 0
  jq -r --arg name "$2" --arg peer "$3" "$jq_runs"'
    (repetitions($peer) | map({key: (.repetition_index | tostring), value: micros})
     | from_entries) as $peers
    | [repetitions($name)[] | ($peers[.repetition_index | tostring]) as $p
       | select($p != null and $p > 0) | micros / $p] | select(length > 1)
    | "\(min) \(max)"' "$file" 2>/dev/null || true
}

# A time in µs with three significant digits in the unit that fits it.
time_text() {
  awk -v us="$1" 'BEGIN {
    split("ns µs ms s", unit, " "); value = us * 1000; i = 1
    while (value >= 999.5 && i < 4) { value /= 1000; i++ }
    printf "%.3g %s", value, unit[i] }'
}
megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
number_text() { awk -v n="$1" 'BEGIN { printf "%.3g", n }'; }
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4g", a / b }'; }
ratio_text() { awk -v r="$1" 'BEGIN { printf "%.2fx", r }'; }
# holds <value> <le|lt> <goal>
holds() { awk -v v="$1" -v op="$2" -v goal="$3" 'BEGIN { exit !(op == "le" ? v <= goal : v < goal) }'; }
# met <value> <le|lt|-> <goal>: the "Goal met" cell.
met() {
  if [[ $2 == - || -z $1 ]]; then
    echo "—"
  elif holds "$1" "$2" "$3"; then
    echo "yes"
  else
    echo "**no**"
  fi
}

row() { printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$@"; }

# time_range <program> <benchmark>: "lowest–highest" of its repetitions' real times.
time_range() {
  local low high
  read -r low high <<<"$(spread "$1" "$2" time)"
  [[ -z $high ]] || echo "$(time_text "$low")–$(time_text "$high")"
}

# timed_row <figure> <goal text> <le|lt|-> <goal µs> <program> <benchmark> [note]: the median
# and the range of the repetitions.
timed_row() {
  local range
  range=$(time_range "$5" "$6")
  single_row "$1" "$2" "$3" "$4" "$(field "$5" "$6" time)" "${range}${7:+${range:+; }$7}"
}

# single_row <figure> <goal text> <le|lt|-> <goal µs> <measured µs> [note]
single_row() {
  local measured="not measured"
  [[ -z $5 ]] || measured="$(time_text "$5")${6:+ ($6)}"
  row "$1" "$2" "$measured" "" "" "" "$(met "$5" "$3" "$4")"
}

# peer_row <figure> <goal text> <le|lt|-> <ratio goal> <measured µs> <note> <peer> <peer µs>
#   [ratio range]
peer_row() {
  local measured="not measured" peer_value="not measured" ratio="" ratio_cell=""
  [[ -z $5 ]] || measured="$(time_text "$5")${6:+ ($6)}"
  [[ -z $8 ]] || peer_value=$(time_text "$8")
  if [[ -n $5 && -n $8 ]]; then
    ratio=$(ratio_of "$5" "$8")
    ratio_cell=$(ratio_text "$ratio")${9:+ ($9)}
  fi
  row "$1" "$2" "$measured" "$7" "$peer_value" "$ratio_cell" "$(met "$ratio" "$3" "$4")"
}

load_average() { cut -d' ' -f1 /proc/loadavg; }

machine_row() {
  local model
  model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
  row "The machine" "—" "$(nproc) cores (${model:-unknown CPU}); load average $load_at_start \
when the benchmarks began, $(load_average) when they ended" "" "" "" ""
}

hand_to_card_rows() {
  local move figure goal program name time messages plural
  for move in "${hand_to_card_moves[@]}"; do
    IFS='|' read -r figure goal program name <<<"$move"
    time=$(field "$program" "$name" time)
    messages=$(field "$program" "$name" card_messages)
    if [[ -z $time ]]; then
      row "Hand to card: $figure" "≤ $goal µs" "not built yet" "" "" "" "—"
    elif holds "${messages:-0}" le 0; then
      row "Hand to card: $figure" "≤ $goal µs" \
        "not built yet: no card message (the dispatch alone $(time_text "$time"))" "" "" "" "—"
    else
      plural=$(awk -v n="$messages" 'BEGIN { if (n != 1) print "s" }')
      timed_row "Hand to card: $figure" "≤ $goal µs" le "$goal" "$program" "$name" \
        "$(number_text "$messages") card message$plural"
    fi
  done
}

screen_rows() {
  timed_row "Screen: full repaint of the main window" "< 1 ms" lt 1000 screen_bench BM_FullRepaint
  timed_row "Screen: repaint of what one poll tick changed" "< 200 µs" lt 200 \
    screen_bench BM_TickRepaint
  local scale
  for scale in 1 2; do
    timed_row "Screen: an invalid time readout presented at scale $scale (Linux host, Xvfb)" \
      "—" - 0 screen_bench "BM_ReadoutPresent/scale:$scale" \
      "$(field screen_bench "BM_ReadoutPresent/scale:$scale" label)"
  done
}

# The tick beside what it makes: its eight requests and two title reads, made bare in the same
# repetition, so the ratio's range pairs each repetition's two.
poll_rows() {
  local low high
  timed_row "Status poll: one tick on the simulated studio" "≤ 10 µs" le 10 \
    player_poll_bench BM_PollTick
  timed_row "Status poll under Wine: one request's round trip to a stand-in player" "—" - 0 \
    poll-bench BM_RequestRoundTrip
  timed_row "Status poll under Wine: one title read of a stand-in player's window" "—" - 0 \
    poll-bench BM_TitleRead
  read -r low high <<<"$(paired_ratio_spread poll-bench BM_PollTick BM_TickRequests)"
  peer_row "Status poll under Wine: one tick, two stand-in players" "tick ≤ 1.2x the peer" le 1.2 \
    "$(field poll-bench BM_PollTick time)" "$(time_range poll-bench BM_PollTick)" \
    "the tick's eight requests and two title reads, bare" \
    "$(field poll-bench BM_TickRequests time)" \
    "${high:+$(ratio_text "$low")–$(ratio_text "$high")}"
}

# paired_row <figure> <goal text> <le|lt|-> <ratio goal> <benchmark> <ours> <peer> <ratio> <peer
# text> [note]: a row of the song file's paired rounds: the medians of ours and of the peer
# over the rounds, and the median of the per-round ratios with their interquartile range and
# their range.
paired_row() {
  local name=$5 ours peer ratio measured="not measured" peer_value="not measured" cell=""
  ours=$(field song_file_bench "$name" "$6")
  peer=$(field song_file_bench "$name" "$7")
  ratio=$(field song_file_bench "$name" "$8")
  [[ -z $ours ]] || measured="$(time_text "$ours")${10:+ (${10})}"
  [[ -z $peer ]] || peer_value=$(time_text "$peer")
  if [[ -n $ratio ]]; then
    cell="$(ratio_text "$ratio") (IQR $(ratio_text "$(field song_file_bench "$name" "${8}_q1")")–\
$(ratio_text "$(field song_file_bench "$name" "${8}_q3")"), range \
$(ratio_text "$(field song_file_bench "$name" "${8}_min")")–\
$(ratio_text "$(field song_file_bench "$name" "${8}_max")"))"
  fi
  row "$1" "$2" "$measured" "$9" "$peer_value" "$cell" "$(met "$ratio" "$3" "$4")"
}

song_file_rows() {
  local size records read lookup insert
  for size in "${song_file_sizes[@]}"; do
    records=$(with_commas "$size")
    lookup="BM_FindSongBesideSqlite/records:$size"
    read=$(field song_file_bench "$lookup" records_read)
    paired_row "Song file: FindSong, $records records" "ratio ≤ 0.8" le 0.8 "$lookup" \
      ours_us sqlite_us ratio "SQLite: prepared lookup, indexed table" \
      "${read:+$(number_text "$read") records read}"
  done
  for size in "${song_file_sizes[@]}"; do
    records=$(with_commas "$size")
    insert="BM_InsertSongBesidePeers/records:$size"
    paired_row "Song file: InsertSong, $records records" "—" - 0 "$insert" ours_us sqlite_us \
      ratio "SQLite: insert, one transaction, synchronous=FULL"
    paired_row "Song file: InsertSong beside its floor, $records records" "ratio ≤ 3" le 3 \
      "$insert" ours_us floor_us floor_ratio "floor: sequential copy of the file, one fsync"
  done
}

start_rows() {
  local peak low high measured="not measured"
  timed_row "Start: exec to the first frame presented (Linux program, Xvfb)" "≤ 100 ms" le 100000 \
    program_start_bench BM_FirstFrame
  peak=$(field program_start_bench BM_PeakMemoryPlaying peak_resident_bytes)
  read -r low high <<<"$(spread program_start_bench BM_PeakMemoryPlaying peak_resident_bytes)"
  if [[ -n $peak ]]; then
    measured="$(megabytes "$peak")${high:+ ($(megabytes "$low")–$(megabytes "$high"))}"
  fi
  row "Memory: peak resident, two playing decks after ten seconds (Linux program, Xvfb)" \
    "≤ 30 MB" "$measured" "" "" "" "$(met "$peak" le 30000000)"
}

# The libraries the program links itself that bring in the most others, with how many each
# loads with its own: "libaubio.so.5 (97), ...".
heaviest_links() {
  local program=$linux_build/src/sdl/corvane name path
  readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | while read -r name; do
    path=$(ldd "$program" | awk -v n="$name" '$1 == n { print $3 }')
    [[ -n $path ]] && echo "$(ldd "$path" | wc -l) $name"
  done | sort -rn | head -n 3 | awk '{ printf "%s%s (%d)", (NR > 1 ? ", " : ""), $2, $1 }'
}

# What the resident memory is made of at the peak's reading, medians of the runs.
memory_limits() {
  local resident files own shared graphics libraries
  resident=$(field program_start_bench BM_PeakMemoryPlaying VmRSS)
  files=$(field program_start_bench BM_PeakMemoryPlaying RssFile)
  own=$(field program_start_bench BM_PeakMemoryPlaying RssAnon)
  shared=$(field program_start_bench BM_PeakMemoryPlaying RssShmem)
  graphics=$(field program_start_bench BM_PeakMemoryPlaying graphics_libraries)
  libraries=$(field program_start_bench BM_PeakMemoryPlaying shared_libraries)
  if [[ -z $resident ]]; then
    echo "- **Memory**: not measured."
    return
  fi
  [[ $graphics != 0 ]] || graphics="no"
  cat <<EOF
- **Memory**: when the peak is read, $(megabytes "$resident") are resident (medians of the runs):
  $(megabytes "$files") pages of files, the program and the $(number_text "$libraries") shared
  libraries it has mapped, which every other program using those libraries shares;
  $(megabytes "$own") the program's own memory (heap and stacks); $(megabytes "$shared") the
  pictures of its windows, shared with the X server (MIT-SHM). Of the libraries the program
  links itself, those that bring in the most, each counted with what it loads: $(heaviest_links).
  The program has $graphics files of OpenGL, EGL or Mesa's drivers mapped: the host shows its
  windows' pictures without a renderer. \`scripts/measure-memory.sh\` prints which mappings
  hold the most, for one run.
EOF
}

write_report() {
  local commit wine_repetitions sqlite
  commit=$(git rev-parse --short HEAD)
  git diff --quiet HEAD -- src tests tools bench || commit="$commit with local changes"
  wine_repetitions=$(field poll-bench BM_PollTick repetitions)
  sqlite=$(pkg-config --modversion sqlite3 2>/dev/null || echo "?")
  cat <<EOF
# Performance

Written by \`scripts/bench.sh\` from one run at commit $commit; every value in the table comes
from that run. Each is the median of $repetitions repetitions (Google Benchmark, real time;
the repetitions of one program's benchmarks randomly interleaved, each at least $min_time s),
except under Wine, where \`poll-bench.exe\` times ${wine_repetitions:-its own} repetitions
itself, its figures in turn within each. In brackets beside a median: the lowest and the
highest repetition. A ratio is the measured median over the peer's, both from the same run; its
range, where given, is the lowest and highest ratio of the two within one repetition.

| Figure | Goal | Measured | Peer | Peer's value | Ratio | Goal met |
|---|---|---|---|---|---|---|
EOF
  machine_row
  hand_to_card_rows
  screen_rows
  poll_rows
  song_file_rows
  start_rows
  cat <<EOF

## How each figure is taken

- **Hand to card**: \`bench/hand_to_card.cpp\`. The whole console on the simulated studio with
  both decks playing; each move is a real mouse move (the left button held, one pixel along
  the knob's axis and back) or key press handed to the toolkit's dispatcher, timed until the
  handler returns, the repaint left out. The simulated card traces each message it gets; the
  benchmark counts them, and a move that reaches no card message reads "not built yet".
- **Screen**: \`bench/screen.cpp\`, the real main window with both decks playing. The present
  path is the Linux host's own \`FormWindow::present\` (repaint, the invalid regions copied to
  the window's surface in its pixel format, magnified at \`--scale 2\`, those regions shown) of
  one changed time readout,
  in an SDL window on Xvfb, SDL started by the program's own host (\`sdl::Host\`) with its
  settings: no renderer and no OpenGL, the window's surface in memory shared with the X server.
- **Status poll**: \`bench/player_poll.cpp\` on the simulated studio (Play_Zeit alone, nothing
  repainted). Under Wine, \`tests/wine/poll_bench_main.cpp\` builds the Windows console on its
  real links with the two stand-in players in processes of their own: a round trip is one
  position query to player 1; a title read is one read of player 1's window title, a call of
  the system that sends the player no message; a tick is Play_Zeit, which makes eight requests
  (a length and a position query per deck, four play-state queries) and two title reads. Its
  peer makes those same ten calls in the same order on one handler run, without the console
  around them, so the ratio is what the console adds to what it asks.
- **Song file**: \`bench/song_file.cpp\`, SQLite $sqlite beside it. The same random titles of
  10 to 40 characters in both stores; lookups of stored titles spread over the file, inserts of
  new ones, each store on a fresh copy for the inserts. The benchmark works in the stores'
  folder and names each file relatively, as the program names "Songs.CVN". SQLite keeps its
  connection and its prepared statements open; the song file opens and closes the file at every
  operation, as it must. The floor of an insertion is a plain copy of the whole file in 1 MiB
  blocks with one fsync: InsertSong rewrites the file beside it and renames it over the old
  one, which also syncs the folder. Ours and its peers are paired: each of 31 rounds times
  ours, then SQLite (then the floor), 256 lookups or one insertion each; the values are the
  medians over the rounds, the ratio the median of the per-round ratios, with their
  interquartile range and their range, so that the load of the machine weighs on both sides of
  each ratio alike. These benchmarks ignore the repetitions above: their rounds are theirs.
- **Start and memory**: \`bench/program_start.cpp\` starts \`corvane\` with its simulated
  studio under Xvfb and times from the exec to the line "presented Form1" its input log
  (\`CORVANE_INPUT_LOG\`) gets once its first frame is presented. For the memory it starts the
  program anew for each repetition, clicks both Play buttons, waits ten seconds and reads the
  kernel's peak resident size (VmHWM); 1 MB is 10^6 bytes.

## What limits FindSong and the memory

- **FindSong beside SQLite**: a lookup makes a fixed five system calls (the open, the records'
  shared lock, the size, the journal's check and the close) and one positioned read per
  halving step until the records left fit in two pages, which it reads at once: 4 reads at
  1,000 records, about 11 at 100,000 and 14 at 1,000,000. A read of four pages copies more
  than the step it saves costs. SQLite, its file held open and its pages cached, makes fewer
  per lookup, so the ratio grows with the file. Fewer calls would need the records from memory
  between lookups, which the rule that each operation opens and closes the file excludes;
  mapping the file for each lookup instead pays a page fault at each page the search touches,
  which on the virtual machine these were first measured on cost about ten times a read.
$(memory_limits)
EOF
}

# The figures of the parts with peers and servers of their own (the sound server, MIDI, the
# track analysis, ...): each bench/sections/NAME.sh measures on its own, given the release
# build's folder and a folder for its files, and prints a Markdown section of the report.
run_sections() {
  local section name
  mkdir -p "$results/sections"
  for section in "$root"/bench/sections/*.sh; do
    [[ -e $section ]] || continue
    name=$(basename "$section" .sh)
    log "$name"
    mkdir -p "$results/$name"
    # The sections that drive the program under Xvfb aim at its controls through the layout
    # probe, as the test runs do.
    CORVANE_LAYOUT_PROBE=$linux_build/tests/e2e/layout-probe \
      bash "$section" "$linux_build" "$results/$name" >"$results/$name/section.md" ||
      {
        log "$name failed: see $results/$name"
        printf '## %s\n\nNot measured: the run of bench/sections/%s.sh failed.\n' "$name" \
          "$name" >"$results/$name/section.md"
      }
    mv "$results/$name/section.md" "$results/sections/$name.md"
  done
}

append_sections() {
  local section
  for section in "$results"/sections/*.md; do
    [[ -e $section ]] || continue
    printf '\n'
    cat "$section"
  done
}

main() {
  build
  rm -rf "$results"
  mkdir -p "$results"
  load_at_start=$(load_average)
  run_linux_benchmarks
  run_wine_benchmark
  run_sections
  { write_report && append_sections; } >"$report.new"
  mv "$report.new" "$report"
  log "wrote $report"
}

main "$@"
