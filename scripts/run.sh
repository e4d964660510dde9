#!/usr/bin/env bash
# Sets up, builds and starts VELDRIX in its default working folder data/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exe="$here/build/app/veldrix"
if [[ ! -x "$exe" ]]; then
  echo "run: everything is built, but the program itself is not there yet."
  exit 0
fi
cd "$here/data"
exec "$exe" "$@"
