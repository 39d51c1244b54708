#!/usr/bin/env bash
# run-tests.sh BUILD_DIR: the built-in self-test modes, then every CTest suite. Exit 1 when any failed.
set -uo pipefail
build=$1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0

# Each mode runs with its own throwaway HOME so a mode can never see another's files.
run_mode() {
  local mode=$1 home
  home=$(mktemp -d "$ZETO_DESKTOP_DIR/mode.XXXXXX")
  echo "=== zetoreader $mode"
  if HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share "$build/zetoreader" "$mode"; then
    echo "=== $mode: ok"
  else
    echo "=== $mode: FAILED"
    failed=1
  fi
}
for mode in $(cat "$build/selftest-modes.txt" 2>/dev/null); do run_mode "$mode"; done

# The race suite under ThreadSanitizer, when ./zeto test built it.
tsan=${ZETO_TSAN_BUILD:-build-tsan}/tests/tsan/zeto_tests_tsan
if [ -x "$tsan" ]; then
  echo "=== ThreadSanitizer: zeto_tests_tsan"
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan/suppressions.txt} \
    "$tsan" || failed=1
fi

# Peak memory of the paths that take outside input in bulk, against their bounds. The sanitizer's
# quarantine of freed memory would count as the program's own.
membench=$build/bench/memory/zeto_bench_memory
if [ -x "$membench" ]; then
  echo "=== peak memory: zeto_bench_memory"
  ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=0 "$membench" || failed=1
fi

ctest --test-dir "$build" --output-on-failure -j "${ZETO_JOBS:-$(nproc)}" --timeout 300 || failed=1
exit $failed
