#!/usr/bin/env bash
# Maintainer's check of the cases that need two processes or a kill (run after a build):
#  1. a restore while another process writes: every write reported done after the restore is kept;
#  2. a backup killed halfway, then a start: no temporaries left, the database sound;
#  3. a restore killed halfway, then a start: the same;
#  4. a read-only data folder is said at start (as a normal user: root writes anywhere).
# Uses build/bin/bench_data_safety on a temporary home folder; prints "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
tool=build/bin/bench_data_safety
[ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
passed=0; failed=0
ok()  { echo "PASS: $1"; passed=$((passed + 1)); }
bad() { echo "FAIL: $1"; failed=$((failed + 1)); }
leftovers() { find "$home" -name '*.jxctmp*' | wc -l; }

"$tool" make "$home" 100000 || exit 2
mkdir -p "$home/bak"
backup=$("$tool" backup "$home" "$home/bak" 1 | sed -n 's/^backup //p')
[ -f "$backup" ] || { echo "no backup made" >&2; exit 2; }

# 1. Restore while the other process writes.
"$tool" writer "$home" 400 > "$home/writer.log" &
writer=$!
sleep 0.3
if "$tool" restore "$home" "$backup" 1 > /dev/null; then
  wait "$writer"
  if "$tool" verify "$home" "$home/writer.log"; then ok "restore while another process writes"; else bad "restore while another process writes"; fi
else
  wait "$writer"; bad "restore while another process writes (restore failed)"
fi

# 2 and 3. Kill a backup or a restore at some point, then start.
for round in 1 2 3 4 5; do
  for what in backup restore; do
    if [ "$what" = backup ]; then "$tool" backup "$home" "$home/bak" 50 > /dev/null 2>&1 &
    else "$tool" restore "$home" "$backup" 50 > /dev/null 2>&1 & fi
    pid=$!
    sleep "0.$((RANDOM % 9 + 1))"
    kill -9 "$pid" 2> /dev/null; wait "$pid" 2> /dev/null
    # The backup folder is a start-up folder only when configured; a kill can leave a copy there.
    if "$tool" start "$home" > "$home/start.log" 2>&1 && [ "$(leftovers)" -eq 0 ]; then
      ok "$what killed (round $round), then start ($(grep -c "^removed" "$home/start.log") leftovers removed)"
    else
      bad "$what killed (round $round), then start: $(cat "$home/start.log"); $(find "$home" -name '*.jxctmp*')"
    fi
  done
done
# 4. A read-only data folder (root writes into any folder, so the test runs as a normal user).
tests=build/bin/test_datalayer
if [ -x "$tests" ]; then
  if [ "$(id -u)" -ne 0 ]; then run() { "$@"; }
  elif id nobody > /dev/null 2>&1; then
    ro=$(mktemp -d); chmod 777 "$ro"
    run() { su nobody -s /bin/bash -c "cd / && TMPDIR=$ro HOME=$ro $*"; }
  fi
  if declare -f run > /dev/null; then
    if run "$PWD/$tests" --gtest_filter=DbFiles.AReadOnlyFolderIsSaidAtStart 2>&1 | grep -q "\[  PASSED  \] 1 test"; then
      ok "read-only data folder said at start"
    else
      bad "read-only data folder said at start"
    fi
    [ -n "${ro:-}" ] && rm -rf "$ro"
  fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
