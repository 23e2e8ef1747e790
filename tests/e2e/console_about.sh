#!/usr/bin/env bash
# The Linux program's about box: Info shows it, its lines surface one after the other (a
# screenshot about 1 s after the show, another once OK has shown, at least 5 s after it), OK
# hides it, and Info shows it again with the reveal started over.
# Usage: console_about.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin about "$1" "$2"
e2e_start_program

box_colour="" title=() link=() button=() ok=()
layout_colour box_colour AboutBox
layout_place title Info Label1
layout_place link Info Email
layout_place button Info Button1
title_colour=${title[5]}  # the title's font colour as RRGGBB
link_colour=${link[5]}    # the e-mail address's
ok_face=${button[4]}      # a push button's face
layout_point ok Info Button1

now() { date +%s.%N; }
seconds_since() { echo "$(now) - $1" | bc; }
under() { (( $(echo "$1 < $2" | bc) )); }

# Pixels of colour $3 (RRGGBB) in the rectangle $2 (WxH+X+Y) of the screenshot $1.
pixels() {
  convert "$1" -crop "$2" +repage txt:- | grep -ci "#$3" || true
}
colour_at() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# Clicks Info and waits for the box; sets $info and $shown_at.
show_box() {
  e2e_on click Info_Panel
  info=$(timeout 10 xdotool search --sync --onlyvisible --name "^Info$" | head -n 1) ||
    e2e_fail "the about box did not appear"
  shown_at=$(now)
}

shoot_box() {
  import -window "$info" "$E2E_ARTIFACTS/$1.png"
  echo "$E2E_ARTIFACTS/$1.png"
}

# Right after a show, on any machine: the title has surfaced only once about 0.65 s have
# passed, OK only after about 3.95 s. A screenshot taken within 3 s must show OK hidden.
expect_ok_hidden_early() {
  local shot=$1 taken=$2
  if under "$taken" 3; then
    [[ $(colour_at "$shot" "${ok[@]}") == "$box_colour" ]] ||
      e2e_fail "$3: OK shows $taken s after the show"
  else
    echo "note: $3 was taken only $taken s after the show; OK not checked" >&2
  fi
}

show_box
sleep 1
early=$(shoot_box about_1s)
taken=$(seconds_since "$shown_at")
expect_ok_hidden_early "$early" "$taken" "the 1 s screenshot"
(( $(pixels "$early" 241x25+56+8 "$title_colour") > 0 )) ||
  e2e_fail "the title has not surfaced in the 1 s screenshot"

# OK shows once the reveal is done.
for _ in $(seq 150); do
  shot=$(shoot_box about_done)
  [[ $(colour_at "$shot" "${ok[@]}") == "$ok_face" ]] && break
  sleep 0.1
done
[[ $(colour_at "$shot" "${ok[@]}") == "$ok_face" ]] || e2e_fail "OK never showed"
wait_left=$(echo "5 - $(seconds_since "$shown_at")" | bc)
under 0 "$wait_left" && sleep "$wait_left"
late=$(shoot_box about_5s)
# Every line has surfaced: each label's left end is in the box colour, and the e-mail address
# shows in its own colour.
for top in 8 40 64 80 104 120; do
  [[ $(colour_at "$late" 57 $((top + 1))) == "$box_colour" ]] ||
    e2e_fail "the line at y $top has not reached the box colour"
done
(( $(pixels "$late" 235x17+56+120 "$link_colour") > 20 )) || e2e_fail "no e-mail address shown"
(( $(pixels "$late" 235x25+56+8 "$title_colour") > 20 )) || e2e_fail "no title shown"

xdotool mousemove --window "$info" "${ok[@]}"
sleep 0.2
xdotool click 1
for _ in $(seq 100); do
  xdotool search --onlyvisible --name "^Info$" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "^Info$" >/dev/null 2>&1 && e2e_fail "OK did not hide the box"

e2e_focus
show_box
again=$(shoot_box about_again)
taken=$(seconds_since "$shown_at")
expect_ok_hidden_early "$again" "$taken" "the screenshot after the second show"
e2e_expect_no_reports

e2e_focus
e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
