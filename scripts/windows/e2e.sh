#!/usr/bin/env bash
# The Windows program end to end under Wine on its own Xvfb, against the fake Tencent service
# on 127.0.0.1 (tests/e2e/fake_tencent.py: quotes and minute lines), with a fresh Wine prefix
# and data folder. The program runs with QUOVIX_TRACE=1: its rows ("ROW ..."), the chart
# ("CHART ...") and the controls of each menu and dialog when they open ("MENUITEM <label> <x>
# <y>", "BUTTON <text> <x> <y>") come on its output, so every click finds its control by the
# control's text, and windows are found by their titles:
#   1. the installer (scripts/windows/build.sh) installs silently, per user, without rights;
#   2. the installed program reads a watch list the Linux build stored (the store format and
#      its key are the same) and shows the window "Quovix" with the fake quotes (screenshot);
#   3. a second start shows its hint and exits 0, the first keeps running;
#   4. the window moves when dragged, and the settings dialog opens from the menu's 设置;
#   5. 开机自动启动 in the settings writes the value Quovix under the user's Run key, naming
#      the installed program, and removes it again (read with wine reg query);
#   6. the close key F2 is registered (another program cannot take it; Wine cannot deliver its
#      press): the program is ended by "quovix.exe --quit" through the command channel (a named
#      pipe), its position is in the store (read by the Linux e2e_config) and F2 is free again;
#   7. a list with holdings shows the money columns and the total line 合计;
#   8. resting the pointer on a row opens the day's chart "贵州茅台 600519" (one minute-line
#      request), leaving the window closes it;
#   9. the tray icon (in Wine's tray window) has its menu, whose 显示/隐藏 hides the window and
#      shows it again;
#  10. --import adds a group, --group switches the running window to it (an unknown name exits
#      1), --export writes every group to a file and to standard output;
#  11. --print with the Tencent service down takes the quotes from the fake XueQiu service;
#  12. a price crossing an alert's limit shows the alert's tip.
# Every process started here is ended on exit.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
ROOT=$PWD
# shellcheck source=../../tests/e2e/e2e_lib.sh
source tests/e2e/e2e_lib.sh
e2e_begin win-e2e

WINE=$(command -v wine64 || command -v /usr/lib/wine/wine64 || command -v wine)
WINESERVER=$(command -v wineserver || command -v /usr/lib/wine/wineserver64 || echo true)
# Wine's server and helper processes of the private prefix end with the script.
trap 'WINEPREFIX=$work/wine "$WINESERVER" -k >/dev/null 2>&1; cleanup' EXIT
setup=$(bash scripts/windows/build.sh | tail -1)
[ -f "$setup" ] || fail "no installer was made"
cmake --build build --target e2e_config >/dev/null || fail "could not build e2e_config"
x86_64-w64-mingw32-g++-posix -O2 -static -o "$work/hotkey_probe.exe" \
  tests/e2e/win32/hotkey_probe.cpp || fail "could not build hotkey_probe.exe"
CONFIG=$ROOT/build/tests/e2e/e2e_config

start_xvfb
# The fake service's quotes may be moved through the prices file (fake_tencent.py).
start_fake_tencent tests/e2e/fake_tencent.py "$work/prices"
export DISPLAY=$display WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$WINE" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
bash scripts/windows/wine-fonts.sh "$WINE" >>"$work/wineboot.log" 2>&1 ||
  fail "the Wine prefix took no Chinese font"

# 1. Silent per-user install.
"$WINE" "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer failed"
exe=$(find "$WINEPREFIX/drive_c/users" -path '*AppData/Local/Programs/Quovix/quovix.exe' | head -1)
[ -n "$exe" ] || fail "quovix.exe is not in the user's program folder"
find "$WINEPREFIX/drive_c/users" -ipath '*Start Menu/Programs/Quovix/Quovix.lnk' | grep -q . ||
  fail "no Start-menu entry"
echo "ok 1 - the installer installs per user with a Start-menu entry"

