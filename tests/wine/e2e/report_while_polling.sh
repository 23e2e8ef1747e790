#!/usr/bin/env bash
# The console keeps polling while an error report is shown, and reports do not stack: deck 1
# plays songs of two seconds, the song file is made unreadable (a folder takes its name), and the
# next song's lookup shows the report. While it is shown the status poll goes on asking the
# players, and the songs that follow, which fail alike, add no second box; with the file
# readable again, OK closes it and no report follows.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

scenario_report_while_polling() {
  local run="$work/report-while-polling"
  mkdir -p "$run"
  printf 'Song One\t2\nSong Two\t2\nSong Three\t2\nSong Four\t2\n' >"$run/playlist1.txt"
  start_player "$run" 2
  start_player "$run" 1 --playlist playlist1.txt
  start_console "$run"
  check "report: both players found" wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "report: deck 1 plays" wait_until 3 "play" grep -q '"command":40045' "$run/player1.trace"
  rm -f "$run/Songs.CVN"
  mkdir "$run/Songs.CVN"
  check "report: the next song's lookup shows the report" \
    wait_until 10 "the message box" window_exists '^Corvane$'
  local asked
  asked=$(queries_of "$run/player2.trace")
  check "report: the poll goes on while it is shown" \
    wait_until 3 "more queries" more_queries_than "$run/player2.trace" "$((asked + 10))"
  sleep 2.5  # the next song, whose lookup fails alike
  check "report: no second box on the first" test "$(window_count '^Corvane$')" -eq 1
  screenshot "$console" "$work/report-while-polling.png"
  # The song file readable again, so that the songs to come find no fault.
  rmdir "$run/Songs.CVN"
  : >"$run/Songs.CVN"
  xdotool windowfocus --sync "$(window_named '^Corvane$')"
  xdotool key Return
  check "report: OK closes it" wait_until 5 "the report to close" no_window '^Corvane$'
  sleep 2.5
  check "report: no report after it" no_window '^Corvane$'
  exit_console
  stop_player "$run" 1
  stop_player "$run" 2
}

scenario_report_while_polling
session_end
