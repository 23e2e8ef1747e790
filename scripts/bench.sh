#!/usr/bin/env bash
# The figures: builds the release preset (and the Windows stand-ins for the figures under Wine),
# runs every benchmark, the Linux ones under a private Xvfb and the cross-process poll under
# Wine, and writes docs/performance.md: tables of the figures, each with its goal, its median,
# its range over several runs and a further run that checks it repeats, peers paired with ours
# in each run. Not part of the tests; it takes a while. Works from a fresh clone
# (scripts/setup.sh installs what it needs).
#
#   bash scripts/bench.sh            (BENCH_RUNS=N for more than three runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"

# Each run starts every benchmark program once; Google Benchmark runs each benchmark this many
# times in it, randomly interleaved with the others of its program, each time for at least
# min_time seconds: those are a run's repetitions.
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

# Every benchmark program of the release build, once a run, the runs one after the other, in
# a working folder on the disk (the song file's benchmarks measure its fsyncs), under a private
# X server for the SDL window. Run RUN's results are in $results/RUN/.
run_linux_benchmarks() {
  # shellcheck source=tests/e2e/xvfb_session.sh
  source "$root/tests/e2e/xvfb_session.sh"
  E2E_WORK=$results
  e2e_start_xvfb
  mkdir -p "$results/work"
  local program name run programs
  mapfile -t programs <"$linux_build/bench/benchmarks.txt"
  for run in $(run_names); do
    mkdir -p "$results/$run"
    for program in "${programs[@]}"; do
      name=$(basename "$program")
      log "run $run: $name"
      (cd "$results/work" && "$program" --benchmark_repetitions="$repetitions" \
        --benchmark_display_aggregates_only=true --benchmark_enable_random_interleaving=true \
        --benchmark_min_time="$min_time" --benchmark_out="$results/$run/$name.json" \
        --benchmark_out_format=json >"$results/$run/$name.txt" 2>&1) ||
        log "$name failed: see $results/$run/$name.txt"
    done
  done
  stop_servers
}

# The status poll across processes: poll-bench.exe beside the stand-in driver, with the two
# stand-in players up, player 1 on top (deck 1's), once a run.
run_wine_benchmark() {
  local work=$results/wine
  local run=$work/run
  mkdir -p "$run"
  # shellcheck source=scripts/wine-env.sh
  source "$root/scripts/wine-env.sh"
  wine_env_start "$windows_build/wine-prefix" "$work"
  cp "$windows_build/tools/standins/standin-player.exe" "$windows_build/tools/standins/ewsaudio.drv" \
    "$windows_build/tests/wine/poll-bench.exe" "$run/"
  local number before name
  for number in 2 1; do
    before=$(window_count ' - Winamp$')
    wine_start "$work/player$number.log" "$run" standin-player.exe --number "$number"
    wait_until 15 "player $number's window" more_windows_than "$before" ' - Winamp$' || return 0
  done
  for name in $(run_names); do
    log "run $name: poll-bench.exe under Wine"
    mkdir -p "$results/$name"
    (cd "$run" && wine poll-bench.exe >"$results/$name/poll-bench.json" \
      2>"$work/poll-bench-$name.log") ||
      log "poll-bench.exe failed: see $work/poll-bench-$name.log"
  done
  stop_servers
}

# What the figures read from a program's JSON: a benchmark's repetitions without errors, and a
# field of one, "time" being its real time in µs. The jq filters below are single-quoted: their
# $names are jq's own.
# shellcheck disable=SC2016
jq_runs='
  def micros: .real_time * {"ns": 0.001, "us": 1, "ms": 1000, "s": 1000000}[.time_unit];
  def value($field): if $field == "time" then micros else .[$field] // empty end;
  def runs($name): .benchmarks[]
    | select((.run_name == $name or (.run_name | startswith($name + "/")))
             and (.error_occurred | not));
  def repetitions($name): [runs($name) | select(.run_type != "aggregate")];'

# The figures' files, one a figure, made from the runs' JSON.
figures=$results/figures

# each_run <program> <jq filter> <benchmark> <field> [peer benchmark]: the filter's values in
# every run's JSON (the filter given $name, $field and $peer), each as a line "RUN VALUE".
each_run() {
  local run file
  for run in $(run_names); do
    file="$results/$run/$1.json"
    [[ -s $file ]] || continue
    jq -r --arg name "$3" --arg field "$4" --arg peer "${5:-}" "$jq_runs $2" "$file" 2>/dev/null |
      sed "s/^/$run /" || true
  done
}

