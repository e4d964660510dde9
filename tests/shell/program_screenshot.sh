#!/usr/bin/env bash
# Starts the program on a copy of the default working folder under a virtual display, takes a
# screenshot and checks that it shows a window (many colours, not a blank screen).
# Usage: program_screenshot.sh <veldrix executable> <source folder> <output png>
set -euo pipefail
exe="$1"
source_dir="$2"
out="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/data" "$work/data"
cd "$work/data"
"$source_dir/scripts/screenshot.sh" -o "$out" -w 3 -s 1024x768 -- "$exe"
colours="$(identify -format '%k' "$out")"
echo "screenshot $out: $colours colours"
if (( colours < 20 )); then
  echo "the screenshot shows no window" >&2
  exit 1
fi
