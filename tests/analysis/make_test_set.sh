#!/usr/bin/env bash
# Makes the tempo analysis's test set with sox: one-minute drum patterns (kick on the beat,
# hi-hat off the beat), as WAV, FLAC and MP3 (when sox can encode MP3), in FOLDER. A set
# already made by the same script is kept, so the set is made once per build folder.
# Usage: make_test_set.sh FOLDER [SECONDS]
# Each file is named <bpm>_<pattern>.<format>; patterns: plain, bass (a bass line under the
# drums), intro (16 beats of the bass line alone first), swing (the hi-hat late, at two thirds
# of the beat). Beside them, two tracks without a beat, silence.wav and sine.flac, and
# tagged.flac: 20 s of 120_plain with an artist and a title tag.
set -euo pipefail
export SOX_OPTS=-V1

folder=$1
seconds=${2:-60}
rate=44100
stamp="$folder/made-by"
made_by="$(sha256sum "$0" | cut -d' ' -f1) $seconds"

if [[ -f $stamp && $(cat "$stamp") == "$made_by" ]]; then exit 0; fi
rm -rf "$folder"
mkdir -p "$folder/parts"
parts="$folder/parts"

sox -r $rate -c 1 -n -b 16 "$parts/kick.wav" synth 0.15 sine 130:45 fade l 0 0.15 0.12 gain -6
sox -r $rate -c 1 -n -b 16 "$parts/hat.wav" synth 0.05 whitenoise highpass 6000 \
  fade l 0 0.05 0.045 gain -14
for note in 55 65.41 73.42 82.41; do
  sox -r $rate -c 1 -n -b 16 "$parts/bass_$note.wav" synth 0.25 sawtooth "$note" \
    lowpass 500 fade l 0.005 0.25 0.1 gain -12
done

# One beat of exactly the beat's length in samples: kick at 0, hi-hat at `hat_at` of the beat,
# the bass note `note` (none for "-") on the beat.
beat() {
  local out=$1 samples=$2 drums=$3 hat_at=$4 note=$5
  local inputs=() beat_s
  beat_s=$(awk -v n="$samples" -v r=$rate 'BEGIN { printf "%.6f", n / r }')
  sox -r $rate -c 1 -n -b 16 "$out.silence.wav" synth "${samples}s" sine 0 vol 0
  inputs+=("$out.silence.wav")
  if [[ $drums == yes ]]; then
    inputs+=("$parts/kick.wav")
    sox "$parts/hat.wav" "$out.hat.wav" pad "$(awk -v b="$beat_s" -v h="$hat_at" \
      'BEGIN { printf "%.6f", b * h }')"
    inputs+=("$out.hat.wav")
  fi
  if [[ $note != - ]]; then inputs+=("$parts/bass_$note.wav"); fi
  if ((${#inputs[@]} == 1)); then
    cp "$out.silence.wav" "$out"
  else
    sox -m -v 1 "${inputs[@]}" "$out" trim 0 "${samples}s"
  fi
  rm -f "$out.silence.wav" "$out.hat.wav"
}

# A bar of four beats; the bass line walks through its four notes, one bar each.
bar() {
  local out=$1 samples=$2 drums=$3 hat_at=$4 bass=$5
  local notes=(- - - -) beats=() i
  if [[ $bass == yes ]]; then notes=(55 55 65.41 73.42); fi
  for i in 0 1 2 3; do
    beat "$out.$i.wav" "$samples" "$drums" "$hat_at" "${notes[$i]}"
    beats+=("$out.$i.wav")
  done
  sox "${beats[@]}" "$out"
  rm -f "${beats[@]}"
}

track() {
  local bpm=$1 pattern=$2
  local name="${bpm}_$pattern" samples bass=no hat_at=0.5 bars
  samples=$(awk -v b="$bpm" -v r=$rate 'BEGIN { printf "%d", r * 60 / b + 0.5 }')
  bars=$(awk -v b="$bpm" -v s="$seconds" 'BEGIN { printf "%d", b * s / 60 / 4 + 1 }')
  [[ $pattern == bass || $pattern == intro ]] && bass=yes
  [[ $pattern == swing ]] && hat_at=0.6667
  bar "$parts/$name.bar.wav" "$samples" yes "$hat_at" "$bass"
  sox "$parts/$name.bar.wav" "$parts/$name.drums.wav" repeat "$((bars - 1))"
  if [[ $pattern == intro ]]; then
    bar "$parts/$name.intro.wav" "$samples" no "$hat_at" yes
    sox "$parts/$name.intro.wav" "$parts/$name.intro.wav" "$parts/$name.intro.wav" \
      "$parts/$name.intro.wav" "$parts/$name.drums.wav" "$folder/$name.wav" trim 0 "$seconds"
  else
    sox "$parts/$name.drums.wav" "$folder/$name.wav" trim 0 "$seconds"
  fi
  sox "$folder/$name.wav" "$folder/$name.flac"
  if sox -h 2>/dev/null | grep -q 'AUDIO FILE FORMATS:.* mp3'; then
    sox "$folder/$name.wav" -C 192 "$folder/$name.mp3"
  fi
  rm -f "$parts/$name".*
}

# The tracks, two at a time.
pids=()
for track_kind in 88:plain 100:bass 120:plain 123.5:bass 128:intro 140:swing 174:bass; do
  track "${track_kind%%:*}" "${track_kind#*:}" &
  pids+=($!)
  if ((${#pids[@]} == 2)); then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
sox -r $rate -c 1 -n -b 16 "$folder/silence.wav" synth 20 sine 0 vol 0
sox -r $rate -c 2 -n -b 16 "$folder/sine.flac" synth 20 sine 440 gain -6
sox "$folder/120_plain.wav" --comment "TITLE=Night Drive - Club Mix" --add-comment "ARTIST=The Band" \
  "$folder/tagged.flac" trim 0 20
rm -rf "$parts"
echo "$made_by" >"$stamp"
