#!/usr/bin/env bash
# The two homes draw the same text: the main window at start with no player, the options
# dialog and the about box once its lines have surfaced, shot from the Linux program and then
# from the Windows program under Wine on the same X server, equal pixel for pixel.
#
# Two differences are Wine's, and the controls drawn in the fonts they touch are set aside by
# region (painted over in both shots):
# - Wine's Tahoma Bold carries the regular face's bitmaps at 13 and 16 pixels, so every text in
#   13- or 16-pixel Tahoma Bold draws in the regular weight under Wine (Windows and the Linux
#   program draw real bold), and Wine places 13-pixel Tahoma by the outlines' widths while it
#   draws the bitmaps: those controls are not compared. The wider texts make the labels that
#   size to their text up to a fifth wider under Wine, so these regions reach a quarter of
#   their width beyond the controls on either side.
# - Wine anti-aliases outlines (Tahoma at the sizes without bitmaps) in 16 levels with its own
#   gamma: the same glyphs in the same places, the edges' shades apart. Those controls are
#   compared for their ink only: no pixel may differ by half the range or more.
# Everything else must be equal pixel for pixel.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

wine_bitmap_fonts=("13 1 Tahoma" "16 1 Tahoma" "13 0 Tahoma")
anti_aliased_fonts=("8 1 Tahoma" "18 0 Tahoma" "18 1 Tahoma" "20 1 Tahoma" "23 0 Tahoma")

# font_regions <array> <window> <quarters> <fonts...>: the window's controls in those fonts,
# as ImageMagick rectangles reaching <quarters> of their width beyond them left and right.
font_regions() {
  local -n regions_into=$1
  local window=$2 quarters=$3 font control bounds=() reach left right bottom
  shift 3
  regions_into=()
  for font in "$@"; do
    local controls=()
    layout_controls_in controls "$window" "$font"
    for control in "${controls[@]}"; do
      layout_place bounds "$window" "$control"
      reach=$((bounds[2] * quarters / 4))
      left=$((bounds[0] - reach))
      right=$((bounds[0] + bounds[2] - 1 + reach))
      bottom=$((bounds[1] + bounds[3] - 1))
      regions_into+=("rectangle $left,${bounds[1]} $right,$bottom")
    done
  done
}

# set_aside <image> <out> <regions...>: the image with the regions painted over.
set_aside() {
  local image=$1 out=$2 region
  shift 2
  local draws=()
  for region in "$@"; do draws+=(-draw "$region"); done
  convert "$image" -alpha off -fill magenta "${draws[@]}" "$out"
}

# differing <fuzz> <image> <image> [difference picture]: how many pixels differ by more than
# the fuzz (a share of the range).
differing() {
  # compare writes the count on its error output.
  { compare -fuzz "$1" -metric AE "$2" "$3" "${4:-null:}" >/dev/null || true; } 2>&1
}

# same_on_both <window> <Linux shot> <Windows shot>: outside Wine's bitmap regions, the
# pixels equal and the anti-aliased ink in the same places. The shots with the regions painted
# over and the differences are left beside the Windows shot.
same_on_both() {
  local window=$1 linux=$2 windows=$3 wine_bitmaps=() anti_aliased=() exact ink
  local stem=${windows%.png}
  font_regions wine_bitmaps "$window" 1 "${wine_bitmap_fonts[@]}"
  font_regions anti_aliased "$window" 0 "${anti_aliased_fonts[@]}"
  set_aside "$linux" "$stem.linux-ink.png" "${wine_bitmaps[@]}"
  set_aside "$windows" "$stem.ink.png" "${wine_bitmaps[@]}"
  set_aside "$stem.linux-ink.png" "$stem.linux-exact.png" "${anti_aliased[@]}"
  set_aside "$stem.ink.png" "$stem.exact.png" "${anti_aliased[@]}"
  exact=$(differing 0 "$stem.linux-exact.png" "$stem.exact.png" "$stem.difference.png")
  ink=$(differing 50% "$stem.linux-ink.png" "$stem.ink.png")
  wine_env_log "$window: $(differing 0 "$linux" "$windows") pixels differ in all;" \
    "$exact outside the ${#wine_bitmaps[@]} controls in Wine's bitmaps and the" \
    "${#anti_aliased[@]} anti-aliased, $ink by half the range in these"
  [ "$exact" = 0 ] && [ "$ink" = 0 ]
}

declare -a options_cancel=()
layout_point options_cancel Optionen Exit_Button

# The pointer in the screen's corner, away from every window, so that no control shows it
# hovering.
park_pointer() { xdotool mousemove 1023 767; }

# shoot_windows <home>: the console started just before, its three windows shot into
# $run/<home>-*.png, then EXIT.
shoot_windows() {
  local home=$1 dialog info
  check "$home: no players, Scan shows" wait_until 10 "Scan" scan_shown
  screenshot "$console" "$run/$home-main-window.png"
  click_at "$console" "${options[@]}"
  park_pointer
  check "$home: Options shows the dialog" wait_until 5 "the dialog" window_exists '^Options$'
  dialog=$(window_named '^Options$')
  screenshot "$dialog" "$run/$home-options-dialog.png"
  click_at "$dialog" "${options_cancel[@]}"
  check "$home: Cancel closes the dialog" wait_until 5 "the dialog to close" no_window '^Options$'
  click_at "$console" "${info_panel[@]}"
  park_pointer
  check "$home: Info shows the about box" wait_until 5 "the about box" window_exists '^Info$'
  info=$(window_named '^Info$')
  check "$home: OK shows once the lines have surfaced" wait_until 15 "OK" about_ok_shown "$info"
  screenshot "$info" "$run/$home-about-box.png"
  click_at "$info" "${about_ok[@]}"
  check "$home: OK hides the about box" wait_until 5 "the box to hide" no_window '^Info$'
  exit_console
}

# The Linux program with no player, its simulated studio beside it; stopped with the
# scenario's other programs.
start_linux_console() {
  (cd "$run" && CORVANE_TEST_MODE=1 CORVANE_REPORT_FILE="$run/reports.txt" \
    ASAN_OPTIONS=detect_leaks=0 exec "$linux_build/src/sdl/corvane" --players 0 --scale 1) \
    >"$run/linux-console.log" 2>&1 &
  console_pid=$!
  WINE_ENV_PIDS+=("$console_pid")
  check "the Linux program shows its window" \
    wait_until 20 "the Linux console's window" window_exists "$console_title"
  console=$(window_named "$console_title")
}

scenario_text_pixels() {
  run="$work/text-pixels"
  mkdir -p "$run"
  park_pointer
  start_linux_console
  shoot_windows linux
  park_pointer
  start_console "$run"
  shoot_windows windows
  local window
  for window in main-window:Form1 options-dialog:Optionen about-box:Info; do
    check "the ${window%%:*}'s text is the same on both homes" same_on_both "${window#*:}" \
      "$run/linux-${window%%:*}.png" "$run/windows-${window%%:*}.png"
  done
}

scenario_text_pixels
session_end
