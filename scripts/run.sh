#!/usr/bin/env bash
# Builds Quovix and runs it. Without a display it runs the program under Xvfb for a few
# seconds and saves a screenshot (the path is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quovix

if [ -n "${DISPLAY:-}" ]; then
  exec build/app/quovix
fi

shot="$PWD/build/screenshot.png"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $app_pid $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display build/app/quovix &
app_pid=$!
sleep "${QUOVIX_SHOT_DELAY:-6}"
DISPLAY=$display import -window root "$shot"
echo "No display: Quovix ran under Xvfb ($display); screenshot saved to $shot"
