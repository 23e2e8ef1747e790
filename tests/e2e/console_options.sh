#!/usr/bin/env bash
# The Linux program under Xvfb with the options dialog: opened by a click on Options at its
# place and size, shown as its golden image; the range arrow changes the range text and OK
# closes the dialog; a range of 0 typed is refused through the general error report, which test
# mode records, and the dialog stays open until a range it allows is typed.
# Usage: console_options.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin options "$1" "$2"
golden="$(cd "$(dirname "$0")/../golden" && pwd)/options_dialog.png"
e2e_start_program
log="$E2E_WORK/input.txt"
reports="$E2E_WORK/reports.txt"

# The dialog's controls, at their centres unless said.
range_up=() range_edit=() ok=() range_area=""
layout_point range_up Optionen UpDown1 2 1  # the upper half of UpDown1
layout_point range_edit Optionen Edit1
layout_point ok Optionen OK_Button
layout_area range_area Optionen Edit1

open_options() {
  e2e_on click Options_Panel
  options=$(timeout 10 xdotool search --sync --onlyvisible --name "^Options$" | head -n 1) ||
    e2e_fail "the options dialog did not appear"
}
# Runs an e2e_* input helper on the dialog's window and coordinates.
in_options() { E2E_WINDOW="$options" "$@"; }
options_shown() { [[ -n "$(xdotool search --onlyvisible --name "^Options$")" ]]; }
options_shot() { import -window "$options" "$E2E_WORK/$1.png"; }
# The number of pixels in which the dialog now differs from its golden image. The golden shows
# "1,05" with a comma; the run's C locale writes "1.05", so the factor field Edit2 is left out.
without_factor_field() { convert "$1" -fill black -draw "rectangle 176,105 209,128" "$2"; }
pixels_off_golden() {
  options_shot now
  without_factor_field "$golden" "$E2E_WORK/golden.png"
  without_factor_field "$E2E_WORK/now.png" "$E2E_WORK/now.masked.png"
  compare -metric AE "$E2E_WORK/golden.png" "$E2E_WORK/now.masked.png" null: 2>&1 || true
}
# The range field Edit1 of a shot of the dialog, alone.
range_field() { convert "$E2E_WORK/$1.png" -crop "$range_area" +repage "$E2E_WORK/$1.range.png"; }
same_range_field() {
  range_field "$1"
  range_field "$2"
  [[ "$(compare -metric AE "$E2E_WORK/$1.range.png" "$E2E_WORK/$2.range.png" null: 2>&1)" == 0 ]]
}
wait_until_golden() {
  for _ in $(seq 50); do
    [[ "$(pixels_off_golden)" == "0" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the dialog differs from its golden image in $(pixels_off_golden) pixels"
}

open_options
# Without a window manager the X window is the client area.
placed=$(xwininfo -id "$options" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width/{w=$2} /Height/{h=$2} END{print x "," y " " w "x" h}')
[[ "$placed" == "362,121 258x277" ]] || e2e_fail "the options dialog is at $placed"
wait_until_golden
e2e_screenshot console_options_open

options_shot opened
in_options e2e_click "${range_up[@]}"
e2e_wait_for "$log" "up Optionen left - ${range_up[0]},${range_up[1]}"
for _ in $(seq 50); do
  options_shot after_arrow
  same_range_field opened after_arrow || break
  sleep 0.1
done
same_range_field opened after_arrow && e2e_fail "the range arrow left the range text as it was"
in_options e2e_click "${ok[@]}"
e2e_wait_for "$log" "up Optionen left - ${ok[0]},${ok[1]}"
for _ in $(seq 50); do
  options_shown || break
  sleep 0.1
done
options_shown && e2e_fail "OK did not close the dialog"

# Shown again, it holds the text the arrow left.
open_options
for _ in $(seq 50); do
  options_shot reopened
  same_range_field after_arrow reopened && break
  sleep 0.1
done
same_range_field after_arrow reopened || e2e_fail "the dialog does not show the range text as left"

in_options e2e_click "${range_edit[@]}"
xdotool key --delay 60 End BackSpace BackSpace BackSpace 0
e2e_wait_for "$log" "char Optionen 48"
in_options e2e_click "${ok[@]}"
e2e_wait_for "$reports" \
  "error report: Corvane: Range (Halftones) must be a whole number from 3 to 48, not '0'"
sleep 0.3
options_shown || e2e_fail "the dialog closed after the refusal"
e2e_screenshot console_options_refused

in_options e2e_click "${range_edit[@]}"
xdotool key --delay 60 End BackSpace 2 4
e2e_wait_for "$log" "char Optionen 52"
in_options e2e_click "${ok[@]}"
for _ in $(seq 50); do
  options_shown || break
  sleep 0.1
done
options_shown && e2e_fail "OK did not take the range 24"
[[ "$(wc -l <"$reports")" -eq 1 ]] || e2e_fail "unexpected error reports: $(cat "$reports")"

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
