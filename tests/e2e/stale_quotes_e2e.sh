#!/usr/bin/env bash
# End-to-end test of quotes that stay when the quote service goes, under Xvfb with the fake
# Tencent service, at 10:00 of a Shanghai trading day (libfaketime, TZ=UTC):
#   1. a list of sh600519 and hk00700 shows both rows with their prices, undimmed;
#   2. the service stops answering (and XueQiu is unreachable): both rows stay with their
#      prices, dimmed, and the tooltip names the error and the time the quotes are from;
#   3. the service answers again: the marks go and the tooltip says 更新于 again;
#   4. a first start offline (the default list) shows each entry's code and stored name with
#      "--", and the tooltip the reason.
# The window's rows and tooltip are read from its diagnostics (QUOVIX_TRACE=1: ROW and TIP
# lines). Every process started here is ended on exit.
#
# usage: stale_quotes_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin stale

export FAKE_TENCENT_DOWN=$work/down
start_session "$FAKE"
export QUOVIX_TRACE=1
use_fake_clock "2026-01-13 02:00:00"

"$CONFIG" list sh600519 hk00700 || fail "could not store the list"
store_quick_refresh

# Whether the log $1 has, from its line $2 on, a line matching each further pattern.
seen_from() {
  local log=$1 from=$2
  shift 2
  for pattern in "$@"; do
    tail -n +"$from" "$log" | grep -q -- "$pattern" || return 1
  done
}
lines() { wc -l <"$1"; }

# 1. Both rows with their prices.
"${CLOCK[@]}" "$QUOVIX" >"$work/window.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 100 seen_from "$work/window.log" 1 '^ROW 1 0 600519|贵州茅台|1688.00|0.52%|' \
  '^ROW 2 0 00700|腾讯控股|478.800|-0.08%|' '^TIP A股 交易中 · 港股 交易中 · 更新于 01-13 02:00' ||
  fail "the two rows were not shown with their prices"
echo "ok 1 - both rows shown with their prices, the tooltip says 更新于"

# 2. The service goes: the rows stay, dimmed, and the tooltip says what failed since when.
mark=$(lines "$work/window.log")
asked=$(lines "$work/requests.log")
touch "$work/down"
wait_for 100 seen_from "$work/window.log" "$mark" '^ROW 1 1 600519|贵州茅台|1688.00|0.52%|' \
  '^ROW 2 1 00700|腾讯控股|478.800|-0.08%|' \
  '^TIP A股 交易中 · 港股 交易中 · 网络错误：[^ ].* · 行情停留在 01-13 02:0' ||
  fail "the rows did not stay dimmed with their prices and the error in the tooltip"
[ "$(lines "$work/requests.log")" -gt "$asked" ] || fail "no request reached the service"
tip=$(tail -n +"$mark" "$work/window.log" | grep -m1 '^TIP .*行情停留在')
echo "ok 2 - with the service down both rows stay dimmed with their prices: ${tip#TIP }"

# 3. The service returns: the marks go.
mark=$(lines "$work/window.log")
rm -f "$work/down"
wait_for 100 seen_from "$work/window.log" "$mark" '^ROW 1 0 600519|贵州茅台|1688.00|0.52%|' \
  '^ROW 2 0 00700|腾讯控股|478.800|-0.08%|' '^TIP A股 交易中 · 港股 交易中 · 更新于 01-13 02:0' ||
  fail "the marks did not go when the service returned"
echo "ok 3 - the service back: the rows undimmed, the tooltip says 更新于 again"
kill "$prog"
wait "$prog" 2>/dev/null

# 4. A first start offline: codes and stored names with "--", the reason in the tooltip.
touch "$work/down"
QUOVIX_DATA_DIR=$work/offline "${CLOCK[@]}" "$QUOVIX" >"$work/offline.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear offline"
wait_for 100 seen_from "$work/offline.log" 1 '^ROW 1 0 000001|上证指数|--|--|' \
  '^ROW 2 0 399001|深证成指|--|--|' '^TIP A股 交易中 · 网络错误：[^ ].* · 尚未更新' ||
  fail "the offline start did not show the codes and names with -- and the reason"
echo "ok 4 - offline at the first start: codes and stored names with --, the reason in the tooltip"
exit 0
