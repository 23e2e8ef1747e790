# Shared by the runs on real media players: a private session bus, mpv players with the
# mpv-mpris script playing tones made with sox, their MPRIS properties read and set with busctl.
# Source it after xvfb_session.sh and call mpris_begin after e2e_begin: every process it starts
# is ended when the run ends, passed or failed. Without xvfb_session.sh, give it E2E_WORK and
# e2e_fail, call mpris_start_bus and end the processes with mpris_end.
# shellcheck shell=bash
MPRIS_SCRIPT="/usr/lib/mpv-mpris/mpris.so"
MPRIS_OBJECT="/org/mpris/MediaPlayer2"
MPRIS_INTERFACE="org.mpris.MediaPlayer2.Player"
MPRIS_BUS_PID=""
MPRIS_PLAYER_PIDS=()
# The players' audio output: none, or "pulse" for the runs on a private sound server.
MPRIS_AO="${MPRIS_AO:-null}"
# The last player started: its bus name and its process.
MPRIS_NAME=""
MPRIS_PID=""

# Players go first, continued if stopped, so that none is left behind on a bus that is gone.
mpris_end() {
  local pid
  for pid in "${MPRIS_PLAYER_PIDS[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  MPRIS_PLAYER_PIDS=()
  if [[ -n "$MPRIS_BUS_PID" ]]; then
    kill "$MPRIS_BUS_PID" 2>/dev/null || true
    wait "$MPRIS_BUS_PID" 2>/dev/null || true
    MPRIS_BUS_PID=""
  fi
}

mpris_cleanup() {
  local status=$?
  mpris_end
  set +e
  (exit "$status")  # e2e_cleanup reads the run's status from $?
  e2e_cleanup
}

# The run's session bus, ended with the run's X server, and a cache folder of its own for the
# tempos the console finds in the players' tracks.
mpris_begin() {
  trap mpris_cleanup EXIT
  export XDG_CACHE_HOME="$E2E_WORK/cache"
  mpris_start_bus
}

# A private session bus; DBUS_SESSION_BUS_ADDRESS names it from here on. MPRIS_BUS_CONFIG, when
# set, is its configuration file instead of the session bus's.
mpris_start_bus() {
  [[ -f "$MPRIS_SCRIPT" ]] || e2e_fail "no mpv-mpris script at $MPRIS_SCRIPT"
  local address="$E2E_WORK/bus-address.txt" config=(--session)
  [[ -z "${MPRIS_BUS_CONFIG:-}" ]] || config=(--config-file="$MPRIS_BUS_CONFIG")
  dbus-daemon "${config[@]}" --nofork --print-address=3 3>"$address" 2>"$E2E_WORK/bus.txt" &
  MPRIS_BUS_PID=$!
  for _ in $(seq 100); do
    [[ -s "$address" ]] && break
    kill -0 "$MPRIS_BUS_PID" 2>/dev/null || e2e_fail "the session bus did not start"
    sleep 0.1
  done
  [[ -s "$address" ]] || e2e_fail "the session bus gave no address"
  DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$address")"
  export DBUS_SESSION_BUS_ADDRESS
}

# mpris_tone FILE HZ SECONDS: a sine tone of that length, 8 kHz mono.
mpris_tone() {
  sox -n -r 8000 -c 1 "$1" synth "$3" sine "$2"
}

mpris_busctl() {
  busctl --address="$DBUS_SESSION_BUS_ADDRESS" "$@"
}

# mpris_start_player LABEL FILE...: an mpv player, paused at the first file's start, looping
# its files; returns once its MPRIS name is on the bus, in MPRIS_NAME, its process in MPRIS_PID.
mpris_start_player() {
  local label="$1"
  shift
  mpv --no-config --load-scripts=no --script="$MPRIS_SCRIPT" --idle=yes --ao="$MPRIS_AO" --vo=null \
    --pause --loop-playlist=inf "$@" >"$E2E_WORK/mpv-$label.txt" 2>&1 &
  MPRIS_PID=$!
  mpris_wait_for_player "$label" "$E2E_WORK/mpv-$label.txt"
}

# mpris_wait_for_player LABEL LOG: the player started last, MPRIS_PID, kept to be ended with the
# run; returns once its (first) MPRIS name is on the bus, in MPRIS_NAME. Up to 20 s: VLC and
# Audacious take seconds to start on a busy machine.
mpris_wait_for_player() {
  MPRIS_PLAYER_PIDS+=("$MPRIS_PID")
  MPRIS_NAME=""
  for _ in $(seq 200); do
    MPRIS_NAME="$(mpris_names "$MPRIS_PID" | head -n 1)"
    [[ -n "$MPRIS_NAME" ]] && return 0
    kill -0 "$MPRIS_PID" 2>/dev/null || e2e_fail "player $1 ended: $(tail -n 20 "$2")"
    sleep 0.1
  done
  e2e_fail "player $1 never came on the bus"
}

