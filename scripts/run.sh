#!/usr/bin/env bash
# Builds the Linux program and the song tool corvane-songs, then starts the console with its
# simulated studio; options go to it. With --mpris it drives the media players of the desktop's
# session bus instead (the console says how to start two when it finds fewer).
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

say "starting the console: build/linux-release/src/sdl/corvane $*"
exec "$root/build/linux-release/src/sdl/corvane" "$@"
