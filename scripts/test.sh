#!/usr/bin/env bash
# Sets up, builds and runs every test; prints CTest's summary. test.sh [--sanitize] runs the
# core (non-window) tests of the sanitizer build instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$@"
if [[ "${1:-}" == "--sanitize" ]]; then
  cd "$here/build-asan"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure -j "$(nproc)" -L core
else
  cd "$here/build"
  ctest --output-on-failure -j "$(nproc)"
fi
