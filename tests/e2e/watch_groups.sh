#!/usr/bin/env bash
# Watch-list groups and moving a list, end to end under its own Xvfb with the fake Tencent
# service on 127.0.0.1 (QUOVIX_TRACE=1 prints the window's rows as "ROW <n> <dimmed> <cells>"):
#   1. --import of the JSON form adds a second group before the window starts; a bad file
#      exits 1, names its line and changes nothing;
#   2. the window shows the first group; --group NAME switches the running window's rows;
#      an unknown name exits 1 and changes nothing;
#   3. --import of a plain list while the window runs: the rows of the shown group change;
#   4. --print --group NAME prints that group; --export - writes every group;
#   5. imports started together each keep their entries; a folder is named as one.
#
# usage: watch_groups.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin groups "$FAKE"
export QUOVIX_ALWAYS_TRADING=1
store_quick_refresh 0
"$CONFIG" list sh600519 sz399001 || fail "could not store the watch list"

# 1. Import a second group; a bad file changes nothing.
cat >"$work/groups.json" <<'JSON'
{"format": "quovix-watchlist", "version": 1,
 "groups": [{"name": "港美", "entries": [
   {"code": "hk00700", "name": "腾讯控股", "alias": "鹅厂"},
   {"code": "usAAPL", "name": "苹果", "alert": {"upper": "300"}}]}]}
JSON
"$QUOVIX" --import "$work/groups.json" >"$work/import.out" 2>&1 || fail "--import exited with $?: $(cat "$work/import.out")"
grep -q '新增 2 个，合并 0 个，跳过 0 个' "$work/import.out" || fail "import report: $(cat "$work/import.out")"
"$QUOVIX" --export - >"$work/before.json" || fail "--export - exited with $?"
printf '600519\n00700, AAPL\nsh6005\n' >"$work/bad.txt"
"$QUOVIX" --import "$work/bad.txt" >"$work/bad.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "a bad file exited with $rc"
grep -q '第 3 行：无法识别的代码“sh6005”' "$work/bad.out" || fail "bad file message: $(cat "$work/bad.out")"
"$QUOVIX" --export - >"$work/after-bad.json"
cmp -s "$work/before.json" "$work/after-bad.json" || fail "a refused file changed the list"
# The same text on standard input ("-") is read whole and refused alike.
"$QUOVIX" --import - <"$work/bad.txt" >"$work/bad-stdin.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "a bad text on standard input exited with $rc"
grep -q '第 3 行：无法识别的代码“sh6005”' "$work/bad-stdin.out" ||
  fail "bad standard input message: $(cat "$work/bad-stdin.out")"
echo "ok 1 - --import adds a group; a bad file exits 1 naming its line and changes nothing"

# 2. The window shows the first group; --group switches it.
QUOVIX_TRACE=1 "$QUOVIX" >"$work/run.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"
shows() { grep -q "^ROW [0-9] [01] $1|" "$work/run.log"; }
wait_for 100 shows 600519 || fail "the first group's rows did not show: $(grep ROW "$work/run.log" | tail -3)"
shows 00700 && fail "an entry of the other group shows"
"$QUOVIX" --group 不存在 >"$work/unknown.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "an unknown group exited with $rc"
grep -q '没有名为“不存在”的分组' "$work/unknown.out" || fail "unknown group message: $(cat "$work/unknown.out")"
lines=$(wc -l <"$work/run.log")
"$QUOVIX" --group 港美 || fail "--group exited with $?"
shows_after() { tail -n +"$((lines + 1))" "$work/run.log" | grep -q "^ROW [0-9] [01] $1|"; }
wait_for 100 shows_after 00700 || fail "--group did not switch the rows: $(tail -5 "$work/run.log")"
shows_after AAPL || fail "the second entry of the group is missing"
shows_after 600519 && fail "the first group's rows still show after --group"
echo "ok 2 - --group switches the running window's rows; an unknown name exits 1"

# 3. A plain list imported while the window runs goes into the shown group and shows at once.
lines=$(wc -l <"$work/run.log")
printf '000001\n' >"$work/plain.txt"
"$QUOVIX" --import "$work/plain.txt" >"$work/plain.out" 2>&1 || fail "plain --import exited with $?: $(cat "$work/plain.out")"
grep -q '新增 1 个' "$work/plain.out" || fail "plain import report: $(cat "$work/plain.out")"
wait_for 100 shows_after 000001 || fail "the running window did not show the imported entry: $(tail -5 "$work/run.log")"
shows_after 00700 || fail "the shown group lost its rows on reload"
echo "ok 3 - an import while the window runs shows in its rows at once"

# 4. --print of a named group; --export of every group.
"$QUOVIX" --print --group 自选 >"$work/print.out" 2>&1 || fail "--print --group exited with $?: $(cat "$work/print.out")"
grep -q '贵州茅台' "$work/print.out" || fail "--print --group 自选 printed: $(cat "$work/print.out")"
grep -q '腾讯' "$work/print.out" && fail "--print --group 自选 printed another group's entry"
"$QUOVIX" --print --group 不存在 >/dev/null 2>&1
[ $? -eq 1 ] || fail "--print of an unknown group did not exit 1"
"$QUOVIX" --export "$work/all.json" || fail "--export FILE exited with $?"
python3 - "$work/all.json" <<'PY' || fail "the export is not the expected JSON"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert d["format"] == "quovix-watchlist" and d["version"] == 1, d
names = [g["name"] for g in d["groups"]]
assert names == ["自选", "港美"], names
codes = [e["code"] for e in d["groups"][1]["entries"]]
assert codes == ["hk00700", "usAAPL", "sz000001"], codes
assert d["groups"][1]["entries"][1]["alert"] == {"upper": "300"}, d
PY
"$QUOVIX" --quit || fail "--quit exited with $?"
wait "$prog" || fail "the program ended with $?"
echo "ok 4 - --print --group prints that group; --export writes every group"

# 5. Two imports started together: each waits for the other's write, so both files land.
for k in 1 2; do
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "60$((1000 + k * 100 + i))"; done >"$work/at-once$k.txt"
done
"$QUOVIX" --import "$work/at-once1.txt" >"$work/at-once1.out" 2>&1 &
first=$!
"$QUOVIX" --import "$work/at-once2.txt" >"$work/at-once2.out" 2>&1 &
second=$!
wait "$first" || fail "the first of two imports exited with $?: $(cat "$work/at-once1.out")"
wait "$second" || fail "the second of two imports exited with $?: $(cat "$work/at-once2.out")"
"$QUOVIX" --export - >"$work/at-once.json" || fail "--export - exited with $?"
python3 - "$work/at-once.json" <<'PY' || fail "two imports at once lost entries"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
codes = {e["code"] for g in d["groups"] for e in g["entries"]}
wanted = {"sh60%d" % (1000 + k * 100 + i) for k in (1, 2) for i in range(10)}
assert wanted <= codes, sorted(wanted - codes)
PY
mkdir "$work/folder"
"$QUOVIX" --import "$work/folder" >"$work/folder.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "a folder given to --import exited with $rc"
grep -q '是文件夹，不是文件' "$work/folder.out" || fail "folder message: $(cat "$work/folder.out")"
echo "ok 5 - imports started together keep both files' entries; a folder is named as one"
