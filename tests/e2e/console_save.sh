#!/usr/bin/env bash
# The Linux program stores songs with SAVE: deck 1 recalls a stored BPM, its player is played,
# paused and its cue point set there with a right press on Cue; deck 2 keeps the form's BPM.
# SAVE on both decks lights both LOCK lamps and leaves Songs.CVN holding exactly the two
# records, byte for byte, with the players' lengths.
# Usage: console_save.sh PROGRAM SONGS_TOOL ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/song_record.sh"
songs_tool="$2"
[[ -x "$songs_tool" ]] || e2e_fail "no song tool at $songs_tool"
e2e_begin save "$1" "$3"
trace="$E2E_WORK/trace.jsonl"
songs="$E2E_WORK/Songs.CVN"

(cd "$E2E_WORK" && "$songs_tool" add " Night Drive (Club Mix) " 128.5 61230) ||
  e2e_fail "corvane-songs could not store the song"
e2e_start_program --trace-queries

# A LOCK label's text in the lit colour.
lit_colour=""
layout_colour lit_colour Lit
shot="$E2E_ARTIFACTS/console_save.png"
# Waits until deck $1's LOCK label $2 shows lit.
wait_for_lit_lock() {
  for _ in $(seq 100); do
    import -window "$E2E_WINDOW" "$shot"
    (( $(e2e_pixels_of "$shot" "$2" "$lit_colour") > 0 )) && return 0
    sleep 0.2
  done
  e2e_fail "deck $1's LOCK never lit"
}

e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
wait_for_lit_lock 1 LOCK_Label1  # the recall
(( $(e2e_pixels_of "$shot" LOCK_Label2 "$lit_colour") == 0 )) || e2e_fail "deck 2's LOCK is lit before SAVE"

e2e_on click PlayButton1
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
sleep 1.2
e2e_on click Pause_button1
e2e_wait_for "$trace" '{"player":1,"command":40046,"lparam":0}'
e2e_on right_click Cue_button1  # Cue, right: the cue point is the paused position
sleep 0.3
paused_at=$(grep -F '{"player":1,"query":105,"wparam":0,' "$trace" | tail -n 1 |
  sed 's/.*"answer":\(-\{0,1\}[0-9]*\).*/\1/')
(( paused_at > 1000 && paused_at < 3000 )) || e2e_fail "paused at $paused_at ms"

e2e_on click Save1
e2e_on click Save2
wait_for_lit_lock 2 LOCK_Label2
for _ in $(seq 100); do
  [[ $(stat -c %s "$songs") -eq 122 ]] && break
  sleep 0.1
done
e2e_expect_no_reports

expected="$E2E_WORK/expected.CVN"
{
  song_record " Night Drive (Club Mix) " 312 $((0x43008000)) "$paused_at"  # 128.5
  song_record " Velvet Engine " 298 $((0x42C80000)) 0                      # 100.0
} >"$expected"
cmp "$expected" "$songs" || {
  od -A d -t x1 "$songs" >&2
  e2e_fail "Songs.CVN differs from the two records expected"
}

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
cmp "$expected" "$songs" || e2e_fail "Songs.CVN changed after SAVE"
echo "PASS"
