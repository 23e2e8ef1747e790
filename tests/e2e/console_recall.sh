#!/usr/bin/env bash
# The Linux program recalls a stored song: a record written with corvane-songs under the key of
# player 1's first song lights deck 1's LOCK once the status poll finds the player, while deck 2,
# whose song is not stored, stays unlit; the song file is left with that one record.
# Usage: console_recall.sh PROGRAM SONGS_TOOL ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
songs_tool="$2"
[[ -x "$songs_tool" ]] || e2e_fail "no song tool at $songs_tool"
e2e_begin recall "$1" "$3"

# "1. Night Drive (Club Mix) - Winamp": the key keeps the blanks on both sides.
stored='" Night Drive (Club Mix) "  BPM 128.500  cue 61230 ms  length 0 s'
(cd "$E2E_WORK" && "$songs_tool" add " Night Drive (Club Mix) " 128.5 61230) ||
  e2e_fail "corvane-songs could not store the song"
e2e_expect_lines "the stored songs" "$stored" "$(cd "$E2E_WORK" && "$songs_tool" list)"

e2e_start_program

# The LOCK labels' text in the lit and the unlit colour.
lit_colour=""
layout_colour lit_colour Lit
unlit_colour=""
layout_colour unlit_colour Unlit
shot="$E2E_ARTIFACTS/console_recall.png"
lit=0
for _ in $(seq 100); do
  import -window "$E2E_WINDOW" "$shot"
  lit=$(e2e_pixels_of "$shot" LOCK_Label1 "$lit_colour")
  (( lit > 0 )) && break
  sleep 0.2
done
(( lit > 0 )) || e2e_fail "deck 1's LOCK never lit"
(( $(e2e_pixels_of "$shot" LOCK_Label1 "$unlit_colour") == 0 )) || e2e_fail "deck 1's LOCK is partly unlit"
(( $(e2e_pixels_of "$shot" LOCK_Label2 "$lit_colour") == 0 )) || e2e_fail "deck 2's LOCK is lit"
(( $(e2e_pixels_of "$shot" LOCK_Label2 "$unlit_colour") > 0 )) || e2e_fail "deck 2's LOCK shows no unlit text"
e2e_expect_no_reports

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
e2e_expect_lines "the songs after the run" "$stored" "$(cd "$E2E_WORK" && "$songs_tool" list)"
echo "PASS"
