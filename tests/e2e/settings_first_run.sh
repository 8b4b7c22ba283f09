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

work=$(mktemp -d /tmp/quovix-settings-e2e-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
  exit 1
}

# Waits up to $1 tenths of a second for the command in the remaining arguments to succeed.
wait_for() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A free display: no lock file and no socket.
for n in $(seq 241 340); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    if wait_for 50 xdpyinfo -display "$display"; then break; fi
    kill "$xvfb_pid" 2>/dev/null
    display=""
  fi
done
[ -n "${display:-}" ] || fail "no Xvfb display"

python3 "$FAKE" "$work/port" "$work/requests.log" >"$work/fake.log" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/port" || fail "fake Tencent server did not start"
port=$(cat "$work/port")

mkdir -p "$work/run" && chmod 700 "$work/run"
export DISPLAY=$display
export QUOVIX_DATA_DIR=$work/data
export QUOVIX_TENCENT_URL=http://127.0.0.1:$port
export QUOVIX_XUEQIU_URL=http://127.0.0.1:9
export QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:9/hq
export QUOVIX_REMOTE_INFO_URL=
export XDG_RUNTIME_DIR=$work/run
export QT_QPA_PLATFORM=xcb

quote_window() { xdotool search --onlyvisible --class '^TFrmMain$' 2>/dev/null | head -1; }
has_quote_window() { [ -n "$(quote_window)" ]; }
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
