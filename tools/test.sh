#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in parallel.
# Extra arguments go to ctest (for example: -L sqlcore).
#   --sanitize (first argument): the same under AddressSanitizer and UndefinedBehaviorSanitizer,
#   built into its own folder ($BUILD_DIR-sanitize, default build-sanitize); any report fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
if [[ "${1:-}" == "--sanitize" ]]; then
  shift
  build="$build-sanitize"
  # A report stops the program at once, so it fails the test. A failed allocation gives
  # null, as the code expects of the heap, instead of stopping the program.
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  BUILD_DIR="$build" bash "$root/tools/build.sh" -DZUL_SANITIZE=address,undefined -DZUL_BUILD_BENCH=OFF
else
  bash "$root/tools/build.sh"
fi
cd "$build"
ctest -j"$(nproc)" --output-on-failure --timeout 600 "$@"