mkdir -p "$work/data"
export QUOVIX_DATA_DIR="Z:${work//\//\\}\\data"
export QUOVIX_TENCENT_URL=http://127.0.0.1:$port QUOVIX_TENCENT_MINUTE_URL=http://127.0.0.1:$port
export QUOVIX_XUEQIU_URL=http://127.0.0.1:9
export QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:9/hq QUOVIX_REMOTE_INFO_URL=
store="$work/data"
QUOVIX_DATA_DIR=$store "$CONFIG" list sh600000 sz000858 || fail "could not store the watch list"
win_by_name() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_quovix() { [ -n "$(win_by_name '^Quovix$')" ]; }

# 2. The window with the quotes of the stored list.
export QUOVIX_TRACE=1
"$WINE" "$exe" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 300 has_quovix || fail "the window Quovix did not appear"
wait_for 100 grep -qx '/q=s_sh600000,s_sz000858' "$work/requests.log" ||
  fail "the stored codes were not requested"
win=$(win_by_name '^Quovix$')
sleep 2
[ -z "$(win_by_name '^系统设置$')" ] || fail "the settings dialog opened although a list was stored"
import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width/{w=$2} /Height/{h=$2} END{print w"x"h"+"x"+"y}')
colours=$(convert "$work/screen.png" -crop "$geometry" +repage -format %k info:)
[ "${colours:-0}" -gt 8 ] || fail "the window shows nothing ($colours colours in $geometry)"
cp "$work/screen.png" "$ROOT/build-win-app/e2e-screenshot.png"
echo "ok 2 - window Quovix shows the quotes of the stored list (build-win-app/e2e-screenshot.png)"

# 3. Second start.
"$WINE" "$exe" >"$work/second.log" 2>&1 &
second=$!
has_hint() { [ -n "$(win_by_name '提示')" ]; }
wait_for 200 has_hint || fail "the second start showed no hint"
xdotool windowfocus "$(win_by_name '提示')" 2>/dev/null
sleep 0.3
xdotool key Return
wait_for 200 bash -c "! kill -0 $second 2>/dev/null" || fail "the second start did not end"
wait "$second"
rc=$?
[ "$rc" -eq 0 ] || fail "the second start exited with $rc"
kill -0 "$first" 2>/dev/null || fail "the first instance ended with the second"
echo "ok 3 - a second start shows the hint and exits 0"

# The centre "x y" of the control of kind $1 (MENUITEM, BUTTON) labelled $2 that the trace in
# file $3 announced after its line $4 (the latest such line).
control_at() {
  trace "$3" | tail -n +"$(($4 + 1))" | awk -v k="$1" -v l="$2" '
    $1 == k && NF >= 4 { t = $2; for (i = 3; i <= NF - 2; i++) t = t " " $i
                         if (t == l) { x = $(NF - 1); y = $NF } }
    END { if (x != "") print x, y }'
}
# Clicks (button $5, default 1) the control of kind $1 labelled $2 announced in file $3 after
# its line $4, once it has been announced.
click_control() {
  wait_for 100 test -n "$(control_at "$1" "$2" "$3" "$4")" ||
    fail "no $1 '$2' was announced: $(tail -n +"$(($4 + 1))" "$3" | grep -a -E '^(MENUITEM|BUTTON) ')"
  local x y
  read -r x y < <(control_at "$1" "$2" "$3" "$4")
  xdotool mousemove "$x" "$y" click "${5:-1}"
}
lines_of() { wc -l <"$1"; }
# The program's output file $1 without the carriage returns of Windows' text mode.
trace() { tr -d '\r' <"$1"; }
has_line() { trace "$1" | grep -qxF "$2"; }

# 4. The window dragged by the mouse (the program moves itself; Wine keeps no move made from
#    outside), then the settings from the menu's 设置.
xy() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
read -r x0 y0 < <(xy)
xdotool mousemove $((x0 + 50)) $((y0 + 40)) mousedown 1
for i in $(seq 10); do
  xdotool mousemove $((x0 + 50 + 20 * i)) $((y0 + 40 + 15 * i))
  sleep 0.1
