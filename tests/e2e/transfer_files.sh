#!/usr/bin/env bash
# --export and --import of the real program against hostile files and outputs (no window):
#   1. a refused file's text is repeated without its control characters: no terminal escape
#      (OSC 52 sets the clipboard, OSC 0 the window title, CSI U+009B) reaches the terminal;
#      nor does one of a stored group name in --group's message;
#   2. a name stored with U+009B is exported as the escape \u009b and reads back the same;
#   3. --export FILE never writes through a link planted beside FILE, makes a new file
#      readable by its owner only and keeps an existing file's permissions;
#   4. --export - to a full disk or a closed standard output exits 1 with the reason, and the
#      store is unchanged.
#
# usage: transfer_files.sh QUOVIX_BINARY
set -uo pipefail

QUOVIX=$1

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin transfer

mkdir -p "$work/run" && chmod 700 "$work/run"
export QUOVIX_DATA_DIR=$work/data XDG_RUNTIME_DIR=$work/run QUOVIX_REMOTE_INFO_URL=

# Whether file $1 holds an ESC, a BEL or the UTF-8 form of a C1 control (C2 80 to C2 9F).
has_controls() { LC_ALL=C grep -qaP '\x1b|\x07|\xc2[\x80-\x9f]' "$1"; }

# 1. Refusals repeat the file's text cleaned.
printf '600519\n\033]52;c;SGVsbG8=\007\n' >"$work/osc52.txt"
printf '{"format":"quovix-watchlist","version":1,"groups":[{"name":"x\\u001b]0;pwned\\u0007y","entries":[]}]}\n' \
  >"$work/osc0.json"
printf '{"format":"quovix-watchlist","version":1,"groups":[{"name":"A","entries":[{"code":"\xc2\x9b2J"}]}]}\n' \
  >"$work/csi.json"
for f in osc52.txt osc0.json csi.json; do
  "$QUOVIX" --import "$work/$f" >"$work/$f.out" 2>&1
  rc=$?
  [ "$rc" -eq 1 ] || fail "$f: --import exited with $rc"
  has_controls "$work/$f.out" && fail "$f: the message repeats control characters: $(od -c "$work/$f.out")"
done
grep -q '第 2 行：无法识别的代码“\]52”' "$work/osc52.txt.out" ||
  fail "osc52.txt: $(cat "$work/osc52.txt.out")"
grep -q '分组“x\]0;pwnedy”：分组名不能包含控制字符' "$work/osc0.json.out" ||
  fail "osc0.json: $(cat "$work/osc0.json.out")"
grep -q '无法识别的代码“2J”' "$work/csi.json.out" || fail "csi.json: $(cat "$work/csi.json.out")"
echo "ok 1 - a refused file's text is repeated without control characters"

# 2. A stored U+009B leaves as \u009b and comes back as it was.
printf '{"format":"quovix-watchlist","version":1,"groups":[{"name":"自选","entries":[{"code":"sh600519","name":"茅\xc2\x9b31m台","alias":"\xc2\x9d"}]}]}\n' \
  >"$work/c1.json"
"$QUOVIX" --import "$work/c1.json" >"$work/c1.out" 2>&1 || fail "c1.json: $(cat "$work/c1.out")"
"$QUOVIX" --export - >"$work/c1-export.json" || fail "--export - exited with $?"
has_controls "$work/c1-export.json" && fail "the export holds raw C1 controls"
grep -qF '"name": "茅\u009b31m台"' "$work/c1-export.json" || fail "export: $(cat "$work/c1-export.json")"
grep -qF '"alias": "\u009d"' "$work/c1-export.json" || fail "export: $(cat "$work/c1-export.json")"
QUOVIX_DATA_DIR=$work/data2 "$QUOVIX" --import "$work/c1-export.json" >/dev/null ||
  fail "the export does not import"
QUOVIX_DATA_DIR=$work/data2 "$QUOVIX" --export - >"$work/c1-again.json"
cmp -s "$work/c1-export.json" "$work/c1-again.json" || fail "the name did not read back the same"
"$QUOVIX" --group 不存在 >"$work/group.out" 2>&1
has_controls "$work/group.out" && fail "--group repeats a stored control character"
echo "ok 2 - a stored C1 control is exported as an escape and reads back the same"

# 3. --export FILE: a link planted at the old fixed temporary name is never followed; owner-only.
echo precious >"$work/victim"
chmod 600 "$work/victim"
ln -s "$work/victim" "$work/out.json.quovix-tmp"
"$QUOVIX" --export "$work/out.json" || fail "--export FILE exited with $?"
[ "$(cat "$work/victim")" = precious ] || fail "the export was written through the planted link"
[ -L "$work/out.json" ] && fail "the export is a link"
cmp -s "$work/out.json" "$work/c1-export.json" || fail "--export FILE wrote another text"
[ "$(stat -c %a "$work/out.json")" = 600 ] || fail "a new export is $(stat -c %a "$work/out.json")"
for mode in 600 640; do
  chmod "$mode" "$work/out.json"
  "$QUOVIX" --export "$work/out.json" || fail "--export over a $mode file exited with $?"
  [ "$(stat -c %a "$work/out.json")" = "$mode" ] ||
    fail "an export over a $mode file left it $(stat -c %a "$work/out.json")"
done
[ "$(find "$work" -maxdepth 1 -name '*out.json*' | wc -l)" -eq 2 ] ||
  fail "files were left beside the export: $(ls -A "$work")"
echo "ok 3 - --export FILE follows no planted link, is owner-only and keeps a file's permissions"

# 4. Nothing written is a failure.
"$QUOVIX" --export - >/dev/full 2>"$work/full.out"
rc=$?
[ "$rc" -eq 1 ] || fail "--export - >/dev/full exited with $rc"
grep -q '导出失败：无法写入标准输出：No space left on device' "$work/full.out" ||
  fail "/dev/full: $(cat "$work/full.out")"
"$QUOVIX" --export - >&- 2>"$work/closed.out"
rc=$?
[ "$rc" -eq 1 ] || fail "--export - with standard output closed exited with $rc"
grep -q '导出失败：标准输出已关闭' "$work/closed.out" || fail "closed: $(cat "$work/closed.out")"
"$QUOVIX" --export - >"$work/after.json" || fail "the store does not export after the failures"
cmp -s "$work/after.json" "$work/c1-export.json" || fail "the failed exports changed the store"
echo "ok 4 - --export - to a full disk or a closed standard output exits 1 with the reason"
