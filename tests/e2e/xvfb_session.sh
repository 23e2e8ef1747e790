# Shared by the runs of the Linux program under Xvfb: a private X server, the program in a
# temporary working folder, the console's window, clicks at window coordinates, checks of the
# trace and the input log, screenshots. Source it, then call e2e_begin. The places of the
# controls come from layout-probe (CORVANE_LAYOUT_PROBE, set by the tests' registration).
# shellcheck shell=bash
set -euo pipefail

# shellcheck source=tests/e2e/layout.sh
source "$(dirname "${BASH_SOURCE[0]}")/layout.sh"

E2E_XVFB_PID=""
E2E_PROGRAM_PID=""
E2E_WORK=""
E2E_WINDOW=""
E2E_TITLE="Corvane 1.3a"

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  local status=$?
  if [[ -n "$E2E_PROGRAM_PID" ]] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
    kill "$E2E_PROGRAM_PID" 2>/dev/null || true
    wait "$E2E_PROGRAM_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_WORK" ]]; then
    if [[ $status -eq 0 ]]; then
      rm -rf "$E2E_WORK"
    else
      echo "the run's files are kept in $E2E_WORK" >&2
      tail -n 20 "$E2E_WORK/stderr.txt" 2>/dev/null >&2 || true
    fi
  fi
  exit $status
}

# Starts Xvfb on a display the server picks itself and exports DISPLAY, so that runs in parallel
# do not pick numbers of their own; a server that loses its display to one started at the same
# moment is started again. E2E_SCREEN gives another screen than 1280x1024x24, at the server's
# own density (100 dots per inch, the windows' scale 1).
e2e_start_xvfb() {
  local attempt
  for attempt in 1 2 3 4 5; do
    : >"$E2E_WORK/display.txt"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp \
      3>"$E2E_WORK/display.txt" >"$E2E_WORK/xvfb.txt" 2>&1 &
    E2E_XVFB_PID=$!
    for _ in $(seq 100); do
      kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
      if [[ -s "$E2E_WORK/display.txt" ]]; then
        DISPLAY=":$(tr -dc 0-9 <"$E2E_WORK/display.txt")"
        export DISPLAY
        # Another run's server, started at the same moment, may hold the display this one
        # named and answer for it while this one gives up: the display is the run's own only
        # while its server still runs once it answers.
        if xdpyinfo >/dev/null 2>&1 && sleep 0.2 && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
          return 0
        fi
      fi
      sleep 0.1
    done
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    echo "the X server of attempt $attempt did not start: $(tail -n 1 "$E2E_WORK/xvfb.txt")" >&2
  done
  e2e_fail "the X server did not start (see $E2E_WORK/xvfb.txt)"
}

# e2e_begin NAME PROGRAM ARTIFACTS: a working folder, the artifacts folder, the X server.
e2e_begin() {
  E2E_NAME="$1"
  E2E_PROGRAM="$2"
  E2E_ARTIFACTS="$3"
  [[ -x "$E2E_PROGRAM" ]] || e2e_fail "no program at $E2E_PROGRAM"
  E2E_WORK="$(mktemp -d "/tmp/corvane-e2e-$E2E_NAME.XXXXXX")"
  mkdir -p "$E2E_ARTIFACTS"
  trap e2e_cleanup EXIT
  layout_load "${CORVANE_LAYOUT_PROBE:-}" || e2e_fail "the console's layout could not be read"
  e2e_start_xvfb
}

# e2e_start_program ARGS...: the program in the working folder with its trace, the input log
# and error reports recorded. Leak checks are off here: the system libraries SDL loads leave
# allocations at exit that LeakSanitizer cannot even name; the unit tests check our own.
e2e_start_program() {
  (
    cd "$E2E_WORK"
    CORVANE_TEST_MODE="${E2E_TEST_MODE:-1}" CORVANE_REPORT_FILE="$E2E_WORK/reports.txt" \
      CORVANE_INPUT_LOG="$E2E_WORK/input.txt" ASAN_OPTIONS=detect_leaks=0 \
      exec "$E2E_PROGRAM" --trace "$E2E_WORK/trace.jsonl" "$@" \
      >"$E2E_WORK/stdout.txt" 2>"$E2E_WORK/stderr.txt"
  ) &
  E2E_PROGRAM_PID=$!
  E2E_WINDOW="$(timeout 20 xdotool search --sync --onlyvisible --name "$E2E_TITLE" | head -n 1)" ||
    e2e_fail "the console's window did not appear"
  [[ -n "$E2E_WINDOW" ]] || e2e_fail "the console's window did not appear"
  e2e_focus
}

e2e_focus() {
  xdotool windowfocus --sync "$E2E_WINDOW"
}

