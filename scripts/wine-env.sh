#!/usr/bin/env bash
# Shared by the Wine runs: a private X server, a 32-bit Wine prefix with Wine's fonts, a
# persistent wineserver, and functions to start, drive, look at and stop Windows programs.
# Source it; every process it starts is stopped by its own id in wine_env_stop.

WINE_ENV_PIDS=()
# What a prefix holds, written in it when made: a prefix made otherwise is made anew.
wine_env_prefix_kind="fonts: TrueType and bitmap"

wine_env_log() { printf '[wine] %s\n' "$*" >&2; }

# wine_env_start_xvfb <log folder>: Xvfb on a free display it picks itself and writes to fd 3,
# DISPLAY exported. A server that loses its display to another started at the same moment (it
# names the display, the other answers there, and it ends) is started again.
wine_env_start_xvfb() {
  local logs=$1 attempt
  for attempt in 1 2 3 4 5; do
    : >"$logs/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$logs/display" >"$logs/xvfb.log" 2>&1 &
    WINE_ENV_XVFB=$!
    if wait_until 10 "the X server" test -s "$logs/display"; then
      DISPLAY=":$(tr -dc 0-9 <"$logs/display")"
      export DISPLAY
      if wait_until 10 "the X server's answer" xdpyinfo && sleep 0.2 &&
        kill -0 "$WINE_ENV_XVFB" 2>/dev/null; then
        return 0
      fi
    fi
    kill "$WINE_ENV_XVFB" 2>/dev/null || true
    wait "$WINE_ENV_XVFB" 2>/dev/null || true
    wine_env_log "the X server of attempt $attempt did not start: $(tail -n 1 "$logs/xvfb.log")"
  done
  return 1
}

# wine_env_start <prefix folder> <log folder>
wine_env_start() {
  local prefix=$1 logs=$2
  mkdir -p "$logs"
  wine_env_start_xvfb "$logs" || return 1
  export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local fresh=false
  if [ "$(cat "$prefix/.corvane-ready" 2>/dev/null)" != "$wine_env_prefix_kind" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix"
    fresh=true
  fi
  # One server for every program of the run, the prefix's creation included; a server an
  # interrupted run of this prefix left behind goes first.
  wineserver -k 2>/dev/null || true
  wineserver -p
  if $fresh; then
    wine_env_log "creating the Wine prefix $prefix"
    wineboot --init >"$logs/wineboot.log" 2>&1
    # Wine in Debian never reads /usr/share/wine/fonts: without these, Tahoma falls back, and
    # without the bitmap fonts (.fon), which Windows has, so does MS Sans Serif.
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$prefix/drive_c/windows/Fonts/"
    echo "$wine_env_prefix_kind" >"$prefix/.corvane-ready"
  fi
  wine_env_log "X display $DISPLAY, prefix $WINEPREFIX"
}

# The programs wine_start started, each by its id.
wine_env_stop_programs() {
  local pid
  for pid in "${WINE_ENV_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  WINE_ENV_PIDS=()
# What a prefix holds, written in it when made: a prefix made otherwise is made anew.
wine_env_prefix_kind="fonts: TrueType and bitmap"
}

wine_env_stop() {
  wine_env_stop_programs
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${WINE_ENV_XVFB:-}" ]; then
    kill "$WINE_ENV_XVFB" 2>/dev/null || true
    wait "$WINE_ENV_XVFB" 2>/dev/null || true
  fi
}

# wine_start <output file> <folder> <program> [arguments...]: starts a Windows program in a
# folder, in the background; its process id is in WINE_PID.
wine_start() {
  local out=$1 folder=$2
  shift 2
  (cd "$folder" && exec wine "$@") >"$out" 2>&1 &
  WINE_PID=$!
  WINE_ENV_PIDS+=("$WINE_PID")
}

# wait_until <seconds> <description> <command...>: polls every 0.1 s; the command runs anew
# each time (give it a function, not an expansion made once).
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  wine_env_log "timed out after ${seconds}s waiting for: $what"
  return 1
}

# wait_for_exit <pid> <seconds>
wait_for_exit() {
  local pid=$1 tries=$(($2 * 10))
  while ((tries-- > 0)); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  return 1
}

# The visible X windows whose title matches the regular expression.
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
window_count() { windows_named "$1" | wc -l; }
window_named() { windows_named "$1" | head -1; }
window_exists() { [ -n "$(window_named "$1")" ]; }
# more_windows_than <count> <regular expression>
more_windows_than() { [ "$(window_count "$2")" -gt "$1" ]; }

# A window's client area on the screen (without a window manager it is the X window): "X Y".
window_origin() {
  xdotool getwindowgeometry "$1" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }'
}

# click_at <window> <x> <y> [button] [count]: at window coordinates, after focusing the window
# (keys and presses arrive only then without a window manager); pauses keep moves apart. Two
# clicks come 80 ms apart, a double click.
click_at() {
  local window=$1 x=$2 y=$3 button=${4:-1} count=${5:-1}
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.15
  xdotool click --repeat "$count" --delay 80 "$button"
  sleep 0.15
}

# drag_at <window> <counter> <x0> <y0> <x1> <y1> ...: the left button down at the first point,
# moved through the others and up at the last. After each move it waits until the command
# <counter> prints a larger number than before the move (the trace lines the move sent).
drag_at() {
  local window=$1 counter=$2 x=$3 y=$4 before
  shift 4
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.15
  xdotool mousedown 1
  while (($# >= 2)); do
    before=$("$counter")
    xdotool mousemove --window "$window" "$1" "$2"
    wait_until 5 "the move to $1,$2 to be answered" count_above "$counter" "$before" || true
    shift 2
  done
  xdotool mouseup 1
  sleep 0.15
}
count_above() { [ "$("$1")" -gt "$2" ]; }

# pixel_at <window> <x> <y>: the colour at window coordinates as RRGGBB.
pixel_at() {
  import -window "$1" png:- 2>/dev/null | convert png:- -format "%[hex:p{$2,$3}]" info: 2>/dev/null |
    cut -c1-6
}

pixel_is() { [ "$(pixel_at "$1" "$2" "$3")" = "$4" ]; }

# screenshot <window> <file>
screenshot() { import -window "$1" "$2"; }

# Trace checks: a file holding a line, and the lines of one kind.
trace_has() { [ -f "$1" ] && grep -Fxq -- "$2" "$1"; }
trace_lines_matching() { if [ -f "$1" ]; then grep -F -- "$2" "$1" || true; fi; }
