#!/usr/bin/env bash
# End-to-end test of hiding on a full screen in the real program, under its own Xvfb with a
# window manager (openbox), a fake Tencent service on 127.0.0.1 and a temporary data folder:
#   1. another program's window made full screen and active hides the quote window within
#      about a second (the window asks once a second);
#   2. leaving full screen brings it back where it was.
# Every process started here is ended on exit.
#
# usage: full_screen_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

for tool in openbox wmctrl xmessage; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 0
  }
done

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin fullscreen-e2e "$FAKE"
# A watch list of the user's own: the settings dialog does not open by itself (it would take
# the focus from the other window).
"$CONFIG" list sh600519 sz000858 || fail "could not store the watch list"
no_quote_window() { ! has_quote_window; }
other_window() { xdotool search --onlyvisible --name '^quovix-e2e-other$' 2>/dev/null | head -1; }
has_other_window() { [ -n "$(other_window)" ]; }
position() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

managed() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state'; }

# Another program's window first, then openbox, which manages it as it starts (a window
# mapped while openbox is still starting may be left unmanaged), then the program; the other
# window is made active.
start_both() {
  xmessage -name quovix-e2e-other -title quovix-e2e-other "another program" \
    >"$work/xmessage.log" 2>&1 &
  pids+=($!)
  wait_for 50 has_other_window || fail "the other window did not appear"
  owin=$(other_window)
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 50 managed "$owin" || fail "openbox did not start"
  "$QUOVIX" >"$work/quovix.log" 2>&1 &
  pids+=($!)
  wait_for 100 has_quote_window || fail "the quote window did not appear"
  win=$(quote_window)
  xdotool windowactivate "$owin" 2>/dev/null
  wait_for 30 active_is "$owin" || fail "the other window did not become active"
}

start_both
before=$(position "$win")
wmctrl -i -r "$owin" -b add,fullscreen || fail "wmctrl could not set full screen"
wait_for 15 no_quote_window || fail "the quote window stayed over a full-screen window"
wmctrl -i -r "$owin" -b remove,fullscreen || fail "wmctrl could not leave full screen"
wait_for 15 has_quote_window || fail "the quote window did not come back after the full screen"
[ "$(position "$(quote_window)")" = "$before" ] ||
  fail "the quote window came back at $(position "$(quote_window)") instead of $before"
echo "hidden on full screen and back after it"

echo "PASS"
