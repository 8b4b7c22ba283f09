#!/usr/bin/env bash
# End-to-end test of a price alert in the real program, under its own Xvfb and its own
# session bus, with a fake Tencent service on 127.0.0.1 and a test notification service:
#   1. below the upper limit nothing is shown and nothing is sent;
#   2. when the price rises across the limit the fading tip shows the alert's text;
#   3. the notification service receives exactly one Notify with that text as its body,
#      also after further refreshes above the limit;
#   4. with the service gone, a fall below the lower limit still shows its tip, and the
#      program says on standard error that the notification was not shown;
#   5. without any session bus an alert still shows its tip, the program says once that there
#      is no bus, and no bus is started for it (dbus-launch would mark the display).
# Every process started here is ended on exit.
#
# usage: price_alert_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT NOTIFY_SERVICE
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
NOTIFY=$4

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin alert-e2e
# shellcheck source=dbus_lib.sh
source "$(dirname "$0")/dbus_lib.sh"

expected='贵州茅台 1342.25 突破上限 1340.00'

# The fake service's quote of the entry, replaced in one step so that no request reads a
# half-written file.
set_quote() {
  echo "sh600519 $1 $2" >"$work/prices.tmp" && mv "$work/prices.tmp" "$work/prices"
}

start_xvfb
set_quote 1330.00 1.20
start_fake_tencent "$FAKE" "$work/prices"
use_test_environment
start_session_bus
"$NOTIFY" "$work/notify.log" "$work/notify.ready" >"$work/notify-service.log" 2>&1 &
notify_service=$!
pids+=("$notify_service")
wait_for 100 test -s "$work/notify.ready" || fail "the test notification service did not start"
touch "$work/notify.log"

"$CONFIG" list sh600519 || fail "could not store the watch list"
"$CONFIG" alert sh600519 1340 1320 "" || fail "could not store the alert"
store_quick_refresh 0

requests() { grep -c '^/q=s_sh600519$' "$work/requests.log" 2>/dev/null; }
# Whether the entry has been requested at least $1 times.
requested() { [ "$(requests)" -ge "$1" ]; }

QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" >"$work/quovix.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 100 requested 1 || fail "the entry was not requested"

# 1. Below the limit: a further refresh shows nothing and sends nothing.
n=$(requests)
wait_for 100 requested $((n + 1)) || fail "no second refresh"
sleep 0.5
[ -s "$work/notify.log" ] && fail "a notification was sent below the limit"
echo "ok 1 - below the upper limit nothing is sent"

# 2. The price rises across the limit: the tip carries the text (also its window title).
set_quote 1342.25 2.10
tip() { xdotool search --name "^${expected}\$" 2>/dev/null | head -1; }
has_tip() { [ -n "$(tip)" ]; }
wait_for 150 has_tip || fail "no tip '$expected' appeared"
echo "ok 2 - the tip shows '$expected'"

# 3. Exactly one Notify with the text as body, also after two more refreshes above.
wait_for 50 grep -q "^Notify	Quovix	Quovix 价格提醒	${expected}\$" "$work/notify.log" ||
  fail "the notification service received no Notify '$expected'"
n=$(requests)
wait_for 150 requested $((n + 2)) || fail "no further refreshes"
sleep 0.5
count=$(grep -c '^Notify' "$work/notify.log")
[ "$count" -eq 1 ] || fail "the notification service received $count Notify calls, not 1"
grep -q 'desktop notification not shown' "$work/quovix.log" &&
  fail "the program reported a failed notification"
kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "ok 3 - exactly one Notify with the body '$expected'"

# 4. Without a notification service the tip still shows and the program logs the miss.
kill "$notify_service"
wait "$notify_service" 2>/dev/null
set_quote 1310.00 -1.50
expected='贵州茅台 1310.00 跌破下限 1320.00'
wait_for 150 has_tip || fail "no tip '$expected' appeared"
wait_for 50 grep -q 'desktop notification not shown' "$work/quovix.log" ||
  fail "the missing notification service was not logged"
kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "ok 4 - without a notification service the tip shows and the miss is logged"

# 5. No session bus at all.
kill "$prog"
wait "$prog" 2>/dev/null
"$CONFIG" alert sh600519 1400 1000 "" || fail "could not store the new alert"
set_quote 1395.00 0.50
# Buses left on this display number by earlier runs are not ours.
before=$(buses_for_display "$display")
env -u DBUS_SESSION_BUS_ADDRESS QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" >"$work/nobus.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "no quote window without a session bus"
set_quote 1410.00 3.00
expected='贵州茅台 1410.00 突破上限 1400.00'
wait_for 150 has_tip || fail "no tip '$expected' without a session bus"
sleep 1
started=$(comm -13 <(echo "$before" | sort) <(buses_for_display "$display" | sort))
if [ -n "$started" ]; then
  kill $started 2>/dev/null # started for this program
  fail "a session bus was started for the display: $(echo $started)"
fi
grep -q 'no session bus' "$work/nobus.log" || fail "the missing bus was not logged"
echo "ok 5 - without a session bus the tip shows, the miss is logged, no bus is started"
exit 0
