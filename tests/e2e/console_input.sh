#!/usr/bin/env bash
# The Linux program under Xvfb: started, found, a click, a drag out of the window, a double
# click and keys sent; the input log shows what reached the toolkit with which shift state, a
# screenshot is kept, and a real click on EXIT closes it with the card put at rest.
# Usage: console_input.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin input "$1" "$2"
e2e_start_program
log="$E2E_WORK/input.txt"

# A click on deck 1's monitor switch.
e2e_on click Monitor1_Panel
e2e_wait_for "$log" "down Form1 left Left 32,224"
e2e_wait_for "$log" "up Form1 left - 32,224"

# A drag of the master knob down and out of the window: the knob keeps the mouse.
e2e_drag 623 92 623 100 623 400
e2e_wait_for "$log" "down Form1 left Left 623,92"
e2e_wait_for "$log" "move Form1 Left 623,100"
e2e_wait_for "$log" "move Form1 Left 623,400"
e2e_wait_for "$log" "up Form1 left - 623,400"

# A double click on the crossfader knob: the second press holds the double-click flag.
e2e_on double_click Crossfade_Regler
e2e_wait_for "$log" "down Form1 left Left|Double 295,288"
presses=$(grep -E "^(down|up) Form1 left .* 295,288$" "$log")
e2e_expect_lines "the double click's presses" "down Form1 left Left 295,288
up Form1 left - 295,288
down Form1 left Left|Double 295,288
up Form1 left - 295,288" "$presses"

# A right press is a press of the right button alone.
e2e_on right_click Monitor1_Panel
e2e_wait_for "$log" "down Form1 right Right 32,224"

# Keys: with NumLock off (as Xvfb starts), the keypad's 0 and 5 by their own codes (KP_Insert is
# keypad 0) and its 8, 2, 4 and 6 as the arrows they double as; with NumLock on, all of them by
# their own codes. Then the arrows, Space and Enter as keys and characters, the modifier keys in
# the shift state, no text with Alt. (xdotool's KP_0 would toggle NumLock around the key; with
# NumLock on, the key KP_Up is keypad 8.)
xset q | grep -q "Num Lock: *off" || e2e_fail "NumLock is on at the start"
xdotool key --delay 60 KP_Insert KP_Begin KP_Up KP_Down KP_Left KP_Right Num_Lock
e2e_wait_for "$log" "key Form1 144 -"
xset q | grep -q "Num Lock: *on" || e2e_fail "NumLock did not go on"
xdotool key --delay 60 KP_Insert KP_Begin KP_Up KP_Down KP_Left KP_Right Num_Lock
e2e_wait_for "$log" "key Form1 102 -"
xdotool key --delay 60 Tab Up Down Left Right space Return shift+a ctrl+Tab alt+x
e2e_wait_for "$log" "key Form1 88 Alt"
keys=$(grep -E "^(key|char) " "$log")
e2e_expect_lines "the keys" "key Form1 96 -
key Form1 101 -
key Form1 38 -
key Form1 40 -
key Form1 37 -
key Form1 39 -
key Form1 144 -
key Form1 96 -
key Form1 101 -
key Form1 104 -
key Form1 98 -
key Form1 100 -
key Form1 102 -
key Form1 144 -
key Form1 9 -
key Form1 38 -
key Form1 40 -
key Form1 37 -
key Form1 39 -
key Form1 32 -
char Form1 32
key Form1 13 -
char Form1 13
key Form1 16 Shift
key Form1 65 Shift
char Form1 65
key Form1 17 Ctrl
key Form1 9 Ctrl
key Form1 18 Alt
key Form1 88 Alt" "$keys"

# Text input arrives in Windows-1252. A free key is bound to é first: xdotool would otherwise
# bind one only for the moment of the key, which a busy program can see too late.
free_key=$(xmodmap -pke | awk 'NF == 3 && !found { print $2; found = 1 }')
xmodmap -e "keycode $free_key = eacute"
sleep 0.5
xdotool key eacute
e2e_wait_for "$log" "char Form1 233"

e2e_move 300 200
sleep 0.3
e2e_screenshot console_input

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
[[ ! -s "$E2E_WORK/reports.txt" ]] || e2e_fail "unexpected error reports: $(cat "$E2E_WORK/reports.txt")"
echo "PASS"
