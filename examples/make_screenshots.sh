#!/usr/bin/env bash
# Plays each example on a private 800 x 600 Xvfb, from its folder of the
# build tree, takes the options dialog's defaults (full screen), plays it a
# little with xdotool and saves a screenshot as docs/<example>.png.
#
# Build first (cmake --preset default && cmake --build --preset default);
# another build folder can be given as the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=$(cd "${1:-build/default}" && pwd)

app=""
trap 'stop_xvfb; [ -n "$app" ] && kill "$app" 2>/dev/null || true' EXIT
start_xvfb 800x600x24

# Starts an example and answers its options dialog with Enter.
start() {
  (cd "$build/examples/$1" && exec "./$1") &
  app=$!
  for _ in $(seq 1 100); do
    xdotool search --name '^Written by Vellquarin\.$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.3
  xdotool key Return
  sleep 1
}

shoot() {
  xwd -root -silent | convert xwd:- "docs/$1.png"
  echo "docs/$1.png"
}

stop() {
  xdotool key Escape
  wait "$app" || true
  app=""
}

# The wall, the camera turned a little left and up.
start skybox
xdotool mousemove_relative -- -50 -40
sleep 1.5
shoot skybox
stop

# Walking right.
start sprites
xdotool keydown Right
sleep 0.8
shoot sprites
xdotool keyup Right
stop

# The word a little turned.
start text
sleep 0.2
shoot text
stop
