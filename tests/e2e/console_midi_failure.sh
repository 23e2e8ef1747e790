#!/usr/bin/env bash
# A MIDI run that fails ends everything it started: the run given a controller stand-in that is
# never connected fails once the console is up, and no process of its session outlives it (the
# console, Xvfb, the JACK server, the stand-in).
# Usage: console_midi_failure.sh PROGRAM ARTIFACTS_DIR
set -euo pipefail
work="$(mktemp -d /tmp/corvane-e2e-midi-failure.XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat >"$work/stand-in" <<'EOF'
#!/usr/bin/env bash
echo ready
while read -r line; do
  if [[ "$line" == wait ]]; then echo "not connected"; fi
done
EOF
chmod +x "$work/stand-in"

# A session of its own (setsid runs in place: a background job leads no process group), so
# that whatever the run leaves is found by its session.
setsid bash "$(dirname "$0")/console_midi.sh" "$1" "$work/stand-in" "$2" >"$work/run.txt" 2>&1 &
run=$!
if wait "$run"; then
  echo "FAIL: the run passed with a controller that is never connected" >&2
  exit 1
fi
if ! grep -q "FAIL: sender.txt never got the line: connected" "$work/run.txt"; then
  echo "FAIL: the run failed elsewhere:" >&2
  cat "$work/run.txt" >&2
  exit 1
fi
# The failed run's files are this test's to remove.
kept="$(sed -n 's/^the run.s files are kept in //p' "$work/run.txt")"
if [[ "$kept" == /tmp/corvane-e2e-midi.* ]]; then rm -rf "$kept"; fi
left="$(ps -eo sid=,pid=,args= | awk -v sid="$run" '$1 == sid')"
if [[ -n "$left" ]]; then
  echo "FAIL: the failed run left these running:" >&2
  echo "$left" >&2
  read -ra pids <<<"$(awk '{ printf "%s ", $2 }' <<<"$left")"
  kill "${pids[@]}" 2>/dev/null || true
  exit 1
fi
