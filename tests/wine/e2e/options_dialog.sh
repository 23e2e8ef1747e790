#!/usr/bin/env bash
# The options dialog: shown by Options at its client size; a range of 0 is refused with the
# general error report while the dialog stays open; after a range it allows and the range
# arrow, OK closes it.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_options_dialog() {
  local run="$work/options"
  mkdir -p "$run"
  start_console "$run"
  click_at "$console" "${options[@]}"
  check "Options shows the dialog" wait_until 5 "the dialog" window_exists '^Options$'
  local dialog report
  dialog=$(window_named '^Options$')
  check "the dialog's client area is 258 x 277" client_size_is "$dialog" 258x277
  sleep 0.5
  screenshot "$dialog" "$work/options-dialog.png"

  click_at "$dialog" "${range_edit[@]}"
  xdotool key --delay 60 End BackSpace 0
  click_at "$dialog" "${options_ok[@]}"
  check "OK refuses a range of 0 with the error report" \
    wait_until 5 "the message box" window_exists '^Corvane$'
  report=$(window_named '^Corvane$')
  screenshot "$report" "$work/options-refused.png"
  xdotool windowfocus --sync "$report"
  xdotool key Return
  check "OK closes the report" wait_until 5 "the report to close" no_window '^Corvane$'
  check "the dialog stays open after the refusal" window_exists '^Options$'

  click_at "$dialog" "${range_edit[@]}"
  xdotool key --delay 60 End BackSpace 6
  click_at "$dialog" "${range_up[@]}"
  click_at "$dialog" "${options_ok[@]}"
  check "OK takes the range and closes the dialog" \
    wait_until 5 "the dialog to close" no_window '^Options$'
  check "no second report" test "$(window_count '^Corvane$')" -eq 0
  exit_console
  check "with the dialog used, EXIT puts the card at rest" card_trace_is "$run"
}

scenario_options_dialog
session_end
