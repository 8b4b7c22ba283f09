#!/usr/bin/env bash
# The day's chart on hover in the real program under its own Xvfb, with the fake Tencent
# service answering the quotes and the minute lines (fake_tencent.py) and a watch list of an
# A-share, a Hong Kong and two US securities (a NASDAQ and a NYSE class share):
#   1. the rows are shown and no minute line is asked for while nothing is hovered;
#   2. resting the pointer on the A-share row opens the chart window "贵州茅台 600519" beside
#      the quote window, one minute request for sh600519, the focus where it was;
#   3. the Hong Kong row opens "腾讯控股 00700" in its place (one request for hk00700);
#   4. moving between the rows again within the minute asks nothing more;
#   5. the US rows open "苹果 AAPL" and "伯克希尔B BRK.B", each with one request of the US
#      form by the code field 2 of its quote record gave: usAAPL.OQ, usBRK.B.N;
#   6. moving into the chart window and clicking its title bar shows the daily K-line (one
#      K-line request, usBRK.B.N), clicking again the minute chart, and again the K-line
#      without another request within the day;
#   7. leaving the window closes the chart;
#   8. in New York's pre-market, without a hover, each US row is asked for once within the
#      minute and its quote "盘前 ..." comes (EXT trace lines).
# The program runs at 02:00 UTC on Tuesday 13 January 2026 (libfaketime): 10:00 in Shanghai and
# Hong Kong, 21:00 of Monday in New York, outside its extended sessions; step 8 at 13:00 UTC,
# 08:00 in New York.
# A screenshot of step 2 is kept in SHOTS_DIR (default /work/shots) as chart.png when that
# folder can be made.
#
# usage: chart_hover_e2e.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
SHOTS=${SHOTS_DIR:-/work/shots}

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin chart "$FAKE"
export QUOVIX_TRACE=1
use_fake_clock
# Run in the background, exec makes $! the program itself.
clock() {
  use_fake_clock "$1"
  exec "${CLOCK[@]}" "${@:2}"
}

minute_requests() { grep -c "^/appstock/app/minute/query?code=$1\$" "$work/requests.log"; }
us_minute_requests() { grep -c "^/appstock/app/UsMinute/query?code=$1\$" "$work/requests.log"; }
kline_requests() { grep -c "^/appstock/app/fqkline/get?param=$1,day,,,120,qfq\$" "$work/requests.log"; }
all_minute_requests() { grep -ci '^/appstock/app/[a-z]*minute/' "$work/requests.log"; }
chart_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_chart() { [ -n "$(chart_window "$1")" ]; }
no_chart() { [ -z "$(chart_window "$1")" ]; }

# 1. Start with three markets' rows under the header, colours on.
"$CONFIG" list sh600519 hk00700 usAAPL usBRK.B || fail "could not store the watch list"
store_show_mode \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"UpDownColor":1}'
clock "2026-01-13 02:00:00" "$QUOVIX" >"$work/quovix.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 100 has_quote_window || fail "the quote window did not appear"
win=$(quote_window)
xdotool windowmove --sync "$win" 100 100 2>/dev/null || xdotool windowmove "$win" 100 100
wait_for 100 grep -q '^ROW 4 [01] BRK.B|伯克希尔B|' "$work/quovix.log" || fail "the rows were not shown"
sleep 1
[ "$(all_minute_requests)" = 0 ] || fail "minute lines were asked for without a hover"
echo "ok 1 - the rows are shown, no minute line is asked for"

eval "$(xdotool getwindowgeometry --shell "$win")"
line=$((HEIGHT / 5))  # the header and four rows
row_y() { echo $((Y + line * $1 + line / 2)); }
focus_before=$(xdotool getwindowfocus 2>/dev/null)

# 2. The A-share row.
xdotool mousemove $((X + 10)) "$(row_y 1)"
wait_for 50 has_chart '贵州茅台 600519' || fail "no chart window for the A-share row"
chart=$(chart_window '贵州茅台 600519')
wait_for 30 test "$(minute_requests sh600519)" = 1 || fail "sh600519 was asked $(minute_requests sh600519) times"
eval "$(xdotool getwindowgeometry --shell "$chart" | sed 's/^/C_/')"
[ "$C_X" -ge $((X + WIDTH)) ] || fail "the chart at x=$C_X is not beside the window (right edge $((X + WIDTH)))"
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$focus_before" ] || fail "the chart took the focus"
grep -q '^CHART 贵州茅台 600519$' "$work/quovix.log" || fail "no CHART trace line"
sleep 0.5  # the frame fades in a few milliseconds after its first show; the line is drawn
if mkdir -p "$SHOTS" 2>/dev/null; then
  import -display "$display" -window root "$SHOTS/chart.png" 2>/dev/null ||
    echo "note: no screenshot could be taken" >&2
fi
echo "ok 2 - the A-share row opens its chart beside the window with one request"

