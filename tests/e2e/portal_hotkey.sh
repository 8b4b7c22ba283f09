#!/usr/bin/env bash
# The close key through the desktop's global-shortcuts portal, end to end: a private session
# bus (dbus-daemon), a stand-in portal service (fake_portal), the program under Xvfb.
#   1. with the portal: the program binds "quit" with F2 as the preferred trigger; F2 on the
#      X server does nothing (no grab beside the portal: one press fires once); the portal's
#      Activated signal for "quit" ends the program with 0 and its position stored;
#   2. a portal that refuses the binding: the X grab is used, F2 ends the program;
#   3. a bus without the portal: the X grab is used, F2 ends the program;
#   4. a portal that never answers: the window paints before the question could time out
#      (nothing waits on it), and the X grab takes F2 once it has;
#   5. no session bus at all: nothing starts one (no dbus-launch on the display), F2 works.
#
# usage: portal_hotkey.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT FAKE_PORTAL
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
PORTAL=$4

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin portal "$FAKE"
# shellcheck source=dbus_lib.sh
source "$(dirname "$0")/dbus_lib.sh"
start_session_bus

start_portal() {
  "$PORTAL" "$1" "$work/portal-$1.log" >"$work/portal-$1.out" 2>&1 &
  portal=$!
  pids+=("$portal")
  owned() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop | grep -q 'true'; }
  wait_for 50 owned || fail "the fake portal did not take its name"
}

start_program() {
  QUOVIX_TRACE=1 "$QUOVIX" >"$work/$1.log" 2>&1 &
  prog=$!
  pids+=("$prog")
  wait_for 100 has_quote_window || fail "$1: the quote window did not appear"
  win=$(quote_window)
}

ends_with_zero() {
  for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$prog" 2>/dev/null && fail "$1 did not end the program"
  wait "$prog"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "the program ended with $rc after $1"
}

# 1. The portal binds and fires.
start_portal ok
start_program portal
wait_for 50 grep -q '^BIND quit F2 ' "$work/portal-ok.log" ||
  fail "the program did not bind quit with F2: $(cat "$work/portal-ok.log")"
xdotool key F2
sleep 1
kill -0 "$prog" 2>/dev/null || fail "F2 on the X server ended the program beside the portal"
xdotool windowmove --sync "$win" 345 256 2>/dev/null || xdotool windowmove "$win" 345 256
sleep 0.5
dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/quovix/test \
  org.quovix.Test.Activate string:quit >/dev/null || fail "could not press the portal shortcut"
ends_with_zero "the portal's Activated signal"
[ "$("$CONFIG" get MainForm_Left none),$("$CONFIG" get MainForm_Top none)" = "345,256" ] ||
  fail "position not stored at the portal's quit"
echo "ok 1 - quit bound through the portal with F2; no X grab beside it; Activated ends it with 0"
kill "$portal"
wait "$portal" 2>/dev/null

# 2. A portal that refuses: the X grab.
start_portal refuse
start_program refused
wait_for 50 grep -q '^BIND quit F2 ' "$work/portal-refuse.log" || fail "no binding was asked for"
sleep 0.5
xdotool key F2
ends_with_zero "F2 after the portal refused"
echo "ok 2 - a refusing portal: the X grab takes F2"
kill "$portal"
wait "$portal" 2>/dev/null

# 3. No portal on the bus: the X grab.
start_program noportal
sleep 0.5
xdotool key F2
ends_with_zero "F2 without a portal"
echo "ok 3 - no portal: the X grab takes F2"

# 4. A portal that never answers.
start_portal silent
start_program silent
wait_for 50 grep -q '^FIRST_PAINT ' "$work/silent.log" || fail "no first paint"
wait_for 50 grep -q '^GET ' "$work/portal-silent.log" || fail "the portal was not asked"
asked=$(sed -n 's/^GET //p' "$work/portal-silent.log" | head -1)
painted=$(sed -n 's/^FIRST_PAINT //p' "$work/silent.log" | head -1)
# The question times out after 2 s: a paint before that did not wait for it.
[ $((painted - asked)) -lt 2000000000 ] ||
  fail "the first paint came $(((painted - asked) / 1000000)) ms after the portal was asked"
sleep 3
xdotool key F2
ends_with_zero "F2 after the portal did not answer"
echo "ok 4 - a portal that never answers: painted $(((painted - asked) / 1000000)) ms after asking; the X grab takes F2"
kill "$portal"
wait "$portal" 2>/dev/null

# 5. No session bus: none is started for the program (dbus-launch would mark the display).
# Buses left on this display number by earlier runs are not ours.
before=$(buses_for_display "$display")
bus=$DBUS_SESSION_BUS_ADDRESS
unset DBUS_SESSION_BUS_ADDRESS
start_program nobus
sleep 1
xdotool key F2
ends_with_zero "F2 without a session bus"
export DBUS_SESSION_BUS_ADDRESS=$bus
started=$(comm -13 <(echo "$before" | sort) <(buses_for_display "$display" | sort))
if [ -n "$started" ]; then
  kill $started 2>/dev/null # started for this program
  fail "a session bus was started for the display: $(echo $started)"
fi
grep -q 'no session bus' "$work/nobus.log" || fail "the start without a bus did not say so"
echo "ok 5 - no session bus: none is started, the X grab takes F2"
exit 0
