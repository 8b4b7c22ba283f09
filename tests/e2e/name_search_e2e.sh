#!/usr/bin/env bash
# End-to-end test of finding a security by its pinyin initials in the real program, under its
# own Xvfb with the fake Tencent services (quotes and suggest) on 127.0.0.1:
#   1. "gzmt" typed into the code field of "自选设置" is asked of the suggest service; Enter
#      alone still looks it up as the US ticker it also is (usGZMT, unknown);
#   2. typed again, Down and Enter choose 贵州茅台 from the list: sh600519 alone joins the
#      watch list (a typed 600519 would add every market the fake knows it in) and the quote
#      window fetches it at once.
# Every process started here is ended on exit.
#
# usage: name_search_e2e.sh QUOVIX_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
FAKE=$2

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin name-search-e2e "$FAKE"

settings_window() { xdotool search --onlyvisible --name '^系统设置$' 2>/dev/null | head -1; }
has_settings_window() { [ -n "$(settings_window)" ]; }
asked_count() { grep -cx "$1" "$work/requests.log"; }
asked_at_least() { [ "$(asked_count "$1")" -ge "$2" ]; }

"$QUOVIX" >"$work/quovix.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 50 has_settings_window || fail "the settings window did not open by itself"

# The page "自选设置" is the second tab on the left; the code field sits at its top.
cfg=$(settings_window)
xdotool windowactivate --sync "$cfg" 2>/dev/null || xdotool windowfocus "$cfg"
sleep 0.3
xdotool mousemove --window "$cfg" 72 107 click 1
sleep 0.3
xdotool mousemove --window "$cfg" 234 102 click 1
sleep 0.3

suggest='/s3/?v=2&q=gzmt&t=all'
xdotool type --delay 50 gzmt
wait_for 50 asked_at_least "$suggest" 1 || fail "the initials were not asked of the suggest service"
sleep 0.5
xdotool key Return
wait_for 50 grep -qx '/q=s_usGZMT' "$work/requests.log" ||
  fail "Enter without a chosen row did not look the ticker up"
echo "ok 1 - typed initials are asked of the suggest service, and Enter alone looks up the ticker"

xdotool key ctrl+a BackSpace
xdotool type --delay 50 gzmt
wait_for 50 asked_at_least "$suggest" 2 || fail "the initials were not asked again"
sleep 0.5
xdotool key Down Return
wait_for 50 grep -qx '/q=s_sh600519,s_sz600519,s_bj600519' "$work/requests.log" ||
  fail "the chosen match was not looked up"
wait_for 50 grep -qx '/q=s_sh000001,s_sz399001,s_sh600519' "$work/requests.log" ||
  fail "the quote window did not fetch the chosen sh600519 alone"
grep -q 'sz600519' <(grep '^/q=s_sh000001' "$work/requests.log") &&
  fail "a market other than the chosen one was added"
echo "ok 2 - Down and Enter on 贵州茅台 add sh600519, and the quote window fetches it"
exit 0
