#!/usr/bin/env bash
# The package: corvane.exe (stripped, needing no DLL beside the system's) and the readme.
# Run by scripts/wine-e2e.sh inside its Wine environment.
# shellcheck source=tests/wine/e2e/session.sh
source "$(dirname "$0")/session.sh"

system_dlls='^(kernel32|user32|gdi32|comctl32|winmm|shell32|msvcrt|advapi32)\.dll$'
lacks_other_dlls() { ! grep -vqE "$system_dlls" "$1"; }
stripped() { ! i686-w64-mingw32-objdump -h "$1" | grep -q '\.debug'; }

check_package() {
  cmake --build "$build" --target package-zip >/dev/null
  local zip="$build/dist/corvane-win32.zip" unpacked="$work/unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip")
  check "the zip holds corvane.exe and readme.txt" \
    lines_equal <(cd "$unpacked" && find . -type f | sort) ./corvane.exe ./readme.txt
  check "the readme has Windows line ends" grep -q $'\r$' "$unpacked/readme.txt"
  cp "$unpacked/corvane.exe" "$work/packed.exe"
  i686-w64-mingw32-objdump -p "$work/packed.exe" | awk '/DLL Name/ { print tolower($3) }' |
    sort -u >"$work/packed-imports.txt"
  wine_env_log "corvane.exe imports: $(tr '\n' ' ' <"$work/packed-imports.txt")"
  check "corvane.exe needs only system DLLs" lacks_other_dlls "$work/packed-imports.txt"
  check "corvane.exe is stripped" stripped "$work/packed.exe"
}

check_package
session_end
