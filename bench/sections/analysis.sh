#!/usr/bin/env bash
# The tempo detected from a track beside three peers (bpm-tools' bpm fed by sox, as its bpm-tag
# does; aubio's own `aubio tempo`; soundstretch's -bpm on a WAV sox decodes): the accuracy on
# every track of the generated set (tests/analysis/made_tracks.h), the time per minute of audio
# on one core, the decoding counted on every side; a five-minute track against its goal; and the
# console's peak memory on the --mpris path, mixing on a sound server, after it has analysed ten
# tracks, beside the same with every song stored (nothing analysed). Each figure is measured in
# the common form's runs and a further run (bench/lib/figures.sh); the tables by kind of music
# and by track are the first run's. Prints a Markdown section.
# Usage: analysis.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=bench/lib/figures.sh
source "$root/bench/lib/figures.sh"
build="$(cd "$1" && pwd)"
tool="$build/tools/songs/corvane-songs"
maker="$build/tests/analysis/make-test-tracks"
mkdir -p "$2"
work="$(cd "$2" && pwd)"
core=0
# The five-minute track's analyses in each run, and the console's starts of each kind in each
# memory run.
long_repetitions=5
memory_repetitions=4
[[ -x $tool ]] || { echo "analysis.sh: no corvane-songs at $tool" >&2; exit 1; }
[[ -x $maker ]] || { echo "analysis.sh: no make-test-tracks at $maker" >&2; exit 1; }
for peer in bpm aubio soundstretch; do
  command -v "$peer" >/dev/null || { echo "analysis.sh: no $peer" >&2; exit 1; }
done

set_folder="$work/made_tracks"
"$maker" "$set_folder"
figures="$work/figures"
rm -rf "$figures"
mkdir -p "$figures"

# seconds KIND FILE: the wall time of one run of the kind's command on the file, every process
# of it on one core; what it prints goes to out.txt.
# shellcheck disable=SC2016 # the commands' arguments are expanded by the bash that runs them
seconds() {
  local start end command
  case $1 in
    ours)
      # As corvane-songs analyse prints it, with a cache of its own that is empty each run.
      rm -rf "$work/cache"
      command='XDG_CACHE_HOME="$0/cache" "$1" analyse "$2"'
      ;;
    # The peer over the same range as ours, 70 to 180 BPM.
    bpm) command='sox -V1 "$2" -r 44100 -e float -c 1 -t raw - | bpm -m 70 -x 180' ;;
    aubio) command='aubio tempo -i "$2"' ;;
    soundstretch) command='sox -V1 "$2" "$0/decoded.wav" && soundstretch "$0/decoded.wav" -bpm' ;;
  esac
  start=$(date +%s.%N)
  taskset -c "$core" bash -c "$command" "$work" "$tool" "$2" </dev/null >"$work/out.txt" 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
# answer KIND: the tempo in out.txt, "none" without one.
answer() {
  local found
  case $1 in
    ours) found=$(sed -n '1s/.*  BPM \([0-9.]*\).*/\1/p' "$work/out.txt") ;;
    bpm) found=$(tr -d ' \n' <"$work/out.txt") ;;
    aubio) found=$(sed -n 's/^\([0-9.]*\) bpm$/\1/p' "$work/out.txt" | tail -n 1) ;;
    soundstretch) found=$(sed -n 's/^Detected BPM rate \([0-9.]*\).*/\1/p' "$work/out.txt") ;;
  esac
  echo "${found:-none}"
}
# right TEMPO TRUTH: within 0.05 BPM of the tempo made, or none for a track made without one.
right() {
  awk -v v="$1" -v t="$2" 'BEGIN {
    exit !(t == 0 ? v == "none" : (v != "none" && (v > t ? v - t : t - v) <= 0.05)) }'
}
audio_minutes() {
  soxi -D "$1" | awk '{ printf "%.4f", $1 / 60 }'
}