# repetitions_figure <figure file> <program> <benchmark> <field>: each repetition of the field in
# every run. Echoes the file's path.
# shellcheck disable=SC2016
repetitions_figure() {
  local file="$figures/$1"
  each_run "$2" 'repetitions($name)[] | value($field)' "$3" "$4" >"$file"
  echo "$file"
}

# rounds_figure <figure file> <program> <benchmark> <counter>: a benchmark that times rounds of
# its own in its one repetition: the rounds' median counter, and its lowest and highest round
# as bounds of the run's spread.
# shellcheck disable=SC2016
rounds_figure() {
  local file="$figures/$1"
  each_run "$2" 'repetitions($name)[] | "\(.[$field]) \(.[$field + "_min"]) \(.[$field + "_max"])"' \
    "$3" "$4" | awk 'NF == 4 { print $1, $2; print $1, $3, "bound"; print $1, $4, "bound" }' \
    >"$file"
  echo "$file"
}

# paired_figure <figure file> <program> <benchmark> <peer benchmark>: the ratio of the two real
# times within each repetition of each run, for a program that times them in turn.
# shellcheck disable=SC2016
paired_figure() {
  local file="$figures/$1"
  each_run "$2" '(repetitions($peer) | map({key: (.repetition_index | tostring), value: micros})
     | from_entries) as $peers
    | repetitions($name)[] | ($peers[.repetition_index | tostring]) as $p
    | select($p != null and $p > 0) | micros / $p' "$3" time "$4" >"$file"
  echo "$file"
}

# first_value <program> <benchmark> <field>: the field of the first run's first repetition, for
# what does not vary (a count of messages, a label).
# shellcheck disable=SC2016
first_value() {
  each_run "$1" 'repetitions($name)[0] | value($field)' "$2" "$3" | head -n 1 | cut -d' ' -f2-
}

# figure_row <figure> <goal text> <le|lt|-> <goal> <format> <figure file>
figure_row() {
  printf '| %s | %s %s %s |\n' "$1" "$2" "$(figure_cells "$5" "$6")" \
    "$(met "$(figure_median "$6")" "$3" "$4")"
}

table_head() {
  printf '| Figure | Goal | Median | Range | Further run | Goal met |\n'
  printf '|---|---|---|---|---|---|\n'
}

load_average() { cut -d' ' -f1 /proc/loadavg; }

machine_line() {
  local model
  model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
  echo "The machine: $(nproc) cores (${model:-unknown CPU}); load average $load_at_start when the \
benchmarks began, $(load_average) when they ended."
}

hand_to_card_rows() {
  local move figure goal program name messages plural file
  for move in "${hand_to_card_moves[@]}"; do
    IFS='|' read -r figure goal program name <<<"$move"
    file=$(repetitions_figure "$name" "$program" "$name" time)
    messages=$(first_value "$program" "$name" card_messages)
    if [[ ! -s $file ]]; then
      printf '| Hand to card: %s | ≤ %s µs | not built yet | | | — |\n' "$figure" "$goal"
    elif holds "${messages:-0}" le 0; then
      printf '| Hand to card: %s | ≤ %s µs | not built yet: no card message | | | — |\n' \
        "$figure" "$goal"
    else
      plural=$(awk -v n="$messages" 'BEGIN { if (n != 1) print "s" }')
      figure_row "Hand to card: $figure, $(number_text "$messages") card message$plural counted" \
        "≤ $goal µs" le "$goal" time_text "$file"
    fi
  done
}

screen_rows() {
  local scale
  figure_row "Screen: full repaint of the main window" "< 1 ms" lt 1000 time_text \
    "$(repetitions_figure full_repaint screen_bench BM_FullRepaint time)"
  figure_row "Screen: repaint of what one poll tick changed" "< 200 µs" lt 200 time_text \
    "$(repetitions_figure tick_repaint screen_bench BM_TickRepaint time)"
  for scale in 1 2; do
    figure_row "Screen: an invalid time readout presented at scale $scale (Linux host, Xvfb, \
$(first_value screen_bench "BM_ReadoutPresent/scale:$scale" label))" "—" - 0 time_text \
      "$(repetitions_figure "present_$scale" screen_bench "BM_ReadoutPresent/scale:$scale" time)"
  done
}

