#!/usr/bin/env bash
# The Linux program under Xvfb with --mpris on two real players: mpv processes with the
# mpv-mpris script on a private session bus, playing tones made with sox. The players are found
# (the newest as deck 1) and follow the card at once; Play, Pause, Skip and a position-bar click
# reach deck 1's player; the crossfader at deck 1's end silences deck 2's player, a swap moves
# the volumes with the decks, the master scales them; a player that stops answering is asked
# nothing new while the console runs on, gets a command given meanwhile once it answers, and a
# command that waited over 2 s is dropped with its line; a player that quits is noticed. All is read
# back from the players with busctl.
# Usage: console_mpris.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/mpris_session.sh"

e2e_begin mpris "$1" "$2"
mpris_begin
trace="$E2E_WORK/trace.jsonl"
# The start word's level 51 of 64 with the master where its knob starts (-1: 91 of its 106
# steps) until the master is first moved, and with the master at the top.
start_level="d 0.68411"
full_master_level="d 0.796875"
deck1_song2_seconds=9

mpris_tone "$E2E_WORK/older_1.wav" 440 20
mpris_tone "$E2E_WORK/older_2.wav" 660 9
mpris_tone "$E2E_WORK/newer_1.wav" 550 20
mpris_tone "$E2E_WORK/newer_2.wav" 770 "$deck1_song2_seconds"
mpris_start_player older "$E2E_WORK/older_1.wav" "$E2E_WORK/older_2.wav"
older="$MPRIS_NAME"
older_pid="$MPRIS_PID"
mpris_start_player newer "$E2E_WORK/newer_1.wav" "$E2E_WORK/newer_2.wav"
newer="$MPRIS_NAME"
newer_pid="$MPRIS_PID"
# Both slowed down before the console starts, so that the card is seen to set them.
mpris_set "$older" Rate d 0.8
mpris_set "$newer" Rate d 0.8

# wait_for_match PATTERN: waits up to 10 s until the trace holds a line matching PATTERN.
wait_for_match() {
  for _ in $(seq 100); do
    grep -qE -- "$1" "$trace" 2>/dev/null && return 0
    sleep 0.1
  done
  e2e_fail "the trace never got a line like: $1"
}
# lines_after LINE_NUMBER: the trace's lines after that one.
lines_after() {
  tail -n "+$(($1 + 1))" "$trace"
}
line_of() {
  grep -nE -- "$1" "$trace" | tail -n 1 | cut -d: -f1
}

