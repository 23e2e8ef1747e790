#!/usr/bin/env bash
# The Linux program under Xvfb with --mpris on two mpv players, its analysis program a stand-in
# that hangs on every track and a FIFO in the tempo cache's place: the console says once that
# the cache cannot be read, and SIGTERM still closes it at once, the hanging analyses ended with
# it.
# Usage: console_stuck_analysis.sh PROGRAM TEST_SET ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
source "$(dirname "$0")/mpris_session.sh"
test_set="$2"
for track in 120_plain.flac 100_bass.wav; do
  [[ -f "$test_set/$track" ]] || e2e_fail "no $track in the test set $test_set"
done

e2e_begin stuck_analysis "$1" "$3"
mpris_begin
# The program beside a stand-in for its analysis program, which leaves its process number and
# then hangs.
mkdir -p "$E2E_WORK/bin"
cp "$1" "$E2E_WORK/bin/corvane"
E2E_PROGRAM="$E2E_WORK/bin/corvane"
cat >"$E2E_WORK/bin/corvane-tempo" <<SCRIPT
#!/bin/sh
echo \$\$ >>"$E2E_WORK/hanging.txt"
exec sleep 600
SCRIPT
chmod +x "$E2E_WORK/bin/corvane-tempo"
mkdir -p "$XDG_CACHE_HOME/corvane"
mkfifo "$XDG_CACHE_HOME/corvane/tempos"

mpris_start_player older "$test_set/100_bass.wav"
mpris_start_player newer "$test_set/120_plain.flac"
e2e_start_program --mpris
for _ in $(seq 300); do
  (($(wc -l <"$E2E_WORK/hanging.txt" 2>/dev/null || echo 0) >= 2)) && break
  sleep 0.1
done
(($(wc -l <"$E2E_WORK/hanging.txt" 2>/dev/null || echo 0) >= 2)) ||
  e2e_fail "the console did not start an analysis for each deck"

kill -TERM "$E2E_PROGRAM_PID"
e2e_wait_for_exit
while read -r pid; do
  ! kill -0 "$pid" 2>/dev/null || e2e_fail "the analysis $pid outlived the console"
done <"$E2E_WORK/hanging.txt"
said=$(grep -c "it is a FIFO (named pipe), and only a regular file is read or written as the tempo cache" "$E2E_WORK/stderr.txt" || true)
((said == 1)) || e2e_fail "the cache's fault was said $said times: $(cat "$E2E_WORK/stderr.txt")"
echo "PASS"
