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
bpm1=(200 30)            # BPM_Counter1
bpm_editor1=(196 31)     # BPM_Edit over deck 1's BPM
to_device2=(252 56)      # To_Device2, "--->"
exit_button=(600 276)    # Exit_Panel
play_colour=6080FF       # PlayButton1's 0xFF8060 as RRGGBB
console_title='^Corvane 1\.3a$'
player_titles=' - Winamp$'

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
    tests/wine/number-table.exe tests/wine/tempo-table.exe; do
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

  click_at "$console" "${play1[@]}"
  check "Play on deck 1 reaches player 1" wait_until 3 "play" \
    lines_equal <(commands_of "$run/player1.trace") '{"player":1,"command":40045,"lparam":1000}'
  click_at "$console" "${options[@]}" 3
  check "a right press on Options opens no dialog" test "$(window_count '^Options')" -eq 0
  click_at "$console" "${play1[@]}"
  check "after the swap, Play on deck 1 reaches player 2" wait_until 3 "play" \
    lines_equal <(commands_of "$run/player2.trace") '{"player":2,"command":40045,"lparam":1000}'
  click_at "$console" "${play2[@]}"
  check "and Play on deck 2 reaches player 1" wait_until 3 "play" \
    lines_equal <(commands_of "$run/player1.trace") '{"player":1,"command":40045,"lparam":1000}' \
    '{"player":1,"command":40045,"lparam":1000}'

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
    lines_equal <(commands_of "$run/player2.trace") '{"player":2,"command":40045,"lparam":1000}'
  check "the first player got no command" lines_equal <(commands_of "$run/player1.trace")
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
  asked_before=$(grep -c '"query"' "$run/player2.trace" || true)
  click_at "$console" "${play2[@]}"
  check "during the hang, Play on deck 2 reaches player 2 at once" wait_until 2 "play" \
    lines_equal <(commands_of "$run/player2.trace") '{"player":2,"command":40045,"lparam":1000}'
  check "the status poll goes on asking player 2" \
    test "$(grep -c '"query"' "$run/player2.trace")" -gt "$asked_before"
  exit_console
  check "EXIT during the hang: start words, rest words, close" card_trace_is "$run"
  check "the hang was still on" lacks "$run/player1.trace" '"hang":"end"'
  stop_player "$run" 2
  kill "$player1_pid" 2>/dev/null || true
  wait_for_exit "$player1_pid" 5 || true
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
    lines_equal <(commands_of "$run/player1.trace") '{"player":1,"command":40045,"lparam":1000}'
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
  scenario_tempo_match
  scenario_late_player
  scenario_hung_player
  scenario_no_driver
  scenario_error_report
  check_package
  wine_env_log "screenshots: $work/main-window.png $work/tempo-match.png $work/no-driver.png" \
    "$work/error-report.png"
  wine_env_log "$((SECONDS - started_at)) s, $failures failed"
  ((failures == 0))
}

main
