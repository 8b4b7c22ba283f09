# shellcheck shell=bash
# The prebuilt Windows dependencies provided beside the checkout; sourced by build-deps.sh
# (and by its test). A folder of archives, one per cache prefix, each named
# <prefix name>.tar.zst and holding that prefix folder (with its .done stamp) relative to the
# cache folder, with a SHA256SUMS file (made by scripts/windows/pack-cache.sh).
# QUOVIX_WIN_SHARED names the folder; by default ../shared/win64-cache beside the checkout.
QUOVIX_WIN_SHARED=${QUOVIX_WIN_SHARED:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/../shared/win64-cache}

shared_log() { echo "win64-cache: $*" >&2; }

# Unpacks the archive of cache prefix $1 (a path under the cache folder) from the shared
# folder when its name and its checksum in SHA256SUMS match; says why on standard error when
# it does not, and then returns 1 (the caller builds from the sources). A prefix that is
# already complete is left as it is.
unpack_shared() {
  local prefix=$1 cache name archive want got tmp origin
  cache=$(dirname "$prefix")
  name=$(basename "$prefix")
  [ -f "$prefix/.done" ] && return 0
  if [ ! -d "$QUOVIX_WIN_SHARED" ]; then
    shared_log "no prebuilt archives ($QUOVIX_WIN_SHARED does not exist)"
    return 1
  fi
  archive="$QUOVIX_WIN_SHARED/$name.tar.zst"
  if [ ! -f "$archive" ]; then
    shared_log "no archive for $name in $QUOVIX_WIN_SHARED (it has:" \
      "$(find "$QUOVIX_WIN_SHARED" -maxdepth 1 -name '*.tar.zst' -printf '%f ')); another version is never used"
    return 1
  fi
  # sha256sum's lines: "<hex>  <name>" (or "<hex> *<name>" in binary mode).
  want=$(awk -v f="$name.tar.zst" '$2 == f || $2 == "*" f { print $1; exit }' \
    "$QUOVIX_WIN_SHARED/SHA256SUMS" 2>/dev/null || true)
  if [ -z "$want" ]; then
    shared_log "$name.tar.zst is not listed in $QUOVIX_WIN_SHARED/SHA256SUMS: not used"
    return 1
  fi
  got=$(sha256sum "$archive" | cut -d' ' -f1)
  if [ "$got" != "$want" ]; then
    shared_log "$name.tar.zst does not match its checksum (SHA256SUMS $want, file $got): not used"
    return 1
  fi
  mkdir -p "$cache"
  tmp=$(mktemp -d "$cache/.unpack.XXXXXX")
  if ! tar --zstd -xf "$archive" -C "$tmp" --no-same-owner "$name" || [ ! -f "$tmp/$name/.done" ]; then
    shared_log "$name.tar.zst does not hold a complete $name/ (no .done stamp): not used"
    rm -rf "$tmp"
    return 1
  fi
  # pkg-config files name the folder the archive was made in; point them at this cache.
  origin=$(sed -n 's/^prefix=//p' "$tmp/$name"/lib/pkgconfig/*.pc 2>/dev/null | head -n1)
  if [ -n "$origin" ] && [ "$origin" != "$prefix" ]; then
    sed -i "s|$origin|$prefix|g" "$tmp/$name"/lib/pkgconfig/*.pc
  fi
  rm -rf "$prefix"
  mv "$tmp/$name" "$prefix"
  rm -rf "$tmp"
  shared_log "unpacked $name from $archive (checksum matches)"
}

# Starts cache prefix $1 from the archive of a neighbouring prefix named $2 (one that differs
# only in the pieces whose stamps follow, e.g. .nettle): the archive is checked and unpacked as
# above, moved to $1 with its pkg-config files pointed there, and the stamps of the differing
# pieces and .done are removed, so that the caller builds those pieces only. Returns 1, with
# the reason said, when no such archive fits; a complete $1 is left as it is.
unpack_shared_base() {
  local prefix=$1 base stamp
  base="$(dirname "$prefix")/$2"
  shift 2
  [ -f "$prefix/.done" ] && return 0
  unpack_shared "$base" || return 1
  rm -rf "$prefix"
  mv "$base" "$prefix"
  sed -i "s|$base|$prefix|g" "$prefix"/lib/pkgconfig/*.pc ||
    shared_log "the pkg-config files of $(basename "$prefix") still name $base"
  for stamp in "$@" .done; do rm -f "$prefix/$stamp"; done
  shared_log "started $(basename "$prefix") from $(basename "$base"); still to build: $*"
}
