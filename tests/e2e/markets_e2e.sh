#!/usr/bin/env bash
# End-to-end test of a watch list of three markets under Xvfb, each market on its own
# exchange's clock whatever the machine's zone. The program runs with TZ=UTC at 02:00 UTC on
# Tuesday 13 January 2026 (libfaketime): 10:00 in Shanghai and Hong Kong, 21:00 of Monday in
# New York.
#   1. a list of sh600519, hk00700, usAAPL, usINX shows four rows with names and prices, asked
#      in one request; the US rows are dimmed, the others not, and the tooltip names each
#      market's state;
#   2. the refreshes after the first fetch ask only for the A-share and Hong Kong rows, still
#      in one request;
#   3. with the fake Tencent service down, the XueQiu service answers for all four.
# The window's rows and tooltip are read from its diagnostics (QUOVIX_TRACE=1: ROW and TIP
# lines). Every process started here is ended on exit.
#
# usage: markets_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT FAULTS_SERVER_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
FAULTS=$4

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin markets "$FAKE"
export QUOVIX_TRACE=1
use_fake_clock "2026-01-13 02:00:00"

"$CONFIG" list sh600519 hk00700 usAAPL usINX || fail "could not store the four-market list"
store_quick_refresh

# 1. Four rows, the US ones dimmed.
"${CLOCK[@]}" "$QUOVIX" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 50 grep -qx '/q=s_sh600519,s_r_hk00700,s_usAAPL,s_usINX' "$work/requests.log" ||
  fail "the four rows were not asked in one request"
rows_shown() {
  grep -q '^ROW 1 0 600519|贵州茅台|1688.00|0.52%|' "$work/first.log" &&
    grep -q '^ROW 2 0 00700|腾讯控股|478.800|-0.08%|' "$work/first.log" &&
    grep -q '^ROW 3 1 AAPL|苹果|134.18|3.98%|' "$work/first.log" &&
    grep -q '^ROW 4 1 INX|标普500|7744.06|0.33%|' "$work/first.log"
}
wait_for 50 rows_shown || fail "the window does not show the four rows, the US ones dimmed"
grep -q '^TIP A股 交易中 · 港股 交易中 · 美股 休市 · 更新于 01-13 02:00' "$work/first.log" ||
  fail "the tooltip does not name each market's state"
echo "ok 1 - four rows with names and prices; the US rows dimmed at 10:00 in Shanghai (TZ=UTC)"

# 2. The next refreshes ask only for the markets in their sessions.
wait_for 100 grep -qx '/q=s_sh600519,s_r_hk00700' "$work/requests.log" ||
  fail "no refresh of the A-share and Hong Kong rows alone: $(cat "$work/requests.log")"
[ "$(grep -c 'usAAPL' "$work/requests.log")" -eq 1 ] ||
  fail "the closed US rows were asked again: $(cat "$work/requests.log")"
echo "ok 2 - refreshes ask for sh600519 and hk00700 only, in one request"
kill "$first"
wait "$first" 2>/dev/null

# 3. The failover: Tencent down, XueQiu answers for all four by its symbols.
python3 "$FAULTS" xueqiu ok "$work/xq.port" "$work/xq.log" >"$work/xq.out" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/xq.port" || fail "fake XueQiu server did not start"
xq=$(cat "$work/xq.port")
QUOVIX_TENCENT_URL=http://127.0.0.1:9 QUOVIX_XUEQIU_URL=http://127.0.0.1:$xq \
  QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:$xq/hq "${CLOCK[@]}" "$QUOVIX" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 100 grep -q 'symbol=SH600519,00700,AAPL,.INX' "$work/xq.log" ||
  fail "XueQiu was not asked for the four symbols: $(cat "$work/xq.log")"
xq_rows() {
  grep -q '^ROW 1 0 600519|[^|]*|10.5|' "$work/second.log" &&
    grep -q '^ROW 2 0 00700|[^|]*|11.5|' "$work/second.log" &&
    grep -q '^ROW 3 1 AAPL|[^|]*|12.5|' "$work/second.log" &&
    grep -q '^ROW 4 1 INX|[^|]*|13.5|' "$work/second.log"
}
wait_for 100 xq_rows || fail "the window does not show XueQiu's four prices"
echo "ok 3 - with Tencent down, XueQiu answers for all four rows"
exit 0
