#!/usr/bin/env bash
# The Linux program under Xvfb with --mpris on the players a Linux DJ has beside mpv, on a
# private session bus and sound server: VLC (run as an unprivileged user, with the two MPRIS
# names its D-Bus control gives it) as deck 1, Audacious (no Rate at all) as deck 2, an mpv,
# and playerctld, which mirrors whichever player was last active. Each player is found once and
# playerctld not at all, nor is a service the bus could start for a name it does not have yet;
# Play, Pause and Skip reach both decks, which Skip leaves paused; each deck's player plays on
# its deck's output; deck 1's pitch fader sets VLC's Rate, and the console says once that
# Audacious keeps its speed.
# Usage: console_players.sh PROGRAM ARTIFACTS_DIR
# shellcheck source=tests/e2e/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$(dirname "$0")/mpris_session.sh"
# shellcheck source=tests/e2e/sound_session.sh
source "$(dirname "$0")/sound_session.sh"

e2e_begin players "$1" "$2"
mpris_shared_bus_config
# Reading a name's properties must not start the service behind it.
cat >"$MPRIS_SERVICES/org.mpris.MediaPlayer2.activatable.service" <<EOF
[D-BUS Service]
Name=org.mpris.MediaPlayer2.activatable
Exec=/usr/bin/touch $E2E_WORK/activated
EOF
mpris_begin
sound_start_pulseaudio
trace="$E2E_WORK/trace.jsonl"
MPRIS_AO=pulse
# VLC plays as another user: it finds the server by its socket, which it may reach.
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
chmod o+x "$E2E_WORK" "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
fixed_speed="Audacious cannot change its speed: the pitch fader does nothing for this deck"

for tone in 440 550 660 770 880; do mpris_tone "$E2E_WORK/tone$tone.wav" "$tone" 20; done
mpris_start_player mpv "$E2E_WORK/tone880.wav"
mpv="$MPRIS_NAME"
mpris_start_audacious audacious "$E2E_WORK/tone660.wav" "$E2E_WORK/tone770.wav"
audacious="$MPRIS_NAME"
audacious_pid="$MPRIS_PID"
mpris_start_vlc vlc "$E2E_WORK/tone440.wav" "$E2E_WORK/tone550.wav"
vlc_pid="$MPRIS_PID"
for _ in $(seq 100); do
  (($(mpris_names "$vlc_pid" | wc -l) == 2)) && break
  sleep 0.1
done
vlc_names="$(mpris_names "$vlc_pid")"
(($(wc -l <<<"$vlc_names") == 2)) || e2e_fail "VLC owns $vlc_names, not two names"
vlc="$(head -n 1 <<<"$vlc_names")"
playerctld >"$E2E_WORK/playerctld.txt" 2>&1 &
MPRIS_PID=$!
mpris_wait_for_player playerctld "$E2E_WORK/playerctld.txt"

# mpris_url NAME: the file the player plays.
mpris_url() {
  mpris_get "$1" Metadata | sed -n 's/.*"xesam:url" s "\([^"]*\)".*/\1/p'
}
# expect_track NAME FILE: waits up to 10 s until the player plays that file.
expect_track() {
  local now=""
  for _ in $(seq 100); do
    now="$(mpris_url "$1")"
    [[ "$now" == "file://$2" ]] && return 0
    sleep 0.1
  done
  e2e_fail "$1 plays $now, not $2"
}
# transport DECK PLAYER_NUMBER NAME PROCESS SECOND_FILE: Play from the song's start on the
# deck's output, Pause, and Skip, which leaves the player paused at the next song.
transport() {
  local deck="$1" number="$2" name="$3" process="$4" second="$5"
  mpris_call "$name" Seek x 5000000
  e2e_on click "PlayButton$deck"
  e2e_wait_for "$trace" "{\"player\":$number,\"command\":40045,\"lparam\":1000}"
  mpris_wait_for "$name" PlaybackStatus 's "Playing"'
  (($(mpris_position_ms "$name") < 4500)) || e2e_fail "Play on deck $deck went on, not from the start"
  sound_expect_stream_on "$process" "corvane_deck$deck"
  # Heard for a second, as a DJ would: Strawberry ignores a pause while it starts a song.
  for _ in $(seq 100); do
    (($(mpris_position_ms "$name") >= 1000)) && break
    sleep 0.1
  done
  e2e_on click "Pause_button$deck"
  e2e_wait_for "$trace" "{\"player\":$number,\"command\":40046,\"lparam\":0}"
  mpris_wait_for "$name" PlaybackStatus 's "Paused"'
  e2e_on click "Skip_fw$deck"
  e2e_wait_for "$trace" "{\"player\":$number,\"command\":40048,\"lparam\":0}"
  e2e_wait_for "$trace" "{\"player\":$number,\"jump\":0}"
  expect_track "$name" "$second"
  # A player may start the new song after the skip's pause and be paused again: it ends paused,
  # as the console's last ten play-state queries (half a second) and the player tell.
  expect_states "$number" "$(grep -c . "$trace")" 3333333333 "after Skip deck $deck"
  [[ "$(mpris_get "$name" PlaybackStatus)" == 's "Paused"' ]] ||
    e2e_fail "Skip on deck $deck left the player $(mpris_get "$name" PlaybackStatus)"
}
# after_line LINE_NUMBER: the trace's lines after that one.
after_line() {
  tail -n "+$(($1 + 1))" "$trace"
}
# wait_after LINE_NUMBER LINE: waits up to 10 s until the trace holds LINE after that line.
wait_after() {
  for _ in $(seq 100); do
    after_line "$1" | grep -qxF "$2" && return 0
    sleep 0.1
  done
  e2e_fail "no $2 in the trace after its line $1"
}
# expect_states PLAYER_NUMBER LINE_NUMBER STATES WHAT: waits up to 10 s until the answers of
# the player's last ten play-state queries after that line of the trace are STATES (half a
# second of the console's status poll).
expect_states() {
  local states=""
  for _ in $(seq 100); do
    states="$(after_line "$2" | awk -v p="{\"player\":$1,\"query\":104," '
      index($0, p) == 1 { sub(/.*"answer":/, ""); sub(/\}/, ""); all = all $0 }
      END { print substr(all, length(all) - 9) }')"
    [[ "$states" == "$3" ]] && return 0
    sleep 0.1
  done
  e2e_fail "$4 the player's last play states are $states"
}

