#!/usr/bin/env bash
# The command line of the running program, end to end under its own Xvfb with the fake
# Tencent service on 127.0.0.1:
#   1. bad arguments print the usage and exit 2; --help and --version exit 0;
#   2. --quit, --toggle and --show with no running program exit 1 and start none;
#   3. --toggle unmaps the window and nothing is fetched while it is hidden; --toggle again
#      maps it where it was and fetches at once; --show on a shown window exits 0;
#      a second start brings a hidden window back (and shows its hint);
#   4. --quit ends the program with exit code 0 and its position stored;
#   5. without XDG_RUNTIME_DIR the socket goes to a private folder; a folder of that name owned
#      by another user is refused with a clear message (root only: it needs a second owner);
#   6. one instance whatever the environment: a start without XDG_RUNTIME_DIR beside one with
#      it is the second start, and --show from either environment reaches the running one;
#      a symbolic link at the lock's path stops the start with a message, its target untouched.
#
# usage: command_line.sh QUOVIX_BINARY E2E_CONFIG_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
FAKE=$3

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin cmd "$FAKE"
# Refresh at any hour, every three seconds.
export QUOVIX_ALWAYS_TRADING=1
store_quick_refresh

# 1. Arguments.
"$QUOVIX" --bogus >"$work/bad.out" 2>"$work/bad.err"
rc=$?
[ "$rc" -eq 2 ] || fail "bad arguments exited with $rc"
grep -q '^usage: quovix' "$work/bad.err" || fail "bad arguments printed no usage"
grep -q -- '--bogus' "$work/bad.err" || fail "the message does not name the bad argument"
"$QUOVIX" --print --format xml >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown format is not refused with 2"
"$QUOVIX" --help | grep -q -- '--toggle' || fail "--help does not describe --toggle"
"$QUOVIX" --version | grep -Eq '^quovix [0-9]+\.[0-9]+$' || fail "--version prints no version"
echo "ok 1 - bad arguments exit 2 with the usage; --help and --version"

# 2. No running program.
for c in --quit --toggle --show; do
  "$QUOVIX" "$c" >"$work/none.out" 2>"$work/none.err"
  rc=$?
  [ "$rc" -eq 1 ] || fail "$c without a running program exited with $rc"
  grep -q '没有在运行' "$work/none.err" || fail "$c without a running program says: $(cat "$work/none.err")"
done
has_quote_window && fail "a command started a window"
echo "ok 2 - --quit/--toggle/--show without a running program exit 1 and start nothing"