# The players' own Volume mixes here, whatever sound server the machine has.
e2e_start_program --mpris --mix players --trace-queries
# The studio numbers the players as it found them, the older first; the newer is on top, so it
# is deck 1 (player 2) and the older deck 2 (player 1).
e2e_expect_lines "the players found" "{\"player\":1,\"joined\":\"$older\"}
{\"player\":2,\"joined\":\"$newer\"}" "$(grep '"joined"' "$trace")"
# Both found and Scan hidden: the status poll asks deck 2's player too.
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
for player in "$older" "$newer"; do
  mpris_wait_for "$player" Rate "d 1"
  mpris_wait_for "$player" Volume "$start_level"
done

# Play on deck 1 (under where Scan was) plays the newer player from its song's start.
mpris_call "$newer" SetPosition ox /0 15000000
e2e_on click PlayButton1
e2e_wait_for "$trace" '{"player":2,"command":40045,"lparam":1000}'
mpris_wait_for "$newer" PlaybackStatus 's "Playing"'
position=$(mpris_position_ms "$newer")
((position < 14000)) || e2e_fail "Play went on from $position ms, not from the start"

e2e_on click Pause_button1
e2e_wait_for "$trace" '{"player":2,"command":40046,"lparam":0}'
mpris_wait_for "$newer" PlaybackStatus 's "Paused"'

# Skip forward on the paused deck: the next song, the pause toggle, a jump to its start. As a
# skipped Winamp, the player is left paused at the new song's start, though mpv keeps its pause
# over a song change: the next tick's play state says so.
e2e_on click Skip_fw1
e2e_wait_for "$trace" '{"player":2,"command":40048,"lparam":0}'
e2e_wait_for "$trace" '{"player":2,"jump":0}'
mpris_wait_for_title "$newer" newer_2.wav
skipped=$(line_of '^\{"player":2,"jump":0\}')
for _ in $(seq 100); do
  lines_after "$skipped" | grep -q '^{"player":2,"query":104,' && break
  sleep 0.1
done
e2e_expect_lines "deck 1's play state after Skip" '{"player":2,"query":104,"wparam":0,"answer":3}' \
  "$(lines_after "$skipped" | grep '^{"player":2,"query":104,' | head -n 1)"
[[ "$(mpris_get "$newer" PlaybackStatus)" == 's "Paused"' ]] || e2e_fail "Skip started the player"

# The position bar at X = 60 of its 121 pixels: Round(60 / 121 × 9 s) = 4463 ms. The player
# was near the song's start; mpv's null audio output reports a seek made while paused short by
# up to its buffer (0.2 s).
e2e_on click Zeitleiste01
e2e_wait_for "$trace" '{"player":2,"jump":4463}'
seeked() { ((position >= 4163 && position <= 4763)); }
for _ in $(seq 100); do
  position=$(mpris_position_ms "$newer")
  seeked && break
  sleep 0.1
done
seeked || e2e_fail "the seek put the player at $position ms"

# The crossfader to deck 1's end: deck 2's player silent, deck 1's at its level.
e2e_drag 295 288 296 288 100 288
e2e_wait_for "$trace" '{"card":"channel","channel":1,"param":0,"value":16512}'
mpris_wait_for "$older" Volume "d 0"
mpris_wait_for "$newer" Volume "$start_level"
# A right press on Options swaps the decks: the card follows, the players trade volumes.
e2e_on right_click Options_Panel
mpris_wait_for "$older" Volume "$start_level"
mpris_wait_for "$newer" Volume "d 0"
e2e_right_click 524 262  # away from the first press: no double click
mpris_wait_for "$older" Volume "d 0"
mpris_wait_for "$newer" Volume "$start_level"

# The master's first touch, one pixel down from where its knob starts (Top 85, step -2), moves
# the mix by that pixel alone; at the bottom it silences deck 1's player; at the top it gives the
# start word's level whole.
e2e_drag 623 92 623 93
e2e_wait_for "$trace" '{"card":"mixer","control":55,"value":-514}'
mpris_wait_for "$newer" Volume "d 0.676592"
e2e_drag 623 93 623 94 623 300
e2e_wait_for "$trace" '{"card":"mixer","control":55,"value":-23644}'
mpris_wait_for "$newer" Volume "d 0"
e2e_drag 623 193 623 192 623 20
e2e_wait_for "$trace" '{"card":"mixer","control":55,"value":3598}'
mpris_wait_for "$newer" Volume "$full_master_level"

# Deck 1's pitch fader to the top at range 6 (the default).
e2e_drag 87 134 87 135 87 20
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":4,"value":81920}'
mpris_wait_for "$newer" Rate "d 1.25"
e2e_screenshot console_mpris_mixed

# The older player (deck 2) stops answering. Its tick's questions wait unanswered and no tick
# asks it anything new, while deck 1 is asked every tick and its Play reaches its player at
# once; a Play on deck 2 waits in its player's queue and reaches it once it answers again.
kill -STOP "$older_pid"
sleep 0.3
stopped=$(wc -l <"$trace")
tick_start='{"player":2,"query":105,"wparam":1,'  # deck 1's length query opens each tick
e2e_on click PlayButton1
mpris_wait_for "$newer" PlaybackStatus 's "Playing"'
e2e_on click PlayButton2
for _ in $(seq 100); do
  (($(lines_after "$stopped" | grep -cF "$tick_start") >= 10)) && break
  sleep 0.1
done
e2e_screenshot console_mpris_not_answering
! lines_after "$stopped" | grep -q '^{"player":1,' ||
  e2e_fail "the stopped player answered: $(lines_after "$stopped" | grep '^{"player":1,' | head -n 3)"
kill -CONT "$older_pid"
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
mpris_wait_for "$older" PlaybackStatus 's "Playing"'
# Each player is asked in the status poll's order: length, position, playing, paused.
for player in 1 2; do
  order="$(lines_after "$stopped" | grep -oE "^\{\"player\":$player,\"query\":10[45],\"wparam\":[01]" |
    sed 's/.*"query":\(10[45]\),"wparam":\([01]\)/\1\/\2/' | tr '\n' ' ')"
  [[ "$order" =~ ^(105/0\ 104/0\ 104/0\ |104/0\ 104/0\ |104/0\ )?(105/1\ 105/0\ 104/0\ 104/0\ )+(105/1\ (105/0\ (104/0\ )?)?)?$ ]] ||
    e2e_fail "player $player was asked in the order $order"
done

# A command that waited more than 2 s for its player is dropped with its line, not sent late.
kill -STOP "$older_pid"
sleep 0.3
paused=$(wc -l <"$trace")
e2e_on click Pause_button2
sleep 2.3
kill -CONT "$older_pid"
e2e_wait_for "$trace" '{"player":1,"dropped":"Pause was dropped: it waited more than 2 s for its player"}'
grep -qF "player 1: Pause was dropped: it waited more than 2 s for its player" "$E2E_WORK/stderr.txt" ||
  e2e_fail "the dropped Pause has no line on the standard error stream"
mpris_wait_for "$older" PlaybackStatus 's "Playing"'
! lines_after "$paused" | grep -q '^{"player":1,"command":40046' || e2e_fail "the late Pause was sent"

# The newer player (deck 1) quits: it leaves the bus, its window is gone and asked nothing more;
# the console runs on with deck 2.
kill "$newer_pid"
wait "$newer_pid" 2>/dev/null || true
e2e_wait_for "$trace" "{\"player\":2,\"left\":\"$newer\"}"
left=$(line_of '"left"')
e2e_on click PlayButton2  # Play on deck 2
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
mpris_wait_for "$older" PlaybackStatus 's "Playing"'
! lines_after "$left" | grep -q '^{"player":2,' || e2e_fail "the player that quit was asked"

# EXIT: the card at rest, deck 2's player at its full level and normal speed.
e2e_on click Exit_Panel
e2e_wait_for_exit
mpris_wait_for "$older" Volume "d 1"
mpris_wait_for "$older" Rate "d 1"
e2e_expect_lines "the card's first lines" "$E2E_START_WORDS" "$(grep '^{"card"' "$trace" | head -n 5)"
e2e_expect_lines "the card's last lines" "$E2E_REST_WORDS" "$(grep '^{"card"' "$trace" | tail -n 5)"
echo "PASS"
