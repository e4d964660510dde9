#!/usr/bin/env bash
# Configures and builds VELDRIX into a build folder: build.sh [--sanitize]
#   (default) build/       everything, with the windows
#   --sanitize build-asan/  the libraries, the windows and every test under ASan and UBSan
# VELDRIX_DEBUG_INFO=lines in the environment builds with line tables only (the same code, file
# and line in every stack trace, a third quicker; continuous integration builds so); the default,
# full, keeps everything a debugger shows. VELDRIX_WERROR=ON in the environment makes any compiler
# warning fail the build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
if [[ "${1:-}" == "--sanitize" ]]; then
  dir="$here/build-asan"
  flags=(-DVELDRIX_SANITIZE=ON -DVELDRIX_BENCH=OFF -DVELDRIX_DATA=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  dir="$here/build"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$here" -B "$dir" -G Ninja "${flags[@]}" -DVELDRIX_DEBUG_INFO="${VELDRIX_DEBUG_INFO:-full}" \
  -DVELDRIX_WERROR="${VELDRIX_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs"
