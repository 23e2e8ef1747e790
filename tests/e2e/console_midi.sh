#!/usr/bin/env bash
# The Linux program moved by a controller through JACK: a private JACK server with its dummy
# driver, a stand-in controller on a JACK MIDI port, the console under Xvfb with its trace.
# Deck 1's volume fader swept over its whole track sends the card what a drag to each place
# sends; a system exclusive cut short deafens nothing: the note after it plays deck 1 and
# lights its lamp back on the controller; a jog turn bends deck 1 and the rest returns it; a
# flood of 10,000 messages in a second, and a burst of 5,000 at once, leave the master where
# the last one put it; learn mode binds a knob and writes its line in the mapping file; the
# controller unplugged is dropped without a report, and another plugged in works at once; the
# JACK server restarted, the console joins the new one by itself.
# Usage: console_midi.sh PROGRAM MIDI_SENDER ARTIFACTS_DIR
# shellcheck source=tests/e2e/xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
# shellcheck source=tests/e2e/midi_sweep.sh
source "$(dirname "$0")/midi_sweep.sh"
sender_program="$2"
e2e_begin midi "$1" "$3"
trace="$E2E_WORK/trace.jsonl"
sent="$E2E_WORK/sender.txt"
JACKD_PID=""
SENDER_PID=""

midi_cleanup() {
  local status=$?
  # Whatever fails from here on, the console and Xvfb are still ended below.
  set +e
  exec 4>&-
  for pid in "$SENDER_PID" "$JACKD_PID"; do
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  (exit $status)
  e2e_cleanup
}
trap midi_cleanup EXIT

# A JACK server of this run's own, on no sound card; synchronous, so that a client a loaded
# machine holds up delays the cycle rather than missing it and the messages it carried.
export JACK_DEFAULT_SERVER="corvane-e2e-$$"
export JACK_NO_AUDIO_RESERVATION=1
start_jackd() {
  jackd --no-realtime --sync -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 \
    >>"$E2E_WORK/jackd.txt" 2>&1 &
  JACKD_PID=$!
  for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && return
    kill -0 "$JACKD_PID" 2>/dev/null || e2e_fail "the JACK server did not start (see jackd.txt)"
    sleep 0.1
  done
  e2e_fail "the JACK server did not answer"
}
start_jackd

# A controller: commands go in through a pipe, its answers and lamps come out in sender.txt.
mkfifo "$E2E_WORK/sender.in"
plug_in() {
  : >"$sent"
  "$sender_program" "$@" <"$E2E_WORK/sender.in" >"$sent" 2>&1 &
  SENDER_PID=$!
  exec 4>"$E2E_WORK/sender.in"
  e2e_wait_for "$sent" "ready"
}
say() { echo "$*" >&4; }
# await_lamp LAMP: the stand-in prints the lamps it got after each command; within 20 s.
await_lamp() {
  for _ in $(seq 100); do
    say "sleep 0"
    sleep 0.2
    grep -qxF "lamp $1" "$sent" && return
  done
  e2e_fail "the controller never got the lamp $1"
}
unplug() {
  say quit
  exec 4>&-
  wait "$SENDER_PID" || e2e_fail "the controller stand-in failed"
  SENDER_PID=""
}
plug_in controller

export XDG_CONFIG_HOME="$E2E_WORK/config"
mkdir -p "$XDG_CONFIG_HOME"
e2e_start_program --trace-queries
e2e_wait_for "$trace" '{"player":2,"query":104,"wparam":0,"answer":0}'
# The console opens the controller's port within its next look for ports.
say wait
e2e_wait_for "$sent" "connected"
grep -qx "connected" "$sent" || e2e_fail "the console did not open the controller's port"

# Deck 1's volume (channel 1, controller 7) up over the whole track and down again. The knob
# waits at 91 until the hardware passes it, then follows.
start=$(wc -l <"$trace")
say "sweep B0 07 0 127 8"
say "sweep B0 07 127 0 8"
e2e_wait_for "$trace" "$(midi_channel_line 0 0 16512)"
midi_sweep_fits "$trace" "$((start + 1))" || e2e_fail "the sweep's words are not a drag's"

# A system exclusive cut short, then a note-on on PlayButton1's number: the note plays deck 1,
# and its lamp lights on the controller.
say "F0 7E 01"
say "90 0B 7F"
e2e_wait_for "$trace" '{"player":1,"command":40045,"lparam":1000}'
await_lamp "90 0B 7F"

