# shellcheck shell=bash
# What a run of taps through real input may show, for the runs under Xvfb and under Wine alike.

# tap_tempo_near SHOWN GOT: GOT ("148.000") lies within 3 per cent of SHOWN. On a loaded machine
# the input's gaps shift by a few milliseconds; a lost tap shows half the tempo or none, which
# no such shift gives.
tap_tempo_near() {
  [[ "$2" =~ ^[0-9]+\.000$ ]] || return 1
  local off=$((${2%.000} - $1))
  ((off < 0)) && off=$((-off))
  ((off * 100 <= $1 * 3))
}
