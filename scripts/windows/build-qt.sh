#!/usr/bin/env bash
# Cross-builds Qt Base (Core, Gui, Widgets, Network, Test and the Windows platform plugin)
# from Debian's qt6-base source into ${XDG_CACHE_HOME:-~/.cache}/quovix-win64/qt<version>,
# with Debian's own Qt of the same version (qt6-base-dev-tools) as host tools. Takes about
# 45 minutes at -j2 on an idle machine. Reused when its .done stamp exists.
# Two changes against a plain configure: the +dfsg tarball has no src/3rdparty/wintab, so
# tablet events are off; OpenGL stays on (the Windows platform plugin does not build without).
# The log of the build: <prefix>.log.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=versions.sh
source "$HERE/versions.sh"
JOBS=${JOBS:-2}
QT="$QUOVIX_WIN_QT_PREFIX"
SRC="$QUOVIX_WIN_CACHE/src"
LOG="$QT.log"
log() { echo "build-qt: $*" >&2; }

[ -f "$QT/.done" ] && { echo "$QT"; exit 0; }
host_ver=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
case "$host_ver" in
  "$QT_VERSION"*) ;;
  *) log "host tools qt6-base-dev-tools $QT_VERSION needed (installed: ${host_ver:-none})"; exit 2 ;;
esac

# The private apt of build-deps.sh: one bookworm deb-src list, the system's lists untouched.
APT_DIR="$QUOVIX_WIN_CACHE/apt"
apt_private() {
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  [ -f "$APT_DIR/sources.list" ] ||
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
      >"$APT_DIR/sources.list"
  apt-get -q -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

dir="$SRC/qt6-base-$QT_VERSION"
if [ ! -f "$dir/.unpacked" ]; then
  log "fetching Debian's qt6-base source"
  apt_private update >&2
  rm -rf "$dir" "$SRC/dl-qt6-base" && mkdir -p "$SRC/dl-qt6-base"
  (cd "$SRC/dl-qt6-base" && apt_private source --download-only qt6-base >&2)
  ls "$SRC/dl-qt6-base/qt6-base_$QT_VERSION"*.dsc >/dev/null 2>&1 ||
    { log "bookworm's qt6-base is not $QT_VERSION: $(ls "$SRC/dl-qt6-base")"; exit 1; }
  (cd "$SRC/dl-qt6-base" && dpkg-source -x ./*.dsc "$dir" >&2)
  rm -rf "$SRC/dl-qt6-base"
  touch "$dir/.unpacked"
fi

log "configuring and building Qt $QT_VERSION for Windows (log: $LOG)"
B="$SRC/build-qt6-base"
{
  nice -n 19 cmake -S "$dir" -B "$B" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$QT" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF \
    -DQT_BUILD_TESTS=OFF -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_opengl=ON -DINPUT_opengl=desktop \
    -DFEATURE_system_zlib=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF &&
    nice -n 19 cmake --build "$B" -j "$JOBS" &&
    cmake --install "$B"
} >"$LOG" 2>&1 || { log "failed; the end of $LOG:"; tail -20 "$LOG" >&2; exit 1; }
rm -rf "$B"
touch "$QT/.done"
echo "$QT"
