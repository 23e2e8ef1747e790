#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the portable code, the folders of src/layers.txt, in parallel,
# against a build's compile commands; any finding fails.
#
#   bash scripts/tidy.sh [<build folder>]   (build/linux-debug unless given)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/linux-debug}
[[ -f "$build/compile_commands.json" ]] || {
  echo "no $build/compile_commands.json: configure and build that preset first" >&2
  exit 1
}
mapfile -t folders < <(sed -nE 's|^([a-z_]+)(/[a-z_]+)?:.*|\1|p' src/layers.txt | sort -u)
pattern="^src/($(IFS='|'; echo "${folders[*]}"))/.*\.cpp$"
mapfile -t files < <(git ls-files 'src/*.cpp' | grep -E "$pattern")
# The portable folders' names, anchored, so that a header is checked in the files that include it:
# in the source tree, and through the links of a library's own include folder (build/*/layers/),
# which is where the portable libraries find their headers.
header_filter="/(src|layers/[a-z_]+)/($(IFS='|'; echo "${folders[*]}"))/"
if ! run-clang-tidy -quiet -j "$(nproc)" -p "$build" -header-filter "$header_filter" \
  "${files[@]}" >"$build/clang-tidy.txt" 2>&1; then
  grep -E '(warning|error):' "$build/clang-tidy.txt" | sed -r 's/\x1b\[[0-9;]*m//g' | sort -u >&2
  echo "FAIL: clang-tidy found the points above in the portable code (all in $build/clang-tidy.txt)" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files of ${#folders[@]} portable folders without a finding"
