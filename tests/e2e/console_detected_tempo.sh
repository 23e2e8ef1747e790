#!/usr/bin/env bash
# The Linux program under Xvfb with --mpris on two mpv players playing tracks of the sox-made
# test set: neither song is in the song file, so each deck shows the tempo detected from its
# track without a tap, its LOCK lit as for a recalled BPM, and "--->" gives deck 2 the rate of
# their ratio; deck 2's next song is stored, so it keeps its stored BPM and is never analysed,
# and "--->" then matches that. Deck 1's next song, a tagged track stored by "corvane-songs
# analyse --store", is found under the key the console gives it. Each deck is unlocked before
# its next song, so that the recall must light its LOCK again. The tempos land in the cache in
# XDG_CACHE_HOME.
# Usage: console_detected_tempo.sh PROGRAM SONGS_TOOL TEST_SET ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/mpris_session.sh"
songs_tool="$2"
test_set="$3"
[[ -x "$songs_tool" ]] || e2e_fail "no song tool at $songs_tool"
for track in 128_intro.mp3 120_plain.flac 100_bass.wav tagged.flac; do
  [[ -f "$test_set/$track" ]] || e2e_fail "no $track in the test set $test_set"
done

e2e_begin detected_tempo "$1" "$4"
mpris_begin
trace="$E2E_WORK/trace.jsonl"
# Deck 2's second song is stored at 140 BPM: its track's own 100 must never show.
(cd "$E2E_WORK" && "$songs_tool" add " 100_bass.wav " 140 0 >/dev/null) ||
  e2e_fail "corvane-songs could not store the song"
(cd "$E2E_WORK" && "$songs_tool" analyse --store "$test_set/tagged.flac" >/dev/null) ||
  e2e_fail "corvane-songs could not store the tagged track's tempo"

mpris_start_player older "$test_set/120_plain.flac" "$test_set/100_bass.wav"
mpris_start_player newer "$test_set/128_intro.mp3" "$test_set/tagged.flac"

# tempo_of PLAYER: the tempo traced for the studio's player (1 the older, deck 2; 2 the newer,
# deck 1), waited for.
tempo_of() {
  local line
  for _ in $(seq 300); do
    line="$(grep -E "^\{\"player\":$1,\"tempo\":\"[0-9.]+\"\}\$" "$trace" 2>/dev/null | tail -n 1)"
    if [[ -n $line ]]; then
      line="${line#*\"tempo\":\"}"
      echo "${line%\"\}}"
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "no tempo was detected for player $1"
}
# expect_near VALUE TARGET TOLERANCE WHAT
expect_near() {
  awk -v v="$1" -v t="$2" -v d="$3" 'BEGIN { exit !(v >= t - d && v <= t + d) }' ||
    e2e_fail "$4 is $1, not within $3 of $2"
}
# match_rate: clicks "--->" and gives the rate deck 2 was sent.
match_rate() {
  local before line
  before=$(wc -l <"$trace")
  e2e_on click To_Device2
  for _ in $(seq 100); do
    line="$(tail -n "+$((before + 1))" "$trace" | grep -F '"channel":1,"param":4,' | tail -n 1)"
    [[ -n $line ]] && break
    sleep 0.1
  done
  [[ -n $line ]] || e2e_fail "the match sent deck 2 no rate"
  line="${line#*\"value\":}"
  echo "${line%\}}"
}

# wait_for_lock LABEL LIT WHAT: waits until the LOCK label shows lit text (LIT 1) or none (0).
lit_colour=""
layout_colour lit_colour Lit
wait_for_lock() {
  local shot="$E2E_ARTIFACTS/console_detected_tempo_stored.png"
  for _ in $(seq 100); do
    import -window "$E2E_WINDOW" "$shot"
    (( ($(e2e_pixels_of "$shot" "$1" "$lit_colour") > 0) == $2 )) && return 0
    sleep 0.2
  done
  e2e_fail "$3"
}
e2e_start_program --mpris
deck1=$(tempo_of 2)
deck2=$(tempo_of 1)
expect_near "$deck1" 128 0.05 "deck 1's detected tempo"
expect_near "$deck2" 120 0.05 "deck 2's detected tempo"
wait_for_lock LOCK_Label1 1 "deck 1's LOCK never lit for its detected tempo"
wait_for_lock LOCK_Label2 1 "deck 2's LOCK never lit for its detected tempo"
e2e_screenshot console_detected_tempo
# Round(BPM1 x (65536 / BPM2)) from the captions: 128 / 120 gives 69905; each tempo within
# 0.05 BPM moves it by less than 30.
rate=$(match_rate)
expect_near "$rate" "$(awk -v a="$deck1" -v b="$deck2" 'BEGIN { printf "%.0f", a * 65536 / b }')" \
  1 "the match of the detected tempos"
expect_near "$rate" 69905 60 "the match of the detected tempos"

# Deck 2 unlocked, then its skip forward: the stored song, LOCK lit, its stored 140 BPM.
e2e_on click lock2
wait_for_lock LOCK_Label2 0 "deck 2's LOCK stayed lit when unlocked"
e2e_on click Skip_fw2
e2e_wait_for "$trace" '{"player":1,"command":40048,"lparam":0}'
wait_for_lock LOCK_Label2 1 "deck 2's LOCK never lit for the stored song"
expect_near "$(match_rate)" "$(awk -v a="$deck1" 'BEGIN { printf "%.0f", a * 65536 / 140 }')" 1 \
  "the match of deck 1's detected tempo to the stored 140 BPM"

# Deck 1 unlocked, then its skip forward: the tagged track, stored under its artist and title.
e2e_on click Lock1
wait_for_lock LOCK_Label1 0 "deck 1's LOCK stayed lit when unlocked"
e2e_on click Skip_fw1
e2e_wait_for "$trace" '{"player":2,"command":40048,"lparam":0}'
wait_for_lock LOCK_Label1 1 "deck 1's LOCK never lit for the stored tagged track"

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_lines "the card's last lines" "$E2E_REST_WORDS" "$(grep '^{"card"' "$trace" | tail -n 5)"
# Deck 2's stored song was never analysed. (mpv names a track by its file for a moment before
# its tags are read, so deck 1's tagged track may have been analysed under that key.)
(($(grep -c '^{"player":1,"tempo"' "$trace") == 1)) ||
  e2e_fail "deck 2's tempos traced: $(grep '^{"player":1,"tempo"' "$trace")"
e2e_expect_no_reports
cached=$(wc -l <"$XDG_CACHE_HOME/corvane/tempos")
((cached == 3)) || e2e_fail "the cache holds $cached tempos, not 3"
echo "PASS"
