#!/usr/bin/env bash
# Proves that the README's two commands work on a fresh Debian 12 machine: makes a minimal
# Debian 12 root with debootstrap, copies a clean clone of this checkout's HEAD into it, and
# runs `bash scripts/run.sh` and then `bash .ci/run` (the test command) inside it, as root and
# without a display, with nothing installed by hand. Each step's time and the test counts are
# printed at the end and kept in <root>/fresh_root.log.
#
#   sudo bash scripts/fresh_root.sh [ROOT]     # default ROOT: /var/tmp/quovix-fresh-root
#
# Needs root (debootstrap, chroot, mounts) and Debian's package registry; takes the better
# part of an hour on two cores (every package downloaded, everything built without a cache).
# A ROOT left from an earlier run is removed first. Not part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=$PWD
ROOT=${1:-/var/tmp/quovix-fresh-root}
MIRROR=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
SECURITY=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_root: run as root (debootstrap and chroot need it)" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap \
    >/dev/null
fi

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap unmount_all EXIT

if [ -e "$ROOT" ]; then
  # A root of an earlier run may still have its mounts when that run was killed.
  { grep -o " $ROOT/[^ ]*" /proc/mounts || true; } | sort -r | while read -r m; do umount -l "$m" || true; done
  rm -rf --one-file-system "$ROOT"
fi
mkdir -p "$ROOT"
LOG=$ROOT/fresh_root.log
: >"$LOG"
times=()
step() { # step NAME COMMAND...: runs it, its output to the terminal and the log, and times it
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== fresh_root: $name" | tee -a "$LOG"
  "$@" 2>&1 | tee -a "$LOG" || rc=${PIPESTATUS[0]}
  times+=("$name: $((SECONDS - start)) s, exit $rc")
  echo "== fresh_root: $name: $((SECONDS - start)) s, exit $rc" | tee -a "$LOG"
  return "$rc"
}

step "debootstrap bookworm" debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR"
cat >"$ROOT/etc/apt/sources.list" <<EOF
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb $SECURITY bookworm-security main
EOF
cp /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null || true
# The host's own certificate authorities (a company's or a sandbox's HTTPS proxy) are part of
# its network, as its resolver is: the root trusts them too once ca-certificates is installed
# (the set-up installs it), or npm and the other HTTPS downloads fail inside the root only.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$ROOT/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$ROOT/usr/local/share/ca-certificates/"
fi

for m in proc sys dev dev/pts; do
  mkdir -p "$ROOT/$m"
  mount --bind "/$m" "$ROOT/$m"
  mounted+=("$ROOT/$m")
done
mkdir -p "$ROOT/dev/shm" "$ROOT/run"
mount -t tmpfs tmpfs "$ROOT/dev/shm" && mounted+=("$ROOT/dev/shm")
mount -t tmpfs tmpfs "$ROOT/run" && mounted+=("$ROOT/run")
chmod 1777 "$ROOT/tmp"

# A clean clone: what is committed, nothing of this checkout's builds or caches.
step "clean clone" git clone -q --no-local "$SRC" "$ROOT/root/quovix"

# The prebuilt Windows archives lie beside every checkout (../shared/win64-cache): the same,
# read-only, beside the clone in the root.
if [ -d "$SRC/../shared/win64-cache" ]; then
  mkdir -p "$ROOT/root/shared/win64-cache"
  mount --bind -o ro "$SRC/../shared/win64-cache" "$ROOT/root/shared/win64-cache"
  mounted+=("$ROOT/root/shared/win64-cache")
fi

# Inside: no display, no session bus, no user environment of this machine; git comes with the
# set-up (the minimal root has none), so the clone was made outside.
inside() {
  chroot "$ROOT" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    TERM=dumb bash -c "cd /root/quovix && $1"
}
status=0
step "README: bash scripts/run.sh" inside "bash scripts/run.sh" || status=1
step "README: bash scripts/test.sh (.ci/run)" inside "bash .ci/run" || status=1

echo "== fresh_root: summary" | tee -a "$LOG"
printf '  %s\n' "${times[@]}" | tee -a "$LOG"
grep -E 'tests passed|tests failed|windows: SKIPPED|win64-cache:|lint: all checks passed' "$LOG" |
  sed 's/^/  /' | tee -a "$LOG.summary"
exit $status
