# Shared by the runs on a private sound server: a PulseAudio server on a private runtime folder
# whose one four-channel null card is split into two stereo outputs, "speakers" (channels 0 and
# 1) and "headphones" (2 and 3), so that one recording of the card holds both outputs sample by
# sample; recordings measured with tone-levels. Source it after mpris_session.sh and call
# sound_start_pulseaudio after mpris_begin; sound_end ends the server (mpris_end does not).
# shellcheck shell=bash
SOUND_SERVER_PID=""
SOUND_CARD="sound_card"
SOUND_CHANNELS=4
SOUND_RATE=48000

SOUND_PIPEWIRE_PIDS=()

# A server the run stopped goes on, so that it can end and the players with it.
sound_continue() {
  local pid
  for pid in "$SOUND_SERVER_PID" "${SOUND_PIPEWIRE_PIDS[@]}"; do
    [[ -z "$pid" ]] || kill -CONT "$pid" 2>/dev/null || true
  done
}

sound_end() {
  local pid
  sound_continue
  for pid in "$SOUND_SERVER_PID" "${SOUND_PIPEWIRE_PIDS[@]}"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SOUND_SERVER_PID=""
  SOUND_PIPEWIRE_PIDS=()
}

sound_cleanup() {
  local status=$?
  sound_continue
  mpris_end
  sound_end
  set +e
  (exit "$status")
  e2e_cleanup
}

# The players and the console reach it through XDG_RUNTIME_DIR; its cookie and its state stay
# in the run's folder.
sound_private_runtime() {
  export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
  export PULSE_COOKIE="$E2E_WORK/pulse-cookie"
  mkdir -p "$E2E_WORK/home"
  # The server's folder is there before the first pactl looks for it: a client creates it
  # too, and PipeWire's PulseAudio server gives up when that comes between its look and its own
  # mkdir ("no servers could be started: File exists").
  mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
  trap sound_cleanup EXIT
}

# Waits up to 10 s until the server answers.
sound_wait_for_server() {
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$SOUND_SERVER_PID" 2>/dev/null || e2e_fail "the sound server ended: $(tail -n 5 "$1")"
    sleep 0.1
  done
  e2e_fail "the sound server did not answer"
}

# The card and its two outputs, as module arguments.
sound_card_modules() {
  cat <<EOF
module-null-sink sink_name=$SOUND_CARD channels=$SOUND_CHANNELS rate=$SOUND_RATE channel_map=aux0,aux1,aux2,aux3
module-remap-sink sink_name=speakers master=$SOUND_CARD channels=2 channel_map=front-left,front-right master_channel_map=aux0,aux1 remix=no
module-remap-sink sink_name=headphones master=$SOUND_CARD channels=2 channel_map=front-left,front-right master_channel_map=aux2,aux3 remix=no
EOF
}

# PipeWire with its PulseAudio server and its session manager instead of PulseAudio; the card
# and the outputs are loaded through the PulseAudio server.
sound_start_pipewire() {
  [[ -n "${XDG_RUNTIME_DIR:-}" && "$XDG_RUNTIME_DIR" == "$E2E_WORK/runtime" ]] ||
    sound_private_runtime
  local module
  HOME="$E2E_WORK/home" pipewire >>"$E2E_WORK/pipewire.txt" 2>&1 &
  SOUND_PIPEWIRE_PIDS=($!)
  # The session manager gives up when PipeWire is not there yet ("Failed to connect to PipeWire").
  for _ in $(seq 100); do
    [[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]] && break
    sleep 0.1
  done
  [[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]] || e2e_fail "PipeWire did not start: $(tail -n 5 "$E2E_WORK/pipewire.txt")"
  HOME="$E2E_WORK/home" wireplumber >>"$E2E_WORK/pipewire.txt" 2>&1 &
  SOUND_PIPEWIRE_PIDS+=($!)
  HOME="$E2E_WORK/home" pipewire-pulse >>"$E2E_WORK/pipewire.txt" 2>&1 &
  SOUND_SERVER_PID=$!
  sound_wait_for_server "$E2E_WORK/pipewire.txt"
  while read -r -a module; do
    pactl load-module "${module[@]}" >/dev/null || e2e_fail "PipeWire did not load ${module[*]}"
  done < <(sound_card_modules)
  # The default output is kept by the session manager, which may not be up yet.
  for _ in $(seq 100); do
    pactl set-default-sink speakers 2>/dev/null && return 0
    sleep 0.1
  done
  e2e_fail "PipeWire takes no default output"
}

