#!/usr/bin/env bash
# Builds the Windows program and its installer in build-win-app/:
#   stage/quovix.exe, stage/quovix-announce.exe (with the Qt DLLs and plugins beside them)
#   quovix-setup-<version>.exe (NSIS; per-user, Start-menu entry, uninstaller)
# Needs the cross-built libraries and Qt (scripts/windows/build-deps.sh --qt, run here when
# missing: about an hour on 2 cores the first time). The SVG pictures are rendered to PNG
# files on the host (quovix-svg2png of the Linux build in build/), because there is no Qt
# SVG module for Windows.
set -euo pipefail
cd "$(dirname "$0")/../.."
# ccache (when installed) sees paths relative to the checkout: a fresh clone reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
HERE=scripts/windows
# shellcheck source=versions.sh
source "$HERE/versions.sh"
JOBS=${JOBS:-2}
OUT=build-win-app

PREFIX=$(bash "$HERE/build-deps.sh" --qt | tail -1)
QT="$QUOVIX_WIN_QT_PREFIX"
[ -f "$QT/.done" ] || { echo "build: no cross-built Qt in $QT" >&2; exit 1; }

echo "== pictures: SVG -> PNG on the host"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice -n 10 cmake --build build -j "$JOBS" --target quovix-svg2png
rm -rf "$OUT/png" && mkdir -p "$OUT/png"
build/tools/quovix-svg2png "$OUT/png" 128 resources/images/*.svg resources/glyphs/*.svg
build/tools/quovix-svg2png "$OUT/png" 300 resources/sponsor/*.svg

echo "== quovix.exe and quovix-announce.exe ($OUT/)"
launcher=()
command -v ccache >/dev/null &&
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$OUT" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$HERE/mingw-w64.cmake" \
  -DQUOVIX_WIN_PREFIX="$PREFIX" -DQUOVIX_WIN_QT_PREFIX="$QT" -DQUOVIX_WIN_PNG_DIR="$PWD/$OUT/png" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUOVIX_BUILD_TESTS=ON -DQUOVIX_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
nice -n 10 cmake --build "$OUT" -j "$JOBS" --target quovix quovix-announce

echo "== staging"
stage="$OUT/stage"
rm -rf "$stage" && mkdir -p "$stage/platforms" "$stage/styles"
cp "$OUT/app/quovix.exe" "$OUT/tools/quovix-announce.exe" packaging/windows/RegJson.reg "$stage/"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network; do cp "$QT/bin/$dll.dll" "$stage/"; done
cp "$QT/plugins/platforms/qwindows.dll" "$stage/platforms/"
[ -f "$QT/plugins/styles/qwindowsvistastyle.dll" ] && cp "$QT/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The mingw runtime DLLs the Qt DLLs may ask for.
for f in /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll \
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll \
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll; do
  [ -f "$f" ] && cp "$f" "$stage/"
done

version=$(sed -n 's/^project(Quovix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
echo "== installer quovix-setup-$version.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" \
  -DOUTFILE="$PWD/$OUT/quovix-setup-$version.exe" packaging/windows/quovix.nsi
echo "$PWD/$OUT/quovix-setup-$version.exe"
