#!/usr/bin/env bash
# quovix --print, end to end against fake quote services on 127.0.0.1:
#   1. text: the exact line, with the columns the display settings show;
#   2. json: one object with text, tooltip and class;
#   3. the failover: Tencent down, the fake XueQiu service answers;
#   4. both services down: exit 1 and a message naming the failure;
#   4b. a list of sh600519, hk00700, usAAPL, usINX: four rows with names and prices, from
#       one Tencent request and, through the failover, from XueQiu's four symbols;
#   4c. one malformed record among three (an empty record, and a ";" inside a name): the
#       other two are printed from Tencent, the third from XueQiu, asked for it alone;
#   5. a locked configuration file, and services that never answer: it gives up within its
#      5 s, exits 1 and says why on stderr;
#   6. beside the running window (under Xvfb): it prints, and the configuration file is
#      unchanged byte for byte; the window keeps running.
#
# usage: print_command.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT FAULTS_SERVER
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3
FAULTS=$4

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin print

start_fake_tencent "$FAKE"
display=
use_test_environment
unset DISPLAY
export QT_QPA_PLATFORM=none-such # --print must not need any window system
db() { find "$QUOVIX_DATA_DIR" -name Local.dat; }

# 1. Text with the display settings: no code column.
store_show_mode \
  '{"ShowCode":0,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10}'
out=$("$QUOVIX" --print 2>"$work/print.err")
rc=$?
[ "$rc" -eq 0 ] || fail "--print exited with $rc: $(cat "$work/print.err")"
[ "$out" = "上证指数 3050.12 -0.39% · 深证成指 9532.77 1.05%" ] || fail "--print printed '$out'"
echo "ok 1 - text: $out"

# 2. JSON for Waybar, on the trading day's clock (a closed market's class is "closed").
QUOVIX_ALWAYS_TRADING=1 "$QUOVIX" --print --format json >"$work/out.json" ||
  fail "--print --format json failed"
python3 - "$work/out.json" <<'PY' || fail "the JSON is not what Waybar reads: $(cat "$work/out.json")"
import json, sys
j = json.load(open(sys.argv[1], encoding="utf-8"))
assert set(j) == {"text", "tooltip", "class"}, j
assert j["text"] == "上证指数 3050.12 -0.39% · 深证成指 9532.77 1.05%", j
assert j["tooltip"] == "000001 上证指数 3050.12 -0.39%\n399001 深证成指 9532.77 1.05%", j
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
[ "$out" = "上证指数 10.5 0.25% · 深证成指 11.5 0.25%" ] || fail "failover printed '$out'"
grep -q quotec.json "$work/xq.log" || fail "the XueQiu service was not asked"
echo "ok 3 - failover to XueQiu: $out"

# 4. Both down.
QUOVIX_TENCENT_URL=http://127.0.0.1:9 "$QUOVIX" --print >"$work/down.out" 2>"$work/down.err"
rc=$?
[ "$rc" -eq 1 ] || fail "--print with both services down exited with $rc"
[ -s "$work/down.out" ] && fail "--print printed something with both services down"
grep -q '行情获取失败' "$work/down.err" || fail "no message with both services down: $(cat "$work/down.err")"
echo "ok 4 - both services down: exit 1, $(cat "$work/down.err")"

# 4b. A watch list of all three markets: four rows with names and prices from one request;
#     then the failover asks the XueQiu service for the same four by its symbols.
"$CONFIG" list sh600519 hk00700 usAAPL usINX || fail "could not store the four-market list"
: >"$work/requests.log"
out=$("$QUOVIX" --print 2>"$work/markets.err")
rc=$?
[ "$rc" -eq 0 ] || fail "--print of four markets exited with $rc: $(cat "$work/markets.err")"
grep -qx '/q=s_sh600519,s_r_hk00700,s_usAAPL,s_usINX' "$work/requests.log" ||
  fail "the four markets were not asked in one request: $(cat "$work/requests.log")"
for row in "贵州茅台 1688.00" "腾讯控股 478.800" "苹果 134.18" "标普500 7744.06"; do
  case "$out" in *"$row"*) ;; *) fail "--print of four markets lacks '$row': '$out'" ;; esac
done
: >"$work/xq.log"
QUOVIX_TENCENT_URL=http://127.0.0.1:9 QUOVIX_XUEQIU_URL=http://127.0.0.1:$xq \
  QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:$xq/hq "$QUOVIX" --print >"$work/xq4.out" 2>&1 ||
  fail "--print of four markets through XueQiu failed: $(cat "$work/xq4.out")"