# mpris_names PID: every MPRIS name the process owns on the bus, one a line.
mpris_names() {
  mpris_busctl list --no-legend 2>/dev/null |
    awk -v pid="$1" '$1 ~ /^org\.mpris\.MediaPlayer2\./ && $2 == pid { print $1 }'
}

# A bus that users other than the run's may join (VLC refuses to run as root), with
# MPRIS_SERVICES as the folder of its activatable services; call before mpris_begin.
mpris_shared_bus_config() {
  MPRIS_SERVICES="$E2E_WORK/services"
  MPRIS_BUS_CONFIG="$E2E_WORK/bus.conf"
  mkdir -p "$MPRIS_SERVICES"
  cat >"$MPRIS_BUS_CONFIG" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$MPRIS_SERVICES</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}

# mpris_start_vlc LABEL FILE...: VLC without its window, paused at the first file's start,
# looping, the pitch following the speed, on the sound server (MPRIS_AO=pulse) or silent; run
# as nobody when the run is root's, its files copied where it may read them. Its D-Bus control
# is loaded as the desktop's VLC loads it, which gives it two MPRIS names.
mpris_start_vlc() {
  local label="$1" home="$E2E_WORK/vlc-$1" file files=() as=() aout=(--aout=dummy)
  shift
  mkdir -p "$home"
  for file in "$@"; do
    cp "$file" "$home/"
    files+=("$home/$(basename "$file")")
  done
  if ((EUID == 0)); then
    chmod o+x "$E2E_WORK"
    chown -R nobody: "$home"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  [[ "$MPRIS_AO" != pulse ]] || aout=(--aout=pulse)
  HOME="$home" XDG_RUNTIME_DIR="$home" "${as[@]}" vlc -I dummy --extraintf=dbus "${aout[@]}" \
    --no-video --start-paused --loop --no-audio-time-stretch "${files[@]}" \
    >"$E2E_WORK/vlc-$label.txt" 2>&1 &
  MPRIS_PID=$!
  mpris_wait_for_player "$label" "$E2E_WORK/vlc-$label.txt"
}

# mpris_start_audacious LABEL FILE...: Audacious without its window (one per bus: its name has
# no instance part), paused at its first file's start, with a configuration of its own.
mpris_start_audacious() {
  local label="$1"
  shift
  HOME="$E2E_WORK/audacious-$label" audacious -H "$@" >"$E2E_WORK/audacious-$label.txt" 2>&1 &
  MPRIS_PID=$!
  mpris_wait_for_player "$label" "$E2E_WORK/audacious-$label.txt"
  mpris_wait_for "$MPRIS_NAME" PlaybackStatus 's "Playing"'
  mpris_call "$MPRIS_NAME" Pause
  mpris_wait_for "$MPRIS_NAME" PlaybackStatus 's "Paused"'
}

# mpris_get NAME PROPERTY: the property as busctl prints it, "d 0.796875" or "s \"Paused\"".
mpris_get() {
  mpris_busctl get-property "$1" "$MPRIS_OBJECT" "$MPRIS_INTERFACE" "$2"
}

# mpris_set NAME PROPERTY SIGNATURE VALUE
mpris_set() {
  mpris_busctl set-property "$1" "$MPRIS_OBJECT" "$MPRIS_INTERFACE" "$2" "$3" "$4"
}

# mpris_call NAME METHOD [SIGNATURE ARGUMENTS...]
mpris_call() {
  local name="$1"
  shift
  mpris_busctl call "$name" "$MPRIS_OBJECT" "$MPRIS_INTERFACE" "$@"
}

# The title in the player's Metadata.
mpris_title() {
  mpris_get "$1" Metadata | grep -o '"xesam:title" s "[^"]*"' | sed 's/.* s "\(.*\)"/\1/'
}

# mpris_wait_for NAME PROPERTY VALUE: waits up to 10 s until the property reads VALUE.
mpris_wait_for() {
  local now=""
  for _ in $(seq 100); do
    now="$(mpris_get "$1" "$2" 2>&1)"
    [[ "$now" == "$3" ]] && return 0
    sleep 0.1
  done
  e2e_fail "$2 of $1 is $now, not $3"
}

# mpris_wait_for_title NAME TITLE
mpris_wait_for_title() {
  local now=""
  for _ in $(seq 100); do
    now="$(mpris_title "$1")"
    [[ "$now" == "$2" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the title of $1 is $now, not $2"
}

# mpris_position_ms NAME: the player's Position in whole ms.
mpris_position_ms() {
  mpris_get "$1" Position | awk '{ print int($2 / 1000) }'
}

# mpris_start_strawberry LABEL FILE...: Strawberry without a screen, stopped at its first file,
# with a configuration of its own.
mpris_start_strawberry() {
  local label="$1"
  shift
  HOME="$E2E_WORK/strawberry-$label" QT_QPA_PLATFORM=offscreen strawberry --load "$@" \
    >"$E2E_WORK/strawberry-$label.txt" 2>&1 &
  MPRIS_PID=$!
  mpris_wait_for_player "$label" "$E2E_WORK/strawberry-$label.txt"
}