done
xdotool mouseup 1
sleep 1
read -r x1 y1 < <(xy)
[ "$x1 $y1" != "$x0 $y0" ] || fail "dragging did not move the window from $x0,$y0"
from=$(lines_of "$work/first.log")
xdotool mousemove $((x1 + 10)) $((y1 + 10)) click 3
click_control MENUITEM 设置 "$work/first.log" "$from"
has_settings() { [ -n "$(win_by_name '^系统设置$')" ]; }
wait_for 200 has_settings || fail "the settings dialog did not open from the menu"
echo "ok 4 - the window moves by dragging; the settings dialog opens from the menu's 设置"

# 5. 开机自动启动: the user's Run value, written and removed by the check box.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { "$WINE" reg query "$run_key" /v Quovix 2>/dev/null | tr -d '\r' | awk '$1 == "Quovix" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }
[ -z "$(run_value)" ] || fail "a Run value Quovix exists before the box was ticked: $(run_value)"
click_control BUTTON 开机自动启动 "$work/first.log" "$from"
wait_for 100 test -n "$(run_value)" || fail "ticking 开机自动启动 wrote no Run value"
value=$(run_value)
winexe=$("$WINE" winepath -w "$exe" 2>/dev/null | tr -d '\r')
[ "$value" = "\"$winexe\"" ] || fail "the Run value is '$value', not the installed program \"$winexe\""
click_control BUTTON 开机自动启动 "$work/first.log" "$from"
wait_for 100 test -z "$(run_value)" || fail "unticking 开机自动启动 left the Run value: $(run_value)"
echo "ok 5 - 开机自动启动 writes the Run value $value and removes it"

# 6. F2 is held; "--quit" through the command channel; the position is stored; F2 is free.
"$WINE" "$work/hotkey_probe.exe" 113 >"$work/probe.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the close key F2 is not held by the program (probe: $rc)"
"$WINE" "$exe" --quit >"$work/quit.log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "quovix.exe --quit exited with $rc"
wait_for 200 bash -c "! kill -0 $first 2>/dev/null" || fail "--quit did not end the program"
wait "$first"
left=$(QUOVIX_DATA_DIR=$store "$CONFIG" get MainForm_Left none)
top=$(QUOVIX_DATA_DIR=$store "$CONFIG" get MainForm_Top none)
[ "$left $top" = "$x1 $y1" ] || fail "stored position is $left,$top, not $x1,$y1"
"$WINE" "$work/hotkey_probe.exe" 113 >>"$work/probe.log" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "the close key F2 was not released (probe: $rc)"
echo "ok 6 - F2 is held while it runs; quovix.exe --quit ends it through the command channel," \
  "the position is stored and F2 is free again"

# 7. A second run on a list with holdings, the money columns shown, the clock in trading
#    hours: 100 x 0.01, 100 x (1688 - 1600); 200 x 0.01, 200 x (3050.12 - 3000).
QUOVIX_DATA_DIR=$store "$CONFIG" list sh600519 sh000001 || fail "could not store the second list"
QUOVIX_DATA_DIR=$store "$CONFIG" holding sh600519 100 1600 || fail "could not store a holding"
QUOVIX_DATA_DIR=$store "$CONFIG" holding sh000001 200 3000 || fail "could not store a holding"
QUOVIX_DATA_DIR=$store "$CONFIG" alert sh600519 1700 1600 "" || fail "could not store the alert"
QUOVIX_DATA_DIR=$store "$CONFIG" set ShowMode_Json \
  '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":0,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":3,"ShowChange":1,"ShowQuantity":1,"ShowTodayGain":1,"ShowTotalGain":1,"ShowGainRate":1}' ||
  fail "could not store the display settings"
export QUOVIX_ALWAYS_TRADING=1
"$WINE" "$exe" >"$work/money.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 300 has_quovix || fail "the window Quovix did not appear for the second run"
win=$(win_by_name '^Quovix$')
rows=(
  'ROW 0 0 600519|贵州茅台|1688.00|0.52%|0.01|100|+1.00|+8,800.00|+5.50%'
  'ROW 1 0 000001|上证指数|3050.12|-0.39%|0.01|200|+2.00|+10,024.00|+1.67%'
  'ROW 2 0 合计 CNY||||||+3.00|+18,824.00|'
)
for row in "${rows[@]}"; do
  wait_for 200 has_line "$work/money.log" "$row" || fail "no line '$row'"
