#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quovix needs.
# Idempotent: only packages that are missing are installed. Run as root (or with sudo available).
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  # the lint gate (scripts/lint.sh)
  clang-format clang-tidy codespell shellcheck pyflakes3
  # libraries
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libx11-dev
  libsqlcipher-dev libcurl4-openssl-dev nlohmann-json3-dev nettle-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 valgrind
  sqlcipher sqlite3 xvfb xauth xdotool openbox wmctrl x11-utils imagemagick faketime
  # compiler cache for the repeated builds of the test command
  ccache
  # the Wayland session test (a real compositor with XWayland), the portal test's session bus,
  # the autostart entry's check
  weston xwayland qt6-wayland dbus dbus-x11 desktop-file-utils
  # the package check (scripts/package_check.sh): Debian's package checker and the
  # AppStream validator
  lintian appstream
  # a CJK font for the Chinese texts
  fonts-wqy-microhei
  # Qt's own texts (file dialog, standard buttons) in Chinese; also compiled into the Windows program
  qt6-translations-l10n
  # the Windows build (scripts/windows/): cross compiler, Wine, installer, source packages
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
  qt6-base-dev-tools wine64 nsis dpkg-dev npm
  # the opacity check of the Windows program (a compositor on Xvfb, scripts/windows/)
  xcompmgr
  # npm's registry and the other downloads are HTTPS
  ca-certificates
  # the prebuilt Windows dependencies (scripts/windows/shared-cache.sh)
  zstd
)

missing=()
for p in "${PACKAGES[@]}"; do
  # An npm that came with another Node.js installation serves as well (Debian's npm package
  # cannot be installed beside it).
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
