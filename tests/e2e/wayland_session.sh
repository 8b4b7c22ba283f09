#!/usr/bin/env bash
# The program on a Wayland session, end to end on a real compositor: weston with its headless
# back end and XWayland, started and stopped here, with a fake Tencent service on 127.0.0.1.
#   1. WAYLAND_DISPLAY and XWayland's DISPLAY set, QT_QPA_PLATFORM unset: the window appears on
#      the X side, above the others (_NET_WM_STATE_ABOVE), with the opacity property, at its
#      stored position;
#   2. F2 sent through XWayland ends it with 0;
#   3. quovix --quit ends another run with 0;
#   4. QT_QPA_PLATFORM=wayland: it runs as a native client, fetches and shows quotes, and says
#      which features the desktop does not give it.
#
# usage: wayland_session.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin wayland

command -v weston >/dev/null && command -v Xwayland >/dev/null ||
  fail "weston and Xwayland are needed (scripts/setup.sh installs them)"
# XWayland listens in /tmp/.X11-unix, which exists only where an X server ran before.
if [ ! -d /tmp/.X11-unix ]; then
  mkdir -m 1777 /tmp/.X11-unix 2>/dev/null ||
    fail "/tmp/.X11-unix is missing and cannot be made: XWayland cannot listen"
fi

start_fake_tencent "$FAKE"
display=
use_test_environment
unset DISPLAY QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland

# The compositor, on a socket of its own in the test's runtime folder.
socket=quovix-$$
weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 \
  --width=1280 --height=800 >"$work/weston.log" 2>&1 &
pids+=($!)
xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1; }
has_xwayland() { [ -n "$(xwayland_display)" ]; }
wait_for 150 has_xwayland || fail "weston started no XWayland"
export WAYLAND_DISPLAY=$socket
DISPLAY=$(xwayland_display)
export DISPLAY
# XWayland starts on the first X client; wait until it answers.
wait_for 150 xdpyinfo || fail "XWayland on $DISPLAY does not answer"

store_show_mode \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,"AlphaBlendValue":200,"RefreshTime":10}'
"$CONFIG" set MainForm_Left 210 && "$CONFIG" set MainForm_Top 140 || fail "could not store the position"

# 1. On the X side, above, with opacity, at its place.
"$QUOVIX" >"$work/first.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 150 has_quote_window || fail "the quote window did not appear on XWayland"
win=$(quote_window)
sleep 0.5
# The window asks the X window manager for its place and for "above". weston's own X window
# manager (10.x) offers neither: it lists only fullscreen and maximized in _NET_SUPPORTED,
# rewrites _NET_WM_STATE with those alone and places X windows itself. So the request is
# checked always, the outcome where the window manager offers it (mutter, kwin).
supported=$(xprop -root _NET_SUPPORTED)
if grep -q _NET_WM_STATE_ABOVE <<<"$supported"; then
  xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the window is not above the others"
else
  echo "# this X window manager does not offer _NET_WM_STATE_ABOVE: $supported"
fi
xprop -id "$win" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY || fail "not a tool window"
opacity=$(xprop -id "$win" _NET_WM_WINDOW_OPACITY | sed -n 's/.*= *//p')
[ -n "$opacity" ] || fail "no opacity property on the window"
expected=$((200 * 0xffffffff / 255))
diff=$((opacity - expected))
[ "${diff#-}" -lt 65536 ] || fail "opacity $opacity, expected about $expected"
hints=$(xprop -id "$win" WM_NORMAL_HINTS)
if ! grep -q 'user specified location: 210, 140' <<<"$hints"; then
  # The quotes arrive after the first paint and resize the window; the hints of that resize
  # carry the place the window manager chose. Only a manager that places windows itself
  # (weston) gets here.
  grep -q _NET_WM_STATE_ABOVE <<<"$supported" &&
    fail "the window did not ask for its stored position: $hints"
  echo "# the size hints carry the place weston chose after the resize: $hints"
fi
geometry=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *//p;s/.*Absolute upper-left Y: *//p' | tr '\n' ' ')
if [ "$geometry" != "210 140 " ]; then
  grep -q _NET_WM_STATE_ABOVE <<<"$supported" && fail "the window is at $geometry, not at 210 140"
  echo "# weston placed the window at $geometry itself (it ignores client positions)"
fi
grep -q 'does not support setting window opacity' "$work/first.log" &&
  fail "the program ran as a Wayland client"
echo "ok 1 - Wayland session: on XWayland as a tool window with its opacity, asking for its stored position"

# 2. F2 through XWayland.
xdotool key F2
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog" 2>/dev/null && fail "F2 did not end the program"
wait "$prog"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc after F2"
echo "ok 2 - F2 through XWayland ends it with 0"

# 3. quovix --quit.
"$QUOVIX" >"$work/second.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 150 has_quote_window || fail "the quote window did not appear again"
"$QUOVIX" --quit || fail "--quit exited with $?"
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog" 2>/dev/null && fail "--quit did not end the program"
wait "$prog"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc after --quit"
echo "ok 3 - quovix --quit ends the running program with 0"

# 4. Native Wayland client.
: >"$work/requests.log"
QT_QPA_PLATFORM=wayland "$QUOVIX" >"$work/native.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 150 grep -q '^/q=' "$work/requests.log" || fail "the native client fetched no quotes"
wait_for 50 grep -q '不提供窗口置顶' "$work/native.log" || fail "the native client did not say what it lacks"
has_quote_window && fail "the native client's window is on the X side"
kill -0 "$prog" 2>/dev/null || fail "the native client ended"
"$QUOVIX" --quit || fail "--quit of the native client exited with $?"
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
wait "$prog"
rc=$?
[ "$rc" -eq 0 ] || fail "the native client ended with $rc"
echo "ok 4 - QT_QPA_PLATFORM=wayland: runs, fetches quotes and says what it lacks"
exit 0
