#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it as Debian would:
# lintian (any error or warning fails; overrides only inside the package, each with a comment
# saying why), the desktop entry with desktop-file-validate and the AppStream file with
# appstreamcli (warnings fail too), both as installed by the package, and the package's list of
# programs (quovix only: quovix-announce is a publisher's tool and stays out).
#   bash scripts/package_check.sh [build folder, default build]
# scripts/test.sh runs it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
JOBS=${JOBS:-2}

cmake --build "$BUILD" -j "$JOBS" --target quovix quovix_package_files
rm -f "$BUILD"/quovix_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
debs=("$BUILD"/quovix_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package_check: cpack made no single quovix_*.deb in $BUILD" >&2
  exit 1
fi
deb=${debs[0]}
echo "package_check: $deb"

# Informational tags are shown as well; errors and warnings fail the check.
echo "== lintian"
lintian --display-info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no errors or warnings"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

echo "== desktop-file-validate, appstreamcli validate (the installed files)"
desktop-file-validate "$tree/usr/share/applications/quovix.desktop"
appstreamcli validate --no-net --strict "$tree/usr/share/metainfo/org.quovix.Quovix.metainfo.xml"

programs=$(cd "$tree/usr/bin" && ls)
if [ "$programs" != quovix ]; then
  echo "package_check: the package's programs are '$programs', expected quovix alone" >&2
  exit 1
fi
for f in usr/share/man/man1/quovix.1.gz usr/share/doc/quovix/copyright \
  usr/share/doc/quovix/changelog.gz; do
  [ -f "$tree/$f" ] || { echo "package_check: $f missing from the package" >&2; exit 1; }
done
echo "package_check: passed"