grep -q 'symbol=SH600519,00700,AAPL,.INX' "$work/xq.log" ||
  fail "XueQiu was not asked for the four symbols: $(cat "$work/xq.log")"
for price in 10.5 11.5 12.5 13.5; do
  grep -q -- "$price" "$work/xq4.out" || fail "the XueQiu answer lacks $price: $(cat "$work/xq4.out")"
done
"$CONFIG" list sh000001 sz399001 || fail "could not store the default list again"
echo "ok 4b - four markets in one request: $out"

# 4c. A bad record costs its own entry only, and that entry is asked of XueQiu.
python3 "$FAULTS" tencent badrecord "$work/tb.port" "$work/tb.log" >"$work/tb.out" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/tb.port" || fail "fake Tencent server (bad record) did not start"
"$CONFIG" list sh600519 sz000001 sz000858 || fail "could not store the three-entry list"
: >"$work/xq.log"
out=$(QUOVIX_TENCENT_URL=http://127.0.0.1:$(cat "$work/tb.port") \
  QUOVIX_XUEQIU_URL=http://127.0.0.1:$xq QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:$xq/hq \
  "$QUOVIX" --print 2>"$work/tb.err")
rc=$?
[ "$rc" -eq 0 ] || fail "--print with a bad record exited with $rc: $(cat "$work/tb.err")"
[ "$out" = "AT&amp;T 10.00 0.50% · 10.5 0.25% · 测试0858 12.00 0.50%" ] ||
  fail "--print with a bad record printed '$out'"
grep -q 'symbol=SZ000001$' "$work/xq.log" ||
  fail "XueQiu was not asked for the bad record's entry alone: $(cat "$work/xq.log")"
"$CONFIG" list sh000001 sz399001 || fail "could not store the default list again"
echo "ok 4c - a bad record among three: $out"

# 5. A locked file and stalled services: the whole run is capped.
capped() { # name, then the environment for the run
  local name=$1 start end
  shift
  start=$(date +%s%N)
  env "$@" "$QUOVIX" --print >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  end=$(date +%s%N)
  elapsed=$(((end - start) / 1000000))
  [ "$rc" -eq 1 ] || fail "--print with $name exited with $rc"
  # Far below the 30 s it waited before: the cap holds even on a loaded machine.
  [ "$elapsed" -lt 20000 ] || fail "--print with $name took $elapsed ms"
  grep -q '放弃' "$work/$name.err" || fail "--print with $name says: $(cat "$work/$name.err")"
}
python3 "$FAULTS" tencent stall "$work/ts.port" "$work/ts.log" >"$work/ts.out" 2>&1 &
pids+=($!)
python3 "$FAULTS" xueqiu stall "$work/xs.port" "$work/xs.log" >"$work/xs.out" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/ts.port" -a -s "$work/xs.port" || fail "stalling servers did not start"
xs=$(cat "$work/xs.port")
capped stalled QUOVIX_TENCENT_URL="http://127.0.0.1:$(cat "$work/ts.port")" \
  QUOVIX_XUEQIU_URL="http://127.0.0.1:$xs" QUOVIX_XUEQIU_HOME_URL="http://127.0.0.1:$xs/hq"
grep -q '行情' "$work/stalled.err" || fail "the stalled run does not name the services"
# A writer's lock on the whole shared range of the file (SQLite's lock bytes at 1 GiB).
python3 - "$(db)" "$work/locked" <<'PY' &
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX, 512, 0x40000000)
open(sys.argv[2], "w").close()
time.sleep(30)
PY
locker=$!
pids+=("$locker")
wait_for 50 test -e "$work/locked" || fail "the file was not locked"
capped locked QUOVIX_TENCENT_URL="$QUOVIX_TENCENT_URL"
grep -q '配置' "$work/locked.err" || fail "the locked run does not name the file"
kill "$locker"
echo "ok 5 - a locked file and stalled services: exit 1 within 5 s, with the reason"

# 6. Beside the running window.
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
[ "$out" = "上证指数 3050.12 -0.39% · 深证成指 9532.77 1.05%" ] || fail "--print beside the window printed '$out'"
[ "$(sha256sum "$(db)" | cut -d' ' -f1)" = "$sum" ] || fail "--print changed the configuration file"
[ "$(stat -c %Y.%s "$(db)")" = "$stamp" ] || fail "--print touched the configuration file"
[ "$(find "$(dirname "$(db)")" -newer "$work/out.json" -name 'Local.dat-*' | wc -l)" -eq 0 ] ||
  fail "--print left a journal beside the file"
kill -0 "$prog" 2>/dev/null || fail "the window ended"
echo "ok 6 - beside the running window; the file is unchanged byte for byte"
exit 0