# 3. The Hong Kong row.
xdotool mousemove $((X + 10)) "$(row_y 2)"
wait_for 50 has_chart '腾讯控股 00700' || fail "no chart window for the Hong Kong row"
wait_for 30 no_chart '贵州茅台 600519' || fail "the A-share chart stayed open"
wait_for 30 test "$(minute_requests hk00700)" = 1 || fail "hk00700 was asked $(minute_requests hk00700) times"
echo "ok 3 - the Hong Kong row opens its own chart"

# 4. Back and forth within the minute: the kept lines.
for row in 1 2 1 2; do
  xdotool mousemove $((X + 10)) "$(row_y $row)"
  sleep 0.8
done
wait_for 30 has_chart '腾讯控股 00700' || fail "the Hong Kong chart did not open again"
[ "$(minute_requests sh600519)" = 1 ] && [ "$(minute_requests hk00700)" = 1 ] ||
  fail "asked again within the minute: sh600519 $(minute_requests sh600519), hk00700 $(minute_requests hk00700)"
echo "ok 4 - one minute request per code within the minute"

# 5. The US rows: the US form, asked for by the exchange-qualified codes of the quote records.
xdotool mousemove $((X + 10)) "$(row_y 3)"
wait_for 50 has_chart '苹果 AAPL' || fail "no chart window for the US row"
wait_for 30 test "$(us_minute_requests usAAPL.OQ)" = 1 || fail "usAAPL.OQ was asked $(us_minute_requests usAAPL.OQ) times"
xdotool mousemove $((X + 10)) "$(row_y 4)"
wait_for 50 has_chart '伯克希尔B BRK.B' || fail "no chart window for the NYSE row"
wait_for 30 test "$(us_minute_requests usBRK.B.N)" = 1 || fail "usBRK.B.N was asked $(us_minute_requests usBRK.B.N) times"
sleep 0.5
[ "$(all_minute_requests)" = 4 ] || fail "other minute requests: $(grep -i minute "$work/requests.log")"
echo "ok 5 - the US rows open their charts, asked for as usAAPL.OQ and usBRK.B.N"

# 6. The daily K-line: into the chart window, a click on its title bar.
chart=$(chart_window '伯克希尔B BRK.B')
eval "$(xdotool getwindowgeometry --shell "$chart" | sed 's/^/C_/')"
xdotool mousemove $((C_X + 60)) $((C_Y + 10))
sleep 0.5
has_chart '伯克希尔B BRK.B' || fail "the chart closed when the pointer moved into it"
pages() { grep -c '^PAGE ' "$work/quovix.log"; }
xdotool click 1
wait_for 30 grep -q '^PAGE 日K$' "$work/quovix.log" || fail "a click on the title bar showed no K-line"
wait_for 30 test "$(kline_requests usBRK.B.N)" = 1 || fail "usBRK.B.N's K-line was asked $(kline_requests usBRK.B.N) times"
xdotool click 1
wait_for 30 test "$(pages)" = 2 || fail "the second click did not switch back"
xdotool click 1
wait_for 30 test "$(pages)" = 3 || fail "the third click did not switch to the K-line"
sleep 1
[ "$(kline_requests usBRK.B.N)" = 1 ] || fail "the K-line was asked again within the day"
[ "$(grep -c '^/appstock/app/fqkline/' "$work/requests.log")" = 1 ] || fail "other K-line requests"
echo "ok 6 - the title bar switches to the K-line, asked once within the day"

# 7. Leaving the window.
xdotool mousemove 1200 750
wait_for 30 no_chart '伯克希尔B BRK.B' || fail "the chart stayed open after leaving the window"
grep -q '^CHART -$' "$work/quovix.log" || fail "no closing trace line"
echo "ok 7 - leaving the window closes the chart"

# 8. Pre-market in New York: the US rows' quotes without a hover, each row asked once.
kill "$first" 2>/dev/null
wait "$first" 2>/dev/null
: >"$work/requests.log"
clock "2026-01-13 13:00:00" "$QUOVIX" >"$work/pre.log" 2>&1 &
pids+=($!)
wait_for 100 has_quote_window || fail "the quote window did not appear in the pre-market"
wait_for 100 grep -q '^EXT usBRK.B 盘前 ' "$work/pre.log" || fail "no pre-market quote of usBRK.B"
grep -q '^EXT usAAPL 盘前 135.52 1.34 1.00% (美东 08:13)$' "$work/pre.log" ||
  fail "no pre-market quote of usAAPL: $(grep EXT "$work/pre.log")"
sleep 3
[ "$(us_minute_requests usAAPL.OQ)" = 1 ] && [ "$(us_minute_requests usBRK.B.N)" = 1 ] &&
  [ "$(all_minute_requests)" = 2 ] ||
  fail "asked other than once per US row: $(grep -i minute "$work/requests.log")"
echo "ok 8 - in the pre-market each US row's quote comes, asked once within the minute"
exit 0
