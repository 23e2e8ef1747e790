#!/usr/bin/env bash
# Builds the Debian package of the Linux programs, corvane_VERSION_ARCH.deb in build/package:
# corvane and corvane-songs built with Debian's hardening flags and stripped, the analysis
# program, the desktop entry, the icons, the manual pages, and the user's guide
# (packaging/linux/guide.md) as the documentation. Its dependencies come from the shared
# libraries the programs link (dpkg-shlibdeps) and the fonts the console draws with. The
# maintainer is DEBFULLNAME <DEBEMAIL>, else git's user, else the author of the commit it
# builds; without any of them it stops. File times are SOURCE_DATE_EPOCH, else the commit's
# time, so packaging one build twice gives the same bytes.
#
#   bash scripts/package.sh     then   sudo apt install ./build/package/corvane_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

build=$root/build/package
stage=$build/stage
docs=$stage/usr/share/doc/corvane
jobs=$(nproc)
((jobs <= 6)) || jobs=6

log() { printf '[package] %s\n' "$*" >&2; }

fail() {
  printf 'package.sh: %s\n' "$*" >&2
  exit 1
}

# The maintainer's "name <email>": DEBFULLNAME and DEBEMAIL, git's user, the commit's author.
maintainer() {
  local name="${DEBFULLNAME:-$(git config user.name || true)}"
  local email="${DEBEMAIL:-$(git config user.email || true)}"
  [[ -n $name ]] || name=$(git log -1 --format=%an 2>/dev/null || true)
  [[ -n $email ]] || email=$(git log -1 --format=%ae 2>/dev/null || true)
  [[ -n $name && -n $email ]] || fail "no maintainer: set DEBFULLNAME and DEBEMAIL"
  echo "$name <$email>"
}

build_programs() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build "$build" -j "$jobs" --target corvane corvane-songs corvane-tempo
  rm -rf "$stage"
  DESTDIR=$stage cmake --install "$build" --strip >/dev/null
}

# The user's guide, the copyright, the changelog with its trailer naming the maintainer and the
# commit's date, and the manual pages, compressed without names or times.
add_documentation() {
  mkdir -p "$docs"
  cp packaging/linux/guide.md "$docs/README.md"
  cp packaging/linux/copyright "$docs/copyright"
  sed -e "s|^ -- .*| -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")|" \
    packaging/linux/changelog.in | gzip -9n >"$docs/changelog.gz"
  gzip -9nf "$stage"/usr/share/man/man1/*.1
}

# The dependencies of the programs' shared libraries, as dpkg-shlibdeps finds them.
shared_library_depends() {
  local work
  work=$(mktemp -d)
  mkdir -p "$work/debian"
  printf 'Source: corvane\n\nPackage: corvane\nArchitecture: any\n' >"$work/debian/control"
  (cd "$work" && dpkg-shlibdeps -O "$stage/usr/bin/corvane" "$stage/usr/bin/corvane-songs" \
    "$stage/usr/lib/corvane/corvane-tempo") |
    sed -n 's/^shlibs:Depends=//p'
  rm -rf "$work"
}

write_control() {
  local version=$1
  mkdir -p "$stage/DEBIAN"
  cat >"$stage/DEBIAN/control" <<EOF
Package: corvane
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $(shared_library_depends), fonts-dejavu-core, fonts-wine
Recommends: mpv, mpv-mpris
Section: sound
Priority: optional
Description: two-deck DJ mixing console for media players
 Corvane is a two-deck mixing console for a DJ. It plays no audio itself:
 each deck commands a media player of the desktop over MPRIS (mpv with
 mpv-mpris, VLC, Audacious, Rhythmbox, ...), and the sound server
 (PulseAudio or PipeWire) mixes them: each deck's level, the crossfader,
 the master volume and a headphone cue. Pitch faders, speed bends, a
 tap-tempo BPM counter, a BPM lock, tempo matching, tempo detection of
 local tracks, cue points, transport buttons and MIDI controllers.
 A song file keeps each song's BPM and cue point; corvane-songs lists and
 stores its records and analyses track files. Without --mpris the console
 runs on a simulated studio of two players and a mixer.
EOF
  (cd "$stage" && find usr -type f | sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
}

# Every staged file and folder gets the one time, so that the archive's bytes depend on the build
# alone; dpkg-deb takes the same time for its own members.
stamp_times() {
  find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
}

main() {
  log "checking the packages the build needs"
  bash scripts/setup.sh
  local version deb
  maintainer=$(maintainer)
  export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}"
  version=$(dpkg-parsechangelog -l packaging/linux/changelog.in -S Version)
  log "building the programs in $build"
  build_programs
  log "staging the documentation and the control file"
  add_documentation
  write_control "$version"
  stamp_times
  deb=$build/corvane_${version}_$(dpkg --print-architecture).deb
  rm -f "$build"/corvane_*.deb
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
  log "wrote $deb"
}

main "$@"
