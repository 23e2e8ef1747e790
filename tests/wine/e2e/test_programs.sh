#!/usr/bin/env bash
# The plain Windows test programs.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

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

scenario_test_programs
session_end
