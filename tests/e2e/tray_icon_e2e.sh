#!/usr/bin/env bash
# End-to-end test of the tray icon in the real program, under its own Xvfb and its own session
# bus with a stand-in tray (tray_host watch: org.kde.StatusNotifierWatcher with a host), and a
# fake Tencent service on 127.0.0.1. The tray is on the bus before the program starts (Qt
# decides at start whether there is one):
#   1. the program registers its StatusNotifierItem with the watcher;
#   2. the item's menu (com.canonical.dbusmenu) has 显示/隐藏, 今日提醒, 设置, 关闭;
#   3. the item's tooltip is the first entries' quotes;
#   4. the menu's 显示/隐藏 hides the quote window and shows it again;
#   5. a click on the icon (Activate) does the same;
#   6. the menu's 关闭 ends the program normally and the item leaves the tray;
#   7. with the setting "托盘图标" off no item registers;
#   8. without a tray (a bus without one, or no bus) the program runs as before and says
#      nothing about the tray.
# Every process started here is ended on exit.
#
# usage: tray_icon_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT TRAY_HOST
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
HOST=$4

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin tray-e2e "$FAKE"
# shellcheck source=dbus_lib.sh
source "$(dirname "$0")/dbus_lib.sh"
start_session_bus
"$HOST" watch "$work/tray.log" "$work/tray.ready" >"$work/host.log" 2>&1 &
host=$!
pids+=("$host")
wait_for 100 test -s "$work/tray.ready" || fail "the stand-in tray did not start"
touch "$work/tray.log"
"$CONFIG" list sh000001 sz399001 sh600519 || fail "could not store the watch list"

registrations() { grep -c '^REGISTER ' "$work/tray.log"; }

QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" >"$work/quovix.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"

# 1. The item registers (under its connection's unique name).
wait_for 100 grep -q '^REGISTER :' "$work/tray.log" || fail "no StatusNotifierItem registered"
item=$(awk '/^REGISTER /{print $2; exit}' "$work/tray.log")
echo "ok 1 - the item $item registered with the watcher"

# 2. The four entries of the menu, in order.
labels=$("$HOST" layout "$item" | tr '\n' ' ')
[ "$labels" = "显示/隐藏 今日提醒 设置 关闭 " ] || fail "the menu reads '$labels'"
echo "ok 2 - the menu has 显示/隐藏, 今日提醒, 设置, 关闭"

# 3. The tooltip: one line per entry, as quovix --print --json's tooltip has them.
expected=$'000001 上证指数 3050.12 -0.39%\n399001 深证成指 9532.77 1.05%\n600519 贵州茅台 1688.00 0.52%'
tip_is_quotes() { [ "$("$HOST" tooltip "$item")" = "$expected" ]; }
wait_for 100 tip_is_quotes || fail "the tooltip reads '$("$HOST" tooltip "$item")'"
echo "ok 3 - the tooltip has the entries' quotes"

# 4. 显示/隐藏 from the menu, twice.
hidden() { ! has_quote_window; }
"$HOST" click "$item" 显示/隐藏 || fail "the menu's 显示/隐藏 could not be clicked"
wait_for 50 hidden || fail "显示/隐藏 did not hide the window"
"$HOST" click "$item" 显示/隐藏 || fail "the menu's 显示/隐藏 could not be clicked"
wait_for 50 has_quote_window || fail "显示/隐藏 did not show the window again"
echo "ok 4 - the menu's 显示/隐藏 hides and shows the window"

# 5. A click on the icon.
"$HOST" activate "$item" || fail "the icon could not be clicked"
wait_for 50 hidden || fail "a click on the icon did not hide the window"
"$HOST" activate "$item" || fail "the icon could not be clicked"
wait_for 50 has_quote_window || fail "a click on the icon did not show the window again"
echo "ok 5 - a click on the icon hides and shows the window"

# 6. 关闭 ends the program as the window's own 关闭 does; the item leaves the tray.
"$HOST" click "$item" 关闭 || fail "the menu's 关闭 could not be clicked"
ended() { ! kill -0 "$prog" 2>/dev/null; }
wait_for 100 ended || fail "关闭 did not end the program"
wait "$prog"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc after 关闭"
wait_for 50 grep -q "^UNREGISTER $item\$" "$work/tray.log" || fail "the item stayed in the tray"
echo "ok 6 - 关闭 ends the program and the item leaves the tray"

# 7. The setting off: the window runs, no item registers.
"$CONFIG" set TrayIcon 0 || fail "could not store the setting"
before=$(registrations)
QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" >"$work/quovix-off.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear with the setting off"
wait_for 100 grep -q '^/q=' "$work/requests.log" || fail "no quotes were asked for"
sleep 1
[ "$(registrations)" -eq "$before" ] || fail "an item registered with the setting off"
kill "$prog"
wait "$prog" 2>/dev/null
echo "ok 7 - with the setting off no item registers"

# 8. No tray on the bus, and no bus at all: the window runs and nothing is said about a tray.
"$CONFIG" set TrayIcon 1 || fail "could not store the setting"
kill "$host"
wait "$host" 2>/dev/null
for bus in with without; do
  if [ "$bus" = with ]; then
    QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" >"$work/quovix-notray.log" 2>&1 &
  else
    env -u DBUS_SESSION_BUS_ADDRESS QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" \
      >"$work/quovix-notray.log" 2>&1 &
  fi
  prog=$!
  pids+=("$prog")
  wait_for 100 has_quote_window || fail "the quote window did not appear $bus a session bus"
  sleep 1
  kill -0 "$prog" 2>/dev/null || fail "the program ended without a tray ($bus a session bus)"
  grep -qiE 'tray|StatusNotifier|QDBus|D-Bus' "$work/quovix-notray.log" &&
    fail "the program spoke of the tray ($bus a session bus): $(cat "$work/quovix-notray.log")"
  kill "$prog"
  wait "$prog" 2>/dev/null
done
echo "ok 8 - without a tray the window runs and nothing is said about it"
exit 0