kinds=(ours bpm aubio soundstretch)
# tempo_run RUN: every command once on every track, in turn on each track, so that a peer's
# time is taken beside ours under the same load; each track's time per minute is a repetition of
# its command's figure, and ours over bpm-tools' on the track one of the ratio. The answers go
# to rows-RUN.tsv: "name truth tempo..." in the order of the kinds, ✗ after a wrong one.
tempo_run() {
  local run=$1 name truth file minutes line kind time ours_time tempo
  local -A tracks_right=()
  : >"$work/rows-$run.tsv"
  while IFS=$'\t' read -r name truth; do
    file="$set_folder/$name"
    minutes=$(audio_minutes "$file")
    line="$name"$'\t'"$truth"
    for kind in "${kinds[@]}"; do
      time=$(seconds "$kind" "$file")
      figure_add "$figures/per-minute-$kind" "$run" \
        "$(awk -v t="$time" -v m="$minutes" 'BEGIN { print t / m }')"
      [[ $kind == ours ]] && ours_time=$time
      [[ $kind == bpm ]] && figure_add "$figures/ours-over-bpm" "$run" \
        "$(awk -v a="$ours_time" -v b="$time" 'BEGIN { print a / b }')"
      tempo=$(answer "$kind")
      if right "$tempo" "$truth"; then
        tracks_right[$kind]=$((${tracks_right[$kind]:-0} + 1))
      else
        tempo+=" ✗"
      fi
      line+=$'\t'"$tempo"
    done
    printf '%s\n' "$line" >>"$work/rows-$run.tsv"
  done < <("$maker" --list)
  for kind in "${kinds[@]}"; do
    figure_add "$figures/right-$kind" "$run" "${tracks_right[$kind]:-0}"
  done
}

# A five-minute track: five of the set's tracks in a row.
long="$work/five_minutes.wav"
sox -V1 "$set_folder/house_124.flac" "$set_folder/techno_132_dense.wav" \
  "$set_folder/dnb_172.flac" "$set_folder/hiphop_84.wav" "$set_folder/trance_150.wav" \
  "$set_folder/ballad_72.flac" "$set_folder/dubstep_140.wav" -r 44100 "$long" trim 0 300
long_run() {
  for _ in $(seq "$long_repetitions"); do
    figure_add "$figures/five-minutes" "$1" "$(seconds ours "$long")"
  done
}

# memory_start MODE RUN: the console's peak resident memory on the --mpris path, mixing on a
# private sound server as it does by default, once both decks have gone through ten tracks:
# analysed (cache and song file empty) or all stored beforehand (nothing analysed), in a start
# of its own; the analysed start also counts the tempos found.
memory_start() {
  local mode=$1 run=$2 tracks=() track
  (
    export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"
    # shellcheck source=tests/e2e/xvfb_session.sh
    source "$root/tests/e2e/xvfb_session.sh"
    # shellcheck source=tests/e2e/mpris_session.sh
    source "$root/tests/e2e/mpris_session.sh"
    # shellcheck source=tests/e2e/sound_session.sh
    source "$root/tests/e2e/sound_session.sh"
    e2e_begin "analysis-memory-$mode" "$build/src/sdl/corvane" "$work/memory"
    mpris_begin
    sound_start_pulseaudio
    MPRIS_AO=pulse
    for track in house_124.flac techno_132_dense.wav trance_150.wav dnb_172.flac hiphop_84.wav \
      dembow_96.mp3 dubstep_140.wav ballad_72.flac waltz_90.ogg reggaeton_90.flac; do
      cp "$set_folder/$track" "$E2E_WORK/$track"
      tracks+=("$E2E_WORK/$track")
    done
    if [[ $mode == stored ]]; then
      (cd "$E2E_WORK" && "$tool" analyse --store "${tracks[@]}" >/dev/null) ||
        e2e_fail "corvane-songs could not store the tracks"
      rm -rf "$XDG_CACHE_HOME"
    fi
    mpris_start_player older "${tracks[@]:0:5}"
    mpris_start_player newer "${tracks[@]:5:5}"
    e2e_start_program --mpris
    trace="$E2E_WORK/trace.jsonl"
    for step in 1 2 3 4 5; do
      if [[ $mode == analysed ]]; then
        for player in 1 2; do
          for _ in $(seq 300); do
            (($(grep -c "^{\"player\":$player,\"tempo\"" "$trace") >= step)) && break
            sleep 0.1
          done
        done
      else
        sleep 1
      fi
      if ((step < 5)); then
        e2e_on click Skip_fw1
        e2e_on click Skip_fw2
      fi
    done
    sleep 1
    figure_add "$figures/memory-$mode" "$run" \
      "$(awk '/^VmHWM/ { print $2 * 1024 }' "/proc/$E2E_PROGRAM_PID/status")"
    [[ $mode == stored ]] || figure_add "$figures/analysed" "$run" "$(grep -c '"tempo"' "$trace")"
    e2e_on click Exit_Panel
    e2e_wait_for_exit
  ) >"$work/memory-$mode.log" 2>&1 ||
    echo "analysis.sh: a $mode memory start of run $run failed (see $work/memory-$mode.log)" >&2
}
memory_run() {
  for _ in $(seq "$memory_repetitions"); do
    memory_start stored "$1"
    memory_start analysed "$1"
  done
}

