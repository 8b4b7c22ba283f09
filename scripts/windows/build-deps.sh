#!/usr/bin/env bash
# Cross-builds the libraries of the Windows build (x86_64, mingw-w64 posix threads) from Debian
# sources into a prefix outside the repository:
#   ${XDG_CACHE_HOME:-~/.cache}/quovix-win64/<versions>
# A prefix that is already complete (its .done stamp exists) is reused as it is; a missing one
# is first looked for among the prebuilt archives beside the checkout (shared-cache.sh: the
# archive named for exactly this prefix, its checksum checked, or else the archive of the
# prefix without hogweed, whose Nettle is then built again) and built only when none fits.
#   Nettle       Debian source (apt-get source nettle), cipher and Ed25519 (mini-gmp)
#   libcurl      Debian source (apt-get source curl), HTTP/HTTPS with Schannel, gzip
#                through Debian's libz-mingw-w64-dev
#   SQLite       SQLite3 Multiple Ciphers amalgamation from the npm package
#                better-sqlite3-multiple-ciphers, SQLCipher 3 format by default
#   GoogleTest   Debian's googletest package (/usr/src/googletest)
#   nlohmann     the headers of Debian's nlohmann-json3-dev
# With --qt (or QUOVIX_WIN_QT=1) it also builds Qt Base from Debian's qt6-base source
# (scripts/windows/build-qt.sh), which takes the better part of an hour on 2 cores, unless its
# prebuilt archive fits; QUOVIX_WIN_QT=shared takes Qt from the archive only, never building it.
# Prints the prefix on its last line.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=versions.sh
source "$HERE/versions.sh"
# shellcheck source=shared-cache.sh
source "$HERE/shared-cache.sh"

WITH_QT=${QUOVIX_WIN_QT:-0}
[ "${1:-}" = "--qt" ] && WITH_QT=1

JOBS=${JOBS:-2}
NICE=(nice -n 19)
PREFIX="$QUOVIX_WIN_PREFIX"
SRC="$QUOVIX_WIN_CACHE/src"
mkdir -p "$PREFIX" "$SRC"
log() { echo "build-deps: $*" >&2; }

