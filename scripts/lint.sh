#!/usr/bin/env bash
# The lint gate: every check prints file:line for what it finds and the script fails when any
# of them finds something.
#   format   clang-format of every tracked C++ file (no diff allowed)
#   werror   the whole tree (libraries, programs, tests, benchmarks; the Qt code too) built with
#            its warnings and -Wshadow as errors, in build-lint/ or in the tree LINT_WERROR_BUILD
#            names (scripts/test.sh passes its own build/, configured with QUOVIX_WERROR=ON)
#   tidy     clang-tidy (.clang-tidy) over every library and program source, the Qt-free core
#            and the Qt code, with build/compile_commands.json
#   spell    codespell over the docs and the sources (.codespell-ignore: inherited spellings)
#   layers   an upper library's header included by a lower library fails to build
#   shell    shellcheck over every tracked shell script, following what they source
#   python   pyflakes over the Python test services and benchmark drivers
#   docs     every path and code name docs/ARCHITECTURE.md names exists (scripts/doc_check.py)
# Usage: bash scripts/lint.sh [check...]   (default: all of them, in this order)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

JOBS=${JOBS:-2}
CHECKS=("$@")
[ ${#CHECKS[@]} -eq 0 ] && CHECKS=(format werror tidy spell layers shell python docs)
failed=()

# Tracked files that are still there (a file deleted but not yet committed is skipped).
tracked() {
  git ls-files "$@" | while read -r f; do [ -f "$f" ] && echo "$f"; done
}

# The sources of every library and program, the Qt-free core and the Qt code, for clang-tidy;
# the tests are left to the compiler's warnings. The Windows forms need the Windows headers.
tidy_sources() {
  tracked 'rt/*.cpp' 'db/*.cpp' 'quotes/*.cpp' 'model/*.cpp' 'app/*.cpp' 'platform/*.cpp' \
    'ui/*.cpp' 'window/*.cpp' 'tools/*.cpp' | grep -v '/win32/'
}

check_format() {
  local files
  mapfile -t files < <(tracked '*.cpp' '*.h' '*.cc' '*.hpp')
  clang-format --dry-run --Werror "${files[@]}"
}

check_werror() {
  local dir=${LINT_WERROR_BUILD:-build-lint}
  # Every part named on: a build-lint/ of an older gate built the Qt-free core alone.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOVIX_WERROR=ON \
    -DQUOVIX_CORE_ONLY=OFF -DQUOVIX_BUILD_TESTS=ON -DQUOVIX_BUILD_BENCH=ON >/dev/null &&
    cmake --build "$dir" -j "$JOBS"
}

check_tidy() {
  if [ ! -f build/compile_commands.json ]; then
    echo "lint: build/compile_commands.json is missing; configure build/ first" >&2
    return 1
  fi
  local out rc=0
  out=$(tidy_sources | xargs -P "$JOBS" -n 4 clang-tidy -p build --quiet 2>/dev/null) || rc=1
  # clang-tidy prints the diagnostics of every file; WarningsAsErrors makes them fail.
  printf '%s\n' "$out" | grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error):' || true
  return $rc
}

check_spell() {
  local files
  mapfile -t files < <(tracked '*.md' '*.cpp' '*.h' '*.cmake' '*.txt' '*.sh' '*.py' \
    '*.in' '*.xml' '*.desktop' '.ci/*' | grep -Ev '^tests/fuzz/(corpus|regressions)/')
  codespell --ignore-words .codespell-ignore "${files[@]}"
}

check_layers() {
  bash scripts/layer_check.sh
}

check_shell() {
  local files
  mapfile -t files < <(tracked '*.sh' '.ci/run')
  shellcheck --external-sources --source-path=SCRIPTDIR --severity=warning "${files[@]}"
}

check_docs() {
  python3 scripts/doc_check.py
}

check_python() {
  local files
  mapfile -t files < <(tracked '*.py')
  pyflakes3 "${files[@]}"
}

for c in "${CHECKS[@]}"; do
  echo "== lint: $c"
  start=$SECONDS
  if "check_$c"; then
    echo "== lint: $c passed ($((SECONDS - start)) s)"
  else
    echo "== lint: $c FAILED ($((SECONDS - start)) s)" >&2
    failed+=("$c")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "lint: failed: ${failed[*]}" >&2
  exit 1
fi
echo "lint: all checks passed"
