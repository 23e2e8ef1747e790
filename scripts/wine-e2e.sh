#!/usr/bin/env bash
# The Windows program under Wine, end to end: corvane.exe with two stand-in players and the
# stand-in card driver beside it, driven with xdotool, its traces checked line by line and its
# main window kept as a screenshot; the plain Windows test programs; the package.
#
#   bash scripts/wine-e2e.sh <Windows build folder> [<Linux build folder>]
#
# The Linux build's number and tempo tables (build/linux-debug unless another folder is given)
# are run too and must print what the Windows ones print. Artifacts (screenshots, traces, logs)
# stay in <Windows build folder>/wine-e2e.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: wine-e2e.sh <Windows build folder> [<Linux build folder>]}" && pwd)"
linux_build="${2:-$root/build/linux-debug}"
work="$build/wine-e2e"
bin="$work/bin"

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
# shellcheck source=tests/e2e/song_record.sh
source "$root/tests/e2e/song_record.sh"

failures=0
fail() {
  wine_env_log "FAIL: $*"
  failures=$((failures + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then wine_env_log "ok: $what"; else fail "$what"; fi
}

# The client coordinates of the main window's controls, from its layout.
scan_probe=(152 186)     # inside PlayButton1, under Scan while Scan is shown
play1=(170 196)          # PlayButton1
play2=(434 196)          # PlayButton2
options=(504 260)        # Options_Panel
cue1_forward=(146 224)   # Cue1_vor
bpm1=(200 30)            # BPM_Counter1
bpm_editor1=(196 31)     # BPM_Edit over deck 1's BPM
to_device2=(252 56)      # To_Device2, "--->"
exit_button=(600 276)    # Exit_Panel
# The options dialog's client coordinates of its controls, from its layout.
range_up=(218 40)        # the upper half of UpDown1
range_edit=(197 46)      # Edit1
options_ok=(69 241)      # OK_Button
pause1=(208 196)         # Pause_button1
cue1=(132 196)           # Cue_button1
save1=(204 56)           # Save1
info_panel=(504 292)     # Info_Panel
play_colour=6080FF       # PlayButton1's 0xFF8060 as RRGGBB
console_title='^Corvane 1\.3a$'
# Regions of the main window as width x height + left + top.
lock1_area=33x17+232+22  # LOCK_Label1
bpm1_area=49x17+176+22   # BPM_Counter1
cue1_area=52x18+206+111  # CuePoint1, inside Panel1 and its bevel
lit_lock=003030          # the lit lamp's 0x303000 as RRGGBB
unlit_lock=B8E4E4        # the unlit lamp's 0xE4E4B8
player_titles=' - Winamp$'
focus_bar1=(150 16)      # Focus_Zeiger1
focus_bar2=(400 16)      # Focus_Zeiger2
dark_bar=003030          # the keyboard deck's bar, 0x303000 as RRGGBB
light_bar=B0E0E0         # the other deck's, 0xE0E0B0

start_words=(
  '{"card":"open","name":"ewsaudio.drv"}'
  '{"card":"query","msg":17087,"l1":1,"answer":1}'
  '{"card":"query","msg":17084,"l1":0,"answer":17432576}'
  '{"card":"channel","channel":0,"param":0,"value":6701184}'
  '{"card":"channel","channel":1,"param":0,"value":6701184}'
)
rest_words=(
  '{"card":"channel","channel":0,"param":0,"value":8405056}'
  '{"card":"channel","channel":1,"param":0,"value":8405056}'
  '{"card":"channel","channel":0,"param":4,"value":65536}'
  '{"card":"channel","channel":1,"param":4,"value":65536}'
  '{"card":"close"}'
)

stage() {
  rm -rf "$work"
  mkdir -p "$bin"
  local file
  for file in src/win32/corvane.exe tools/standins/standin-player.exe tools/standins/ewsaudio.drv \
    tests/wine/links-test.exe tests/wine/host-probe.exe tests/wine/gdi-test.exe \
    tests/wine/number-table.exe tests/wine/tempo-table.exe bench/wine/card-message-bench.exe; do
    [ -f "$build/$file" ] || { wine_env_log "missing $build/$file: build the Windows preset first"; exit 1; }
    cp "$build/$file" "$bin/"
  done
}

# lines_equal <file> <expected lines...>: the file holds exactly these lines (Windows programs
# may end them with CR LF).
lines_equal() {
  local file=$1
  shift
  [ -e "$file" ] || return 1
  if (($# == 0)); then
    [ -z "$(tr -d '\r' <"$file")" ]
  else
    diff <(printf '%s\n' "$@") <(tr -d '\r' <"$file") >/dev/null
  fi
}

same_lines() { diff <(tr -d '\r' <"$1") <(tr -d '\r' <"$2") >/dev/null; }

# The players' commands (the queries left out), e.g. '{"player":1,"command":40045,"lparam":1000}'.
commands_of() { grep -E '"(command|jump)":' "$1" 2>/dev/null | tr -d '\r' || true; }
# commands_are <trace> [lines...]: the player's commands are exactly these, read anew at each
# call, so that wait_until can poll it.
commands_are() {
  local trace=$1
  shift
  lines_equal <(commands_of "$trace") "$@"
}

# start_player <run folder> <number> [options...]: its window on top of the others.
start_player() {
  local run=$1 number=$2
  shift 2
  local before
  before=$(window_count "$player_titles")
  wine_start "$run/player$number.log" "$run" "$bin/standin-player.exe" --number "$number" \
    --trace "player$number.trace" --trace-queries --pid-file "player$number.pid" "$@"
  eval "player${number}_pid=$WINE_PID"
  wait_until 15 "player $number's window" more_windows_than "$before" "$player_titles"
}

stop_player() {
  local run=$1 number=$2
  local pid_var="player${number}_pid"
  [ -f "$run/player$number.pid" ] &&
    wine taskkill /pid "$(tr -dc 0-9 <"$run/player$number.pid")" >/dev/null 2>&1 || true
  wait_for_exit "${!pid_var}" 10 || fail "player $number did not close"
}

# start_console <run folder> [program folder]: corvane.exe started in the run folder (where its
# song file goes), from the program folder (where its driver is looked for).
start_console() {
  local run=$1 from=${2:-$bin}
  CORVANE_CARD_TRACE="$run/card.trace" wine_start "$run/console.log" "$run" "$from/corvane.exe"
  console_pid=$WINE_PID
  wait_until 20 "the console's window" window_exists "$console_title"
  console=$(window_named "$console_title")
}

transport_shown() { pixel_is "$console" "${scan_probe[@]}" "$play_colour"; }
scan_shown() { ! transport_shown; }
no_window() { ! window_exists "$1"; }
client_size_is() { xdotool getwindowgeometry "$1" | grep -q "Geometry: $2\$"; }
lacks() { ! grep -q -- "$2" "$1"; }

# area_pixels <region>: the pixels of a region of the console's window, one line each.
area_pixels() {
  import -window "$console" png:- 2>/dev/null | convert png:- -crop "$1" +repage txt:- |
    tail -n +2
}
# colour_count <region> <RRGGBB>
colour_count() { area_pixels "$1" | grep -c "#$2" || true; }
# Deck 1's LOCK lamp lit: its text shows in the lit colour, none of it in the unlit one.
lock1_lit() {
  (($(colour_count "$lock1_area" "$lit_lock") > 0 &&
    $(colour_count "$lock1_area" "$unlit_lock") == 0))
}
# area_is <region> <pixels as area_pixels gave them>
area_is() { [ "$(area_pixels "$1")" = "$2" ]; }
area_changed() { ! area_is "$@"; }
# The queries a player's trace holds so far.
queries_of() { cat "$1" 2>/dev/null | grep -c '"query"' || true; }
# more_queries_than <trace> <count>
more_queries_than() { (($(queries_of "$1") > $2)); }

exit_console() {
  click_at "$console" "${exit_button[@]}"
  wait_for_exit "$console_pid" 10 || fail "the console did not end after EXIT"
}

# Alt+F4: the system's close, as the close box and the system menu's Close give it.
close_console() {
  xdotool windowfocus --sync "$console"
  xdotool key alt+F4
  wait_for_exit "$console_pid" 10 || fail "the console did not end after Alt+F4"
}

card_trace_is() { lines_equal "$1/card.trace" "${start_words[@]}" "${rest_words[@]}"; }
started() { lines_equal "$1/card.trace" "${start_words[@]}"; }

# Start words, the players found with Scan hidden, the deck swap by a right press on Options,
# EXIT with the rest words and the close.
scenario_two_players() {
  local run="$work/two-players"
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run"
  check "the start words, nothing else" wait_until 5 "start words" started "$run"
  check "the main window's client area is 654 x 318" client_size_is "$console" 654x318
  check "the song file is created empty" test -f "$run/Songs.CVN" -a ! -s "$run/Songs.CVN"
  check "both players found: Scan hidden, the transport row shown" \
    wait_until 5 "the transport row" transport_shown
  check "the status poll asks deck 1's player" \
    wait_until 3 "queries" grep -q '"query":104' "$run/player1.trace"
  check "the status poll asks deck 2's player" \
    wait_until 3 "queries" grep -q '"query":104' "$run/player2.trace"
  sleep 0.5
  screenshot "$console" "$work/main-window.png"

  local play_1='{"player":1,"command":40045,"lparam":1000}'
  local play_2='{"player":2,"command":40045,"lparam":1000}'
  click_at "$console" "${play1[@]}"
  check "Play on deck 1 reaches player 1" wait_until 3 "play" \
    commands_are "$run/player1.trace" "$play_1"
  click_at "$console" "${options[@]}" 3
  check "a right press on Options opens no dialog" test "$(window_count '^Options')" -eq 0
  click_at "$console" "${play1[@]}"
  check "after the swap, Play on deck 1 reaches player 2" wait_until 3 "play" \
    commands_are "$run/player2.trace" "$play_2"
  click_at "$console" "${play2[@]}"
  check "and Play on deck 2 reaches player 1" wait_until 3 "play" \
    commands_are "$run/player1.trace" "$play_1" "$play_1"
  # The second press of a double click is no press of the right button alone.
  click_at "$console" "${options[@]}" 3 2
  click_at "$console" "${play1[@]}"
  check "a quick right double click on Options swaps back once: Play on deck 1 reaches player 1" \
    wait_until 3 "play" commands_are "$run/player1.trace" "$play_1" "$play_1" "$play_1"
  check "and not player 2" commands_are "$run/player2.trace" "$play_2"

  exit_console
  check "the card trace: start words, rest words, close, line by line" card_trace_is "$run"
  check "the players keep running after the console" kill -0 "$player1_pid"
  stop_player "$run" 1
  stop_player "$run" 2
}

# The tempo match: deck 1's BPM typed into the editor (120), then "--->" gives deck 2 (at BPM
# 100) deck 1's tempo at normal speed: Round(1.2 x 65536) on deck 2's channel, and no other
# rate before the rest words.
scenario_tempo_match() {
  local run="$work/tempo-match"
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run"
  check "tempo match: the start words" wait_until 5 "start words" started "$run"
  click_at "$console" "${bpm1[@]}" 3
  click_at "$console" "${bpm_editor1[@]}"
  xdotool key ctrl+a
  xdotool type --delay 80 120
  xdotool key Return
  sleep 0.3
  click_at "$console" "${to_device2[@]}"
  local matched='{"card":"channel","channel":1,"param":4,"value":78643}'
  check "\"--->\" sends deck 2 the matched rate, nothing else" wait_until 5 "the matched rate" \
    lines_equal "$run/card.trace" "${start_words[@]}" "$matched"
  check "tempo match: no error report" test "$(window_count '^Corvane$')" -eq 0
  xdotool mousemove --window "$console" 450 290
  sleep 0.5
  screenshot "$console" "$work/tempo-match.png"
  exit_console
  check "tempo match: the rest words after the match" \
    lines_equal "$run/card.trace" "${start_words[@]}" "$matched" "${rest_words[@]}"
  stop_player "$run" 1
  stop_player "$run" 2
}

# The keyboard: Up steps deck 1; Tab moves the keys to deck 2 (its focus bar lights) and Down
# steps it; keypad 0 brings them back; keypad 5 and keypad 0 sent by their NumLock-off keysyms
# step deck 1 up and move the keys to deck 2 again; Space pauses its player. A step sends the
# rate as it was, then the stepped one (0,05 per cent at the range 6 and the increment 5).
scenario_keys() {
  local run="$work/keys" rates=()
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run"
  check "keys: the start words" wait_until 5 "start words" started "$run"
  check "keys: both players found" wait_until 5 "the transport row" transport_shown
  xdotool windowfocus --sync "$console"
  rate() { echo "{\"card\":\"channel\",\"channel\":$1,\"param\":4,\"value\":$2}"; }
  rates_sent() { lines_equal "$run/card.trace" "${start_words[@]}" "${rates[@]}"; }
  # key_step <key> <channel> <rate as it was> <stepped rate>
  key_step() {
    xdotool key "$1"
    rates+=("$(rate "$2" "$3")" "$(rate "$2" "$4")")
    check "keys: $1 steps channel $2 to $4 at once" wait_until 5 "the rates of $1" rates_sent
  }
  # switch_to <key> <deck 1's bar> <deck 2's bar>, as RRGGBB
  switch_to() {
    xdotool key "$1"
    check "keys: $1 switches the focus bars" wait_until 5 "the focus bars" \
      bars_are "$2" "$3"
  }
  bars_are() {
    pixel_is "$console" "${focus_bar1[@]}" "$1" && pixel_is "$console" "${focus_bar2[@]}" "$2"
  }
  key_step Up 0 65536 65569
  switch_to Tab "$light_bar" "$dark_bar"
  key_step Down 1 65536 65503
  switch_to KP_0 "$dark_bar" "$light_bar"
  key_step KP_Begin 0 65569 65602
  switch_to KP_Insert "$light_bar" "$dark_bar"
  xdotool key space
  check "keys: Space pauses deck 2's player" wait_until 5 "the pause" \
    commands_are "$run/player2.trace" '{"player":2,"command":40046,"lparam":0}'
  check "keys: and not deck 1's" commands_are "$run/player1.trace"
  screenshot "$console" "$work/keys.png"
  exit_console
  check "keys: the rates, then the rest words" \
    lines_equal "$run/card.trace" "${start_words[@]}" "${rates[@]}" "${rest_words[@]}"
  stop_player "$run" 1
  stop_player "$run" 2
}

# A player started after the console is found by the poll; being on top, it becomes deck 1.
# The console is closed by the system's close this time.
scenario_late_player() {
  local run="$work/late-player"
  mkdir -p "$run"
  start_player "$run" 1
  start_console "$run"
  check "one player: deck 1 is polled" \
    wait_until 5 "queries" grep -q '"query":104' "$run/player1.trace"
  sleep 0.5
  check "one player: Scan stays" scan_shown
  start_player "$run" 2
  check "the late player is found by the poll: Scan hidden" \
    wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "deck 1 is the late player, on top" wait_until 3 "play" \
    commands_are "$run/player2.trace" '{"player":2,"command":40045,"lparam":1000}'
  check "the first player got no command" commands_are "$run/player1.trace"
  close_console
  check "closed with Alt+F4: start words, rest words, close" card_trace_is "$run"
  stop_player "$run" 2
  stop_player "$run" 1
}

# A player that hangs does not freeze the console: the other deck is commanded at once and
# EXIT closes it while the hang lasts.
scenario_hung_player() {
  local run="$work/hung-player"
  mkdir -p "$run"
  start_player "$run" 2
  start_player "$run" 1 --hang-after 2500 --hang-for 12000
  start_console "$run"
  check "both players found" wait_until 5 "the transport row" transport_shown
  check "player 1 hangs" wait_until 5 "the hang" grep -q '"hang":"start"' "$run/player1.trace"
  sleep 1
  local asked_before
  asked_before=$(queries_of "$run/player2.trace")
  click_at "$console" "${play2[@]}"
  check "during the hang, Play on deck 2 reaches player 2 at once" wait_until 2 "play" \
    commands_are "$run/player2.trace" '{"player":2,"command":40045,"lparam":1000}'
  check "the status poll goes on asking player 2" \
    more_queries_than "$run/player2.trace" "$asked_before"
  exit_console
  check "EXIT during the hang: start words, rest words, close" card_trace_is "$run"
  check "the hang was still on" lacks "$run/player1.trace" '"hang":"end"'
  stop_player "$run" 2
  kill "$player1_pid" 2>/dev/null || true
  wait_for_exit "$player1_pid" 5 || true
}

# A stalled player keeps its deck's song: with a stored song recalled (LOCK lit) and its cue
# point nudged, deck 1's player hangs and answers again; LOCK stays lit, and the BPM and the cue
# point shown stay as they were, with no second recall.
scenario_stalled_player() {
  local run="$work/stalled-player" songs_tool="$linux_build/tools/songs/corvane-songs"
  if [ ! -x "$songs_tool" ]; then
    wine_env_log "no song tool at $songs_tool: the stalled player's run is left out"
    return
  fi
  mkdir -p "$run"
  # Player 1's first song, "1. Night Drive (Club Mix) - Winamp".
  (cd "$run" && "$songs_tool" add " Night Drive (Club Mix) " 128.5 61230 >/dev/null)
  start_player "$run" 2
  start_player "$run" 1 --hang-when hang.now --hang-for 3000
  start_console "$run"
  check "stalled player: both players found" wait_until 5 "the transport row" transport_shown
  check "stalled player: the stored song lights deck 1's LOCK" wait_until 5 "LOCK" lock1_lit
  local bpm cue polls
  bpm=$(area_pixels "$bpm1_area")
  cue=$(area_pixels "$cue1_area")
  click_at "$console" "${cue1_forward[@]}"
  check "stalled player: the cue point is nudged" wait_until 3 "the cue point" \
    area_changed "$cue1_area" "$cue"
  cue=$(area_pixels "$cue1_area")

  touch "$run/hang.now"
  check "stalled player: player 1 hangs" \
    wait_until 5 "the hang" grep -q '"hang":"start"' "$run/player1.trace"
  polls=$(queries_of "$run/player2.trace")
  check "stalled player: the poll goes on during the hang" \
    wait_until 3 "three ticks" more_queries_than "$run/player2.trace" $((polls + 12))
  check "stalled player: LOCK stays lit during the hang" lock1_lit
  check "stalled player: the BPM stays during the hang" area_is "$bpm1_area" "$bpm"
  check "stalled player: the hang was still on" lacks "$run/player1.trace" '"hang":"end"'
  screenshot "$console" "$work/stalled-player.png"

  check "stalled player: player 1 answers again" \
    wait_until 6 "the hang's end" grep -q '"hang":"end"' "$run/player1.trace"
  polls=$(queries_of "$run/player2.trace")
  check "stalled player: the poll goes on after the hang" \
    wait_until 3 "three ticks" more_queries_than "$run/player2.trace" $((polls + 12))
  check "stalled player: LOCK stays lit after the hang" lock1_lit
  check "stalled player: the BPM stays after the hang" area_is "$bpm1_area" "$bpm"
  check "stalled player: the nudged cue point stays after the hang" area_is "$cue1_area" "$cue"
  exit_console
  stop_player "$run" 1
  stop_player "$run" 2
}

# Without the card's driver the console starts, finds its players and closes with no report.
scenario_no_driver() {
  local run="$work/no-driver" alone="$work/no-driver/program"
  mkdir -p "$alone"
  cp "$bin/corvane.exe" "$alone/"
  start_player "$run" 2
  start_player "$run" 1
  start_console "$run" "$alone"
  check "no driver: the players are found" wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "no driver: Play still reaches player 1" wait_until 3 "play" \
    commands_are "$run/player1.trace" '{"player":1,"command":40045,"lparam":1000}'
  check "no driver: no error report" test "$(window_count '^Corvane$')" -eq 0
  screenshot "$console" "$work/no-driver.png"
  exit_console
  check "no driver: the card heard nothing" test ! -e "$run/card.trace"
  stop_player "$run" 1
  stop_player "$run" 2
}

# A failure in Form_Init, a song file that can be neither opened nor created, shows the general
# error report (a message box captioned "Corvane"); the console runs on after OK.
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

# The options dialog: shown by Options at its client size; a range of 0 is refused with the
# general error report while the dialog stays open; after a range it allows and the range
# arrow, OK closes it.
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

# The last position (wParam 0) or length (wParam 1) answer in a player's trace.
last_answer() {
  grep -F "\"query\":105,\"wparam\":$2," "$1" | tr -d '\r' | tail -n 1 |
    sed 's/.*"answer":\(-\{0,1\}[0-9]*\).*/\1/'
}
file_size_is() { [ "$(stat -c %s "$1")" -eq "$2" ]; }

about_ok=(176 212)  # inside the about box's OK (136,200 81 x 25)
ok_shown() { pixel_is "$1" "${about_ok[@]}" D4D0C8; }

# The about box from the Info panel: its lines surface, OK shows and hides it.
about_box() {
  click_at "$console" "${info_panel[@]}"
  check "Info shows the about box" wait_until 5 "the about box" window_exists '^Info$'
  local info
  info=$(window_named '^Info$')
  check "the about box is 350 x 238" client_size_is "$info" 350x238
  check "OK shows once the lines have surfaced" wait_until 15 "OK" ok_shown "$info"
  screenshot "$info" "$work/about-box.png"
  click_at "$info" "${about_ok[@]}"
  check "OK hides the about box" wait_until 5 "the box to hide" no_window '^Info$'
}

# SAVE on deck 1 after its cue point is set at the paused position: Songs.CVN holds the one
# record with the stand-in player's length, the form's BPM and the cue point, byte for byte.
# Wine refuses to rename over a file another handle holds open, as Windows does, so the
# insertion goes through the journal while SAVE holds its handle: the song file is overwritten
# in place (its inode stays) and neither the temporary file nor the journal is left.
scenario_save() {
  local run="$work/save"
  mkdir -p "$run"
  printf 'Standin Song\t427\n' >"$run/playlist1.txt"
  start_player "$run" 2
  start_player "$run" 1 --playlist playlist1.txt
  start_console "$run"
  check "SAVE: both players found" wait_until 5 "the transport row" transport_shown
  click_at "$console" "${play1[@]}"
  check "SAVE: deck 1 plays" wait_until 3 "play" grep -q '"command":40045' "$run/player1.trace"
  sleep 1.2
  click_at "$console" "${pause1[@]}"
  check "SAVE: deck 1 pauses" wait_until 3 "pause" grep -q '"command":40046' "$run/player1.trace"
  click_at "$console" "${cue1[@]}" 3
  sleep 0.5
  local paused_at length inode
  paused_at=$(last_answer "$run/player1.trace" 0)
  length=$(last_answer "$run/player1.trace" 1)
  check "SAVE: paused after about 1.2 s ($paused_at ms)" \
    test "$paused_at" -gt 1000 -a "$paused_at" -lt 3000
  check "SAVE: the stand-in player's length is 427 s" test "$length" = 427
  inode=$(stat -c %i "$run/Songs.CVN")

  click_at "$console" "${save1[@]}"
  check "SAVE: one record stored" wait_until 5 "the record" file_size_is "$run/Songs.CVN" 61
  song_record " Standin Song " 427 $((0x42C80000)) "$paused_at" >"$run/expected.CVN"  # 100.0
  check "SAVE: Songs.CVN byte for byte" cmp "$run/expected.CVN" "$run/Songs.CVN"
  check "SAVE: overwritten in place through the journal" \
    test "$(stat -c %i "$run/Songs.CVN")" = "$inode"
  check "SAVE: no temporary file or journal left" \
    test ! -e "$run/Songs.CVN.tmp" -a ! -e "$run/Songs.CVN.new"
  sleep 0.3
  screenshot "$console" "$work/save.png"
  check "SAVE: LOCK lit" wait_until 3 "LOCK lit" lock1_lit
  check "SAVE: no error report" test "$(window_count '^Corvane$')" -eq 0
  about_box
  exit_console
  check "SAVE: the song file stays as SAVE left it" cmp "$run/expected.CVN" "$run/Songs.CVN"
  stop_player "$run" 1
  stop_player "$run" 2
}

# The pointer's shape from the Linux build's probe (X's own view of the Wine window's pointer).
pointer_shape="$linux_build/tests/e2e/pointer-shape"
pointer_now() { "$pointer_shape" 2>/dev/null; }
pointer_is_not() { [ "$(pointer_now)" != "$1" ]; }
pointer_is() { [ "$(pointer_now)" = "$1" ]; }
tall() { [[ "$1" =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[2] > BASH_REMATCH[1])); }
wide() { [[ "$1" =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[1] > BASH_REMATCH[2])); }
# The shape once two readings 0.2 s apart agree.
pointer_settled() {
  local before now tries
  before=$(pointer_now)
  for tries in $(seq 15); do
    sleep 0.2
    now=$(pointer_now)
    [ "$now" = "$before" ] && break
    before=$now
  done
  echo "$now"
}

# The sizing pointers over the knobs: up-down over the six vertical ones, left-right over the
# crossfader, the arrow again beside them.
check_pointers() {
  local console=$1 knob arrow up_down left_right
  xdotool mousemove --window "$console" 150 240
  arrow=$(pointer_settled)
  xdotool mousemove --window "$console" 39 99
  wait_until 3 "the pointer over deck 1's volume knob" pointer_is_not "$arrow" || true
  up_down=$(pointer_settled)
  wine_env_log "pointers: arrow $arrow, over deck 1's volume $up_down"
  check "the pointer over a volume knob is up-down" tall "$up_down"
  check "and not the arrow" test "$up_down" != "$arrow"
  for knob in "303 99" "575 98" "623 92" "87 134" "351 134"; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$console" $knob
    check "the pointer over the knob at $knob is up-down" wait_until 3 "the pointer" \
      pointer_is "$up_down"
  done
  xdotool mousemove --window "$console" 295 288
  wait_until 3 "the pointer over the crossfader" pointer_is_not "$up_down" || true
  left_right=$(pointer_settled)
  check "the pointer over the crossfader is left-right ($left_right)" wide "$left_right"
  xdotool mousemove --window "$console" 150 240
  check "the arrow comes back beside the knobs" wait_until 3 "the arrow" pointer_is "$arrow"
}

# A master drag and a crossfader drag reach the stand-in driver through the 16-bit blocks with
# the values of each move; the knobs' pointers; the time per message through the block path.
scenario_mixer() {
  local run="$work/mixer"
  mkdir -p "$run"
  start_console "$run"
  check "the mixer: start words" wait_until 5 "start words" started "$run"
  if [ -x "$pointer_shape" ]; then
    check_pointers "$console"
  else
    wine_env_log "no pointer probe at $pointer_shape: the pointers are left out"
  fi
  card_lines() { grep -c . "$run/card.trace" || true; }
  # Master, grabbed 8 pixels into its knob at Top 84: -2, the top (14), the bottom (-92), -8.
  drag_at "$console" card_lines 623 92 623 93 623 40 623 300 623 99
  # The crossfader: its first move takes the grab point, then 241, 226, 348 and 291.
  drag_at "$console" card_lines 295 288 296 288 250 288 100 288 500 288 300 288
  exit_console
  local start=6701184 mixer_lines=() word_lines=() value deck1 deck2
  for value in -514 3598 -23644 -2056; do
    mixer_lines+=("{\"card\":\"mixer\",\"control\":55,\"value\":$value}")
  done
  for value in "$start $start" "$start 1720448" "$start 16512" "16512 $start" "6307968 $start"; do
    read -r deck1 deck2 <<<"$value"
    word_lines+=("{\"card\":\"channel\",\"channel\":0,\"param\":0,\"value\":$deck1}"
      "{\"card\":\"channel\",\"channel\":1,\"param\":0,\"value\":$deck2}")
  done
  check "the master's and the crossfader's messages, move for move" lines_equal "$run/card.trace" \
    "${start_words[@]}" "${mixer_lines[@]}" "${word_lines[@]}" "${rest_words[@]}"

  local timing="$work/card-message-bench"
  mkdir -p "$timing"
  cp "$bin/ewsaudio.drv" "$bin/card-message-bench.exe" "$timing/"
  (cd "$timing" && wine card-message-bench.exe >bench.out 2>&1) || fail "card-message-bench"
  sed 's/^/  /' "$timing/bench.out" >&2
}

# The host's input under Wine: buttons, shift states, double clicks, capture, keys.
scenario_host_input() {
  local run="$work/host-probe" log="$work/host-probe/probe.log"
  mkdir -p "$run"
  wine_start "$run/probe.out" "$run" "$bin/host-probe.exe" probe.log
  local probe_pid=$WINE_PID probe
  wait_until 15 "the probe's window" window_exists '^Host probe$'
  probe=$(window_named '^Host probe$')
  xdotool windowfocus --sync "$probe"
  xdotool mousemove --window "$probe" 30 40
  sleep 0.2
  xdotool click 1
  sleep 0.7
  xdotool click --repeat 2 --delay 80 1
  sleep 0.7
  xdotool click 3
  sleep 0.7
  xdotool click --repeat 2 --delay 80 3
  sleep 0.7
  xdotool keydown shift click 1 keyup shift
  sleep 0.7
  xdotool keydown ctrl click 3 keyup ctrl
  sleep 0.7
  xdotool mousedown 1
  sleep 0.15
  xdotool mousemove --window "$probe" 400 -20
  sleep 0.15
  xdotool mouseup 1
  sleep 0.2
  xdotool key KP_0 Tab
  sleep 0.5
  wine taskkill /im host-probe.exe >/dev/null 2>&1 || true
  wait_for_exit "$probe_pid" 10 || fail "the probe did not close"
  local expected=(
    'client 320x200' 'centred' 'border single fixed' 'icon'
    'move Pad - 20,30'
    'down Pad Left L 20,30' 'click Pad' 'up Pad Left - 20,30'
    'down Pad Left L 20,30' 'click Pad' 'up Pad Left - 20,30'
    'dblclick Pad' 'down Pad Left LD 20,30' 'up Pad Left - 20,30'
    'down Pad Right R 20,30' 'up Pad Right - 20,30'
    'down Pad Right R 20,30' 'up Pad Right - 20,30'
    'down Pad Right RD 20,30' 'up Pad Right - 20,30'
    'key 16 S' 'down Pad Left SL 20,30' 'click Pad' 'up Pad Left S 20,30'
    'key 17 C' 'down Pad Right CR 20,30' 'up Pad Right C 20,30'
    'down Pad Left L 20,30' 'move Pad L 390,-30' 'up Pad Left - 390,-30'
    'key 96 -' 'key 9 -'
    'close'
  )
  check "the probe's events, line by line" lines_equal "$log" "${expected[@]}"
}

# compare_table <name> <Linux program>: the Windows table's output, printed again on Linux.
compare_table() {
  local name=$1 linux_table=$2
  if [ -x "$linux_table" ]; then
    "$linux_table" >"$work/$name.linux.txt" 2>&1 || true
    check "the $name prints the same on Linux and Windows" \
      same_lines "$work/$name.windows.txt" "$work/$name.linux.txt"
  else
    wine_env_log "no Linux $name at $linux_table: the comparison is left out"
  fi
}

# The plain Windows test programs.
scenario_test_programs() {
  local run="$work/links"
  mkdir -p "$run"
  cp "$bin/ewsaudio.drv" "$bin/links-test.exe" "$run/"
  check "links-test under Wine" \
    env CORVANE_CARD_TRACE="$run/card.trace" bash -c "cd '$run' && wine links-test.exe '$bin/standin-player.exe' >links.out 2>&1"
  sed 's/^/  /' "$run/links.out" >&2
  check "gdi-test under Wine" bash -c "cd '$work' && wine '$bin/gdi-test.exe' >gdi-test.out 2>&1"
  sed 's/^/  /' "$work/gdi-test.out" >&2
  check "the number table under Wine" bash -c "cd '$work' && wine '$bin/number-table.exe' >number-table.windows.txt 2>&1"
  check "the tempo table under Wine" \
    bash -c "cd '$work' && wine '$bin/tempo-table.exe' >tempo-table.windows.txt 2>&1"
  compare_table number-table "$linux_build/tests/base/number_table"
  compare_table tempo-table "$linux_build/tests/tempo/tempo_table"
}

system_dlls='^(kernel32|user32|gdi32|comctl32|winmm|shell32|msvcrt|advapi32)\.dll$'
lacks_other_dlls() { ! grep -vqE "$system_dlls" "$1"; }
stripped() { ! i686-w64-mingw32-objdump -h "$1" | grep -q '\.debug'; }

# The package: corvane.exe (stripped, needing no DLL beside the system's) and the readme.
check_package() {
  cmake --build "$build" --target package-zip >/dev/null
  local zip="$build/dist/corvane-win32.zip" unpacked="$work/unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip")
  check "the zip holds corvane.exe and readme.txt" \
    lines_equal <(cd "$unpacked" && find . -type f | sort) ./corvane.exe ./readme.txt
  check "the readme has Windows line ends" grep -q $'\r$' "$unpacked/readme.txt"
  cp "$unpacked/corvane.exe" "$work/packed.exe"
  i686-w64-mingw32-objdump -p "$work/packed.exe" | awk '/DLL Name/ { print tolower($3) }' |
    sort -u >"$work/packed-imports.txt"
  wine_env_log "corvane.exe imports: $(tr '\n' ' ' <"$work/packed-imports.txt")"
  check "corvane.exe needs only system DLLs" lacks_other_dlls "$work/packed-imports.txt"
  check "corvane.exe is stripped" stripped "$work/packed.exe"
}

main() {
  local started_at=$SECONDS
  stage
  trap wine_env_stop EXIT
  wine_env_start "$build/wine-prefix" "$work"
  scenario_test_programs
  scenario_host_input
  scenario_two_players
  scenario_mixer
  scenario_tempo_match
  scenario_keys
  scenario_late_player
  scenario_hung_player
  scenario_stalled_player
  scenario_no_driver
  scenario_error_report
  scenario_options_dialog
  scenario_save
  check_package
  wine_env_log "screenshots: $work/main-window.png $work/stalled-player.png $work/no-driver.png" \
    "$work/error-report.png $work/options-dialog.png $work/options-refused.png" \
    "$work/save.png $work/about-box.png $work/tempo-match.png $work/keys.png"
  wine_env_log "$((SECONDS - started_at)) s, $failures failed"
  ((failures == 0))
}

main
