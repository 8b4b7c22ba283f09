#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, ASan and UBSan, in build-fuzz/) and runs each for a set
# time against its starting corpus (tests/fuzz/corpus/<target>/) and its regression inputs
# (tests/fuzz/regressions/<target>/).
#
#   bash scripts/fuzz.sh                      # 60 s per target
#   bash scripts/fuzz.sh 10                   # the short run of scripts/test.sh
#   bash scripts/fuzz.sh 1800 tencent_answer  # a long run of one target (half an hour)
#   bash scripts/fuzz.sh 3600                 # the long run before a release: an hour each
#
# Targets: tencent_answer tencent_full_answer show_mode announcement xueqiu_answer decipher remote_page
# minute_answer money suggest_answer. Each runs with a dictionary of its input's tokens
# (tests/fuzz/dict/).
# Inputs found on the way are kept in build-fuzz/corpus/<target>/, so later runs go on from
# there. An input that makes a target fail is written to tests/fuzz/regressions/<target>/
# (crash-..., leak-..., timeout-...); give it a telling name, fix the fault and commit the
# input: the regression test (fuzz_regression_test) replays it in every test run.
# Exit status: 0 when every target ran its time without a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-60}
shift || true
ALL_TARGETS=(tencent_answer tencent_full_answer show_mode announcement xueqiu_answer decipher remote_page
  minute_answer money suggest_answer kline_answer)
if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=("${ALL_TARGETS[@]}")
fi
JOBS=${JOBS:-2}
BUILD=build-fuzz

bash scripts/setup.sh

echo "== fuzz build ($BUILD/, clang)"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUOVIX_FUZZ=ON >/dev/null
programs=()
for t in "${TARGETS[@]}"; do programs+=("fuzz_$t"); done
cmake --build "$BUILD" -j "$JOBS" --target "${programs[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The tokens of each target's input (tests/fuzz/dict/), joined into one dictionary per target.
dicts_of() {
  case "$1" in
    tencent_answer | tencent_full_answer) echo tencent_answer ;;
    show_mode | announcement | xueqiu_answer | minute_answer | kline_answer) echo json ;;
    suggest_answer) echo suggest_answer ;;
    decipher) echo cipher ;;
    remote_page) echo cipher json ;;
    money) echo money ;;
  esac
}

failed=()
summary=()
for t in "${TARGETS[@]}"; do
  work="$BUILD/corpus/$t"
  found="tests/fuzz/regressions/$t"
  mkdir -p "$work" "$found" "$BUILD/dict"
  dict="$BUILD/dict/$t.dict"
  : >"$dict"
  for d in $(dicts_of "$t"); do cat "tests/fuzz/dict/$d.dict" >>"$dict"; done
  log="$BUILD/fuzz_$t.log"
  echo "== fuzz $t for ${SECONDS_PER_TARGET} s"
  rc=0
  "$BUILD/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/" -dict="$dict" \
    "$work" "tests/fuzz/corpus/$t" "$found" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  if [ "$rc" -ne 0 ]; then
    failed+=("$t")
    result="FAILED (see $log; input kept in $found/)"
    grep -E 'ERROR|fuzz check failed|runtime error|SUMMARY' "$log" | head -n 5 || true
  else
    result="ok"
  fi
  summary+=("$(printf '%-16s runs %-10s cov %-6s ft %-7s corpus %-12s %s' \
    "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result")")
done

echo "== fuzz summary (${SECONDS_PER_TARGET} s per target)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
