# Shared by the Wine runs' scenarios (tests/wine/e2e/*.sh), which scripts/wine-e2e.sh runs one
# by one inside its Wine environment: the run's folders, checks that count failures, the
# stand-in players and the console started and stopped, the card's start and rest words, and
# the console's layout from the Linux build's layout-probe. Source it; end with session_end.
# shellcheck shell=bash
# The places, colours and folders set here are read by the scenarios that source this file.
# shellcheck disable=SC2034
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build=${WINE_E2E_BUILD:?run the Wine scenarios through scripts/wine-e2e.sh}
linux_build=${WINE_E2E_LINUX_BUILD:?}
work=${WINE_E2E_WORK:?}
bin="$work/bin"

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
# shellcheck source=tests/e2e/song_record.sh
source "$root/tests/e2e/song_record.sh"
# shellcheck source=tests/e2e/layout.sh
source "$root/tests/e2e/layout.sh"

# The programs this scenario started are stopped by their ids when it ends, however it ends;
# the X server and the wineserver belong to scripts/wine-e2e.sh.
trap wine_env_stop_programs EXIT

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

layout_load "$linux_build/tests/e2e/layout-probe"
# The main window's controls the scenarios aim at, at their centres unless said.
declare -a scan_probe=() play1=() play2=() options=() cue1_forward=() bpm1=() to_device2=() \
  exit_button=() pause1=() cue1=() save1=() info_panel=() focus_bar1=() focus_bar2=() \
  play_place=() range_up=() range_edit=() options_ok=() about_ok=()
declare lock1_area='' bpm1_area='' cue1_area='' lit_lock='' unlit_lock='' dark_bar='' light_bar=''
layout_point scan_probe Form1 PlayButton1 0 0  # PlayButton1's corner, under Scan while shown
scan_probe=($((scan_probe[0] + 2)) $((scan_probe[1] + 2)))
layout_point play1 Form1 PlayButton1
layout_point play2 Form1 PlayButton2
layout_point options Form1 Options_Panel
layout_point cue1_forward Form1 Cue1_vor
layout_point bpm1 Form1 BPM_Counter1  # also inside BPM_Edit once it opens over deck 1's BPM
layout_point to_device2 Form1 To_Device2
layout_point exit_button Form1 Exit_Panel
layout_point pause1 Form1 Pause_button1
layout_point cue1 Form1 Cue_button1
layout_point save1 Form1 Save1
layout_point info_panel Form1 Info_Panel
layout_point focus_bar1 Form1 Focus_Zeiger1
layout_point focus_bar2 Form1 Focus_Zeiger2
layout_area lock1_area Form1 LOCK_Label1
layout_area bpm1_area Form1 BPM_Counter1
layout_area cue1_area Form1 CuePoint1
layout_place play_place Form1 PlayButton1
play_colour=${play_place[4]}
layout_colour lit_lock Lit
layout_colour unlit_lock Unlit
layout_colour dark_bar KeyboardDeckBar
layout_colour light_bar OtherDeckBar
# The options dialog's and the about box's.
layout_point range_up Optionen UpDown1 2 1  # the upper half of UpDown1
layout_point range_edit Optionen Edit1
layout_point options_ok Optionen OK_Button
layout_point about_ok Info Button1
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

# The stand-in players' process ids by their number.
declare -A player_pids=()

# start_player <run folder> <number> [options...]: its window on top of the others.
start_player() {
  local run=$1 number=$2
  shift 2
  local before
  before=$(window_count "$player_titles")
  wine_start "$run/player$number.log" "$run" "$bin/standin-player.exe" --number "$number" \
    --trace "player$number.trace" --trace-queries --pid-file "player$number.pid" "$@"
  player_pids[$number]=$WINE_PID
  wait_until 15 "player $number's window" more_windows_than "$before" "$player_titles"
}

stop_player() {
  local run=$1 number=$2
  if [ -f "$run/player$number.pid" ]; then
    wine taskkill /pid "$(tr -dc 0-9 <"$run/player$number.pid")" >/dev/null 2>&1 || true
  fi
  wait_for_exit "${player_pids[$number]}" 10 || fail "player $number did not close"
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
declare button_face=''
layout_colour button_face ButtonFace
# The about box's OK shown: its lines have surfaced.
about_ok_shown() { pixel_is "$1" "${about_ok[@]}" "$button_face"; }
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
queries_of() {
  if [ -f "$1" ]; then grep -c '"query"' "$1" || true; else echo 0; fi
}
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

# session_end: the scenario's verdict, after its last check.
session_end() {
  wine_env_log "$(basename "$0" .sh): $failures failed"
  ((failures == 0))
}
