#!/usr/bin/env bash
# run-tests.sh BUILD_DIR [AREA...]: the race suite under ThreadSanitizer, then every CTest test (the
# suites, the built-in self-test modes and the memory benchmark side by side). With AREAs (folders of
# tests/, such as "library"), only those folders' suites, by their CTest label. Exit 1 when any failed.
set -uo pipefail
build=$1
shift
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0

if [ $# -gt 0 ]; then
    labels=$(IFS='|'; echo "$*")
    ctest --test-dir "$build" --output-on-failure -j "${ZETO_JOBS:-$(nproc)}" --timeout 300 \
        -L "^($labels)\$" --no-tests=error
    exit $?
fi

# The race suite under ThreadSanitizer, when ./zeto test built it.
tsan=${ZETO_TSAN_BUILD:-build-tsan}/tests/tsan/zeto_tests_tsan
if [ -x "$tsan" ]; then
  echo "=== ThreadSanitizer: zeto_tests_tsan"
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/tests/tsan/suppressions.txt} \
    "$tsan" || failed=1
fi

ctest --test-dir "$build" --output-on-failure -j "${ZETO_JOBS:-$(nproc)}" --timeout 300 || failed=1
exit $failed
