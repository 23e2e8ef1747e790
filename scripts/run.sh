#!/usr/bin/env bash
# Builds the Linux program and the song tool corvane-songs, then starts the console with its
# simulated studio; options go to it.
# The song file Songs.CVN is kept in the directory the command is started from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
(
  cd "$root"
  cmake --preset linux-release >/dev/null
  cmake --build --preset linux-release -j "$(nproc)" --target corvane corvane-songs
)
exec "$root/build/linux-release/src/sdl/corvane" "$@"
