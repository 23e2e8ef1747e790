#!/usr/bin/env bash
# Builds the Linux program and the song tool corvane-songs, then starts the console with its
# simulated studio; options go to it. With --mpris it drives the media players of the desktop's
# session bus instead, and says how to start two when it finds fewer.
# The song file Songs.CVN is kept in the directory the command is started from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

say() { printf '[run] %s\n' "$*" >&2; }

say "checking the packages the program needs"
bash "$root/scripts/setup.sh" || {
  say "could not install the packages scripts/setup.sh lists (run it as root or with sudo)"
  exit 1
}
say "building corvane and corvane-songs in build/linux-release"
(
  cd "$root"
  cmake --preset linux-release >/dev/null
  cmake --build --preset linux-release -j "$(nproc)" --target corvane corvane-songs
) || {
  say "the build failed: its messages are above"
  exit 1
}

if [[ " $* " == *" --mpris "* ]]; then
  players=$(busctl --user list --no-legend 2>/dev/null |
    awk '$1 ~ /^org\.mpris\.MediaPlayer2\./ && $2 != "-"' | wc -l) || players=0
  if ((players < 2)); then
    cat >&2 <<HINT
Found $players MPRIS player(s) on the session bus; the console waits until there are two.
Start two, for example mpv (the mpv-mpris package makes every mpv an MPRIS player):
  mpv --idle=yes --pause --loop-playlist=inf --audio-pitch-correction=no first.mp3 second.mp3 &
  mpv --idle=yes --pause --loop-playlist=inf --audio-pitch-correction=no third.mp3 fourth.mp3 &
The one started last is deck 1. --audio-pitch-correction=no lets the pitch follow the speed, as
on a record player; without a sound device add --ao=null.
HINT
  fi
fi
say "starting the console: build/linux-release/src/sdl/corvane $*"
exec "$root/build/linux-release/src/sdl/corvane" "$@"
