#!/usr/bin/env bash
# Packs the complete Windows cache prefixes named in versions.sh into OUT (default
# build-win-cache/): one <prefix name>.tar.zst each, holding the prefix folder relative to the
# cache folder, and a SHA256SUMS file. Run it after a version change in versions.sh, once
# `bash scripts/windows/build-deps.sh --qt` has built the new prefixes, and hand OUT to the
# maintainers who provide the shared cache (../shared/win64-cache).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=versions.sh
source "$HERE/versions.sh"
OUT=${1:-build-win-cache}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
packed=()
for prefix in "$QUOVIX_WIN_PREFIX" "$QUOVIX_WIN_QT_PREFIX"; do
  name=$(basename "$prefix")
  if [ ! -f "$prefix/.done" ]; then
    echo "pack-cache: $name is not complete in $QUOVIX_WIN_CACHE (build it with build-deps.sh --qt)" >&2
    exit 1
  fi
  # Same bytes for the same tree: sorted names, no owners, fixed times.
  tar --zstd -cf "$OUT/$name.tar.zst" -C "$QUOVIX_WIN_CACHE" --sort=name --owner=0 --group=0 \
    --numeric-owner --mtime='2000-01-01 00:00Z' "$name"
  packed+=("$name.tar.zst")
done
(cd "$OUT" && sha256sum "${packed[@]}" >SHA256SUMS)
echo "pack-cache: $OUT: ${packed[*]} and SHA256SUMS"
