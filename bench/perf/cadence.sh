#!/usr/bin/env bash
# The refresh cadence of the running program: the intervals between the quote requests the
# fake Tencent service receives, at refresh times of 3, 5 and 10 seconds (or those given), under
# its own Xvfb, at 10:00 of a Shanghai trading day (libfaketime; the tick count stays real).
# Prints the median, the quartiles and the extremes of each; the median should lie within
# 0.2 s of the setting.
#
#   bash bench/perf/cadence.sh                  # 3, 5 and 10 s, about four minutes
#   INTERVALS=10 bash bench/perf/cadence.sh 3   # ten intervals of 3 s
#
# Uses build/ (BUILD=... for another build folder); needs Xvfb, xdotool and libfaketime.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 2
BUILD=${BUILD:-build}
QUOVIX=$BUILD/app/quovix
CONFIG=$BUILD/tests/e2e/e2e_config
FAKE=tests/e2e/fake_tencent.py
if [ ! -x "$QUOVIX" ] || [ ! -x "$CONFIG" ]; then
  echo "build $QUOVIX and $CONFIG first (cmake --build $BUILD)" >&2
  exit 2
fi
settings=("$@")
[ ${#settings[@]} -gt 0 ] || settings=(3 5 10)

work=$(mktemp -d /tmp/quovix-cadence-XXXXXX)
# shellcheck source=../../tests/e2e/e2e_lib.sh
source tests/e2e/e2e_lib.sh
export FAKE_TENCENT_TIMES=$work/times.log
start_session "$FAKE"
use_fake_clock "2026-01-13 02:00:00"  # 10:00 in Shanghai, for the program only (CLOCK)
"$CONFIG" list sh600519 sz000001 || fail "could not store the watch list"

printf '%-8s %9s %8s %8s %8s %8s %10s\n' setting intervals median q1 q3 min max
for s in "${settings[@]}"; do
  want=${INTERVALS:-$((60 / s > 8 ? 60 / s : 8))}
  store_show_mode "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":1,\"FontSize\":15,\"AlphaBlendValue\":255,\"RefreshTime\":$s}"
  : >"$FAKE_TENCENT_TIMES"
  "${CLOCK[@]}" "$QUOVIX" >"$work/quovix-$s.out" 2>&1 &
  pid=$!
  pids+=("$pid")
  enough() { [ "$(grep -c ' /q=' "$FAKE_TENCENT_TIMES")" -gt "$want" ]; }
  wait_for $(((want + 3) * s * 10 + 100)) enough || fail "fewer than $((want + 1)) requests at $s s"
  kill "$pid"
  wait "$pid" 2>/dev/null
  python3 - "$s" "$FAKE_TENCENT_TIMES" "$want" <<'PY'
import statistics, sys
setting, path, n = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
times = [float(line.split()[0]) for line in open(path) if " /q=" in line][: n + 1]
gaps = [b - a for a, b in zip(times, times[1:])]
q = statistics.quantiles(gaps, n=4)
print("%-8s %9d %8.3f %8.3f %8.3f %8.3f %10.3f" % (
    "%d s" % setting, len(gaps), statistics.median(gaps), q[0], q[2], min(gaps), max(gaps)))
PY
done
