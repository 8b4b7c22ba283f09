#!/usr/bin/env bash
# Performance report: builds the program, the floor program and the data-folder tool in
# build-perf/ (RelWithDebInfo) and prints one table with every figure next to its target.
#
#   bash bench/perf/perf_report.sh                    # the full report: 10 minutes, 5 runs
#   bash bench/perf/perf_report.sh --minutes 1 --runs 3 --callgrind-seconds 40   # a quick check
#   bash bench/perf/perf_report.sh --memory-only --runs 3   # memory by mapping only (a minute)
#   bash bench/perf/perf_report.sh --minutes 60             # memory by mapping after an hour
#   bash bench/perf/perf_report.sh --skip-steady --runs 15 --before OLD/build-perf/app/quovix
#                                   # first paint of an earlier build in the same rounds
#
# Needs Xvfb, valgrind (callgrind_annotate) and python3 (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build-perf}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "${JOBS:-2}" --target quovix quovix-floor faults_config >/dev/null
exec python3 bench/perf/perf_report.py --build "$BUILD" "$@"
