#!/usr/bin/env bash
# End-to-end test of the day's figures and of a fund in the real program, under its own Xvfb
# with a fake Tencent service on 127.0.0.1 (its full records carry the day's figures, its
# sz002103 stands at its limit-up price, jj000001 is a fund record):
#   1. with no column of the day's figures the refresh asks for the short records, the fund in
#      the same one request at the first refresh and left out of the next ones;
#   2. ticking 成交量 on the settings page switches the refresh to the full records, still one
#      request with every code;
#   3. the rows and --print show the volume, the limit mark and the fund's dated net value
#      with its holding.
# The controls are found by the window's trace (QUOVIX_TRACE: MENUITEM, BUTTON). Every process
# started here is ended on exit.
#
# usage: day_figures_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin day-figures-e2e "$FAKE"

"$CONFIG" list sh600519 jj000001 sz002103 || fail "could not store the watch list"
"$CONFIG" holding jj000001 10000 0.9 || fail "could not store the fund's holding"
store_show_mode \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":0,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":3,"ShowTodayGain":1,"ShowTotalGain":1}'

# The centre "x y" of the latest control of kind $1 (MENUITEM, BUTTON) labelled $2 in the log.
control_at() {
  awk -v k="$1" -v l="$2" '
    $1 == k && NF >= 4 { t = $2; for (i = 3; i <= NF - 2; i++) t = t " " $i
                         if (t == l) { x = $(NF - 1); y = $NF } }
    END { if (x != "") print x, y }' "$work/quovix.log"
}
click_control() {
  wait_for 100 test -n "$(control_at "$1" "$2")" || fail "no $1 '$2' was announced"
  local x y
  read -r x y < <(control_at "$1" "$2")
  xdotool mousemove "$x" "$y" click 1
}

export QUOVIX_ALWAYS_TRADING=1
QUOVIX_TRACE=1 "$QUOVIX" >"$work/quovix.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"

# 1. Short records; the fund rides along at the first refresh only.
wait_for 100 grep -qxF '/q=s_sh600519,jj000001,s_sz002103' "$work/requests.log" ||
  fail "the first refresh did not ask for the short records and the fund in one request"
wait_for 100 grep -qxF '/q=s_sh600519,s_sz002103' "$work/requests.log" ||
  fail "a later refresh did not leave the fund out"
echo "ok 1 - the short records are asked for, the fund only at the first refresh"

# 2. Tick 成交量 on the first page of the settings (the window's menu, 设置).
win=$(quote_window)
xdotool mousemove --window "$win" 20 10 click 3
click_control MENUITEM 设置
click_control BUTTON 成交量
wait_for 100 grep -qxF '/q=sh600519,jj000001,sz002103' "$work/requests.log" ||
  fail "ticking 成交量 did not switch the refresh to the full records in one request"
before=$(grep -c '' "$work/requests.log")
asked_after() { tail -n +"$((before + 1))" "$work/requests.log" | grep -qxF "$1"; }
wait_for 100 asked_after '/q=sh600519,sz002103' ||
  fail "the next refresh did not ask for the full records"
tail -n +"$((before + 1))" "$work/requests.log" | grep -q '^/q=.*s_' &&
  fail "a short record was still asked for: $(tail -n +"$((before + 1))" "$work/requests.log")"
echo "ok 2 - ticking 成交量 switches the refresh to the full records, one request"

# 3. The rows (QUOVIX_TRACE's ROW lines): the volume, the share's 涨停 mark (at its limit-up
#    price 9.09), the fund's value with its date and its holding (10,000 x 0.9510, cost 0.9).
rows=(
  'ROW 0 0 600519|贵州茅台|1688.00|0.52%|0.01||||||1.91万手|22.94亿|0.15%|1.63%'
  'ROW 1 0 000001|华夏成长混合|0.9510 11-17|0.7415%|0.0070|10,000|+70.00|+510.00|+5.67%||--|--|--|--'
  'ROW 2 0 002103|广博股份 涨停|9.09|10.04%|0.01||||||1.91万手|22.94亿|0.15%|1.63%'
  'ROW 3 0 合计 CNY||||||+70.00|+510.00||||||'
)
for row in "${rows[@]}"; do
  wait_for 100 grep -qxF "$row" "$work/quovix.log" || fail "no line '$row'"
done
# --print reads the stored tick: the full records, the volume and the marks.
out=$("$QUOVIX" --print) || fail "--print failed"
[ "$out" = "600519 贵州茅台 1688.00 0.52% 成交量 1.91万手 · 000001 华夏成长混合 0.9510 11-17 0.7415% 今日 +70.00 持仓盈亏 +510.00 成交量 -- · 002103 广博股份 涨停 9.09 10.04% 成交量 1.91万手" ] ||
  fail "unexpected --print output: $out"
tail -n 1 "$work/requests.log" | grep -qxF '/q=sh600519,jj000001,sz002103' ||
  fail "--print did not ask for the full records: $(tail -n 1 "$work/requests.log")"
echo "ok 3 - the rows and --print show the volume, the limit mark and the fund's dated value"
kill -0 "$prog" 2>/dev/null || fail "the program ended"
exit 0