done
echo "ok 7 - the holdings show their money columns and the total line 合计 adds them up"

# 8. The chart on hover: the pointer on the first of the three rows (two and 合计).
minute_requests() { grep -c "^/appstock/app/minute/query?code=$1\$" "$work/requests.log"; }
chart_open() { [ -n "$(win_by_name '^贵州茅台 600519$')" ]; }
eval "$(xdotool getwindowgeometry --shell "$win")"
rest_on_first_row() {
  xdotool mousemove 1200 750
  sleep 0.5
  for dx in 10 12 14; do
    xdotool mousemove $((X + dx)) $((Y + HEIGHT / 6))
    sleep 0.2
  done
  wait_for 30 chart_open
}
rest_on_first_row || rest_on_first_row || rest_on_first_row ||
  fail "resting on the row of 600519 (at $((X + 14)),$((Y + HEIGHT / 6)) of the window $X,$Y ${WIDTH}x$HEIGHT) opened no chart '贵州茅台 600519'"
wait_for 50 test "$(minute_requests sh600519)" = 1 || fail "sh600519's minutes were asked $(minute_requests sh600519) times"
has_line "$work/money.log" 'CHART 贵州茅台 600519' || fail "no CHART trace line"
xdotool mousemove 1200 750
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^贵州茅台 600519\$' >/dev/null 2>&1" ||
  fail "the chart stayed open after the pointer left the window"
echo "ok 8 - resting on a row opens its day's chart with one minute request; leaving closes it"

# 9. The tray icon: Wine's tray window (no tray of the X server here) holds it first; its menu
#    is the program's own, and 显示/隐藏 hides the window and shows it again.
tray=$(win_by_name '^Wine System Tray$')
[ -n "$tray" ] || fail "no tray icon: Wine's tray window is missing"
eval "$(xdotool getwindowgeometry --shell "$tray" | sed 's/^/T_/')"
tray_menu() {
  local from
  from=$(lines_of "$work/money.log")
  xdotool mousemove $((T_X + 10)) $((T_Y + T_HEIGHT / 2)) click 3
  wait_for 100 test -n "$(control_at MENUITEM 关闭 "$work/money.log" "$from")" ||
    fail "the tray icon's menu did not open"
  for item in 显示/隐藏 今日提醒 设置 关闭; do
    [ -n "$(control_at MENUITEM "$item" "$work/money.log" "$from")" ] ||
      fail "the tray icon's menu has no $item"
  done
  click_control MENUITEM 显示/隐藏 "$work/money.log" "$from"
}
tray_menu
wait_for 100 bash -c "! xdotool search --onlyvisible --name '^Quovix\$' >/dev/null 2>&1" ||
  fail "the tray menu's 显示/隐藏 did not hide the window"
tray_menu
wait_for 100 has_quovix || fail "the tray menu's 显示/隐藏 did not show the window again"
echo "ok 9 - the tray icon's menu has 显示/隐藏, 今日提醒, 设置, 关闭; 显示/隐藏 hides and shows"

# 10. Groups: --import of the JSON form adds one, --group switches the running window to it,
#     --export writes every group. The names on the command line (the group's, the files')
#     are Chinese, as a Chinese user's are.
wpath() { echo "Z:${1//\//\\}"; }
cat >"$work/分组.json" <<'JSON'
{"format": "quovix-watchlist", "version": 1,
 "groups": [{"name": "港美", "entries": [
   {"code": "hk00700", "name": "腾讯控股"}, {"code": "usAAPL", "name": "苹果"}]}]}
JSON
"$WINE" "$exe" --import "$(wpath "$work/分组.json")" >"$work/import.out" 2>&1 ||
  fail "--import exited with $?: $(cat "$work/import.out")"