# The server; once more after sound_end, on the same folder, as a server that comes back.
sound_start_pulseaudio() {
  [[ -n "${XDG_RUNTIME_DIR:-}" && "$XDG_RUNTIME_DIR" == "$E2E_WORK/runtime" ]] ||
    sound_private_runtime
  local script="$E2E_WORK/pulse.pa"
  cat >"$script" <<EOF
load-module module-native-protocol-unix auth-anonymous=1
$(sound_card_modules | sed 's/^/load-module /')
set-default-sink speakers
EOF
  HOME="$E2E_WORK/home" pulseaudio -n -F "$script" --exit-idle-time=-1 --daemonize=no \
    --log-target=stderr >>"$E2E_WORK/pulseaudio.txt" 2>&1 &
  SOUND_SERVER_PID=$!
  sound_wait_for_server "$E2E_WORK/pulseaudio.txt"
}

# sound_tone FILE HZ: a minute of a sine tone at half of full scale (-6 dB), 8 kHz mono.
sound_tone() {
  sox -n -r 8000 -c 1 "$1" synth 60 sine "$2" vol 0.5
}

# sound_clicks FILE: two seconds at 48 kHz (another format than the tones', so that the
# player opens a new stream for it) with a click of 1 ms every half second.
sound_clicks() {
  sox -n -r 48000 -c 1 "$E2E_WORK/click.wav" synth 0.001 sine 1000 vol 0.9 pad 0 0.499
  sox "$E2E_WORK/click.wav" "$1" repeat 3
}

# sound_record FILE SECONDS: the card's four channels, both outputs at once.
sound_record() {
  parec -d "$SOUND_CARD.monitor" --raw --format=s16le --rate="$SOUND_RATE" \
    --channels="$SOUND_CHANNELS" --channel-map=aux0,aux1,aux2,aux3 --latency-msec=10 2>/dev/null |
    head -c "$(awk -v s="$2" -v r="$SOUND_RATE" -v c="$SOUND_CHANNELS" \
      'BEGIN { print int(s * r) * 2 * c }')" >"$1" || true
}

# sound_expect NAME CHECK...: records until tone-levels finds every check holds, up to 10 s.
# Channel 0 and 1 are the speakers' left and right, 2 and 3 the headphones'.
sound_expect() {
  local name="$1" recording="$E2E_WORK/levels.raw"
  shift
  for _ in $(seq 20); do
    sound_record "$recording" 0.3
    "$SOUND_TONE_LEVELS" levels "$recording" "$SOUND_CHANNELS" "$@" >"$E2E_WORK/levels.txt" &&
      return 0
  done
  cat "$E2E_WORK/levels.txt" >&2
  # What the server held, for the run's files.
  { pactl list short sinks; pactl list short modules; pactl list sink-inputs; } \
    >"$E2E_WORK/server-state.txt" 2>&1 || true
  e2e_fail "the outputs never held $name"
}

# The console's modules on the server, one line each.
sound_console_modules() {
  pactl list short modules | awk -F '\t' '$3 ~ /(^| )(sink_name|source)=corvane_/'
}

# sound_stream_sink PROCESS: the name of the output the process's stream plays on; nothing
# (and status 0) while it has none.
sound_stream_sink() {
  local sink
  # awk reads to the end: pactl must not lose its reader (the run sets pipefail).
  sink="$(pactl list sink-inputs | awk -v pid="$1" '
    /^Sink Input #/ { sink = "" }
    /^\tSink: / { sink = $2 }
    $0 ~ "application.process.id = \"" pid "\"" && found == "" { found = sink }
    END { print found }')"
  [[ -z "$sink" ]] || pactl list short sinks | awk -v i="$sink" '$1 == i { print $2 }'
}

# sound_expect_stream_on PROCESS OUTPUT: waits up to 10 s until the process's stream plays there.
sound_expect_stream_on() {
  local now=""
  for _ in $(seq 100); do
    now="$(sound_stream_sink "$1")"
    [[ "$now" == "$2" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the stream of process $1 plays on ${now:-no output}, not on $2"
}
