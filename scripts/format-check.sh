#!/usr/bin/env bash
# Checks that every C++ file of the repository is as clang-format (.clang-format) lays it out.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "FAIL: the files above are not formatted; run bash scripts/format-check.sh --fix" >&2
  exit 1
fi
echo "format check: ${#files[@]} files as clang-format lays them out"
