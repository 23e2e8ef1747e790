#!/usr/bin/env bash
# Runs shellcheck (.shellcheckrc) over every shell script of the repository: the test command's
# own, those it runs and those they source.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t scripts < <(git ls-files '*.sh')
# A few scripts to each of as many shellchecks as there are cores.
if ! printf '%s\0' "${scripts[@]}" | xargs -0 -n 4 -P "$(nproc)" shellcheck -x; then
  echo "FAIL: shellcheck found the points above" >&2
  exit 1
fi
echo "shellcheck: ${#scripts[@]} scripts without a finding"
