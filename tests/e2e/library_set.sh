# shellcheck shell=bash
# What the library's runs on MPRIS start from, sourced after mpris_session.sh: two tagged tracks
# cut from the test set, and two mpv players on tones of their own.

# library_tracks FOLDER TEST_SET: Kraftwerk's "Autobahn" at 123.5 BPM and Daft Punk's "Around" at
# 100 BPM, 30 s each, in FOLDER.
library_tracks() {
  mkdir -p "$1"
  sox "$2/123.5_bass.flac" --comment "ARTIST=Kraftwerk" --add-comment "TITLE=Autobahn" \
    "$1/autobahn.flac" trim 0 30
  sox "$2/100_bass.flac" --comment "ARTIST=Daft Punk" --add-comment "TITLE=Around" \
    "$1/around.flac" trim 0 30
}

# library_players: the two players, the older (deck 2's) and the newer (deck 1's), their bus
# names in $older and $newer for the run that sources this.
# shellcheck disable=SC2034
library_players() {
  mpris_tone "$E2E_WORK/older.wav" 440 20
  mpris_tone "$E2E_WORK/newer.wav" 550 20
  mpris_start_player older "$E2E_WORK/older.wav"
  older="$MPRIS_NAME"
  mpris_start_player newer "$E2E_WORK/newer.wav"
  newer="$MPRIS_NAME"
}
