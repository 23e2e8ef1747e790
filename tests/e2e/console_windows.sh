#!/usr/bin/env bash
# The Linux program under Xvfb with its dialogs open: Options (sizeable) and Info (centred)
# are shown by clicks, and a drag that starts in the console while the dialog has the keyboard
# focus stays the console's to its release, outside every window; the keys follow the click.
# Usage: console_windows.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin windows "$1" "$2"
e2e_start_program
log="$E2E_WORK/input.txt"

e2e_on click Options_Panel
options=$(timeout 10 xdotool search --sync --onlyvisible --name "^Options$" | head -n 1) ||
  e2e_fail "the options dialog did not appear"
e2e_on click Info_Panel
info=$(timeout 10 xdotool search --sync --onlyvisible --name "^Info$" | head -n 1) ||
  e2e_fail "the about box did not appear"

xprop -id "$options" WM_NORMAL_HINTS | grep -q "maximum size" &&
  e2e_fail "the options dialog cannot be sized"
read -r ix iy iw ih < <(xwininfo -id "$info" |
  awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
[[ "$iw $ih" == "350 238" ]] || e2e_fail "the about box is ${iw}x${ih}"
(( ix == (1280 - iw) / 2 && iy == (1024 - ih) / 2 )) || e2e_fail "the about box is not centred"

xdotool windowfocus --sync "$options"
: >"$log"
e2e_drag 623 92 623 140 623 -200
e2e_wait_for "$log" "up Form1 left - 623,-200"
e2e_expect_lines "the drag" "move Form1 - 623,92
down Form1 left Left 623,92
move Form1 Left 623,140
move Form1 Left 623,-200
up Form1 left - 623,-200" "$(grep -E "^(down|up|move) " "$log")"

xdotool key Tab
e2e_wait_for "$log" "key Form1 9 -"

sleep 0.3
e2e_screenshot console_windows
e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
