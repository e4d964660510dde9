#!/usr/bin/env bash
# Runs a program on a virtual X display (Xvfb) with a window manager (openbox), as on a desktop,
# and ends with its exit status: for the window tests of what only a window manager does (placing
# and framing windows shown anew). Ends with 77, the skip code of CTest, where Xvfb or openbox
# is missing.
# Usage: scripts/under-window-manager.sh [-s WxH] -- program [arguments...]
set -euo pipefail

size="1280x800"
while [[ $# -gt 0 ]]; do
  case "$1" in
    -s) size="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "usage: $0 [-s WxH] -- program [arguments...]" >&2
  exit 2
fi
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian: xvfb, openbox): skipped" >&2; exit 77; }
done

# A free display number, taken by Xvfb itself (-displayfd), so that tests run at once never share
# one; Xvfb writes it into a file of our own.
numbers="$(mktemp)"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$numbers" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$numbers"
}
trap cleanup EXIT
display=""
for _ in $(seq 100); do
  display="$(head -n 1 "$numbers")"
  [[ -n "$display" ]] && break
  sleep 0.1
done
[[ -n "$display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":${display}" openbox >/dev/null 2>&1 &
wm_pid=$!
# openbox has taken the screen once it marks the root window as managed (xprop, of x11-utils);
# without xprop, a second is enough.
if command -v xprop >/dev/null; then
  for _ in $(seq 50); do
    DISPLAY=":${display}" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
else
  sleep 1
fi
status=0
DISPLAY=":${display}" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
