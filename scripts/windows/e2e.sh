#!/usr/bin/env bash
# The Windows program end to end under Wine on its own Xvfb, against the fake Tencent service
# on 127.0.0.1 (tests/e2e/fake_tencent.py), with a fresh Wine prefix and data folder:
#   1. the installer (scripts/windows/build.sh) installs silently, per user, without rights;
#   2. the installed program shows the window "Quovix" with the fake quotes (screenshot);
#   3. a second start shows its hint and exits 0, the first keeps running;
#   4. the close key is registered (Wine cannot deliver its press): the program is closed
#      through its menu (关闭) and its position is in the store (read by the Linux e2e_config,
#      the store format being the same);
#   5. the settings dialog opens from the menu.
# Every process started here is ended on exit.
set -uo pipefail
cd "$(dirname "$0")/../.."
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
CONFIG=$ROOT/build/tests/e2e/e2e_config

start_xvfb
start_fake_tencent tests/e2e/fake_tencent.py
export DISPLAY=$display WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$WINE" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed"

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
win_by_name() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_quovix() { [ -n "$(win_by_name '^Quovix$')" ]; }

# 2. The window with the quotes.
"$WINE" "$exe" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
wait_for 300 has_quovix || fail "the window Quovix did not appear"
wait_for 100 grep -qx '/q=s_sh000001,s_sz399001' "$work/requests.log" ||
  fail "the default codes were not requested"
win=$(win_by_name '^Quovix$')
sleep 2
import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width/{w=$2} /Height/{h=$2} END{print w"x"h"+"x"+"y}')
colours=$(convert "$work/screen.png" -crop "$geometry" +repage -format %k info:)
[ "${colours:-0}" -gt 8 ] || fail "the window shows nothing ($colours colours in $geometry)"
cp "$work/screen.png" "$ROOT/build-win-app/e2e-screenshot.png"
echo "ok 2 - window Quovix shows the quotes (build-win-app/e2e-screenshot.png)"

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

# 5. Settings from the menu (right click, first item 置顶, second 设置, third 关闭).
xdotool mousemove --window "$win" 10 10 click 3
sleep 1
xdotool key Down Down Return
has_settings() { [ -n "$(win_by_name '设置')" ]; }
wait_for 200 has_settings || fail "the settings dialog did not open from the menu"
xdotool key Escape
sleep 1
echo "ok 5 - the settings dialog opens from the menu"

# 4. Close through the menu; the position is stored.
xdotool windowmove "$win" 321 234
sleep 1
xdotool mousemove --window "$win" 10 10 click 3
sleep 1
xdotool key Up Return
wait_for 200 bash -c "! kill -0 $first 2>/dev/null" || fail "the menu did not close the program"
wait "$first"
store="$work/data"
left=$(QUOVIX_DATA_DIR=$store "$CONFIG" get MainForm_Left none)
top=$(QUOVIX_DATA_DIR=$store "$CONFIG" get MainForm_Top none)
[ "$left" = 321 ] && [ "$top" = 234 ] || fail "stored position is $left,$top, not 321,234"
echo "ok 4 - closed through the menu; the position is stored"