# 3. Toggle twice, then show.
"$QUOVIX" >"$work/run.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "the quote window did not appear"
win=$(quote_window)
xdotool windowmove --sync "$win" 300 200 2>/dev/null || xdotool windowmove "$win" 300 200
sleep 0.5
"$QUOVIX" --toggle || fail "--toggle exited with $?"
mapped() { xwininfo -id "$win" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { ! mapped; }
wait_for 50 unmapped || fail "--toggle did not hide the window"
before=$(wc -l <"$work/requests.log")
sleep 4.5 # more than the refresh interval
after=$(wc -l <"$work/requests.log")
[ "$before" -eq "$after" ] || fail "$((after - before)) requests while the window was hidden"
"$QUOVIX" --toggle || fail "the second --toggle exited with $?"
wait_for 50 mapped || fail "the second --toggle did not show the window"
wait_for 10 test "$(wc -l <"$work/requests.log")" -gt "$after" ||
  fail "showing the window did not fetch at once"
geometry=$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *//p;s/.*Absolute upper-left Y: *//p' | tr '\n' ' ')
[ "$geometry" = "300 200 " ] || fail "the window came back at $geometry, not 300 200"
"$QUOVIX" --show || fail "--show exited with $?"
mapped || fail "--show hid the window"
echo "ok 3 - --toggle hides (no fetch while hidden) and shows again in place, fetching at once; --show"

# A second start from the menu brings a hidden window back, besides its hint.
"$QUOVIX" --toggle || fail "--toggle exited with $?"
wait_for 50 unmapped || fail "--toggle did not hide the window"
"$QUOVIX" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 100 mapped || fail "a second start did not bring the hidden window back"
hint_box() { xdotool search --onlyvisible --name '^ 提示$' 2>/dev/null | head -1; }
has_hint_box() { [ -n "$(hint_box)" ]; }
wait_for 100 has_hint_box || fail "the second start showed no hint"
xdotool windowfocus "$(hint_box)" 2>/dev/null
sleep 0.3
xdotool key --clearmodifiers Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
wait "$second"
[ $? -eq 0 ] || fail "the second start did not exit 0"
echo "ok 3b - a second start shows a hidden window again"

# 4. --quit ends it with its position saved.
xdotool windowmove --sync "$win" 333 222 2>/dev/null || xdotool windowmove "$win" 333 222
sleep 0.5
"$QUOVIX" --quit || fail "--quit exited with $?"
for _ in $(seq 100); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog" 2>/dev/null && fail "--quit did not end the program"
wait "$prog"
rc=$?
[ "$rc" -eq 0 ] || fail "the program ended with $rc after --quit"
[ "$("$CONFIG" get MainForm_Left none),$("$CONFIG" get MainForm_Top none)" = "333,222" ] ||
  fail "position not stored at --quit"
echo "ok 4 - --quit ends the program with 0 and stores its position"

# 5. The lock without XDG_RUNTIME_DIR.
unset XDG_RUNTIME_DIR
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
private="$TMPDIR/quovix-$(id -u)"
"$QUOVIX" >"$work/private.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "no window with the lock in the fallback folder"
[ "$(stat -c %a "$private")" = 700 ] || fail "fallback folder has mode $(stat -c %a "$private")"
"$QUOVIX" --quit || fail "--quit through the fallback folder exited with $?"
wait "$prog"
if [ "$(id -u)" -eq 0 ]; then
  rm -rf "$private"
  mkdir -m 0777 "$private" && chown 65534:65534 "$private"
  "$QUOVIX" >"$work/foreign.log" 2>&1 &
  prog=$!
  pids+=("$prog")
  error_box() { xdotool search --onlyvisible --name '错误' 2>/dev/null | head -1; }
  has_error_box() { [ -n "$(error_box)" ]; }
  wait_for 100 has_error_box || fail "a foreign lock folder gave no error box"
  grep -q '属于其他用户' "$work/foreign.log" || fail "the message does not say why: $(cat "$work/foreign.log")"
  has_quote_window && fail "the program started on a foreign lock folder"
  xdotool windowfocus "$(error_box)" 2>/dev/null
  sleep 0.3
  xdotool key --clearmodifiers Return
  for _ in $(seq 50); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$prog" 2>/dev/null && fail "the refused start did not end"
  wait "$prog"
  [ $? -eq 1 ] || fail "the refused start did not exit 1"
  echo "ok 5 - the fallback lock folder is private; one owned by another user is refused"
else
  echo "ok 5 - the fallback lock folder is private # SKIP foreign owner needs root"
fi

# 6. The same configuration file from two environments.
export XDG_RUNTIME_DIR=$work/run
"$QUOVIX" >"$work/env1.log" 2>&1 &
prog=$!
pids+=("$prog")
wait_for 100 has_quote_window || fail "no window for the start with XDG_RUNTIME_DIR"
"$QUOVIX" --toggle || fail "--toggle exited with $?"
win=$(xdotool search --class '^TFrmMain$' 2>/dev/null | head -1)
wait_for 50 unmapped || fail "--toggle did not hide the window"
env -u XDG_RUNTIME_DIR "$QUOVIX" --show >"$work/env-show.out" 2>&1 ||
  fail "--show without XDG_RUNTIME_DIR: $(cat "$work/env-show.out")"
wait_for 50 mapped || fail "--show without XDG_RUNTIME_DIR did not show the window"
env -u XDG_RUNTIME_DIR "$QUOVIX" >"$work/env2.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 100 has_hint_box || fail "a start without XDG_RUNTIME_DIR was not told one runs"
[ "$(xdotool search --onlyvisible --class '^TFrmMain$' 2>/dev/null | wc -l)" -eq 1 ] ||
  fail "two quote windows on one configuration file"
xdotool windowfocus "$(hint_box)" 2>/dev/null
sleep 0.3
xdotool key --clearmodifiers Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
wait "$second"
[ $? -eq 0 ] || fail "the second start did not exit 0"
"$QUOVIX" --quit || fail "--quit exited with $?"
wait "$prog"
lock=$(find "$QUOVIX_DATA_DIR" -name 'Local.dat.lock')
[ -n "$lock" ] || fail "no lock beside the configuration file"
echo "precious" >"$work/target"
rm -f "$lock" && ln -s "$work/target" "$lock"
"$QUOVIX" >"$work/linked.log" 2>&1 &
prog=$!
pids+=("$prog")
error_box() { xdotool search --onlyvisible --name '错误' 2>/dev/null | head -1; }
has_error_box() { [ -n "$(error_box)" ]; }
wait_for 100 has_error_box || fail "a link at the lock's path gave no error box"
grep -q 'Local.dat.lock' "$work/linked.log" || fail "the message does not name the lock: $(cat "$work/linked.log")"
has_quote_window && fail "the program started on a linked lock"
xdotool windowfocus "$(error_box)" 2>/dev/null
sleep 0.3
xdotool key --clearmodifiers Return
for _ in $(seq 50); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
wait "$prog"
[ $? -eq 1 ] || fail "the start on a linked lock did not exit 1"
[ "$(cat "$work/target")" = precious ] || fail "the link's target was changed"
echo "ok 6 - one instance whatever XDG_RUNTIME_DIR says; --show finds it; a linked lock stops the start"
exit 0
