#!/usr/bin/env bash
# End-to-end test of the real program under its own Xvfb with a fake Tencent service on
# 127.0.0.1 and a temporary data folder:
#   1. a fresh start shows the window "Quovix" and requests the two default codes;
#   2. a second start shows the hint, exits 0 and leaves the first running, also when the
#      lock file was removed meanwhile;
#   3. F2 pressed anywhere ends the first with exit code 0 and stores its position;
#   4. the next start opens at the stored position with the stored opacity.
# Every process started here is ended on exit.
#
# usage: quovix_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin e2e "$FAKE"

# 1. Fresh start.
"$QUOVIX" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 100 has_quote_window || fail "the quote window did not appear"
win=$(quote_window)
[ "$(xdotool getwindowname "$win")" = "Quovix" ] || fail "window title is not Quovix"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
  fail "the window is not kept out of the taskbar"
wait_for 50 grep -qx '/q=s_sh000001,s_sz399001' "$work/requests.log" ||
  fail "the default codes were not requested"
echo "ok 1 - window Quovix appears and requests /q=s_sh000001,s_sz399001"

# 2. Second start: hint box, exit 0, the first keeps running; also once its lock file is gone
#    (removed while the first runs: the lock does not hang on that name alone).
hint_box() { xdotool search --onlyvisible --name '^ 提示$' 2>/dev/null | head -1; }
has_hint_box() { [ -n "$(hint_box)" ]; }
lock_file=$(ls "$QUOVIX_DATA_DIR"/*/Local.dat.lock) || fail "no lock file beside the store"
for how in "" "after its lock file was removed"; do
  [ -n "$how" ] && { rm "$lock_file" || fail "could not remove $lock_file"; }
  "$QUOVIX" >"$work/second.log" 2>&1 &
  second=$!
  pids+=("$second")
  wait_for 100 has_hint_box || fail "the second start showed no hint $how"
  box=$(hint_box)
  kill -0 "$first" 2>/dev/null || fail "the first instance ended"
  xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
  sleep 0.3
  xdotool key --clearmodifiers Return
  for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$second" 2>/dev/null && fail "the second start did not end after its hint $how"
  wait "$second"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the second start exited with $rc $how"
  kill -0 "$first" 2>/dev/null || fail "the first instance ended with the second $how"
done
echo "ok 2 - a second start shows the hint and exits 0, also without the lock file; the first keeps running"

# 3. F2 pressed anywhere ends the program and stores its position.
xdotool windowmove --sync "$win" 321 234 2>/dev/null || xdotool windowmove "$win" 321 234
sleep 0.5
xdotool key F2
for _ in $(seq 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && fail "F2 did not end the program"
wait "$first"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with exit code $rc after F2"
left=$("$CONFIG" get MainForm_Left none)
top=$("$CONFIG" get MainForm_Top none)
[ "$left" = 321 ] && [ "$top" = 234 ] || fail "stored position is $left,$top, not 321,234"
echo "ok 3 - F2 ends the program with exit code 0 and the position is stored"

# 4. The stored opacity and position are applied at the next start.
store_show_mode \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,"AlphaBlendValue":128,"RefreshTime":10}'
"$QUOVIX" >"$work/third.log" 2>&1 &
third=$!
pids+=("$third")
wait_for 100 has_quote_window || fail "the quote window did not appear again"
win=$(quote_window)
opacity=$(xprop -id "$win" _NET_WM_WINDOW_OPACITY | sed -n 's/.*= *//p')
expected=$((128 * 0xffffffff / 255))
[ -n "$opacity" ] || fail "no opacity on the window"
diff=$((opacity - expected))
[ "${diff#-}" -lt 65536 ] || fail "opacity $opacity, expected about $expected"
geometry=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *//p;s/.*Absolute upper-left Y: *//p' | tr '\n' ' ')
[ "$geometry" = "321 234 " ] || fail "window at $geometry, expected 321 234"
echo "ok 4 - the stored opacity (128) and position are applied"
kill "$third"
exit 0
