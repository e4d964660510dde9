#!/usr/bin/env bash
# Configures and builds VELDRIX into a build folder: build.sh [--sanitize]
#   (default) build/       everything, with the windows
#   --sanitize build-asan/  the libraries, the windows and every test under ASan and UBSan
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
cmake -S "$here" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
