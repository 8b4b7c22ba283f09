#!/usr/bin/env bash
# quovix --print, end to end against fake quote services on 127.0.0.1:
#   1. text: the exact line, with the columns the display settings show;
#   2. json: one object with text, tooltip and class;
#   3. the failover: Tencent down, the fake XueQiu service answers;
#   4. both services down: exit 1 and a message naming the failure;
#   5. beside the running window (under Xvfb): it prints, and the configuration file is
#      unchanged byte for byte; the window keeps running.
#
# usage: print_command.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT FAULTS_SERVER
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
FAULTS=$4

work=$(mktemp -d /tmp/quovix-print-XXXXXX)
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

start_fake_tencent "$FAKE"
display=
use_test_environment
unset DISPLAY
export QT_QPA_PLATFORM=none-such # --print must not need any window system
db() { find "$QUOVIX_DATA_DIR" -name Local.dat; }

# 1. Text with the display settings: no code column.
"$CONFIG" set ShowMode_Json \
  '{"ShowCode":0,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10}' ||
  fail "could not store the display settings"
out=$("$QUOVIX" --print 2>"$work/print.err")
rc=$?
[ "$rc" -eq 0 ] || fail "--print exited with $rc: $(cat "$work/print.err")"
[ "$out" = "上证指数 3050.12 -0.39% · 深证成指 9532.77 +1.05%" ] || fail "--print printed '$out'"
echo "ok 1 - text: $out"

# 2. JSON for Waybar, on the trading day's clock (a closed market's class is "closed").
QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" --print --format json >"$work/out.json" ||
  fail "--print --format json failed"
python3 - "$work/out.json" <<'PY' || fail "the JSON is not what Waybar reads: $(cat "$work/out.json")"
import json, sys
j = json.load(open(sys.argv[1], encoding="utf-8"))
assert set(j) == {"text", "tooltip", "class"}, j
assert j["text"] == "上证指数 3050.12 -0.39% · 深证成指 9532.77 +1.05%", j
assert j["tooltip"] == "000001 上证指数 3050.12 -0.39%\n399001 深证成指 9532.77 +1.05%", j
assert j["class"] == "down", j
PY
echo "ok 2 - json: text, tooltip, class"

# 3. Failover to the XueQiu service.
python3 "$FAULTS" xueqiu ok "$work/xq.port" "$work/xq.log" >"$work/xq.out" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/xq.port" || fail "fake XueQiu server did not start"
xq=$(cat "$work/xq.port")
out=$(QUOVIX_TENCENT_URL=http://127.0.0.1:9 QUOVIX_XUEQIU_URL=http://127.0.0.1:$xq \
  QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:$xq/hq "$QUOVIX" --print 2>"$work/xq.err")
rc=$?
[ "$rc" -eq 0 ] || fail "--print with Tencent down exited with $rc: $(cat "$work/xq.err")"
[ "$out" = "上证指数 10.5 +0.25% · 深证成指 11.5 +0.25%" ] || fail "failover printed '$out'"
grep -q quotec.json "$work/xq.log" || fail "the XueQiu service was not asked"
echo "ok 3 - failover to XueQiu: $out"

# 4. Both down.
QUOVIX_TENCENT_URL=http://127.0.0.1:9 "$QUOVIX" --print >"$work/down.out" 2>"$work/down.err"
rc=$?
[ "$rc" -eq 1 ] || fail "--print with both services down exited with $rc"
[ -s "$work/down.out" ] && fail "--print printed something with both services down"
grep -q '行情获取失败' "$work/down.err" || fail "no message with both services down: $(cat "$work/down.err")"
echo "ok 4 - both services down: exit 1, $(cat "$work/down.err")"

# 5. Beside the running window.
start_xvfb
export DISPLAY=$display QT_QPA_PLATFORM=xcb
"$QUOVIX" >"$work/window.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"
sleep 1
sum=$(sha256sum "$(db)" | cut -d' ' -f1)
stamp=$(stat -c %Y.%s "$(db)")
out=$(env -u DISPLAY QT_QPA_PLATFORM=none-such "$QUOVIX" --print 2>"$work/beside.err")
rc=$?
[ "$rc" -eq 0 ] || fail "--print beside the window exited with $rc: $(cat "$work/beside.err")"
[ "$out" = "上证指数 3050.12 -0.39% · 深证成指 9532.77 +1.05%" ] || fail "--print beside the window printed '$out'"
[ "$(sha256sum "$(db)" | cut -d' ' -f1)" = "$sum" ] || fail "--print changed the configuration file"
[ "$(stat -c %Y.%s "$(db)")" = "$stamp" ] || fail "--print touched the configuration file"
[ "$(find "$(dirname "$(db)")" -newer "$work/out.json" -name 'Local.dat-*' | wc -l)" -eq 0 ] ||
  fail "--print left a journal beside the file"
kill -0 "$prog" 2>/dev/null || fail "the window ended"
echo "ok 5 - beside the running window; the file is unchanged byte for byte"
exit 0
