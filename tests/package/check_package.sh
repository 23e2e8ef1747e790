#!/usr/bin/env bash
# The Debian package of the Linux programs: what it holds, its dependencies, lintian's verdict,
# an install simulated on a machine with nothing installed, and the installed programs run from
# a scratch root: corvane-songs stores and lists a song, and corvane starts under Xvfb with its
# simulated studio and with --mpris on a private session bus until its first frame, then closes
# as at the desktop's logout; on that bus without players it says what to start.
# Usage: check_package.sh DEB ARTIFACTS
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
deb="$(realpath "$1")"
artifacts="$2"
scratch="$(mktemp -d /tmp/corvane-package.XXXXXX)"
empty_status="$scratch/empty-status"
root="$scratch/root"

# shellcheck source=tests/e2e/xvfb_session.sh
source "$here/../e2e/xvfb_session.sh"
# shellcheck source=tests/e2e/mpris_session.sh
source "$here/../e2e/mpris_session.sh"

expected_files=(
  ./usr/bin/corvane
  ./usr/bin/corvane-songs
  ./usr/lib/corvane/corvane-tempo
  ./usr/share/applications/corvane.desktop
  ./usr/share/metainfo/org.corvane.corvane.metainfo.xml
  ./usr/share/icons/hicolor/16x16/apps/corvane.png
  ./usr/share/icons/hicolor/22x22/apps/corvane.png
  ./usr/share/icons/hicolor/24x24/apps/corvane.png
  ./usr/share/icons/hicolor/32x32/apps/corvane.png
  ./usr/share/icons/hicolor/48x48/apps/corvane.png
  ./usr/share/icons/hicolor/64x64/apps/corvane.png
  ./usr/share/icons/hicolor/128x128/apps/corvane.png
  ./usr/share/icons/hicolor/256x256/apps/corvane.png
  ./usr/share/icons/hicolor/scalable/apps/corvane.svg
  ./usr/share/doc/corvane/README.md
  ./usr/share/doc/corvane/copyright
  ./usr/share/doc/corvane/changelog.gz
  ./usr/share/man/man1/corvane.1.gz
  ./usr/share/man/man1/corvane-songs.1.gz
)
# The libraries the programs link and the fonts the console's layout is made for.
expected_depends=(libc6 libstdc++6 libsdl2-2.0-0 libsdbus-c++1 libfreetype6 libfontconfig1
  libx11-6 fonts-dejavu-core fonts-wine)
# The players the menu entry's --mpris needs: mpv-mpris only enhances mpv, so both.
expected_recommends=(mpv mpv-mpris)

check_contents() {
  local listing files path
  listing=$(dpkg-deb -c "$deb")
  files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
  e2e_expect_lines "the package's files" "$(printf '%s\n' "${expected_files[@]}" | sort)" "$files"
  awk '$2 != "root/root" { exit 1 }' <<<"$listing" || e2e_fail "a file of the package is not root's"
  for path in ./usr/bin/corvane ./usr/bin/corvane-songs; do
    grep -qE "^-rwxr-xr-x .* $path\$" <<<"$listing" || e2e_fail "$path is not executable"
  done
}

# Fails unless the control FIELD names every package given after it.
check_field_names() {
  local field=$1 value name
  shift
  value=$(dpkg-deb -f "$deb" "$field")
  for name in "$@"; do
    [[ ", $value," == *", $name "* || ", $value," == *", $name,"* ]] ||
      e2e_fail "$field lacks $name: $value"
  done
}

check_depends() {
  check_field_names Depends "${expected_depends[@]}"
  check_field_names Recommends "${expected_recommends[@]}"
  [[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || e2e_fail "the package names no maintainer"
}

# What software centres read: the AppStream metainfo, validated as installed.
check_metainfo() {
  command -v appstreamcli >/dev/null || e2e_fail "appstreamcli is not installed"
  appstreamcli validate --no-net --pedantic \
    "$root/usr/share/metainfo/org.corvane.corvane.metainfo.xml" >"$scratch/appstream.txt" 2>&1 || {
    cat "$scratch/appstream.txt" >&2
    e2e_fail "the AppStream metainfo does not validate"
  }
}

check_lintian() {
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: its check is left out" >&2
    return 0
  fi
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 || {
    cat "$scratch/lintian.txt" >&2
    e2e_fail "lintian finds faults"
  }
}

# apt on an empty package state: every dependency, down to the C library, must come from the
# archive this machine uses.
check_install_from_nothing() {
  : >"$empty_status"
  apt-get install --simulate -o Dir::State::status="$empty_status" "$deb" \
    >"$scratch/apt.txt" 2>&1 || {
    cat "$scratch/apt.txt" >&2
    e2e_fail "apt cannot install the package on a machine with nothing installed"
  }
  grep -q '^Inst corvane ' "$scratch/apt.txt" || e2e_fail "apt would not install corvane"
}

check_song_tool() {
  local songs="$root/usr/bin/corvane-songs"
  "$songs" --file "$scratch/Songs.CVN" add " Night Drive " 128.5 61230
  "$songs" --file "$scratch/Songs.CVN" list | grep -q "Night Drive" ||
    e2e_fail "the installed corvane-songs does not list what it stored"
}

# Starts the installed console with ARGS, waits for its first frame and for its window, and
# ends it as the desktop's logout does.
check_console_starts() {
  : >"$E2E_WORK/input.txt"
  e2e_start_program "$@"
  e2e_wait_for "$E2E_WORK/input.txt" "presented Form1"
  kill -TERM "$E2E_PROGRAM_PID"
  e2e_wait_for_exit
}

# The scratch root goes with the run's X server and bus, passed or failed.
package_cleanup() {
  local status=$?
  rm -rf "$scratch"
  (exit "$status")
  mpris_cleanup
}

main() {
  check_contents
  check_depends
  check_lintian
  check_install_from_nothing
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  check_metainfo
  check_song_tool
  e2e_begin package "$root/usr/bin/corvane" "$artifacts"
  mpris_begin
  trap package_cleanup EXIT
  check_console_starts
  check_console_starts --mpris
  grep -q "start two, for example mpv" "$E2E_WORK/stderr.txt" ||
    e2e_fail "the console on a bus without players does not say what to start"
}

main