e2e_start_program --mpris --trace-queries
# Found in the order they connected, each once: VLC under the first of its names.
# Those on the bus at the start are found at once: the last line of the first lot is VLC's.
e2e_wait_for "$trace" "{\"player\":3,\"joined\":\"$vlc\"}"
e2e_expect_lines "the players found" "{\"player\":1,\"joined\":\"$mpv\"}
{\"player\":2,\"joined\":\"$audacious\"}
{\"player\":3,\"joined\":\"$vlc\"}" "$(grep '"joined"' "$trace")"
# Both decks found and Scan hidden: the status poll asks deck 2's player too.
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":3}'

transport 1 3 "$vlc" "$vlc_pid" "$E2E_WORK/vlc-vlc/tone550.wav"
transport 2 2 "$audacious" "$audacious_pid" "$E2E_WORK/tone770.wav"

# Deck 1's pitch fader to the top at range 6: VLC plays 25 % faster; Audacious has no Rate, and
# the console has said so once.
e2e_drag 87 134 87 135 87 20
e2e_wait_for "$trace" '{"card":"channel","channel":0,"param":4,"value":81920}'
mpris_wait_for "$vlc" Rate "d 1.25"
e2e_screenshot console_players
said="$(grep "cannot change its speed" "$E2E_WORK/stderr.txt" | sed 's/^[^:]*: //')"
e2e_expect_lines "what the console said of the players' speeds" "$fixed_speed" "$said"
e2e_on click Exit_Panel
e2e_wait_for_exit

# VLC and Audacious quit, Strawberry comes: the next console takes it for deck 1, beside the mpv.
# It ignores a pause that comes right after Next and then plays the new song, which Skip must not
# leave it doing.
for pid in "$vlc_pid" "$audacious_pid"; do
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
mpris_start_strawberry strawberry "$E2E_WORK/tone660.wav" "$E2E_WORK/tone770.wav"
strawberry="$MPRIS_NAME"
e2e_start_program --mpris --trace-queries
e2e_wait_for "$trace" "{\"player\":2,\"joined\":\"$strawberry\"}"
# Both decks answering (a player just started may be slow at first): stopped and paused.
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
e2e_wait_for "$trace" '{"player":1,"query":104,"wparam":0,"answer":3}'
transport 1 2 "$strawberry" "$MPRIS_PID" "$E2E_WORK/tone770.wav"
# Skip again, and the pause toggle pressed as soon as the skip is sent, held 80 ms as a finger
# holds it: the DJ takes the deck out of the skip's pause, which the console no longer holds.
# Strawberry plays, and still plays when the console's last ten play-state queries are past the
# two seconds the skip's pause is held for.
skipped=$(grep -c . "$trace")
e2e_on click Skip_fw1
wait_after "$skipped" '{"player":2,"jump":0}'
at=()
layout_point at Form1 Pause_button1 || e2e_fail "no Pause_button1"
e2e_move "${at[@]}"
pressed=$(grep -c . "$trace")
xdotool mousedown 1 sleep 0.08 mouseup 1
wait_after "$pressed" '{"player":2,"command":40046,"lparam":0}'
mpris_wait_for "$strawberry" PlaybackStatus 's "Playing"'
sleep 2
expect_states 2 "$(grep -c . "$trace")" 1111111111 "after the press after the skip"
[[ "$(mpris_get "$strawberry" PlaybackStatus)" == 's "Playing"' ]] ||
  e2e_fail "the press after the skip left Strawberry $(mpris_get "$strawberry" PlaybackStatus)"
said="$(grep "cannot change its speed" "$E2E_WORK/stderr.txt" | sed 's/^[^:]*: //')"
e2e_expect_lines "what the next console said" "${fixed_speed/Audacious/Strawberry}" "$said"

e2e_on click Exit_Panel
e2e_wait_for_exit
[[ ! -e "$E2E_WORK/activated" ]] || e2e_fail "the console started an activatable service"
echo "PASS"
