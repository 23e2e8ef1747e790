#!/usr/bin/env bash
# The Linux program under Xvfb where the song file can be neither opened nor created (a folder
# has its name): start-up ends in the general error report, which test mode records, and the
# main window is shown all the same and closes through EXIT.
# Usage: console_report.sh PROGRAM ARTIFACTS_DIR
source "$(dirname "$0")/xvfb_session.sh"
e2e_begin report "$1" "$2"
mkdir "$E2E_WORK/Songs.CVN"
e2e_start_program

for _ in $(seq 100); do
  [[ -s "$E2E_WORK/reports.txt" ]] && break
  sleep 0.1
done
# Start-up's report comes first; the status poll's song lookups may report the same later.
report=$(head -n 1 "$E2E_WORK/reports.txt" 2>/dev/null || true)
expected="error report: Corvane: cannot open $(realpath "$E2E_WORK")/Songs.CVN: Is a directory (21)"
[[ "$report" == "$expected" ]] ||
  e2e_fail "no report of the song file's error, '$expected': '$report'"
grep -qxF -- "$report" "$E2E_WORK/stderr.txt" || e2e_fail "the report is not on stderr"

e2e_on click Exit_Panel
e2e_wait_for_exit
e2e_expect_started_and_closed
echo "PASS"
