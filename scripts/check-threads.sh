#!/usr/bin/env bash
# Maintainer's check of the threads (not run by CI): builds the data layer's tests and the grid and
# picker tests with ThreadSanitizer in build-tsan/ and runs them. Passes when they pass and the
# sanitizer reports nothing. Suppressions (scripts/tsan.supp) cover only Qt's own uninstrumented
# internals. Usage: scripts/check-threads.sh [-jN]
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${1:--j4}
dir=build-tsan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" > /dev/null || exit 2
cmake --build "$dir" "$jobs" --target test_datalayer test_ui test_sales || exit 2
export QT_QPA_PLATFORM=offscreen
# Each test makes its own database: the child a test program starts to make the one it copies is
# forked from a process the checker follows, and the checker then loses the order of its locks.
export JXC_TEST_FRESH_DATABASES=1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# history_size: the other side of a race far back in a long test is still named.
# die_after_fork=0: the two-program tests start their children through fork and exec.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp history_size=4 second_deadlock_stack=1 die_after_fork=0 log_path=$logs/tsan"
failed=0
run() {
  local program=$1 filter=$2
  echo "== $program $filter"
  "$dir/bin/$program" --gtest_filter="$filter" --gtest_brief=1 || { echo "FAIL: $program's tests"; failed=1; }
}
run test_datalayer '*'
run test_ui 'Grid*:WindowedSetting*:NumbersOfAnotherProgram*:GoodsPicker*:PickPanel*'
run test_sales 'ReturnPicker*:SalesQueryAside*'
reports=$(cat "$logs"/tsan.* 2> /dev/null | grep -c '^WARNING: ThreadSanitizer')
if [ "$reports" -gt 0 ]; then
  cat "$logs"/tsan.*
  echo "FAIL: ThreadSanitizer reported $reports time(s)"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "threads: clean"
exit "$failed"
