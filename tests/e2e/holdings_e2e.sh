#!/usr/bin/env bash
# End-to-end test of holdings in the real program, under its own Xvfb, with a fake Tencent
# service on 127.0.0.1 (its records carry a change amount of 0.01):
#   1. a list with two holdings shows each row's quantity and gains and the total line
#      (QUOVIX_TRACE's ROW lines);
#   2. quovix --toggle-money masks every amount in the window at once;
#   3. quovix --print --format json carries the masked total in its tooltip and the class of
#      today's total; a list of a closed market gives the class "closed".
# Every process started here is ended on exit.
#
# usage: holdings_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin holdings-e2e "$FAKE"

"$CONFIG" list sh600519 sh000001 || fail "could not store the watch list"
"$CONFIG" holding sh600519 100 1600 || fail "could not store the first holding"
"$CONFIG" holding sh000001 "２００" "3,000" || fail "could not store the second holding"
store_show_mode \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":0,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":3,"ShowChange":1,"ShowQuantity":1,"ShowTodayGain":1,"ShowTotalGain":1,"ShowGainRate":1}'

export QUOVIX_ALWAYS_TRADING=1
QUOVIX_TRACE=1 "$QUOVIX" >"$work/quovix.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"

# 1. Rows and the total line: 100 x 0.01, 100 x (1688 - 1600); 200 x 0.01, 200 x 50.12.
rows=(
  'ROW 0 0 600519|贵州茅台|1688.00|0.52%|0.01|100|+1.00|+8,800.00|+5.50%'
  'ROW 1 0 000001|上证指数|3050.12|-0.39%|0.01|200|+2.00|+10,024.00|+1.67%'
  'ROW 2 0 合计 CNY||||||+3.00|+18,824.00|'
)
for row in "${rows[@]}"; do
  wait_for 100 grep -qxF "$row" "$work/quovix.log" || fail "no line '$row'"
done
wait_for 50 grep -qxF '合计 CNY 今日盈亏 +3.00 持仓盈亏 +18,824.00' "$work/quovix.log" ||
  fail "the tooltip does not end with the total"
echo "ok 1 - the rows show their gains and the total line adds them up"

# 2. --toggle-money masks every amount, keeps prices and percentages.
"$QUOVIX" --toggle-money || fail "--toggle-money was not taken"
masked=(
  'ROW 0 0 600519|贵州茅台|1688.00|0.52%|0.01|****|****|****|+5.50%'
  'ROW 2 0 合计 CNY||||||****|****|'
)
for row in "${masked[@]}"; do
  wait_for 50 grep -qxF "$row" "$work/quovix.log" || fail "no masked line '$row'"
done
wait_for 50 grep -qxF '合计 CNY 今日盈亏 **** 持仓盈亏 ****' "$work/quovix.log" ||
  fail "the tooltip's total is not masked"
echo "ok 2 - --toggle-money masks the window's amounts"

# 3. --print follows the stored mask; the class is the sign of today's total.
json=$("$QUOVIX" --print --format json) || fail "--print failed"
python3 - "$json" <<'PY' || fail "unexpected --print output: $json"
import json, sys
j = json.loads(sys.argv[1])
assert j["class"] == "up", j
assert j["tooltip"].endswith("\n合计 CNY 今日盈亏 **** 持仓盈亏 ****"), j
assert "持仓 **** 今日 **** 持仓盈亏 **** 收益率 +5.50%" in j["tooltip"], j
assert "8,800" not in j["text"] + j["tooltip"], j
PY
"$CONFIG" list usAAPL || fail "could not store the US list"
"$CONFIG" holding usAAPL 0.5 "" || fail "could not store the US holding"
json=$("$QUOVIX" --print --format json) || fail "--print of the US list failed"
python3 -c 'import json,sys; j=json.loads(sys.argv[1]); assert j["class"] == "closed", j' \
  "$json" || fail "a list of a closed market is not 'closed': $json"
kill -0 "$prog" 2>/dev/null || fail "the program ended"
echo "ok 3 - --print carries the masked total and the class of today's total"
