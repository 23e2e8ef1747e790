#!/usr/bin/env bash
# The tempo detected from a track, beside bpm-tools' bpm (fed by sox, as its bpm-tag does): the
# accuracy on every file of the sox-made test set and the time per minute of audio, both on one
# core in the same run, and a five-minute track against its goal. Prints a Markdown section.
# Usage: analysis.sh LINUX_RELEASE_BUILD_DIR WORK_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tool="$1/tools/songs/corvane-songs"
work="$2"
core=0
runs=5
[[ -x $tool ]] || { echo "analysis.sh: no corvane-songs at $tool" >&2; exit 1; }
command -v bpm >/dev/null || { echo "analysis.sh: no bpm (bpm-tools)" >&2; exit 1; }

set_folder="$work/test_set"
bash "$root/tests/analysis/make_test_set.sh" "$set_folder"

# seconds KIND FILE: the wall time of one run of ours or the peer's on the file, every process
# of it on one core; what it prints goes to out.txt.
# shellcheck disable=SC2016 # the commands' arguments are expanded by the bash that runs them
seconds() {
  local start end command
  if [[ $1 == ours ]]; then
    # As corvane-songs analyse prints it, with a cache of its own that is empty each run.
    rm -rf "$work/cache"
    command='XDG_CACHE_HOME="$0/cache" "$1" analyse "$2"'
  else
    # The peer over the same range as ours, 70 to 180 BPM.
    command='sox -V1 "$2" -r 44100 -e float -c 1 -t raw - | bpm -m 70 -x 180'
  fi
  start=$(date +%s.%N)
  taskset -c "$core" bash -c "$command" "$work" "$tool" "$2" >"$work/out.txt" 2>/dev/null || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
ours_bpm() {
  sed -n 's/.*  BPM \([0-9.]*\).*/\1/p' "$work/out.txt"
}
peer_bpm() {
  tr -d ' \n' <"$work/out.txt"
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
audio_minutes() {
  soxi -D "$1" | awk '{ printf "%.4f", $1 / 60 }'
}

rows="$work/rows.tsv"
: >"$rows"
for file in "$set_folder"/*_*.wav "$set_folder"/*_*.flac "$set_folder"/*_*.mp3; do
  [[ -e $file ]] || continue
  name=$(basename "$file")
  [[ $name == tagged.* ]] && continue
  truth=${name%%_*}
  minutes=$(audio_minutes "$file")
  our_time=$(for _ in $(seq "$runs"); do seconds ours "$file"; done | median)
  our_bpm=$(ours_bpm)
  peer_time=$(for _ in $(seq "$runs"); do seconds peer "$file"; done | median)
  peer_bpm=$(peer_bpm)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$truth" "${our_bpm:-none}" "${peer_bpm:-none}" \
    "$our_time" "$peer_time" "$minutes" >>"$rows"
done

# A five-minute track: five of the set's minutes in a row.
long="$work/five_minutes.wav"
sox -V1 "$set_folder/128_intro.wav" "$set_folder/123.5_bass.wav" "$set_folder/120_plain.wav" \
  "$set_folder/140_swing.wav" "$set_folder/100_bass.wav" "$long"
long_times=$(for _ in $(seq "$runs"); do seconds ours "$long"; done | sort -g | tr '\n' ' ')

awk -F'\t' -v long_times="$long_times" -v runs="$runs" '
  function err(v, t) { return v == "none" ? 1e9 : (v > t ? v - t : t - v) }
  function shown(e) { return e >= 1e9 ? "none" : sprintf("%.3f", e) }
  {
    n++
    eo = err($3, $2); ep = err($4, $2)
    if (eo > worst_ours) worst_ours = eo
    if (ep > worst_peer) worst_peer = ep
    if (eo <= 0.05) within_ours++
    if (ep <= 0.05) within_peer++
    if (eo < ep) better++
    row[n] = sprintf("| %s | %s | %s | %s | %s | %s |", $1, $2, $3, shown(eo), $4, shown(ep))
    per_ours[n] = $5 / $7; per_peer[n] = $6 / $7
  }
  function med(a, k, i, j, t, c) {
    c = 0; for (i in a) { c++; s[c] = a[i] }
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
    k = (c % 2) ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2
    worst = s[c]
    return k
  }
  END {
    mo = med(per_ours); wo = worst; mp = med(per_peer); wp = worst
    split(long_times, lt, " "); lm = lt[int((runs + 1) / 2)]; lw = lt[runs]
    print "## Track tempo"
    print ""
    print "| Figure | Goal | Measured | Peer (bpm-tools) | Goal met |"
    print "|---|---|---|---|---|"
    printf "| Accuracy: files within 0.05 BPM of their tempo, no half or double | every file, and closer than the peer on every file | %d of %d; worst error %s BPM; closer than the peer on %d of %d | %d of %d; worst error %s BPM | %s |\n", \
      within_ours, n, shown(worst_ours), better, n, within_peer, n, shown(worst_peer), \
      (within_ours == n && better == n) ? "yes" : "**no**"
    printf "| Time per minute of audio, one core (median, worst over the files) | — | %.3f s, %.3f s | %.3f s, %.3f s | — |\n", mo, wo, mp, wp
    printf "| A five-minute track, one core (median, worst of %d runs) | < 2 s | %.2f s, %.2f s | | %s |\n", \
      runs, lm, lw, (lw < 2) ? "yes" : "**no**"
    print ""
    print "| File | Tempo made | Ours | Error | Peer | Error |"
    print "|---|---|---|---|---|---|"
    for (i = 1; i <= n; i++) print row[i]
  }' "$rows"

cat <<TEXT

How they are taken: the test set is the tests' own, made by \`tests/analysis/make_test_set.sh\`
with sox (one-minute drum patterns: kick on the beat, hi-hat off it, some with a bass line, one
with a 16-beat intro without drums, one with swing; WAV, FLAC and MP3). Ours is
\`corvane-songs analyse FILE\` from the release build, the tempo as the console shows it (three
decimals), with an empty cache each run; the peer is
\`sox FILE -r 44100 -e float -c 1 -t raw - | bpm -m 70 -x 180\`, over the same range as ours,
fed as its \`bpm-tag\` feeds it. Each is run $runs times per file on one core (\`taskset\`), in
the same run; a time is the median wall time of the whole command, decoding and the process
start included, divided by the file's minutes. The five-minute track is five of the set's files
in a row.
TEXT