# The tick beside what it makes: its eight requests and two title reads, made bare in the same
# repetition, so each repetition's ratio pairs the two.
poll_rows() {
  figure_row "Status poll: one tick on the simulated studio" "≤ 10 µs" le 10 time_text \
    "$(repetitions_figure poll_tick player_poll_bench BM_PollTick time)"
  figure_row "Status poll under Wine: one request's round trip to a stand-in player" "—" - 0 \
    time_text "$(repetitions_figure wine_round_trip poll-bench BM_RequestRoundTrip time)"
  figure_row "Status poll under Wine: one title read of a stand-in player's window" "—" - 0 \
    time_text "$(repetitions_figure wine_title_read poll-bench BM_TitleRead time)"
  figure_row "Status poll under Wine: one tick, two stand-in players" "—" - 0 time_text \
    "$(repetitions_figure wine_tick poll-bench BM_PollTick time)"
  figure_row "Status poll under Wine: the tick's eight requests and two title reads, bare" "—" \
    - 0 time_text "$(repetitions_figure wine_bare poll-bench BM_TickRequests time)"
  figure_row "Status poll under Wine: the tick ÷ its calls bare" "≤ 1.2x" le 1.2 ratio_text \
    "$(paired_figure wine_tick_ratio poll-bench BM_PollTick BM_TickRequests)"
}

song_file_rows() {
  local size records lookup insert read
  for size in "${song_file_sizes[@]}"; do
    records=$(with_commas "$size")
    lookup="BM_FindSongBesideSqlite/records:$size"
    read=$(first_value song_file_bench "$lookup" records_read)
    figure_row "FindSong, $records records (${read:+$(number_text "$read") }records read)" "—" \
      - 0 time_text "$(rounds_figure "find_$size" song_file_bench "$lookup" ours_us)"
    figure_row "FindSong ÷ SQLite opened for each lookup, $records records" "—" - 0 ratio_text \
      "$(rounds_figure "find_opened_$size" song_file_bench "$lookup" opened_ratio)"
    figure_row "FindSong ÷ SQLite kept open, $records records" "—" - 0 ratio_text \
      "$(rounds_figure "find_open_$size" song_file_bench "$lookup" ratio)"
  done
  for size in "${song_file_sizes[@]}"; do
    records=$(with_commas "$size")
    insert="BM_InsertSongBesidePeers/records:$size"
    figure_row "InsertSong, $records records" "—" - 0 time_text \
      "$(rounds_figure "insert_$size" song_file_bench "$insert" ours_us)"
    figure_row "InsertSong ÷ the whole-file rewrite it is made of, $records records" "≤ 3x" le 3 \
      ratio_text "$(rounds_figure "insert_rewrite_$size" song_file_bench "$insert" rewrite_ratio)"
    figure_row "InsertSong ÷ one record written and synced, $records records" "—" - 0 ratio_text \
      "$(rounds_figure "insert_floor_$size" song_file_bench "$insert" floor_ratio)"
    figure_row "InsertSong ÷ SQLite's insert, $records records" "—" - 0 ratio_text \
      "$(rounds_figure "insert_sqlite_$size" song_file_bench "$insert" ratio)"
  done
}

# growth_row <what> <counter>: the median of a store's insertion at each size, and its growth
# from the smallest.
growth_row() {
  local size median first="" cells=""
  for size in "${song_file_sizes[@]}"; do
    median=$(figure_median "$(rounds_figure "growth_$2_$size" song_file_bench \
      "BM_InsertSongBesidePeers/records:$size" "$2")")
    if [[ -z $median ]]; then
      cells+=" not measured |"
      continue
    fi
    [[ -n $first ]] || first=$median
    cells+=" $(time_text "$median") ($(ratio_text "$(awk -v a="$median" -v b="$first" \
      'BEGIN { print a / b }')")) |"
  done
  printf '| %s |%s\n' "$1" "$cells"
}

growth_table() {
  local size heads="" rules=""
  for size in "${song_file_sizes[@]}"; do
    heads+=" $(with_commas "$size") records |"
    rules+="---|"
  done
  printf '| An insertion |%s\n|---|%s\n' "$heads" "$rules"
  growth_row "InsertSong" ours_us
  growth_row "The whole-file rewrite: the file copied in 1 MiB blocks, one fsync" rewrite_us
  growth_row "One record written at the file's end and synced" floor_us
  growth_row "SQLite's insert, one transaction, synchronous=FULL" sqlite_us
}

