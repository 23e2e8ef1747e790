#!/usr/bin/env bash
# The tempo detected from a track beside three peers (bpm-tools' bpm fed by sox, as its bpm-tag
# does; aubio's own `aubio tempo`; soundstretch's -bpm on a WAV sox decodes): the accuracy on
# every track of the generated set (tests/analysis/made_tracks.h) by kind of music, the time per
# minute of audio on one core in the same run, the decoding counted on every side; a five-minute
# track against its goal; and the console's peak memory on the --mpris path after it has
# analysed ten tracks, beside the same run with every song stored (nothing analysed). Prints a
# Markdown section. With BEFORE, a corvane-songs of an earlier build is measured beside ours.
# Usage: analysis.sh LINUX_RELEASE_BUILD_DIR WORK_DIR [BEFORE]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
tool="$build/tools/songs/corvane-songs"
maker="$build/tests/analysis/make-test-tracks"
mkdir -p "$2"
work="$(cd "$2" && pwd)"
before="${3:-}"
core=0
runs=3
[[ -x $tool ]] || { echo "analysis.sh: no corvane-songs at $tool" >&2; exit 1; }
[[ -x $maker ]] || { echo "analysis.sh: no make-test-tracks at $maker" >&2; exit 1; }
for peer in bpm aubio soundstretch; do
  command -v "$peer" >/dev/null || { echo "analysis.sh: no $peer" >&2; exit 1; }
done

set_folder="$work/made_tracks"
"$maker" "$set_folder"

# seconds KIND FILE: the wall time of one run of the kind's command on the file, every process
# of it on one core; what it prints goes to out.txt.
# shellcheck disable=SC2016 # the commands' arguments are expanded by the bash that runs them
seconds() {
  local start end command program="$tool"
  case $1 in
    ours | before)
      # As corvane-songs analyse prints it, with a cache of its own that is empty each run.
      [[ $1 == before ]] && program="$before"
      rm -rf "$work/cache"
      command='XDG_CACHE_HOME="$0/cache" "$1" analyse "$2"'
      ;;
    # The peer over the same range as ours, 70 to 180 BPM.
    bpm) command='sox -V1 "$2" -r 44100 -e float -c 1 -t raw - | bpm -m 70 -x 180' ;;
    aubio) command='aubio tempo -i "$2"' ;;
    soundstretch) command='sox -V1 "$2" "$0/decoded.wav" && soundstretch "$0/decoded.wav" -bpm' ;;
  esac
  start=$(date +%s.%N)
  taskset -c "$core" bash -c "$command" "$work" "$program" "$2" >"$work/out.txt" 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
# answer KIND: the tempo in out.txt, "none" without one.
answer() {
  local found
  case $1 in
    ours | before) found=$(sed -n '1s/.*  BPM \([0-9.]*\).*/\1/p' "$work/out.txt") ;;
    bpm) found=$(tr -d ' \n' <"$work/out.txt") ;;
    aubio) found=$(sed -n 's/^\([0-9.]*\) bpm$/\1/p' "$work/out.txt" | tail -n 1) ;;
    soundstretch) found=$(sed -n 's/^Detected BPM rate \([0-9.]*\).*/\1/p' "$work/out.txt") ;;
  esac
  echo "${found:-none}"
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
audio_minutes() {
  soxi -D "$1" | awk '{ printf "%.4f", $1 / 60 }'
}

kinds=(ours bpm aubio soundstretch)
[[ -n $before ]] && kinds=(before "${kinds[@]}")
rows="$work/rows.tsv"
: >"$rows"
while IFS=$'\t' read -r name truth; do
  file="$set_folder/$name"
  minutes=$(audio_minutes "$file")
  line="$name"$'\t'"$truth"$'\t'"$minutes"
  for kind in "${kinds[@]}"; do
    count=1
    [[ $kind == ours || $kind == bpm ]] && count=$runs
    time=$(for _ in $(seq "$count"); do seconds "$kind" "$file"; done | median)
    line+=$'\t'"$(answer "$kind")"$'\t'"$time"
  done
  printf '%s\n' "$line" >>"$rows"
done < <("$maker" --list)

# A five-minute track: five of the set's tracks in a row.
long="$work/five_minutes.wav"
sox -V1 "$set_folder/house_124.flac" "$set_folder/techno_132_dense.wav" \
  "$set_folder/dnb_172.flac" "$set_folder/hiphop_84.wav" "$set_folder/trance_150.wav" \
  "$set_folder/ballad_72.flac" "$set_folder/dubstep_140.wav" -r 44100 "$long" trim 0 300
long_times=$(for _ in $(seq "$runs"); do seconds ours "$long"; done | sort -g | tr '\n' ' ')

# The console's peak resident memory on the --mpris path once both decks have gone through ten
# tracks: analysed (cache and song file empty), and all stored beforehand (nothing analysed).
memory_run() {
  local mode=$1 tracks=() track
  (
    export CORVANE_LAYOUT_PROBE="${CORVANE_LAYOUT_PROBE:-$build/tests/e2e/layout-probe}"
    # shellcheck source=tests/e2e/xvfb_session.sh
    source "$root/tests/e2e/xvfb_session.sh"
    # shellcheck source=tests/e2e/mpris_session.sh
    source "$root/tests/e2e/mpris_session.sh"
    e2e_begin "analysis-memory-$mode" "$build/src/sdl/corvane" "$work/memory"
    mpris_begin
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
    grep VmHWM "/proc/$E2E_PROGRAM_PID/status" | awk '{ print $2 * 1024 }' >"$work/memory-$mode.txt"
    grep -c '"tempo"' "$trace" >"$work/analysed-$mode.txt" || true
    e2e_on click Exit_Panel
    e2e_wait_for_exit
  ) >"$work/memory-$mode.log" 2>&1 || echo "analysis.sh: the $mode memory run failed (see $work/memory-$mode.log)" >&2
}
memory_run stored
memory_run analysed
peak_stored=$(cat "$work/memory-stored.txt" 2>/dev/null || echo 0)
peak_analysed=$(cat "$work/memory-analysed.txt" 2>/dev/null || echo 0)
analysed=$(cat "$work/analysed-analysed.txt" 2>/dev/null || echo 0)