grep -aq '新增 2 个，合并 0 个，跳过 0 个' "$work/import.out" || fail "import report: $(cat "$work/import.out")"
"$WINE" "$exe" --group 不存在 >"$work/unknown.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "an unknown group exited with $rc"
grep -aq '没有名为“不存在”的分组' "$work/unknown.out" || fail "unknown group message: $(cat "$work/unknown.out")"
from=$(lines_of "$work/money.log")
"$WINE" "$exe" --group 港美 >"$work/group.out" 2>&1 || fail "--group exited with $?: $(cat "$work/group.out")"
shows_after() { trace "$work/money.log" | tail -n +"$((from + 1))" | grep -q "^ROW [0-9] [01] $1|"; }
wait_for 200 shows_after 00700 || fail "--group did not switch the rows: $(tail -5 "$work/money.log")"
shows_after AAPL || fail "the group's second entry is missing"
shows_after 600519 && fail "the first group's rows still show after --group"
"$WINE" "$exe" --export "$(wpath "$work/导出.json")" >"$work/export.out" 2>&1 ||
  fail "--export to a file exited with $?: $(cat "$work/export.out")"
"$WINE" "$exe" --export - >"$work/export-stdout.json" 2>"$work/export.err" ||
  fail "--export - exited with $?: $(cat "$work/export.err")"
for f in 导出.json export-stdout.json; do
  python3 - "$work/$f" <<'PY' || fail "$f is not the two groups: $(cat "$work/$f")"
import json, sys
j = json.load(open(sys.argv[1], encoding="utf-8"))
groups = {g["name"]: [e["code"] for e in g["entries"]] for g in j["groups"]}
assert groups.get("港美") == ["hk00700", "usAAPL"], groups
assert any(codes == ["sh600519", "sh000001"] for codes in groups.values()), groups
PY
done
echo "ok 10 - --import adds a group, --group switches the window to it (unknown: exit 1)," \
  "--export writes both groups to a file and to standard output"

# 11. The XueQiu failover: --print with the Tencent service down.
python3 tests/e2e/faults_server.py xueqiu ok "$work/xq.port" "$work/xq.log" >"$work/xq.out" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/xq.port" || fail "the fake XueQiu service did not start"
xq=$(cat "$work/xq.port")
QUOVIX_TENCENT_URL=http://127.0.0.1:9 QUOVIX_XUEQIU_URL=http://127.0.0.1:$xq \
  QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:$xq/hq "$WINE" "$exe" --print >"$work/xq-print.out" 2>"$work/xq-print.err"
rc=$?
[ "$rc" -eq 0 ] || fail "--print with Tencent down exited with $rc: $(cat "$work/xq-print.err")"
grep -aq 'quotec.json' "$work/xq.log" || fail "the XueQiu service was not asked"
grep -aq ' 0.25%' "$work/xq-print.out" || fail "--print did not show XueQiu's quotes: $(cat "$work/xq-print.out")"
echo "ok 11 - with Tencent down --print takes the quotes from XueQiu: $(tr -d '\r' <"$work/xq-print.out")"

# 12. A price alert: back on the first group, the price rises across the upper limit and the
#     tip shows the alert's text (its window title too).
"$WINE" "$exe" --group 自选 >"$work/group2.out" 2>&1 || fail "--group 自选 exited with $?: $(cat "$work/group2.out")"
expected='贵州茅台 1702.50 突破上限 1700.00'
echo "sh600519 1702.50 0.85" >"$work/prices.tmp" && mv "$work/prices.tmp" "$work/prices"
has_tip() { [ -n "$(win_by_name "^${expected}\$")" ]; }
wait_for 200 has_tip || fail "no tip '$expected' appeared"
echo "ok 12 - a price crossing the alert's upper limit shows the tip '$expected'"

"$WINE" "$exe" --quit >"$work/quit2.log" 2>&1 || fail "the second run's --quit exited with $?"
wait_for 200 bash -c "! kill -0 $prog 2>/dev/null" || fail "--quit did not end the second run"
