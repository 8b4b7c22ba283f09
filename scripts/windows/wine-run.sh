#!/usr/bin/env bash
# Runs one Windows test program under Wine for CTest: wine-run.sh <wine> <program> [args].
# The first program of a Wine session starts Wine's own helper processes (services, the
# desktop), and they inherit that program's output. CTest reads a test's output to its end, so
# it would wait for those helpers as well and time out a test that has passed. The program
# writes into a file instead, printed once the program has ended; its exit status is kept.
set -u
wine=$1
shift
# QUOVIX_TEST_LOG names a report file the program writes itself (Qt Test's -o): printed after
# the program's own output.
out=$(mktemp "${TMPDIR:-/tmp}/quovix-wine-run.XXXXXX") || exit 1
[ -n "${QUOVIX_TEST_LOG:-}" ] && rm -f "$QUOVIX_TEST_LOG"
"$wine" "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
if [ -n "${QUOVIX_TEST_LOG:-}" ]; then
  cat "$QUOVIX_TEST_LOG" 2>/dev/null || echo "wine-run: the program wrote no report $QUOVIX_TEST_LOG"
fi
exit "$rc"
