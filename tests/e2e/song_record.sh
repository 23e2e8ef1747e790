# A record of the song file written out by hand, to check the file the console writes byte for
# byte. Source it; both the Xvfb and the Wine runs use it.
# shellcheck shell=bash

# le32 <value>: four little-endian bytes as printf escapes.
le32() {
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
    $((($1 >> 16) & 255)) $((($1 >> 24) & 255))
}

# song_record <title> <length s> <BPM's single-precision bits> <cue ms>: the 61 bytes on
# stdout: the title's length, the title padded with zeros to 40 bytes, the length, the BPM, the
# cue point and two zeros.
song_record() {
  local title=$1 seconds=$2 bpm_bits=$3 cue=$4
  printf '%b' "\\x$(printf %02x ${#title})"
  printf '%s' "$title"
  head -c $((40 - ${#title})) /dev/zero
  printf '%b' "$(le32 "$seconds")$(le32 "$bpm_bits")$(le32 "$cue")$(le32 0)$(le32 0)"
}
