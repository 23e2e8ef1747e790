#!/usr/bin/env bash
# A failure in Form_Init, a song file that can be neither opened nor created, shows the general
# error report (a message box captioned "Corvane"); the console runs on after OK.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_error_report() {
  local run="$work/error-report"
  mkdir -p "$run/Songs.CVN"
  start_console "$run"
  check "the error report shows" wait_until 10 "the message box" window_exists '^Corvane$'
  local report
  report=$(window_named '^Corvane$')
  screenshot "$report" "$work/error-report.png"
  check "the start words came before the error" started "$run"
  xdotool windowfocus --sync "$report"
  xdotool key Return
  check "OK closes the report" wait_until 5 "the report to close" no_window '^Corvane$'
  check "the main window is still shown" window_exists "$console_title"
  exit_console
  check "after the report, EXIT puts the card at rest" card_trace_is "$run"
}

scenario_error_report
session_end
