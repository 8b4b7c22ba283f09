#!/usr/bin/env bash
# The Windows program end to end under Wine on its own Xvfb, against the fake Tencent service
# on 127.0.0.1 (tests/e2e/fake_tencent.py), with a fresh Wine prefix and data folder:
#   1. the installer (scripts/windows/build.sh) installs silently, per user, without rights;
#   2. the installed program reads a watch list the Linux build stored (the store format and
#      its key are the same) and shows the window "Quovix" with the fake quotes (screenshot);
#   3. a second start shows its hint and exits 0, the first keeps running;
#   4. the window moves when dragged, and the settings dialog opens from the menu;
#   5. the close key F2 is registered (another program cannot take it; Wine cannot deliver its
#      press): the program is ended by "quovix.exe --quit" through the command channel (a named
#      pipe), its position is in the store (read by the Linux e2e_config) and F2 is free again.
# Every process started here is ended on exit.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
ROOT=$PWD
work=$(mktemp -d /tmp/quovix-win-e2e-XXXXXX)
# shellcheck source=../../tests/e2e/e2e_lib.sh
source tests/e2e/e2e_lib.sh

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
start_fake_tencent tests/e2e/fake_tencent.py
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
export QUOVIX_TENCENT_URL=http://127.0.0.1:$port QUOVIX_XUEQIU_URL=http://127.0.0.1:9
export QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:9/hq QUOVIX_REMOTE_INFO_URL=
store="$work/data"
QUOVIX_DATA_DIR=$store "$CONFIG" list sh600000 sz000858 || fail "could not store the watch list"
win_by_name() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_quovix() { [ -n "$(win_by_name '^Quovix$')" ]; }

# 2. The window with the quotes of the stored list.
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

# 4. The window dragged by the mouse (the program moves itself; Wine keeps no move made from
#    outside), then the settings from the menu: a right click on the header line gives the
#    window's items 置顶, 隐藏, 分组, 今日提醒, 设置 and 关闭, one below the other (keys do not
#    reach a Wine menu without a window manager: a click on the fifth of six equal items).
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
xdotool mousemove $((x1 + 10)) $((y1 + 10)) click 3
# The menu: the program's other visible window that opened at the pointer, tall enough for six
# items (a tooltip is not).
menu_geometry() {
  local id
  for id in $(xdotool search --onlyvisible --class quovix 2>/dev/null); do
    [ "$id" = "$win" ] && continue
    xwininfo -id "$id" | awk -v px=$((x1 + 10)) -v py=$((y1 + 10)) '
      /Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2}
      END{ if (h >= 100 && x - px < 40 && px - x < 40 && y - py < 40 && py - y < 40) print x, y, w, h }'
  done | head -1
}
has_menu() { [ -n "$(menu_geometry)" ]; }
wait_for 100 has_menu || fail "the menu did not open at the pointer"
read -r mx my mw mh < <(menu_geometry)
# The menu's frame and padding take 5 pixels at the top and at the bottom.
xdotool mousemove $((mx + mw / 2)) $((my + 5 + (mh - 10) * 9 / 12)) click 1
has_settings() { [ -n "$(win_by_name '^系统设置$')" ]; }
wait_for 200 has_settings || fail "the settings dialog did not open from the menu"
echo "ok 4 - the window moves by dragging; the settings dialog opens from the menu"

# 5. F2 is held; "--quit" through the command channel; the position is stored; F2 is free.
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
echo "ok 5 - F2 is held while it runs; quovix.exe --quit ends it through the command channel," \
  "the position is stored and F2 is free again"
