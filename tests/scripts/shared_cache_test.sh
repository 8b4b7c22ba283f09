#!/usr/bin/env bash
# The prebuilt Windows archives (scripts/windows/shared-cache.sh): an archive is unpacked only
# when its name is the prefix's and its checksum is the listed one; every other case says why
# on standard error, leaves the cache without the prefix and lets the caller build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fails=0
check() { # name, condition (a command)
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}

# A prefix as the scripts make it: a .done stamp and a pkg-config file naming where it was made.
make_archive() { # dir, name, with-done (0/1)
  local src="$T/src.$$.$RANDOM"
  mkdir -p "$src/$2/lib/pkgconfig"
  printf 'prefix=/home/builder/.cache/quovix-win64/%s\nLibs: -L${prefix}/lib -lx\n' "$2" \
    >"$src/$2/lib/pkgconfig/x.pc"
  [ "$3" = 1 ] && touch "$src/$2/.done"
  tar --zstd -cf "$1/$2.tar.zst" -C "$src" "$2"
}

# case: shared folder content → expected status, expected message
# Fills the case's shared folder with setup function $2, then runs shell text $3 of
# shared-cache.sh with it (its standard error in $1/err); the status is in $status.
in_case() { # case folder, setup function, text
  status=0
  mkdir -p "$1/shared" "$1/cache"
  "$2" "$1/shared"
  QUOVIX_WIN_SHARED="$1/shared" bash -c "source '$ROOT/scripts/windows/shared-cache.sh'; $3" \
    2>"$1/err" || status=$?
}

run_case() { # case name, expected status, expected message fragment, setup function
  local dir="$T/$1" status
  in_case "$dir" "$4" "unpack_shared '$dir/cache/lib1.0'"
  check "$1: status $2" test "$status" = "$2"
  check "$1: says '$3'" grep -q -- "$3" "$dir/err"
  if [ "$2" = 0 ]; then
    check "$1: complete prefix" test -f "$dir/cache/lib1.0/.done"
    check "$1: pkg-config points at the cache" \
      grep -qx "prefix=$dir/cache/lib1.0" "$dir/cache/lib1.0/lib/pkgconfig/x.pc"
  else
    check "$1: nothing left in the cache" test -z "$(ls -A "$dir/cache")"
  fi
}

good() { make_archive "$1" lib1.0 1 && (cd "$1" && sha256sum lib1.0.tar.zst >SHA256SUMS); }
other_version() { make_archive "$1" lib0.9 1 && (cd "$1" && sha256sum lib0.9.tar.zst >SHA256SUMS); }
bad_sum() { good "$1" && printf '%064d  lib1.0.tar.zst\n' 0 >"$1/SHA256SUMS"; }
unlisted() { good "$1" && : >"$1/SHA256SUMS"; }
no_done() { make_archive "$1" lib1.0 0 && (cd "$1" && sha256sum lib1.0.tar.zst >SHA256SUMS); }
no_folder() { rmdir "$1"; }

run_case good 0 "unpacked lib1.0" good
run_case other-version 1 "no archive for lib1.0.*lib0.9.tar.zst" other_version
run_case bad-checksum 1 "does not match its checksum" bad_sum
run_case unlisted 1 "not listed in" unlisted
run_case incomplete 1 "no .done stamp" no_done
run_case no-shared-folder 1 "does not exist" no_folder

# A complete prefix in the cache is kept as it is, whatever the shared folder holds.
mkdir -p "$T/kept/cache/lib1.0" && echo mine >"$T/kept/cache/lib1.0/.done"
QUOVIX_WIN_SHARED="$T/nowhere" bash -c \
  "source '$ROOT/scripts/windows/shared-cache.sh'; unpack_shared '$T/kept/cache/lib1.0'"
check "complete prefix kept" grep -qx mine "$T/kept/cache/lib1.0/.done"

# A neighbouring prefix's archive starts the prefix: its pieces are kept but the named ones,
# whose stamps go with .done so that only they are built; without it it says why.
base_case() { # case name, expected status, setup function
  local dir="$T/base-$1" status
  in_case "$dir" "$3" "unpack_shared_base '$dir/cache/lib1.1' lib1.0 .b"
  check "base $1: status $2" test "$status" = "$2"
  if [ "$2" = 0 ]; then
    check "base $1: kept piece" test -f "$dir/cache/lib1.1/.a"
    check "base $1: named piece and .done dropped" \
      test ! -e "$dir/cache/lib1.1/.b" -a ! -e "$dir/cache/lib1.1/.done"
    check "base $1: pkg-config points at the prefix" \
      grep -qx "prefix=$dir/cache/lib1.1" "$dir/cache/lib1.1/lib/pkgconfig/x.pc"
    check "base $1: no neighbour left" test ! -e "$dir/cache/lib1.0"
  else
    check "base $1: says why" grep -q "does not match its checksum" "$dir/err"
    check "base $1: nothing left in the cache" test -z "$(ls -A "$dir/cache")"
  fi
}
with_pieces() { # an archive of lib1.0 whose pieces .a and .b are built
  local src="$T/pieces.$RANDOM"
  mkdir -p "$src/lib1.0/lib/pkgconfig"
  printf 'prefix=/home/builder/.cache/quovix-win64/lib1.0\n' >"$src/lib1.0/lib/pkgconfig/x.pc"
  touch "$src/lib1.0/.a" "$src/lib1.0/.b" "$src/lib1.0/.done"
  tar --zstd -cf "$1/lib1.0.tar.zst" -C "$src" lib1.0
  (cd "$1" && sha256sum lib1.0.tar.zst >SHA256SUMS)
}
pieces_bad_sum() { with_pieces "$1" && printf '%064d  lib1.0.tar.zst\n' 0 >"$1/SHA256SUMS"; }
base_case good 0 with_pieces
base_case bad-checksum 1 pieces_bad_sum

[ "$fails" = 0 ] || { echo "$fails check(s) failed"; exit 1; }
