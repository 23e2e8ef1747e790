#!/usr/bin/env bash
# Builds the Debian package of the Linux programs, corvane_VERSION_ARCH.deb in build/package:
# corvane and corvane-songs built with Debian's hardening flags and stripped, the desktop
# entry, the icon, the manual pages, and the README's Linux part as the documentation. Its
# dependencies come from the shared libraries the programs link (dpkg-shlibdeps) and the fonts
# the console draws with. The maintainer is DEBFULLNAME <DEBEMAIL>, else git's user.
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

maintainer() {
  local name="${DEBFULLNAME:-$(git config user.name || true)}"
  local email="${DEBEMAIL:-$(git config user.email || true)}"
  [[ -n $name && -n $email ]] || {
    echo "package.sh: no maintainer: set DEBFULLNAME and DEBEMAIL" >&2
    exit 1
  }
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

# The README's sections on the Linux program, without the pictures it shows from the tree.
readme_linux_part() {
  awk '/^## / { keep = ($0 == "## Options of the Linux program" ||
                        $0 == "## Real players on Linux" || $0 == "## The library (Linux)" ||
                        $0 == "## Installing on Linux") }
       keep && !/^!\[/' README.md
}

add_documentation() {
  local version=$1
  mkdir -p "$docs"
  { printf '# Corvane %s on Linux\n\n' "$version" && readme_linux_part; } >"$docs/README.md"
  cp packaging/linux/copyright "$docs/copyright"
  sed -e "s|@MAINTAINER@|$(maintainer)|" \
    -e "s|@DATE@|$(date -R -u -d "@$(git log -1 --format=%ct)")|" \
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
    "$stage/usr/lib/corvane/corvane-tempo.so") |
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
Maintainer: $(maintainer)
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $(shared_library_depends), fonts-dejavu-core
Recommends: fonts-wine
Suggests: mpv-mpris
Section: sound
Priority: optional
Description: two-deck DJ mixing console for media players
 Corvane is a two-deck mixing console for a DJ. It plays no audio itself:
 each deck commands a media player of the desktop over MPRIS (mpv with
 mpv-mpris, VLC, Rhythmbox, ...), and the mix is made through the players'
 volume and rate: pitch faders, a tap-tempo BPM counter, a BPM lock, tempo
 matching, cue points, transport buttons, volume faders and a crossfader.
 A song file keeps each song's BPM and cue point; corvane-songs lists and
 stores its records. Without --mpris the console runs on a simulated
 studio of two players and a mixer.
EOF
  (cd "$stage" && find usr -type f | sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
}

main() {
  bash scripts/setup.sh
  local version deb
  version=$(dpkg-parsechangelog -l packaging/linux/changelog.in -S Version)
  log "building the programs in $build"
  build_programs
  add_documentation "$version"
  write_control "$version"
  deb=$build/corvane_${version}_$(dpkg --print-architecture).deb
  rm -f "$build"/corvane_*.deb
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
  log "wrote $deb"
}

main "$@"
