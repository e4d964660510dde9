#!/usr/bin/env bash
# Starts a program under a virtual X display (Xvfb) with a window manager (openbox), waits,
# optionally runs a command on that display (xdotool key presses, say), saves a screenshot of the
# whole screen as PNG and ends the program.
# Usage: scripts/screenshot.sh [-o out.png] [-w seconds] [-s WxH] [-x command] -- program [arguments...]
#   -x command  run by bash with DISPLAY set, after the wait and before the picture is taken;
#               e.g. -x 'xdotool key super+Up; sleep 1' (xdotool is installed by the set-up)
set -euo pipefail

out="screenshot.png"
wait_seconds=3
size="1280x800"
action=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    -o) out="$2"; shift 2 ;;
    -w) wait_seconds="$2"; shift 2 ;;
    -s) size="$2"; shift 2 ;;
    -x) action="$2"; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "usage: $0 [-o out.png] [-w seconds] [-s WxH] [-x command] -- program [arguments...]" >&2
  exit 2
fi
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian: xvfb)" >&2; exit 1; }
if ! command -v import >/dev/null && ! command -v xwd >/dev/null; then
  echo "a screen grabber is missing (Debian: imagemagick or x11-apps)" >&2
  exit 1
fi

# A free display number.
display=99
while [[ -e "/tmp/.X11-unix/X${display}" || -e "/tmp/.X${display}-lock" ]]; do display=$((display + 1)); done

Xvfb ":${display}" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=""
wm_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
# A window manager, so that windows get frames, placement and maximising as on a desktop.
if command -v openbox >/dev/null; then
  DISPLAY=":${display}" openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

DISPLAY=":${display}" QT_QPA_PLATFORM=xcb "$@" &
program_pid=$!
sleep "$wait_seconds"
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "the program ended before the screenshot was taken" >&2
  exit 1
fi
[[ -n "$action" ]] && DISPLAY=":${display}" bash -c "$action"

# ImageMagick grabs the screen as PNG; without it xwd saves the X dump format.
if command -v import >/dev/null; then
  import -display ":${display}" -window root "$out"
else
  out="${out%.png}.xwd"
  DISPLAY=":${display}" xwd -root -silent > "$out"
fi
echo "saved $out"
