#!/usr/bin/env bash
# Maintainer's check of the cases that need two processes or a kill (run after a build):
#  1. a restore while another process writes: every write reported done after the restore is kept;
#  2. a backup killed halfway, then a start: no temporaries left, the database sound;
#  3. a restore killed halfway, then a start: the same;
#  4. a read-only data folder is said at start (as a normal user: root writes anywhere);
#  5. a backup into a folder configured nowhere, killed halfway: what it leaves is readable by
#     its owner only, and a start removes it;
#  6. two programs starting on one database at the same moment, then writing, round after round
#     (every fourth round on a database not made yet): every write kept, the file sound;
#  7. a till killed while its sale takes lines (once it has committed one, however long its start
#     takes on a busy machine), then starts: the cashier's till gets the sale back
#     under its number with every line committed, another cashier's a new number and no line;
#  8. the same for a customer return and the desk's sheet killed while they take lines: the
#     operator's window gets the document back under its number, another operator's a new one;
#  9. two programs writing without pause at once: every write kept, the file sound, and the -wal
#     never past 100 MB (the log is started over while both write).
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
# Kills program $1 once its log $2 shows a line matching $3 (a line it committed to its draft), a
# random moment later, so that a slow start on a busy machine is waited for, not killed early.
# Returns 1 when no such line came within 120 s or the program ended first.
killOnceWritten() {
  local pid=$1 log=$2 pattern=$3 waited=0
  until grep -qE "$pattern" "$log" 2> /dev/null; do
    if ! kill -0 "$pid" 2> /dev/null || [ "$waited" -ge 1200 ]; then
      kill -9 "$pid" 2> /dev/null; wait "$pid" 2> /dev/null
      return 1
    fi
    sleep 0.1; waited=$((waited + 1))
  done
  sleep "0.$((RANDOM % 5))"
  kill -9 "$pid" 2> /dev/null; wait "$pid" 2> /dev/null
  return 0
}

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

# 5. A backup into a folder that no setting names, killed halfway.
elsewhere="$home/elsewhere"
mkdir -p "$elsewhere"
for round in 1 2 3; do
  (umask 022; exec "$tool" backup "$home" "$elsewhere" 50) > /dev/null 2>&1 &
  pid=$!
  sleep "0.$((RANDOM % 9 + 1))"
  kill -9 "$pid" 2> /dev/null; wait "$pid" 2> /dev/null
  readable=$(find "$elsewhere" -name '*.jxctmp*' -perm /077 | wc -l)
  left=$(find "$elsewhere" -name '*.jxctmp*' | wc -l)
  if [ "$readable" -eq 0 ] && "$tool" start "$home" > "$home/start.log" 2>&1 && [ "$(leftovers)" -eq 0 ]; then
    ok "backup into an unconfigured folder killed (round $round): $left owner-only leftovers, removed at start"
  else
    bad "backup into an unconfigured folder killed (round $round): $readable readable; $(cat "$home/start.log")"
  fi
done

# 6. Two programs starting at the same moment, then writing.
race=$(mktemp -d)
rounds=40 sound=0
for round in $(seq 1 $rounds); do
  rm -f "$race/data/jxc.db-wal" "$race/data/jxc.db-shm" "$race/go"
  [ $((round % 4)) -eq 1 ] && rm -f "$race/data/jxc.db"
  "$tool" startwrite "$race" "r$round.a" 50 "$race/go" > "$race/a.log" 2>&1 &
  a=$!
  "$tool" startwrite "$race" "r$round.b" 50 "$race/go" > "$race/b.log" 2>&1 &
  b=$!
  sleep 0.2
  touch "$race/go"
  wait "$a"; ra=$?
  wait "$b"; rb=$?
  got=$("$tool" count "$race" "r$round.")
  if [ "$ra" -ne 0 ] || [ "$rb" -ne 0 ] || [ "$got" != "100 ok" ]; then
    echo "round $round: $got; $(cat "$race/a.log" "$race/b.log")" >&2
    break
  fi
  sound=$((sound + 1))
done
rm -rf "$race"
if [ "$sound" -eq "$rounds" ]; then ok "two programs starting at once, $rounds rounds: every write kept"
else bad "two programs starting at once: round $((sound + 1)) of $rounds lost writes or the file"; fi

