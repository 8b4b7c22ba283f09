#!/usr/bin/env bash
# The Windows check: cross-builds the Qt-free core and its test programs for Windows
# (build-win/) and runs every one of them under wine64; then, when the cross-built Qt is in
# the cache, the program and its dialog and window tests (build-win-app/, scripts/windows/
# build.sh), those tests under Wine on Xvfb, and the installed program end to end
# (scripts/windows/e2e.sh).
# Dependencies come from the cache of scripts/windows/build-deps.sh (built on the first run).
# Exit status: 0 passed or skipped for a reason outside the project (said on the output),
# 1 a build or test of the project failed.
set -euo pipefail
cd "$(dirname "$0")/../.."
# ccache (when installed) sees paths relative to the checkout: a fresh clone reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
HERE=scripts/windows
# shellcheck source=versions.sh
source "$HERE/versions.sh"
# shellcheck source=shared-cache.sh
source "$HERE/shared-cache.sh"
JOBS=${JOBS:-2}
skip() {
  echo "windows: SKIPPED: $*"
  exit 0
}

for t in x86_64-w64-mingw32-g++-posix cmake ninja; do
  command -v "$t" >/dev/null || skip "$t is not installed (bash scripts/setup.sh installs it)"
done
# Debian's wine64 package puts the loader in /usr/lib/wine; the wine launcher picks it.
WINE=$(command -v wine64 || command -v /usr/lib/wine/wine64 || command -v wine || true)
[ -n "$WINE" ] || skip "wine64 is not installed (bash scripts/setup.sh installs it)"
WINESERVER=$(command -v wineserver || command -v /usr/lib/wine/wineserver64 || echo true)

echo "== windows: dependencies (cache: $QUOVIX_WIN_CACHE)"
# Each prefix comes from the cache, else from its prebuilt archive beside the checkout
# (shared-cache.sh), else the libraries are built from the sources (about 20 minutes on two
# cores). Qt is only ever taken from its archive here: building it takes about an hour, more
# than the test command may spend; without it the end-to-end part says it was skipped.
if ! PREFIX=$(QUOVIX_WIN_QT=shared bash "$HERE/build-deps.sh" | tail -1) || [ ! -f "$PREFIX/.done" ]; then
  skip "the Windows dependencies could not be built or fetched (see the messages above)"
fi

# Wine keeps its own prefix in the cache; made once (wineboot), reused afterwards.
export WINEPREFIX="${QUOVIX_WINEPREFIX:-$QUOVIX_WIN_CACHE/wine}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== windows: making the Wine prefix $WINEPREFIX"
  "$WINE" wineboot -i >/dev/null 2>&1 || skip "wine64 could not make its prefix $WINEPREFIX"
fi

echo "== windows: cross-build of the core and its tests (build-win/)"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mkdir -p build-win
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$HERE/mingw-w64.cmake" \
  -DQUOVIX_WIN_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DQUOVIX_CORE_ONLY=ON \
  -DQUOVIX_BUILD_BENCH=OFF "${launcher[@]}" >build-win/configure.log 2>&1 ||
  { cat build-win/configure.log; exit 1; }
nice -n 10 cmake --build build-win -j "$JOBS"

echo "== windows: core tests under wine64"
# Wine draws windows through X: the window tests get a private Xvfb (it picks its display).
if command -v Xvfb >/dev/null; then
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  [ -s "$dfile" ] && { DISPLAY=":$(head -n1 "$dfile")" && export DISPLAY; }
fi
# One wineserver for all the test programs instead of one each; it must not hold this script's
# output open once the script has ended, and it is ended with the script.
"$WINESERVER" -p 60 </dev/null >/dev/null 2>&1 || true
trap '"$WINESERVER" -k >/dev/null 2>&1; kill ${xvfb:-} 2>/dev/null; rm -f "${dfile:-}"' EXIT
# The Chinese font a Chinese Windows has, so that windows and screenshots show the text.
bash "$HERE/wine-fonts.sh" "$WINE" || echo "windows: the Wine prefix has no Chinese font"
# The announcement tool's test drives the tool through POSIX shell redirection, which cmd.exe
# under Wine does not take: it runs on Linux only.
echo "windows: announce_tool_test not run under Wine (it needs a POSIX shell)"
# The store's tests read the files the Windows program wrote with the sqlcipher and sqlite3
# shells of this machine, run on the Linux side by shell_bridge.py on 127.0.0.1.
bridge_port=$(mktemp)
python3 "$HERE/shell_bridge.py" "$bridge_port" </dev/null >/dev/null 2>&1 &
bridge=$!
trap '"$WINESERVER" -k >/dev/null 2>&1; kill ${xvfb:-} $bridge 2>/dev/null; rm -f "${dfile:-}" "$bridge_port"' EXIT
for _ in $(seq 100); do [ -s "$bridge_port" ] && break; sleep 0.1; done
[ -s "$bridge_port" ] ||
  echo "windows: the shell bridge did not start: the store's tests that read with a shell skip"
for shell in sqlcipher sqlite3; do
  command -v "$shell" >/dev/null ||
    echo "windows: no $shell shell on this machine: the store's tests that read with it skip"
done
(cd build-win && QUOVIX_SHELL_BRIDGE=$(cat "$bridge_port") ctest --output-on-failure -L core \
  -E '^announce_tool_test$' -j "$JOBS" --timeout 300)

if [ -f "$QUOVIX_WIN_QT_PREFIX/.done" ]; then
  echo "== windows: the dialog and window tests under Wine (build-win-app/)"
  JOBS=$JOBS bash "$HERE/build.sh" >build-win/build-app.log 2>&1 || { cat build-win/build-app.log; exit 1; }
  # The tests of the Windows build's ui label: each on Qt's offscreen platform, and those
  # that need real windows or the tray once more on Qt's windows platform (<name>_windows).
  mapfile -t ui_tests < <(cd build-win-app && ctest -N -L ui | awk '/Test +#/ {print $3}' |
    sed 's/_windows$//' | sort -u)
  nice -n 10 cmake --build build-win-app -j "$JOBS" --target "${ui_tests[@]}"
  (cd build-win-app && ctest --output-on-failure -L ui -j "$JOBS" --timeout 300)
  echo "== windows: the program under Wine on Xvfb"
  bash "$HERE/e2e.sh"
  bash "$HERE/e2e-opacity.sh"
else
  echo "windows: GUI end-to-end SKIPPED: no cross-built Qt in $QUOVIX_WIN_QT_PREFIX and no" \
    "archive of it in $QUOVIX_WIN_SHARED (made by: bash scripts/windows/build-deps.sh --qt," \
    "about an hour on 2 cores)"
fi
