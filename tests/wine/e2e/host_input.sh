#!/usr/bin/env bash
# The host's input under Wine: buttons, shift states, double clicks, capture, keys, and a press
# that waits while the probe is busy, handled as of the time the system gave it.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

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
  xdotool mousemove --window "$probe" 200 95
  sleep 0.2
  xdotool key F9 sleep 0.05 click 1
  sleep 1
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
    'key 120 -' 'Late: as of the press'
    'close'
  )
  check "the probe's events, line by line" lines_equal "$log" "${expected[@]}"
}

scenario_host_input
session_end