for run in $(run_names); do
  tempo_run "$run"
  long_run "$run"
  memory_run "$run"
done

set_size=$("$maker" --list | wc -l)
names=(ours bpm-tools aubio soundstretch)
# median FIGURE, lowest FIGURE: the figure's median and its lowest repetition over the runs.
median() { figure_median "$figures/$1"; }
lowest() { figure_stats "$figures/$1" | cut -d' ' -f2; }
# row LABEL GOAL FORMAT FIGURE MET: a row of the table.
row() { printf '| %s | %s %s %s |\n' "$1" "$2" "$(figure_cells "$3" "$figures/$4")" "$5"; }
# Every run's count of our tracks right is the whole set.
accuracy_met=$(met "$(awk -v t="$set_size" -v low="$(lowest right-ours)" \
  'BEGIN { if (low != "") print t - low }')" le 0)
# The analysed peak within 2 MB of the stored one, in starts that found all ten tempos.
memory_met=$(met "$(awk -v a="$(median memory-analysed)" -v s="$(median memory-stored)" \
  'BEGIN { if (a != "" && s != "") print a - s }')" le 2e6)
analysed_fewest=$(lowest analysed)
[[ -n $analysed_fewest && $analysed_fewest -lt 10 ]] && memory_met="**no**"

echo "## Track tempo"
echo
echo "| Figure | Goal | Median | Range | Further run | Goal met |"
echo "|---|---|---|---|---|---|"
for i in "${!kinds[@]}"; do
  goal="—" met_cell="—"
  [[ ${kinds[i]} == ours ]] && goal="every track" met_cell=$accuracy_met
  row "Accuracy, ${names[i]}: tracks of the $set_size within 0.05 BPM of their tempo, or without \
one where they have no beat" "$goal" number_text "right-${kinds[i]}" "$met_cell"
done
for i in "${!kinds[@]}"; do
  row "Time per minute of audio, one core, ${names[i]} (each track a repetition)" — seconds_text \
    "per-minute-${kinds[i]}" —
done
row "Our time over bpm-tools' on the same track in the same run" "≤ 1.00x" ratio_text \
  ours-over-bpm "$(met "$(median ours-over-bpm)" le 1)"
row "A five-minute track, ours, one core ($long_repetitions analyses a run)" "< 2 s" seconds_text \
  five-minutes "$(met "$(median five-minutes)" lt 2)"
row "The console's peak memory on --mpris, mixing on the sound server, after ten tracks analysed \
($memory_repetitions starts a run)" "within 2 MB of every song stored" megabytes memory-analysed \
  "$memory_met"
