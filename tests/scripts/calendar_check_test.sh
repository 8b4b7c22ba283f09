#!/usr/bin/env bash
# The calendar check of the test command (scripts/calendar_check.sh), on calendar files of its
# own and at instants of its own (CALENDAR_CHECK_NOW): a calendar whose last year ends within
# 60 days of its exchange's date is named in a WARNING, one ending later is not, one that has
# ended is, and the check never fails. The exchange's date, not the machine's: at 02:00 UTC on 1 November it is
# 1 November in Shanghai (60 days before the year's end) and still 31 October in New York.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fails=0
check() { # name, condition (a command)
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}

calendars() { # last years of closures.txt, hk.txt, us.txt ("-" leaves the file without one)
  rm -rf "$T/cal" && mkdir "$T/cal"
  local file year
  for file in closures.txt hk.txt us.txt; do
    year=$1 && shift
    printf '# a comment\r\nyear 2025\r\n' >"$T/cal/$file"
    [ "$year" = - ] || printf 'year %s\r\n%s-12-24\r\n' "$year" "$year" >>"$T/cal/$file"
  done
}

run() { # UTC instant; output in $T/out, status in $status
  status=0
  CALENDAR_CHECK_NOW=$(date -u -d "$1 UTC" +%s) bash "$ROOT/scripts/calendar_check.sh" "$T/cal" \
    >"$T/out" 2>&1 || status=$?
  [ "$status" = 0 ] || { echo "# status $status, output:"; sed 's/^/#   /' "$T/out"; }
}

# case: last years (A-shares, Hong Kong, US), UTC instant -> files warned of
cases=(
  "2027 2027 2027|2027-10-31 02:00:00|"
  "2027 2027 2027|2027-11-01 02:00:00|closures.txt hk.txt"
  "2027 2027 2027|2027-11-01 05:00:00|closures.txt hk.txt us.txt"
  "2026 2027 2028|2027-01-04 02:00:00|closures.txt"
  "2026 2027 2028|2026-12-31 16:00:00|closures.txt"
  "2026 2027 2028|2026-12-31 15:59:00|closures.txt"
  "2026 2027 2028|2027-12-31 23:00:00|closures.txt hk.txt"
  "2028 2028 -|2027-06-01 02:00:00|us.txt"
)
for c in "${cases[@]}"; do
  IFS='|' read -r years when expected <<<"$c"
  # shellcheck disable=SC2086
  calendars $years
  run "$when"
  name="$years at $when UTC"
  check "$name: status 0" test "$status" = 0
  for file in closures.txt hk.txt us.txt; do
    if [[ " $expected " == *" $file "* ]]; then
      check "$name: warns of $file" grep -q "^WARNING: trading calendar $file " "$T/out"
    else
      check "$name: no warning of $file" bash -c "! grep -q ' $file ' '$T/out'"
    fi
  done
done

# The last day of the year on the exchange's clock, then the first day after it.
calendars 2026 2027 2028
run "2026-12-31 15:59:00"
check "23:59 of the last day in Shanghai: ends in 0 days" \
  grep -q '^WARNING: trading calendar closures.txt (A-shares) ends with 2026, in 0 days' "$T/out"
run "2026-12-31 16:00:00"
check "00:00 of the next day in Shanghai: ended" \
  grep -q '^WARNING: trading calendar closures.txt (A-shares) ended with 2026 (2027-01-01' "$T/out"

# A missing calendar folder is warned of, not a failure.
status=0
bash "$ROOT/scripts/calendar_check.sh" "$T/none" >"$T/out" 2>&1 || status=$?
check "missing folder: status 0" test "$status" = 0
check "missing folder: warns of each file" test "$(grep -c '^WARNING: ' "$T/out")" = 3

[ "$fails" = 0 ] || {
  echo "$fails check(s) failed"
  cat "$T/out"
  exit 1
}
