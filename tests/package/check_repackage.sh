#!/usr/bin/env bash
# Packaging the same build a second time gives the same bytes: every file time in the package is
# the commit's (or SOURCE_DATE_EPOCH), and nothing else of the moment goes in.
# Usage: check_repackage.sh   (after scripts/package.sh, from the clone)
set -euo pipefail
cd "$(dirname "$0")/../.."
first=$(mktemp /tmp/corvane-first.XXXXXX.deb)
trap 'rm -f "$first"' EXIT
cp build/package/corvane_*.deb "$first"
echo "[package] packaging the same build again" >&2
bash scripts/package.sh
cmp "$first" build/package/corvane_*.deb || {
  echo "check_repackage.sh: a second packaging of the same build gives other bytes" >&2
  exit 1
}
echo "[package] the second packaging gives the same bytes" >&2