row "The same with every song stored, nothing analysed ($memory_repetitions starts a run)" — \
  megabytes memory-stored —

awk -F'\t' -v header="Ours | bpm-tools | aubio | soundstretch" '
  function kind(name) { sub(/_.*/, "", name); sub(/\..*/, "", name); return name }
  {
    n++
    k = kind($1); if (!(k in files)) order[++kinds] = k; files[k]++
    tools = NF - 2
    cells = ""
    for (i = 1; i <= tools; i++) {
      if ($(2 + i) !~ /✗/) { within[i, k]++; total[i]++ }
      cells = cells " " $(2 + i) " |"
    }
    row[n] = sprintf("| %s | %s |%s", $1, $2 == 0 ? "none" : $2, cells)
  }
  END {
    print ""
    print "Tracks within the goal, by kind of music (the first run):"
    print ""
    print "| Kind | Tracks | " header " |"
    printf "|---|---|"; for (i = 1; i <= tools; i++) printf "---|"; print ""
    for (j = 1; j <= kinds; j++) {
      k = order[j]; printf "| %s | %d |", k, files[k]
      for (i = 1; i <= tools; i++) printf " %d |", within[i, k]
      print ""
    }
    printf "| all | %d |", n; for (i = 1; i <= tools; i++) printf " %d |", total[i]; print ""
    print ""
    print "| Track | Tempo made | " header " |"
    printf "|---|---|"; for (i = 1; i <= tools; i++) printf "---|"; print ""
    for (i = 1; i <= n; i++) print row[i]
  }' "$work/rows-1.tsv"

cat <<TEXT

How they are taken: the set is the tests' generated one (\`make-test-tracks\`, from
\`tests/analysis/made_tracks.h\`: each kind of music from synthesised drums, bass and pads, with
intros, dense mixes, sample rates from 8 to 96 kHz, WAV, FLAC, Ogg and MP3, a tempo change, a
drift, and tracks without a beat); its kind is the first word of a track's name. Ours is
\`corvane-songs analyse FILE\` from the release build (the analysis in its child process), the
tempo as the console shows it, with an empty cache each time; bpm-tools is
\`sox FILE -r 44100 -e float -c 1 -t raw - | bpm -m 70 -x 180\`, over the same range as ours, fed
as its \`bpm-tag\` feeds it; aubio is \`aubio tempo -i FILE\`; soundstretch is
\`soundstretch DECODED.wav -bpm\` on what \`sox FILE DECODED.wav\` decodes. There are
$bench_runs runs and a further run; each run starts every command once on every track, the four
in turn on one track before the next, all on one core (\`taskset\`), so that the peers are timed
beside ours under the same load. A time is the wall time of the whole command, decoding and the
processes' start included, divided by the track's minutes; each track's is a repetition, so a
time's range runs from the quickest track to the slowest over the runs, and the ratio's from the
track where ours does best beside bpm-tools to the one where it does worst. A run's accuracy is
its count of tracks right, the same in every run unless its range shows otherwise. A change's
tempo is its first section's, a drift's its mean; ✗ marks an answer outside the goal. The
five-minute track is seven of the set's tracks in a row, cut at five minutes, analysed
$long_repetitions times a run. The memory runs play the ten tracks named in
\`bench/sections/analysis.sh\` on two mpv players under Xvfb with a private PulseAudio server,
on which the console mixes (its default), skip through all of them on both decks and read the
console's VmHWM (1 MB is 10^6 bytes); each run starts the console $memory_repetitions times with
every song stored and $memory_repetitions times with none stored, in turn, and the goal compares
the two medians. The set is this project's own and the analysis was tuned on it: music unlike
it may need \`--tempo-range\`.
TEXT
if [[ -n $analysed_fewest && $analysed_fewest -lt 10 ]]; then
  printf '\nA memory start found the tempo of only %d of the ten tracks.\n' "$analysed_fewest"
fi
