# shellcheck shell=bash
# Runs of taps through real input and what they may show, for the runs under Xvfb and under
# Wine alike.

# tap_tempo_near SHOWN GOT: GOT ("148.000") lies within 3 per cent of SHOWN. On a loaded machine
# the input's gaps shift by a few milliseconds; a lost tap shows half the tempo or none, which
# no such shift gives.
tap_tempo_near() {
  [[ "$2" =~ ^[0-9]+\.000$ ]] || return 1
  local off=$((${2%.000} - $1))
  ((off < 0)) && off=$((-off))
  ((off * 100 <= $1 * 3))
}

# tap_steps HOLD_MS GAP_MS...: sets TAP_STEPS to the xdotool steps of a run of taps: a first
# tap and a tap after each gap (from press to press), each press held HOLD_MS as a finger holds
# it, all in one xdotool run so that the gaps hold.
tap_steps() {
  local hold=$1 gap press=(mousedown 1)
  shift
  ((hold > 0)) && press+=(sleep "$(tap_seconds "$hold")")
  press+=(mouseup 1)
  TAP_STEPS=("${press[@]}")
  for gap in "$@"; do
    TAP_STEPS+=(sleep "$(tap_seconds $((gap - hold)))" "${press[@]}")
  done
}

# tap_seconds MS: MS as seconds for xdotool's sleep.
tap_seconds() {
  printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000))
}
