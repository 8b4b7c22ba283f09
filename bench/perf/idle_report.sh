#!/usr/bin/env bash
# The idle report: builds the program, the floor program and the data-folder tool in build-perf/
# (RelWithDebInfo) and prints what the program costs while it waits (every market closed, and
# trading with ten entries every 3 s) and its start on two font sets, beside the floor.
#
#   bash bench/perf/idle_report.sh                          # 5 minutes, 9 start rounds
#   bash bench/perf/idle_report.sh --before OLD/build-perf/app/quovix   # an earlier build beside
#   bash bench/perf/idle_report.sh --minutes 1 --runs 3     # a quick check
#
# Needs Xvfb, libfaketime and python3 (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build-perf}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "${JOBS:-2}" --target quovix quovix-floor faults_config >/dev/null
exec python3 bench/perf/idle_report.py --build "$BUILD" "$@"
