#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the benchmarks and the Linux program need
# (once).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format clang libfuzzer-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 jq
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev libxfixes-dev
  fonts-wine fonts-dejavu-core
  xvfb xfonts-base xdotool x11-utils x11-xserver-utils imagemagick zip
  libsdbus-c++-dev dbus dbus-daemon systemd mpv mpv-mpris playerctl sox vlc audacious strawberry
  g++-mingw-w64-i686 wine wine32:i386
  libpulse-dev pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber
  libaubio-dev libsndfile1-dev bpm-tools aubio-tools soundstretch lame libsox-fmt-mp3 libtag1-dev
  librtmidi-dev jackd2
  shellcheck clang-tidy lintian appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

fail() {
  echo "setup.sh: $*" >&2
  exit 1
}

echo "[setup] installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "missing packages, and no sudo to install them: ${missing[*]}"
  sudo="sudo"
fi
if [[ " ${missing[*]} " == *":i386 "* ]]; then
  $sudo dpkg --add-architecture i386 || fail "cannot add the i386 architecture for wine32"
fi
$sudo apt-get update -q || fail "apt-get update failed: the package lists cannot be fetched"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" ||
  fail "apt-get could not install: ${missing[*]}"
