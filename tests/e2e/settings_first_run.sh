#!/usr/bin/env bash
# End-to-end test of the settings dialog in the real program, under its own Xvfb with a fake
# Tencent service on 127.0.0.1 and a temporary data folder:
#   1. on a fresh data folder the settings window "系统设置" opens by itself shortly after the
#      quote window shows;
#   2. a code typed on its page "自选设置" is looked up and joins the watch list at once;
#   3. after a restart the watch list differs from the default, so the settings window stays
#      closed, and the added entry is fetched with the others.
# Every process started here is ended on exit.
#
# usage: settings_first_run.sh QUOVIX_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
FAKE=$2

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin settings-e2e "$FAKE"

settings_window() { xdotool search --onlyvisible --name '^系统设置$' 2>/dev/null | head -1; }
has_settings_window() { [ -n "$(settings_window)" ]; }

# Ends the running program with its hotkey (F2) and waits for it.
close_program() {
  local pid=$1
  xdotool key F2
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "F2 did not end the program"
  wait "$pid"
}

# 1. Fresh data folder: the settings window opens by itself.
"$QUOVIX" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 50 has_settings_window || fail "the settings window did not open by itself"
echo "ok 1 - on a fresh data folder the settings window 系统设置 opens by itself"

# 2. Type a code on the page "自选设置": the tab is the second one on the left, the code
#    edit sits at the top of the page.
cfg=$(settings_window)
xdotool windowactivate --sync "$cfg" 2>/dev/null || xdotool windowfocus "$cfg"
sleep 0.3
xdotool mousemove --window "$cfg" 72 107 click 1
sleep 0.3
xdotool mousemove --window "$cfg" 234 102 click 1
sleep 0.3
xdotool type --delay 50 600519
# The fake service knows every code in every market, so all three markets join the list.
after=/q=s_sh000001,s_sz399001,s_sh600519,s_sz600519,s_bj600519
wait_for 50 grep -qx '/q=s_sh600519,s_sz600519,s_bj600519' "$work/requests.log" ||
  fail "the typed code was not looked up"
wait_for 50 grep -qx "$after" "$work/requests.log" ||
  fail "the quote window did not fetch the new entry at once"
echo "ok 2 - a typed code is looked up and the quote window shows it at once"
close_program "$first"

# 3. The watch list now differs from the default: no settings window at the next start.
: >"$work/requests.log"
"$QUOVIX" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 100 has_quote_window || fail "the quote window did not appear again"
wait_for 50 grep -qx "$after" "$work/requests.log" ||
  fail "the stored watch list was not fetched"
sleep 1.5
has_settings_window && fail "the settings window opened although the watch list was changed"
echo "ok 3 - with a changed watch list the settings window stays closed"
close_program "$second"
exit 0
