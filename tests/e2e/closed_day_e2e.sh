#!/usr/bin/env bash
# End-to-end test of a closure the quote service reveals, under Xvfb with the fake Tencent
# service: the program runs at 10:00 in Shanghai on Tuesday 10 March 2026 (libfaketime, TZ=UTC),
# a weekday that no calendar marks.
#   1. the index's full record carries the day before (Monday 9 March): after the probe
#      (/q=sh000001) the A-shares are 休市（据行情时间）, the rows dimmed, and no further quote
#      request or probe is sent;
#   2. with that day's date in the record the market stays 交易中 and the refreshes go on.
# The window's rows and tooltip are read from its diagnostics (QUOVIX_TRACE=1: ROW and TIP
# lines). Every process started here is ended on exit.
#
# usage: closed_day_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin closed-day

export FAKE_TENCENT_QUOTE_DATE=$work/quote-date
start_session "$FAKE"
export QUOVIX_TRACE=1
use_fake_clock "2026-03-10 02:00:00"

"$CONFIG" list sh600519 || fail "could not store the list"
store_quick_refresh

quotes() { grep -c '^/q=s_sh600519$' "$work/requests.log"; }
probes() { grep -c '^/q=sh000001$' "$work/requests.log"; }

# 1. The record of the day before: closed by the quotes, nothing more is asked.
echo 20260309 >"$FAKE_TENCENT_QUOTE_DATE"
"${CLOCK[@]}" "$QUOVIX" >"$work/closed.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 100 grep -qx '/q=sh000001' "$work/requests.log" || fail "the index was not probed"
closed_shown() {
  grep -q '^TIP A股 休市（据行情时间） · 更新于 03-10 02:00' "$work/closed.log" &&
    grep -q '^ROW 1 1 600519|贵州茅台|1688.00|0.52%|' "$work/closed.log"
}
wait_for 100 closed_shown || fail "the market was not shown closed by the quotes"
asked=$(quotes)
sleep 7  # more than two refresh intervals
[ "$(quotes)" -eq "$asked" ] || fail "quotes were asked after the closure: $(cat "$work/requests.log")"
[ "$(probes)" -eq 1 ] || fail "the index was probed $(probes) times"
echo "ok 1 - the record of the day before: 休市（据行情时间）, rows dimmed, requests stop ($asked quote requests, 1 probe)"
kill "$prog"
wait "$prog" 2>/dev/null

# 2. That day's date: the market trades on.
echo 20260310 >"$FAKE_TENCENT_QUOTE_DATE"
: >"$work/requests.log"
"${CLOCK[@]}" "$QUOVIX" >"$work/open.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear the second time"
wait_for 100 grep -qx '/q=sh000001' "$work/requests.log" || fail "the index was not probed"
more_quotes() { [ "$(quotes)" -ge 4 ]; }
wait_for 150 more_quotes || fail "the refreshes did not go on: $(cat "$work/requests.log")"
grep -q '休市（据行情时间）' "$work/open.log" && fail "the market was called closed"
grep -q '^TIP A股 交易中 · 更新于 03-10 02:00' "$work/open.log" || fail "the tooltip does not say 交易中"
grep -q '^ROW 1 0 600519|' "$work/open.log" || fail "the row is dimmed"
[ "$(probes)" -eq 1 ] || fail "the index was probed $(probes) times"
echo "ok 2 - that day's date: 交易中, the refreshes go on"
exit 0