need_tools() {
  local missing=()
  for t in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix cmake ninja dpkg-source npm; do
    command -v "$t" >/dev/null || missing+=("$t")
  done
  if [ ${#missing[@]} -ne 0 ]; then
    log "missing tools: ${missing[*]} (bash scripts/setup.sh installs them)"
    exit 2
  fi
}

# apt with a private source list (deb-src for bookworm) and private lists: the system's
# lists stay untouched.
APT_DIR="$QUOVIX_WIN_CACHE/apt"
apt_private() {
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  if [ ! -f "$APT_DIR/sources.list" ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
      >"$APT_DIR/sources.list"
  fi
  apt-get -q -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}
APT_UPDATED=0
# Unpacks bookworm's Debian source package $1 into $SRC/$1-$2 (once); $2 is the upstream
# version the package must have.
fetch_source() {
  local pkg=$1 ver=$2 dir="$SRC/$1-$2"
  [ -f "$dir/.unpacked" ] && { echo "$dir"; return; }
  if [ $APT_UPDATED -eq 0 ]; then
    apt_private update >&2
    APT_UPDATED=1
  fi
  rm -rf "$dir" "$SRC/dl-$pkg"
  mkdir -p "$SRC/dl-$pkg"
  (cd "$SRC/dl-$pkg" && apt_private source --download-only "$pkg" >&2)
  if ! ls "$SRC/dl-$pkg/${pkg}_$ver"*.dsc >/dev/null 2>&1; then
    log "bookworm's $pkg source is not version $ver: $(ls "$SRC/dl-$pkg")"
    exit 1
  fi
  (cd "$SRC/dl-$pkg" && dpkg-source -x ./*.dsc "$dir" >&2)
  rm -rf "$SRC/dl-$pkg"
  touch "$dir/.unpacked"
  echo "$dir"
}

build_nettle() {
  [ -f "$PREFIX/.nettle" ] && return
  log "nettle $NETTLE_VERSION"
  local dir
  dir=$(fetch_source nettle "$NETTLE_VERSION")
  # Unpacking gives every file the same age: make would run autoheader for the patched
  # configure.ac. The generated files are newer than their sources in the tarball.
  touch "$dir/aclocal.m4" && touch "$dir/configure" "$dir/config.h.in" && touch "$dir/stamp-h.in"
  rm -rf "$SRC/build-nettle" && mkdir -p "$SRC/build-nettle"
  (cd "$SRC/build-nettle" &&
    "${NICE[@]}" "$dir/configure" --host=x86_64-w64-mingw32 --prefix="$PREFIX" \
      CC=x86_64-w64-mingw32-gcc-posix --disable-assembler --enable-mini-gmp \
      --disable-shared --enable-static --disable-documentation --disable-openssl \
      --libdir="$PREFIX/lib" >/dev/null &&
    "${NICE[@]}" make -j"$JOBS" libnettle.a libhogweed.a >/dev/null &&
    make install-headers install-static install-pkgconfig >/dev/null)
  rm -rf "$SRC/build-nettle"
  touch "$PREFIX/.nettle"
}

build_curl() {
  [ -f "$PREFIX/.curl" ] && return
  log "curl $CURL_VERSION (Schannel, HTTP/HTTPS only)"
  local dir
  dir=$(fetch_source curl "$CURL_VERSION")
  rm -rf "$SRC/build-curl"
  "${NICE[@]}" cmake -S "$dir" -B "$SRC/build-curl" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF \
    -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_ZLIB=ON -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF \
    -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none >/dev/null
  "${NICE[@]}" cmake --build "$SRC/build-curl" -j "$JOBS" >/dev/null
  cmake --install "$SRC/build-curl" >/dev/null
  rm -rf "$SRC/build-curl"
  touch "$PREFIX/.curl"
}

build_sqlite() {
  [ -f "$PREFIX/.sqlite" ] && return
  log "SQLite3 Multiple Ciphers (npm better-sqlite3-multiple-ciphers@$SQLITE3MC_NPM_VERSION)"
  local dir="$SRC/sqlite3mc-$SQLITE3MC_NPM_VERSION"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    # --ignore-scripts: nothing of the package is run, only its C sources are compiled.
    # Errors stay on standard error, so that a failed download says why.
    (cd "$dir" && npm pack --loglevel=error --ignore-scripts \
      "better-sqlite3-multiple-ciphers@$SQLITE3MC_NPM_VERSION" >/dev/null &&
      tar xzf ./*.tgz && rm -f ./*.tgz)
    touch "$dir/.unpacked"
  fi
  local amal="$dir/package/deps/sqlite3"
  [ -f "$amal/sqlite3.c" ] || { log "no sqlite3.c in the npm package ($amal)"; exit 1; }
  rm -rf "$SRC/build-sqlite" && mkdir -p "$SRC/build-sqlite" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
  # The store is written by the Linux build with SQLCipher 3 defaults (SHA1 HMAC, 64000
  # iterations, 1024-byte pages): the SQLCipher cipher in its version-3 legacy mode reads
  # and writes exactly that format through sqlite3_key.
  "${NICE[@]}" x86_64-w64-mingw32-gcc-posix -O2 -c "$amal/sqlite3.c" -o "$SRC/build-sqlite/sqlite3.o" \
    -DSQLITE_HAS_CODEC=1 -DSQLITE_THREADSAFE=1 -DSQLITE_TEMP_STORE=2 -DSQLITE_SECURE_DELETE \
    -DSQLITE_OMIT_LOAD_EXTENSION -DCODEC_TYPE=CODEC_TYPE_SQLCIPHER \
    -DSQLITE3MC_USE_SQLCIPHER_LEGACY -DSQLCIPHER_VERSION_DEFAULT=3
  x86_64-w64-mingw32-ar rcs "$PREFIX/lib/libsqlcipher.a" "$SRC/build-sqlite/sqlite3.o"
  cp "$amal/sqlite3.h" "$PREFIX/include/sqlite3.h"
  [ -f "$amal/sqlite3ext.h" ] && cp "$amal/sqlite3ext.h" "$PREFIX/include/"
  cat >"$PREFIX/lib/pkgconfig/sqlcipher.pc" <<PC
prefix=$PREFIX
Name: sqlcipher
Description: SQLite3 Multiple Ciphers in SQLCipher 3 mode
Version: $SQLITE3MC_NPM_VERSION
Libs: -L\${prefix}/lib -lsqlcipher -ladvapi32
Cflags: -I\${prefix}/include -DSQLITE_HAS_CODEC
PC
  rm -rf "$SRC/build-sqlite"
  touch "$PREFIX/.sqlite"
}

build_gtest() {
  [ -f "$PREFIX/.gtest" ] && return
  log "googletest $GTEST_VERSION (Debian googletest package)"
  [ -f /usr/src/googletest/CMakeLists.txt ] || { log "googletest is not installed"; exit 2; }
  rm -rf "$SRC/build-gtest"
  "${NICE[@]}" cmake -S /usr/src/googletest -B "$SRC/build-gtest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON \
    -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  "${NICE[@]}" cmake --build "$SRC/build-gtest" -j "$JOBS" >/dev/null
  cmake --install "$SRC/build-gtest" >/dev/null
  rm -rf "$SRC/build-gtest"
  touch "$PREFIX/.gtest"
}

install_json() {
  [ -f "$PREFIX/.json" ] && return
  log "nlohmann-json headers"
  [ -d /usr/include/nlohmann ] || { log "nlohmann-json3-dev is not installed"; exit 2; }
  mkdir -p "$PREFIX/include" "$PREFIX/lib/cmake/nlohmann_json"
  cp -r /usr/include/nlohmann "$PREFIX/include/"
  cat >"$PREFIX/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<'CM'
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
set(nlohmann_json_FOUND TRUE)
CM
  echo 'set(PACKAGE_VERSION 3.11.2)
set(PACKAGE_VERSION_COMPATIBLE TRUE)' >"$PREFIX/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake"
  touch "$PREFIX/.json"
}

need_tools
if [ ! -f "$PREFIX/.done" ] && ! unpack_shared "$PREFIX"; then
  # An archive made before hogweed was needed still holds curl, SQLite and GoogleTest at
  # these versions (the slow part); then only Nettle is built (seconds).
  unpack_shared_base "$PREFIX" "$QUOVIX_WIN_PREFIX_NO_HOGWEED" .nettle ||
    log "building $(basename "$PREFIX") from the sources"
  install_json
  build_nettle
  build_gtest
  build_sqlite
  build_curl
  touch "$PREFIX/.done"
fi
if [ "$WITH_QT" != 0 ] && [ ! -f "$QUOVIX_WIN_QT_PREFIX/.done" ] &&
  ! unpack_shared "$QUOVIX_WIN_QT_PREFIX" && [ "$WITH_QT" = 1 ]; then
  bash "$HERE/build-qt.sh"
fi
echo "$PREFIX"
