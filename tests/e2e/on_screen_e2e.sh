#!/usr/bin/env bash
# End-to-end test of where the windows go, under its own Xvfb of the given size and Qt scale,
# with a fake Tencent service on 127.0.0.1:
#   1. on a fresh data folder the settings dialog opens by itself inside the screen and clear
#      of the quote window at its default place;
#   2. a position stored on a larger screen, font 30 with every column and two holdings: the
#      whole quote window lies on the screen once its quotes are shown (the window system
#      takes each new size later than the program asks for it).
# Every process started here is ended on exit.
#
# usage: on_screen_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT WxH SCALE
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
SIZE=$4
export QT_SCALE_FACTOR=$5

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin on-screen-e2e

XVFB_SIZE=$SIZE start_xvfb
start_fake_tencent "$FAKE"
use_test_environment
export QUOVIX_ALWAYS_TRADING=1
screen_w=${SIZE%x*}
screen_h=${SIZE#*x}

# "X Y W H" of a window, in screen pixels.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
# Whether the window "X Y W H" lies inside the screen.
on_screen() {
  local x y w h
  read -r x y w h <<<"$1"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ]
}
settings_window() { xdotool search --onlyvisible --name '^系统设置$' 2>/dev/null | head -1; }
has_settings_window() { [ -n "$(settings_window)" ]; }
close_program() {
  xdotool key F2
  wait_for 100 sh -c "! kill -0 $1 2>/dev/null" || fail "F2 did not end the program"
  wait "$1"
}

# 1. The settings dialog of a first start.
"$QUOVIX" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 50 has_settings_window || fail "the settings dialog did not open by itself"
sleep 0.5
dialog=$(geometry "$(settings_window)")
window=$(geometry "$(quote_window)")
on_screen "$dialog" || fail "the settings dialog ($dialog) leaves the screen $SIZE"
read -r dx dy dw dh <<<"$dialog"
read -r wx wy ww wh <<<"$window"
if [ "$dx" -lt $((wx + ww)) ] && [ "$wx" -lt $((dx + dw)) ] && [ "$dy" -lt $((wy + wh)) ] &&
  [ "$wy" -lt $((dy + dh)) ]; then
  # Only where there is no room beside the window may the dialog cover it.
  [ $((dh + wh)) -gt "$screen_h" ] && [ $((dw + ww)) -gt "$screen_w" ] ||
    fail "the settings dialog ($dialog) covers the quote window ($window)"
fi
echo "ok 1 - the settings dialog ($dialog) lies inside $SIZE, clear of the quote window ($window)"
close_program "$first"

# 2. A wide window stored off the screen.
"$CONFIG" set MainForm_Left 3000 || fail "could not store the position"
"$CONFIG" set MainForm_Top 2000 || fail "could not store the position"
"$CONFIG" list sh600519 sz000858 hk00700 usAAPL sh000001 || fail "could not store the list"
"$CONFIG" holding sh600519 100 1300 || fail "could not store a holding"
"$CONFIG" holding hk00700 500 520.2 || fail "could not store a holding"
store_show_mode \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":30,"AlphaBlendValue":255,"RefreshTime":10,"ShowChange":1,"ShowQuantity":1,"ShowTodayGain":1,"ShowTotalGain":1,"ShowGainRate":1}'
QUOVIX_TRACE=1 "$QUOVIX" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 100 has_quote_window || fail "the quote window did not appear again"
wait_for 100 grep -q '^ROW 6 ' "$work/second.log" || fail "the quotes were not shown"
sleep 1
window=$(geometry "$(quote_window)")
on_screen "$window" || fail "the quote window ($window) leaves the screen $SIZE"
echo "ok 2 - the wide quote window stored off the screen lies inside $SIZE ($window)"
close_program "$second"
exit 0
