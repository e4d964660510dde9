#!/usr/bin/env bash
# Sets up, builds and runs every test; prints CTest's summary.
#   test.sh                 the build in build/ (RelWithDebInfo)
#   test.sh --sanitize      the sanitizer build in build-asan/ (ASan and UBSan), the window tests
#                           on Qt's offscreen platform included
#   --unprivileged          started as root, runs the tests as the unprivileged user nobody
#                           (uid 65534), so that the tests of what an ordinary user may not do run
#                           as one; the build folder is then given to that user. Without root it
#                           changes nothing: the tests run as whoever started them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=0
unprivileged=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --unprivileged) unprivileged=1 ;;
    *) echo "test.sh: unknown option $arg (--sanitize, --unprivileged)" >&2; exit 2 ;;
  esac
done
"$here/scripts/setup.sh"
if ((sanitize)); then
  "$here/scripts/build.sh" --sanitize
  build="$here/build-asan"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0"
else
  "$here/scripts/build.sh"
  build="$here/build"
fi

# As root, the tests can run as nobody: setpriv (util-linux) drops the user, its groups and every
# capability for good, and the user gets the build folder, where CTest and the tests write, with a
# home of its own in it.
runner=()
if ((unprivileged)) && [[ $(id -u) -eq 0 ]]; then
  uid=65534
  mkdir -p "$build/unprivileged-home"
  chown -R "$uid:$uid" "$build"
  runner=(setpriv --reuid="$uid" --regid="$uid" --clear-groups --inh-caps=-all --)
  if ! "${runner[@]}" test -r "$here/CMakeLists.txt" -a -w "$build"; then
    echo "test.sh: the unprivileged user (uid $uid) cannot read $here or write $build;" \
         "put the repository in a folder every user may enter" >&2
    exit 1
  fi
  export HOME="$build/unprivileged-home"
  echo "test.sh: the tests run as uid $uid"
fi
cd "$build"
"${runner[@]}" ctest --output-on-failure -j "$(nproc)"
