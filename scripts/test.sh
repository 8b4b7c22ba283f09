#!/usr/bin/env bash
# Builds Quovix and runs every test: first a warning of trading calendars about to run out
# (scripts/calendar_check.sh), then the full build (core, Qt and end-to-end tests), then the
# Debian package and its checks (scripts/package_check.sh: lintian, desktop-file-validate,
# appstreamcli), then the lint gate (scripts/lint.sh), then the Qt-free core once more under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of every fuzz target, then
# the Windows check (the core cross-built, its tests under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Every tool the run below calls, checked before anything is built, so that a missing one is
# named at once instead of failing a step half an hour in. (The Windows check has its own
# tools and says when it skips for want of them.)
TOOLS=(cmake ninja ctest git clang clang++ clang-format clang-tidy codespell shellcheck pyflakes3
  python3 Xvfb xauth xdotool xdpyinfo xprop xwininfo import convert weston Xwayland
  dbus-daemon dbus-send sqlcipher sqlite3 desktop-file-validate timeout faketime
  cpack dpkg-deb lintian appstreamcli gzip zstd)
missing=()
for t in "${TOOLS[@]}"; do command -v "$t" >/dev/null || missing+=("$t"); done
if [ ${#missing[@]} -ne 0 ]; then
  echo "test: missing tools: ${missing[*]} (scripts/setup.sh should have installed them)" >&2
  exit 1
fi

# A trading calendar whose last year ends within 60 days is named here, a warning only: the
# program treats a later year as having no holidays (and says so in its tooltip).
echo "== trading calendars (resources/calendar/)"
bash scripts/calendar_check.sh

JOBS=${JOBS:-$(nproc)}
# Every build tree made below compiles through ccache; paths relative to the checkout, so a
# fresh clone elsewhere reuses what an earlier run compiled.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi

# Warnings are errors here: the lint gate's werror check then judges this build instead of
# building the tree a second time.
echo "== build (build/, warnings as errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOVIX_WERROR=ON >/dev/null
cmake --build build -j "$JOBS"
echo "== tests (build/)"
(cd build && ctest --output-on-failure -j "$JOBS")

echo "== Debian package: cpack, lintian, desktop-file-validate, appstreamcli (build/)"
JOBS="$JOBS" bash scripts/package_check.sh build

echo "== lint (format, -Werror build/, clang-tidy, codespell, layers, shellcheck, pyflakes)"
LINT_WERROR_BUILD=build JOBS="$JOBS" bash scripts/lint.sh

echo "== core tests with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUOVIX_CORE_ONLY=ON \
  -DQUOVIX_SANITIZE=ON -DQUOVIX_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$JOBS")

echo "== fuzz targets, a short run of each (build-fuzz/, clang; long runs: scripts/fuzz.sh)"
JOBS="$JOBS" bash scripts/fuzz.sh "${FUZZ_SECONDS:-10}"

echo "== Windows: the core cross-built with mingw-w64, its tests under wine64 (build-win/)"
# Its dependencies come from the cache, the prebuilt archives beside the checkout or the
# sources; skipped, with the reason on the output, only when they cannot be had (or Wine is
# missing). A failing build or test fails the run.
JOBS="$JOBS" bash scripts/windows/test.sh
