#!/usr/bin/env bash
# The threads the running program makes while it refreshes: the program runs under strace
# (clone and clone3 of every thread), under its own Xvfb with the fake Tencent service, at
# 10:00 of a Shanghai trading day (libfaketime, for the program only), refreshing every 3 s.
# Counts the threads made between the first quote request the service receives and the last
# of REFRESHES more (default 10). One long-lived refresh worker makes 0 there; a thread per
# refresh makes one each.
#
#   bash bench/perf/refresh_threads.sh                 # about 40 seconds
#   BUILD=/other/build bash bench/perf/refresh_threads.sh
#
# Uses build/ (BUILD=... for another build folder); needs Xvfb, xdotool, strace and libfaketime.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
BUILD=${BUILD:-build}
QUOVIX=$BUILD/app/quovix
CONFIG=$BUILD/tests/e2e/e2e_config
FAKE=tests/e2e/fake_tencent.py
REFRESHES=${REFRESHES:-10}
if [ ! -x "$QUOVIX" ] || [ ! -x "$CONFIG" ]; then
  echo "build $QUOVIX and $CONFIG first (cmake --build $BUILD)" >&2
  exit 2
fi
command -v strace >/dev/null || {
  echo "strace is not installed" >&2
  exit 2
}

work=$(mktemp -d /tmp/quovix-threads-XXXXXX)
# shellcheck source=../../tests/e2e/e2e_lib.sh
source tests/e2e/e2e_lib.sh
export FAKE_TENCENT_TIMES=$work/times.log
start_session "$FAKE"
use_fake_clock  # finds libfaketime and sets TZ; strace hands it to the program alone
"$CONFIG" list sh600519 sz000001 || fail "could not store the watch list"
store_show_mode '{"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":3}'
: >"$FAKE_TENCENT_TIMES"
# strace's own clock stays real, so that its stamps and the service's can be compared.
strace -f -qq -ttt -e trace=clone,clone3 -e signal=none -o "$work/clones.log" \
  -E LD_PRELOAD="$libfaketime" -E FAKETIME="@2026-01-13 02:00:00" -E FAKETIME_DONT_FAKE_MONOTONIC=1 \
  "$QUOVIX" >"$work/quovix.out" 2>&1 &
pid=$!
pids+=("$pid")
enough() { [ "$(grep -c ' /q=' "$FAKE_TENCENT_TIMES")" -gt "$REFRESHES" ]; }
wait_for $(((REFRESHES + 3) * 30 + 200)) enough || fail "fewer than $((REFRESHES + 1)) requests"
# strace lets the program run on when it is ended itself: the program is ended, strace follows.
program=$(pgrep -P "$pid" | head -1)
kill "${program:-$pid}"
wait "$pid" 2>/dev/null
python3 - "$FAKE_TENCENT_TIMES" "$work/clones.log" "$REFRESHES" "$QUOVIX" <<'PY'
import sys
times_path, clones_path, n, program = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
times = [float(line.split()[0]) for line in open(times_path) if " /q=" in line][: n + 1]
stamps = []
for line in open(clones_path):
    parts = line.split()
    # "<pid> <seconds.micros> clone3({...}, 88) = <tid>": one thread made
    if len(parts) >= 3 and parts[2].startswith("clone") and "= ?" not in line:
        stamps.append(float(parts[1]))
first, last = times[0], times[-1]
during = sum(1 for t in stamps if first < t <= last)
before = sum(1 for t in stamps if t <= first)
print("%s" % program)
print("%-26s %d" % ("refreshes", len(times) - 1))
print("%-26s %d" % ("threads made before them", before))
print("%-26s %d" % ("threads made during them", during))
print("%-26s %.2f" % ("threads per refresh", during / max(1, len(times) - 1)))
PY