# 7. A till killed with a sale open.
for round in 1 2 3 4 5; do
  "$tool" opensale "$home" 收银甲 > "$home/open.log" 2>&1 &
  if ! killOnceWritten $! "$home/open.log" '^XS[0-9]+ [0-9]+$'; then
    bad "till killed with a sale open (round $round): no line committed within 120 s: $(cat "$home/open.log")"
    continue
  fi
  last=$(grep -E '^XS[0-9]+ [0-9]+$' "$home/open.log" | tail -1)
  other=$("$tool" takesale "$home" 收银乙 2>&1)
  back=$("$tool" takesale "$home" 收银甲 2>&1)
  number=${last% *} qty=${last#* }
  # The kill may fall between a line's commit and its print: one unit more, never one less.
  if [ -n "$last" ] && [ "${back% *}" = "$number" ] && [ "${back#* }" -ge "$qty" ] 2> /dev/null &&
     [ "${back#* }" -le $((qty + 1)) ] && [ "${other% *}" != "$number" ] && [ "${other#* }" = 0 ]; then
    ok "till killed with a sale open (round $round): $number comes back with ${back#* } units to its cashier only"
  else
    bad "till killed with a sale open (round $round): opened '$last', its cashier got '$back', another '$other'"
  fi
done

# 8. A return and the desk's sheet killed with lines open.
for what in return desk; do
  for round in 1 2 3; do
    "$tool" opendoc "$home" "$what" 开单甲 > "$home/open.log" 2>&1 &
    if ! killOnceWritten $! "$home/open.log" '^X[ST][0-9]+ [0-9]+$'; then
      bad "$what killed with lines open (round $round): no line committed within 120 s: $(cat "$home/open.log")"
      continue
    fi
    last=$(grep -E '^XT[0-9]+ [0-9]+$|^XS[0-9]+ [0-9]+$' "$home/open.log" | tail -1)
    other=$("$tool" takedoc "$home" "$what" 开单乙 2>&1)
    back=$("$tool" takedoc "$home" "$what" 开单甲 2>&1)
    number=${last% *} lines=${last#* }
    # The kill may fall between a line's commit and its print: one line more, never one less.
    if [ -n "$last" ] && [ "${back% *}" = "$number" ] && [ "${back#* }" -ge "$lines" ] 2> /dev/null &&
       [ "${back#* }" -le $((lines + 1)) ] && [ "${other% *}" != "$number" ] && [ "${other#* }" = 0 ]; then
      ok "$what killed with lines open (round $round): $number comes back with ${back#* } lines to its operator only"
    else
      bad "$what killed with lines open (round $round): opened '$last', its operator got '$back', another '$other'"
    fi
  done
done

# 9. Two programs writing without pause at once.
both=$(mktemp -d)
"$tool" make "$both" 1000 > /dev/null
touch "$both/go"
"$tool" startwrite "$both" "w.a" 30000 "$both/go" > "$both/a.log" 2>&1 &
a=$!
"$tool" startwrite "$both" "w.b" 30000 "$both/go" > "$both/b.log" 2>&1 &
b=$!
largest=0
while kill -0 "$a" 2> /dev/null || kill -0 "$b" 2> /dev/null; do
  size=$(stat -c %s "$both/data/jxc.db-wal" 2> /dev/null || echo 0)
  [ "$size" -gt "$largest" ] && largest=$size
  sleep 0.05
done
wait "$a"; ra=$?
wait "$b"; rb=$?
got="$("$tool" count "$both" w.a/) $("$tool" count "$both" w.b/)"
if [ "$ra" -eq 0 ] && [ "$rb" -eq 0 ] && [ "$got" = "30000 ok 30000 ok" ] && [ "$largest" -le $((100 * 1024 * 1024)) ]; then
  ok "two programs writing without pause: every write kept, -wal at most $((largest / 1048576)) MB"
else
  bad "two programs writing without pause: $got, -wal up to $((largest / 1048576)) MB; $(cat "$both/a.log" "$both/b.log")"
fi
rm -rf "$both"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