# Moves the pointer to window coordinates and waits until the program has seen the move (its
# input log shows it), so that a press cannot overtake the warp and get lost on a busy machine.
# A pointer that is already there makes no move: the wait gives up after 2 s.
e2e_move() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
  for _ in $(seq 20); do
    if tail -n 3 "$E2E_WORK/input.txt" 2>/dev/null | grep -qE "^move [^ ]+ [^ ]+ $1,$2\$"; then
      return 0
    fi
    sleep 0.1
  done
}

e2e_click() {
  e2e_move "$1" "$2"
  xdotool click 1
  sleep 0.1
}

e2e_right_click() {
  e2e_move "$1" "$2"
  xdotool click 3
  sleep 0.1
}

e2e_double_click() {
  e2e_move "$1" "$2"
  xdotool click --repeat 2 --delay 120 1
  sleep 0.1
}

# e2e_on ACTION CONTROL: click, right_click or double_click at the centre of a control of the
# main window.
e2e_on() {
  local at=()
  layout_point at Form1 "$2" || e2e_fail "no control $2 to $1 on"
  "e2e_$1" "${at[@]}"
}

# e2e_pixels_of SHOT CONTROL RRGGBB: the pixels of the colour in the control's rectangle on SHOT,
# a screenshot of the main window.
e2e_pixels_of() {
  local area=""
  layout_area area Form1 "$2" || e2e_fail "no control $2 to look at"
  convert "$1" -crop "$area" +repage txt:- | grep -c "#$3" || true
}

# e2e_drag X0 Y0 X1 Y1 [X2 Y2 ...]: the left button pressed at the first point, moved through
# the others and released at the last.
e2e_drag() {
  e2e_move "$1" "$2"
  shift 2
  xdotool mousedown 1
  sleep 0.1
  while [[ $# -ge 2 ]]; do
    e2e_move "$1" "$2"
    shift 2
  done
  xdotool mouseup 1
  sleep 0.1
}

# e2e_wait_for FILE LINE: waits up to 10 s until FILE holds LINE as a whole line.
e2e_wait_for() {
  for _ in $(seq 100); do
    if [[ -f "$1" ]] && grep -qxF -- "$2" "$1"; then return 0; fi
    sleep 0.1
  done
  e2e_fail "$(basename "$1") never got the line: $2"
}

# e2e_expect_no_reports: the run raised no error report.
e2e_expect_no_reports() {
  [[ ! -s "$E2E_WORK/reports.txt" ]] ||
    e2e_fail "errors were reported: $(cat "$E2E_WORK/reports.txt")"
}

# e2e_expect_lines NAME EXPECTED ACTUAL: two texts of lines, equal.
e2e_expect_lines() {
  if [[ "$2" != "$3" ]]; then
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
    e2e_fail "$1 differ (expected < > actual)"
  fi
}

# A window's place and size on the screen: "X Y WIDTH HEIGHT".
e2e_rect_of() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { printf "%s ", $2 }'
}

e2e_screenshot() {
  import -window root "$E2E_ARTIFACTS/$1.png"
}

# Waits up to 20 s for the program to end by itself and checks that it ended well.
e2e_wait_for_exit() {
  for _ in $(seq 200); do
    kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$E2E_PROGRAM_PID" 2>/dev/null && e2e_fail "the program did not end"
  local status=0
  wait "$E2E_PROGRAM_PID" || status=$?
  E2E_PROGRAM_PID=""
  [[ $status -eq 0 ]] || e2e_fail "the program ended with status $status"
  if grep -E "runtime error|AddressSanitizer" "$E2E_WORK/stderr.txt" >&2; then
    e2e_fail "the sanitizers reported an error"
  fi
}

# The trace of a console that started and closed: the open, the two queries and the two start
# words first; the four rest words and the close last.
E2E_START_WORDS='{"card":"open","name":"ewsaudio.drv"}
{"card":"query","msg":17087,"l1":1,"answer":1}
{"card":"query","msg":17084,"l1":0,"answer":17432576}
{"card":"channel","channel":0,"param":0,"value":6701184}
{"card":"channel","channel":1,"param":0,"value":6701184}'
E2E_REST_WORDS='{"card":"channel","channel":0,"param":0,"value":8405056}
{"card":"channel","channel":1,"param":0,"value":8405056}
{"card":"channel","channel":0,"param":4,"value":65536}
{"card":"channel","channel":1,"param":4,"value":65536}
{"card":"close"}'

e2e_expect_started_and_closed() {
  local trace="$E2E_WORK/trace.jsonl"
  e2e_expect_lines "the first trace lines" "$E2E_START_WORDS" "$(head -n 5 "$trace")"
  e2e_expect_lines "the last trace lines" "$E2E_REST_WORDS" "$(tail -n 5 "$trace")"
}
