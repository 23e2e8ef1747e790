#!/usr/bin/env bash
# The Linux program under Xvfb with one player: the console's window is centred, of fixed size
# and with its icon, the studio window stands beside it without covering it, and SIGTERM closes the console as its close box does (the card is put
# at rest and its driver closed).
# Usage: console_shutdown.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin shutdown "$1" "$2"
e2e_start_program --players 1

studio=$(timeout 10 xdotool search --sync --onlyvisible --name "Simulated studio" | head -n 1) ||
  e2e_fail "the studio window did not appear"
read -r cx cy cw ch < <(xwininfo -id "$E2E_WINDOW" |
  awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
read -r sx sy sw sh < <(xwininfo -id "$studio" |
  awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
[[ $cw -eq 654 && $ch -eq 318 ]] || e2e_fail "the console's client area is ${cw}x${ch}"
# A single fixed border: the window cannot be sized; and it carries the form's 32 × 32 icon.
hints=$(xprop -id "$E2E_WINDOW" WM_NORMAL_HINTS)
if ! grep -q "minimum size: 654 by 318" <<<"$hints" ||
  ! grep -q "maximum size: 654 by 318" <<<"$hints"; then
  e2e_fail "the console's window can be sized: $hints"
fi
xprop -id "$E2E_WINDOW" _NET_WM_ICON | head -n 1 | grep -qF "Icon (32 x 32)" ||
  e2e_fail "the console's window has no 32 x 32 icon"
if (( sx < cx + cw && cx < sx + sw && sy < cy + ch && cy < sy + sh )); then
  e2e_fail "the studio window ${sw}x${sh}+${sx}+${sy} covers the console ${cw}x${ch}+${cx}+${cy}"
fi
(( cx == (1280 - cw) / 2 && cy == (1024 - ch) / 2 )) || e2e_fail "the console is not centred: +${cx}+${cy}"
(( sx >= 0 && sy >= 0 && sx + sw <= 1280 && sy + sh <= 1024 )) || e2e_fail "the studio window is off the screen"
sleep 0.5
e2e_screenshot console_with_studio

kill -TERM "$E2E_PROGRAM_PID"
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