# A jog turn forward bends deck 1 by the bend factor; the rest sends its rate again.
start=$(wc -l <"$trace")
say "B0 10 41"
say "sleep 20"
say "B0 10 41"
e2e_wait_for "$trace" "$(midi_channel_line 0 4 68813)"
e2e_wait_for "$trace" "$(midi_channel_line 0 4 65536)"
e2e_expect_lines "the jog's rates" "$(midi_channel_line 0 4 68813)
$(midi_channel_line 0 4 65536)" "$(tail -n +"$((start + 1))" "$trace" | grep '"param":4')"

# master_ends_at LINE WHAT: once a jog turn sent after the messages has come through and its
# wheel has rested (the console acts on messages in order, a batch's faders placed at its end),
# the card's last mixer message is LINE. A value of a flood recurs every 128 messages, so the
# last line alone may match for a while before the end.
rates() { grep -c "\"channel\":0,\"param\":4,\"value\":$1" "$trace" || true; }
master_ends_at() {
  local bends rests
  bends=$(rates 68813)
  rests=$(rates 65536)
  say "B0 10 41"
  for _ in $(seq 300); do
    (($(rates 68813) > bends && $(rates 65536) > rests)) && break
    sleep 0.1
  done
  (($(rates 68813) > bends && $(rates 65536) > rests)) ||
    e2e_fail "the jog turn after $2 never came through"
  [[ "$(grep '"card":"mixer"' "$trace" | tail -n 1)" == "$1" ]] ||
    e2e_fail "$2 did not leave the master where its last message put it"
}

# A flood on the master (controller 10): 10,000 values in one second; the last, 9999 % 128 =
# 15, puts the knob at travel 14, level 13 - 92.
say "flood B0 0A 10000 1000"
master_ends_at '{"card":"mixer","control":55,"value":-20303}' "the flood"
echo "flood: $(grep -c '"card":"mixer"' "$trace") master messages for 10,000 values" >&2
# A burst, as a sender stalled on a loaded machine sends what it owes: more than one cycle's
# buffer takes. The last, 4999 % 128 = 7, puts the knob at travel 7, level 6 - 92.
say "flood B0 0A 5000 0"
master_ends_at '{"card":"mixer","control":55,"value":-22102}' "the burst"

# Learn mode: Ctrl+L, a knob moved (shown in the caption), a click on deck 2's volume knob.
xdotool key --window "$E2E_WINDOW" ctrl+l
timeout 10 xdotool search --sync --name "MIDI learn$" >/dev/null || e2e_fail "no sign of learn mode"
say "B4 03 0A"
timeout 10 xdotool search --sync --name "MIDI learn: cc 5 3$" >/dev/null ||
  e2e_fail "the moved knob is not shown waiting"
e2e_on click Vol2_Regler
mapping="$XDG_CONFIG_HOME/corvane/midi.txt"
e2e_wait_for "$mapping" "cc 5 3 Vol2_Regler"
[[ "$(tail -n 1 "$mapping")" == "cc 5 3 Vol2_Regler" ]] || e2e_fail "the learned line is not the file's last"
grep -qx "cc 1 7 Vol1_Regler" "$mapping" || e2e_fail "the file lost the default mapping's lines"
e2e_screenshot midi_learn
xdotool key --window "$E2E_WINDOW" ctrl+l
timeout 10 xdotool search --sync --name "^$E2E_TITLE$" >/dev/null || e2e_fail "learn mode did not end"

# The controller unplugged without a report; another plugged in while the console runs, whose
# input for the lamps shows only after the console opened its output, gets every lamp at once
# when that input shows (deck 1 plays), and its Pause button (note 12) pauses deck 1.
unplug
plug_in second-controller --lamps-later
say wait
e2e_wait_for "$sent" "connected"
say lamps
await_lamp "90 0B 7F"
say "90 0C 7F"
e2e_wait_for "$trace" '{"player":1,"command":40046,"lparam":0}'

# The JACK server restarts: the console joins the new one within its look for ports, and a
# controller there plays deck 1 again.
unplug
kill "$JACKD_PID"
wait "$JACKD_PID" || true
start_jackd
plug_in third-controller
say wait
e2e_wait_for "$sent" "connected"
played=$(grep -c '"command":40045' "$trace")
say "90 0B 7F"
for _ in $(seq 100); do
  (($(grep -c '"command":40045' "$trace") > played)) && break
  sleep 0.1
done
(($(grep -c '"command":40045' "$trace") > played)) || e2e_fail "the rejoined controller did not play deck 1"

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
[[ ! -s "$E2E_WORK/reports.txt" ]] || e2e_fail "an error report: $(cat "$E2E_WORK/reports.txt")"