write_report() {
  local commit wine_repetitions sqlite
  commit=$(git rev-parse --short HEAD)
  git diff --quiet HEAD -- src tests tools bench || commit="$commit with local changes"
  wine_repetitions=$(first_value poll-bench BM_PollTick repetitions)
  sqlite=$(pkg-config --modversion sqlite3 2>/dev/null || echo "?")
  cat <<EOF
# Performance

Written by \`scripts/bench.sh\` at commit $commit; every value comes from that one call of it.
Each figure is measured in $bench_runs runs and one further run, a run being a start of its own
of what is measured. In a run, Google Benchmark repeats each benchmark $repetitions times (real
time; the repetitions of one program's benchmarks randomly interleaved, each at least
$min_time s); under Wine, \`poll-bench.exe\` times ${wine_repetitions:-its own} repetitions
itself, its figures in turn within each; the song file's benchmarks time rounds of their own.
**Median** is the median of the runs' medians; **Range** the lowest and the highest repetition
(or round) over the $bench_runs runs; **Further run** the median of the further run, and whether
it landed inside that range: it is what a second call of \`scripts/bench.sh\` is to repeat. A
ratio pairs ours and its peer within each repetition or round, so that the machine's load weighs
on both alike. $(machine_line)

$(table_head)
$(hand_to_card_rows)
$(screen_rows)
$(poll_rows)

## The song file

$(table_head)
$(song_file_rows)

The cost of an insertion as the file grows, medians of the runs, the growth from the smallest
in brackets:

$(growth_table)

## How each figure is taken

- **Hand to card**: \`bench/hand_to_card.cpp\`. The whole console on the simulated studio with
  both decks playing; each move is a real mouse move (the left button held, one pixel along
  the knob's axis and back) or key press handed to the toolkit's dispatcher, timed until the
  handler returns, the repaint left out. The simulated card traces each message it gets; the
  benchmark counts them, and a move that reaches no card message reads "not built yet".
- **Screen**: \`bench/screen.cpp\`, the real main window with both decks playing. The present
  path is the Linux host's own \`FormWindow::present\` (repaint, the invalid regions copied to
  the window's surface in its pixel format, magnified at \`--scale 2\`, those regions shown) of
  one changed time readout, in an SDL window on Xvfb, SDL started by the program's own host
  (\`sdl::Host\`) with its settings: no renderer and no OpenGL, the window's surface in memory
  shared with the X server.
- **Status poll**: \`bench/player_poll.cpp\` on the simulated studio (Play_Zeit alone, nothing
  repainted, the players' answers handed over as the links hand them). Under Wine,
  \`tests/wine/poll_bench_main.cpp\` builds the Windows console on its real links with the two
  stand-in players in processes of their own: a round trip is one position query to player 1;
  a title read is one read of player 1's window title, a call of the system that sends the
  player no message; a tick is Play_Zeit, which makes eight requests (a length and a position
  query per deck, four play-state queries) and two title reads. Its peer makes those same ten
  calls in the same order on one handler run, without the console around them, so the ratio is
  what the console adds to what it asks.
- **Song file**: \`bench/song_file.cpp\`, SQLite $sqlite beside it. The same random titles of
  10 to 40 characters in both stores; lookups of stored titles spread over the file, inserts of
  new ones, each store on a fresh copy for the inserts. The benchmark works in the stores'
  folder and names each file relatively, as the program names "Songs.CVN". The song file opens
  and closes the file at every operation, as it must, so its fair peer is SQLite used the same
  way: a connection opened, the lookup prepared and asked, the connection closed. Beside it,
  SQLite as a peer would keep it, its connection and its prepared statements open, its pages
  cached between lookups. InsertSong writes the whole file anew beside the old one, syncs it,
  renames it over the old one and syncs the folder: the whole-file rewrite it is made of is a
  plain copy of the file in 1 MiB blocks with one fsync, and the physical floor of any
  insertion that reaches the disk is one record written at the file's end and synced. Each of
  31 rounds of a run times ours, then each peer in turn, 256 lookups or one insertion each; a
  run's figure is the median over its rounds (a ratio: the median of the per-round ratios), its
  lowest and highest round the ends of its spread.

## What limits FindSong and InsertSong

- **FindSong**: a lookup makes a fixed five system calls (the open, the records' shared lock,
  the size, the journal's check and the close) and one positioned read per halving step until
  the records left fit in two pages, which it reads at once: 4 reads at 1,000 records, about
  11 at 100,000 and 14 at 1,000,000. SQLite opened for the lookup pays its open, its schema
  read and its statement's preparation each time, several times the whole of ours. SQLite kept
  open makes fewer calls per lookup, its pages cached, so that ratio grows with the file; it
  would need the records kept in memory between lookups, which the rule that each operation
  opens and closes the file excludes, and a lookup costs the DJ nothing noticeable either way.
- **InsertSong**: the design rewrites the whole file at each insertion, so its cost grows with
  the file as the rewrite's does, while one record written and synced, and SQLite's insert,
  stay near one sync's cost at every size (the growth table above). The rewrite keeps the file
  whole through a crash at any moment without a journal that every reader would have to know.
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
  mkdir -p "$results" "$figures"
  load_at_start=$(load_average)
  run_linux_benchmarks
  run_wine_benchmark
  run_sections
  { write_report && append_sections; } >"$report.new"
  mv "$report.new" "$report"
  log "wrote $report"
}

main "$@"
