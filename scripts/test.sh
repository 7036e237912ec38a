#!/usr/bin/env bash
# Runs every test (windows on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# Every test makes its home folder and database in the temporary folder, writes and syncs them, and
# some write hundreds of megabytes through the database's log: in memory (/dev/shm) where it has
# room, they wait for no disk, which the builds beside them keep busy. A TMPDIR set beforehand is kept.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
  [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -ge 2097152 ]; then
  TMPDIR=$(mktemp -d /dev/shm/jxc-tests-XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
