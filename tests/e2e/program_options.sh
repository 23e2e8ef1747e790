#!/usr/bin/env bash
# The Linux program's options, no display needed: --help prints the usage; a bad option, an
# unreadable playlist, an unwritable trace or --mpris with an option of the simulated studio
# ends with a message on stderr and exit code 2 before any window opens; --mpris without a
# session bus ends with exit code 1 and names the bus.
# Usage: program_options.sh PROGRAM
set -euo pipefail
program="$1"
work="$(mktemp -d /tmp/corvane-options.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
DISPLAY='' "$program" --help >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || fail "--help ended with $status"
grep -q -- "--players" "$work/out" || fail "--help does not name --players"

for bad in "--players 7" "--bogus" "--player-at soon" "--card-version 1.10" \
           "--playlist $work/missing.txt" "--trace" "--trace $work/no/such/folder/trace.jsonl" \
           "--mpris --players 1" "--mpris --trace $work/no/such/folder/trace.jsonl"; do
  status=0
  # shellcheck disable=SC2086 # the options are split on purpose
  DISPLAY='' "$program" $bad >"$work/out" 2>"$work/err" || status=$?
  [[ $status -eq 2 ]] || fail "'$bad' ended with $status, not 2"
  [[ -s "$work/err" ]] || fail "'$bad' left no message on stderr"
done

status=0
DISPLAY='' DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" "$program" --mpris >"$work/out" \
  2>"$work/err" || status=$?
[[ $status -eq 1 ]] || fail "--mpris without a bus ended with $status, not 1"
grep -qi "bus" "$work/err" || fail "--mpris without a bus did not say so: $(cat "$work/err")"
echo "PASS"