awk -F'\t' -v long_times="$long_times" -v runs="$runs" -v with_before="${before:+1}" \
  -v stored="$peak_stored" -v analysed_peak="$peak_analysed" -v analysed="$analysed" '
  function right(v, t) { return t == 0 ? v == "none" : (v != "none" && (v > t ? v - t : t - v) <= 0.05) }
  function kind(name) { sub(/_.*/, "", name); sub(/\..*/, "", name); return name }
  {
    n++
    k = kind($1); if (!(k in files)) order[++kinds] = k; files[k]++
    tools = (NF - 3) / 2
    cells = ""
    for (i = 1; i <= tools; i++) {
      v = $(2 + 2 * i); tm = $(3 + 2 * i)
      if (right(v, $2)) { within[i, k]++; total[i]++ }
      per[i, n] = tm / $3
      cells = cells sprintf(" %s%s |", v, right(v, $2) ? "" : " ✗")
    }
    row[n] = sprintf("| %s | %s |%s", $1, $2 == 0 ? "none" : $2, cells)
  }
  function med(i, c, j, l, t, s) {
    c = 0; for (j = 1; j <= n; j++) s[++c] = per[i, j]
    for (j = 1; j <= c; j++) for (l = j + 1; l <= c; l++) if (s[l] < s[j]) { t = s[j]; s[j] = s[l]; s[l] = t }
    worst[i] = s[c]
    return (c % 2) ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2
  }
  END {
    header = with_before ? "Before | Ours | bpm-tools | aubio | soundstretch" : "Ours | bpm-tools | aubio | soundstretch"
    ours = with_before ? 2 : 1
    for (i = 1; i <= tools; i++) m[i] = med(i)
    split(long_times, lt, " "); lm = lt[int((runs + 1) / 2)]; lw = lt[runs]
    print "## Track tempo"
    print ""
    print "| Figure | Goal | Measured | Goal met |"
    print "|---|---|---|---|"
    printf "| Accuracy: tracks within 0.05 BPM of their tempo at the level counted, no tempo for those without a beat | every track | %d of %d | %s |\n", total[ours], n, total[ours] == n ? "yes" : "**no**"
    printf "| Time per minute of audio, one core (median over the tracks), beside bpm-tools | at most bpm-tools'"'"' | %.3f s; bpm-tools %.3f s | %s |\n", m[ours], m[ours + 1], m[ours] <= m[ours + 1] ? "yes" : "**no**"
    printf "| A five-minute track, one core (median, worst of %d runs) | < 2 s | %.2f s, %.2f s | %s |\n", runs, lm, lw, (lw < 2) ? "yes" : "**no**"
    printf "| The console'"'"'s peak memory on --mpris after %d tracks analysed, beside every song stored | within 2 MB | %.1f MB; %.1f MB stored | %s |\n", analysed, analysed_peak / 1e6, stored / 1e6, (analysed >= 10 && analysed_peak - stored <= 2e6) ? "yes" : "**no**"
    print ""
    print "Tracks within the goal, by kind of music:"
    print ""
    print "| Kind | Tracks | " header " |"
    printf "|---|---|"; for (i = 1; i <= tools; i++) printf "---|"; print ""
    for (j = 1; j <= kinds; j++) {
      k = order[j]; printf "| %s | %d |", k, files[k]
      for (i = 1; i <= tools; i++) printf " %d |", within[i, k]
      print ""
    }
    printf "| all | %d |", n; for (i = 1; i <= tools; i++) printf " %d |", total[i]; print ""
    printf "| seconds per minute of audio (median, worst) | |"
    for (i = 1; i <= tools; i++) printf " %.3f, %.3f |", m[i], worst[i]
    print ""
    print ""
    print "| Track | Tempo made | " header " |"
    printf "|---|---|"; for (i = 1; i <= tools; i++) printf "---|"; print ""
    for (i = 1; i <= n; i++) print row[i]
  }' "$rows"

cat <<TEXT

How they are taken: the set is the tests' generated one (\`make-test-tracks\`, from
\`tests/analysis/made_tracks.h\`: each kind of music from synthesised drums, bass and pads, with
intros, dense mixes, sample rates from 8 to 96 kHz, WAV, FLAC, Ogg and MP3, a tempo change, a
drift, and tracks without a beat); its kind is the first word of a track's name. Ours is
\`corvane-songs analyse FILE\` from the release build (the analysis in its child process), the
tempo as the console shows it, with an empty cache each run; bpm-tools is
\`sox FILE -r 44100 -e float -c 1 -t raw - | bpm -m 70 -x 180\`, over the same range as ours, fed
as its \`bpm-tag\` feeds it; aubio is \`aubio tempo -i FILE\`; soundstretch is
\`soundstretch DECODED.wav -bpm\` on what \`sox FILE DECODED.wav\` decodes. Every command runs on
one core (\`taskset\`) in the same run, ours and bpm-tools $runs times a track (the median), the
others once; a time is the wall time of the whole command, decoding and the processes' start
included, divided by the track's minutes. A change's tempo is its first section's, a drift's its
mean. ✗ marks an answer outside the goal. The memory runs play the ten tracks named in
\`bench/sections/analysis.sh\` on two mpv players under Xvfb, skip through all of them on both
decks and read the console's VmHWM (1 MB is 10^6 bytes).
TEXT
