#!/usr/bin/env bash
# End-to-end test of the one-line ticker in the real program, under its own Xvfb with a
# window manager (openbox), a fake Tencent service on 127.0.0.1 and a temporary data folder:
#   1. quovix --toggle-compact turns the window (a header and two rows) into one line, one
#      row high, that shows an entry with its price and turns to the next one;
#   2. the ticker is remembered: a new start opens as the ticker;
#   3. quovix --toggle-compact again brings the full window back, as high as before;
#   4. dragged near the screen's right edge, the window lies against it.
# Every process started here is ended on exit.
#
# usage: ticker_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

command -v openbox >/dev/null || {
  echo "SKIP: openbox is not installed (scripts/setup.sh installs it)"
  exit 0
}

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin ticker-e2e "$FAKE"
export QUOVIX_TRACE=1 QUOVIX_ALWAYS_TRADING=1
# A watch list of the user's own: the settings dialog does not open by itself. Each page of
# the ticker stays one second.
"$CONFIG" list sh600519 sh000001 || fail "could not store the watch list"
"$CONFIG" set TickerSeconds 1 || fail "could not store the ticker's interval"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

geometry() { xwininfo -id "$1" | sed -n 's/.*\(Width\|Height\|Absolute upper-left [XY]\): *//p' | tr '\n' ' '; }
height_of() { xwininfo -id "$1" | sed -n 's/.*Height: *//p'; }
width_of() { xwininfo -id "$1" | sed -n 's/.*Width: *//p'; }
left_of() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p'; }
traced() { grep -q "$1" "$work/quovix.log"; }
rows_shown() { grep -q '^ROW 2 ' "$work/quovix.log"; }

start_quovix() {
  : >"$work/quovix.log"
  "$QUOVIX" >"$work/quovix.log" 2>&1 &
  qpid=$!
  pids+=("$qpid")
  wait_for 100 has_quote_window || fail "the quote window did not appear"
  win=$(quote_window)
}

start_quovix
wait_for 100 rows_shown || fail "the window did not show its two rows"
sleep 0.3
full=$(height_of "$win")

# 1. One line, one row high, turning from one entry to the next.
"$QUOVIX" --toggle-compact || fail "--toggle-compact was not taken"
wait_for 30 traced '^COMPACT 1' || fail "the window did not become the ticker"
sleep 0.3
one=$(height_of "$win")
# A header and two rows before; one row now (the label's line spacing, at least 20 pixels).
if [ "$one" -ge "$full" ] || [ $((one * 5)) -gt $((full * 2)) ]; then
  fail "the ticker is $one pixels high, the full window was $full"
fi
wait_for 50 traced '^TICKER 贵州茅台 ' || fail "the ticker did not show 贵州茅台 (trace above)"
wait_for 50 traced '^TICKER 上证指数 ' || fail "the ticker did not turn to 上证指数"
echo "ok 1 - --toggle-compact gives a one-line ticker ($one of $full pixels) that turns"

# 2. Remembered across a start.
"$QUOVIX" --quit || fail "--quit was not taken"
wait "$qpid" 2>/dev/null
start_quovix
wait_for 100 traced '^TICKER ' || fail "the new start did not open as the ticker"
sleep 0.3
[ "$(height_of "$win")" = "$one" ] || fail "the ticker after a new start is $(height_of "$win") high"
echo "ok 2 - the ticker is remembered"

# 3. Back to the full window.
"$QUOVIX" --toggle-compact || fail "--toggle-compact was not taken the second time"
wait_for 30 traced '^COMPACT 0' || fail "the full window did not come back"
sleep 0.3
[ "$(height_of "$win")" = "$full" ] ||
  fail "the full window came back $(height_of "$win") pixels high, not $full"
echo "ok 3 - --toggle-compact again restores the full window"

# 4. Dragged to 8 pixels from the right edge of the 1280-pixel screen: against it.
w=$(width_of "$win")
x0=$(left_of "$win")
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 5)) $((Y + 5)) mousedown 1
target=$((1280 - 8 - w))
for step in 1 2 3 4; do
  xdotool mousemove $((X + 5 + (target - x0) * step / 4)) $((Y + 5 + 40 * step / 4))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.3
[ $(($(left_of "$win") + w)) = 1280 ] ||
  fail "the window ends at $(($(left_of "$win") + w)), not against the edge at 1280 ($(geometry "$win"))"
echo "ok 4 - dragged near the edge, the window lies against it"

echo "PASS"
