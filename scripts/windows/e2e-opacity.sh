#!/usr/bin/env bash
# 界面透明度 on Windows, measured under Wine: the staged program (build-win-app/stage, made by
# scripts/windows/build.sh) starts with a stored opacity of 255 and then of 100 over a known
# background, on an X display with a compositing manager (xcompmgr: Wine hands a layered
# window's alpha to the X server as _NET_WM_WINDOW_OPACITY, and a compositor draws it). Checks
# that the window is layered at the stored alpha (tests/e2e/win32/layered_probe.cpp) and that
# each of its pixels is the blend of the opaque pixel and the background at that alpha.
# Uses the Wine prefix and display of the caller when WINEPREFIX and DISPLAY are set (as
# scripts/windows/test.sh sets them), else a fresh prefix on an Xvfb of its own.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
ROOT=$PWD
# shellcheck source=../../tests/e2e/e2e_lib.sh
source tests/e2e/e2e_lib.sh
e2e_begin win-opacity
WINE=$(command -v wine64 || command -v /usr/lib/wine/wine64 || command -v wine)
command -v xcompmgr >/dev/null || fail "xcompmgr is not installed (bash scripts/setup.sh installs it)"
exe=$ROOT/build-win-app/stage/quovix.exe
[ -f "$exe" ] || fail "no staged program: run scripts/windows/build.sh first"
cmake --build build --target e2e_config >/dev/null || fail "could not build e2e_config"
CONFIG=$ROOT/build/tests/e2e/e2e_config
x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/layered_probe.exe" \
  tests/e2e/win32/layered_probe.cpp || fail "could not build layered_probe.exe"

if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  start_xvfb
  export DISPLAY=$display WINEPREFIX=$work/wine
  "$WINE" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
  WINESERVER=$(command -v wineserver || command -v /usr/lib/wine/wineserver64 || echo true)
  trap 'WINEPREFIX=$work/wine "$WINESERVER" -k >/dev/null 2>&1; cleanup' EXIT
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Without a root picture xcompmgr paints the background grey (128, 128, 128).
xcompmgr -n >"$work/xcompmgr.log" 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/data"
QUOVIX_DATA_DIR=$work/data "$CONFIG" list sh600000 >/dev/null || fail "could not store the watch list"
# Away from Wine's notification area, which stands at the top left without a desktop.
for key in MainForm_Left MainForm_Top; do
  QUOVIX_DATA_DIR=$work/data "$CONFIG" set "$key" 300 || fail "could not store $key"
done
export QUOVIX_DATA_DIR="Z:${work//\//\\}\\data" QUOVIX_TENCENT_URL=http://127.0.0.1:9
export QUOVIX_XUEQIU_URL=http://127.0.0.1:9 QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:9/hq
export QUOVIX_REMOTE_INFO_URL=

# Starts the program with the stored alpha $1, waits for its window and leaves in `layered`
# what the probe says, in `geometry` the window's place and in $work/screen-$1.png the screen.
shot() {
  local alpha=$1 win pid
  QUOVIX_DATA_DIR=$work/data "$CONFIG" set ShowMode_Json \
    "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":1,\"FontSize\":15,\"AlphaBlendValue\":$alpha,\"RefreshTime\":10}" ||
    fail "could not store the opacity $alpha"
  "$WINE" "$exe" >"$work/run-$alpha.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wait_for 300 bash -c "xdotool search --onlyvisible --name '^Quovix\$' >/dev/null 2>&1" ||
    fail "the window Quovix did not appear (opacity $alpha)"
  sleep 3
  win=$(xdotool search --onlyvisible --name '^Quovix$' | head -1)
  geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width/{w=$2} /Height/{h=$2} END{print w, h, x, y}')
  layered=$("$WINE" "$work/layered_probe.exe" Quovix | tr -d '\r')
  import -window root "$work/screen-$alpha.png" 2>/dev/null || fail "no screenshot"
  "$WINE" "$exe" --quit >/dev/null 2>&1
  wait_for 200 bash -c "! kill -0 $pid 2>/dev/null" || fail "--quit did not end the program"
}
pixel() {  # the grey level of the red channel at $2,$3 of screenshot $1
  convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*p{0,0}.r+0.5)]' info:
}

shot 255
[ "$layered" = "opaque" ] || [ "$layered" = "layered 255" ] || fail "at 255 the window is $layered"
read -r w h x y <<<"$geometry"
background=$(pixel "$work/screen-255.png" $((x + w + 40)) $((y + h + 40)))
shot 100
[ "$layered" = "layered 100" ] || fail "the stored opacity 100 gives a window that is $layered"
cp "$work/screen-100.png" "$ROOT/build-win-app/e2e-opacity.png"
# Five points of the window: its corners' insides and its middle.
for p in "2 2" "$((w - 3)) 2" "2 $((h - 3))" "$((w - 3)) $((h - 3))" "$((w / 2)) $((h / 2))"; do
  read -r px py <<<"$p"
  opaque=$(pixel "$work/screen-255.png" $((x + px)) $((y + py)))
  seen=$(pixel "$work/screen-100.png" $((x + px)) $((y + py)))
  want=$(((background * 255 + (opaque - background) * 100 + 127) / 255))
  [ $((seen - want)) -le 3 ] && [ $((want - seen)) -le 3 ] ||
    fail "at $px,$py of the window: $seen, not $want (opaque $opaque over $background at 100/255)"
done
echo "ok - 界面透明度: the window is layered at the stored 100 and blends with the background" \
  "(build-win-app/e2e-opacity.png)"
