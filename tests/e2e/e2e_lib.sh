# shellcheck shell=bash
# Shared pieces of the end-to-end scripts; source it first, then call e2e_begin.
# Gives: e2e_begin, pids (ended on exit), cleanup, fail, wait_for, start_xvfb,
# start_fake_tencent, use_test_environment, start_session, use_fake_clock, store_show_mode,
# store_quick_refresh, quote_window, has_quote_window.

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  [ -z "${work:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${work:-}" ] || exit 1
  for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
  exit 1
}

# The start of every script: a fresh folder /tmp/quovix-$1-XXXXXX as `work` (removed on exit)
# and, given the fake Tencent service's script $2 (and its optional prices file $3), the usual
# session of start_session.
e2e_begin() {
  work=$(mktemp -d "/tmp/quovix-$1-XXXXXX") || fail "could not make the work folder"
  [ $# -lt 2 ] || start_session "${@:2}"
}

# Waits up to $1 tenths of a second for the command in the remaining arguments to succeed.
wait_for() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Starts an Xvfb of our own (of the size XVFB_SIZE, default 1280x800) and sets `display`. Xvfb
# picks a free display itself and tells its number, so tests running side by side never share
# one.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${XVFB_SIZE:-1280x800}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
  display=":$(head -n1 "$work/display")"
  wait_for 50 xdpyinfo -display "$display" || fail "Xvfb display $display does not answer"
}

# Starts the fake Tencent service (script $1, with its optional prices file $2) and sets
# `port`; requests go to requests.log.
start_fake_tencent() {
  python3 "$1" "$work/port" "$work/requests.log" "${@:2}" >"$work/fake.log" 2>&1 &
  pids+=($!)
  wait_for 50 test -s "$work/port" || fail "fake Tencent server did not start"
  port=$(cat "$work/port")
}

# Points the program at the display, a temporary data folder and the fake service (quotes,
# minute lines and the suggest service); the XueQiu service and the remote-info page are
# unreachable. No session bus of the machine is reached (a desktop's own tray, portal or
# notification daemon): a test that needs one starts its own (dbus_lib.sh).
use_test_environment() {
  unset DBUS_SESSION_BUS_ADDRESS
  mkdir -p "$work/run" && chmod 700 "$work/run"
  export DISPLAY=$display
  export QUOVIX_DATA_DIR=$work/data
  export QUOVIX_TENCENT_URL=http://127.0.0.1:$port
  export QUOVIX_TENCENT_MINUTE_URL=http://127.0.0.1:$port
  export QUOVIX_TENCENT_SUGGEST_URL=http://127.0.0.1:$port
  export QUOVIX_XUEQIU_URL=http://127.0.0.1:9
  export QUOVIX_XUEQIU_HOME_URL=http://127.0.0.1:9/hq
  export QUOVIX_REMOTE_INFO_URL=
  export XDG_RUNTIME_DIR=$work/run
  export QT_QPA_PLATFORM=xcb
}

# The usual start of a script: its own Xvfb, the fake Tencent service (script $1, optional
# prices file $2) and the test environment pointed at both.
start_session() {
  start_xvfb
  start_fake_tencent "$@"
  use_test_environment
}

# libfaketime, preloaded into the program itself (the faketime command would run it as a
# child, which a kill of the command leaves behind): sets `libfaketime` and TZ=UTC; given an
# instant $1 ("2026-01-13 02:00:00", UTC) also CLOCK, the command words that run a program at
# that instant, its monotonic clock left real.
use_fake_clock() {
  libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$')
  [ -n "$libfaketime" ] || fail "libfaketime is not installed (bash scripts/setup.sh installs it)"
  export TZ=UTC
  # shellcheck disable=SC2034 # CLOCK is for the scripts that source this
  [ $# -eq 0 ] || CLOCK=(env LD_PRELOAD="$libfaketime" FAKETIME="@$1" FAKETIME_DONT_FAKE_MONOTONIC=1)
}

# Stores the display settings (the JSON $1 of ShowMode_Json) with the configuration tool the
# script names in CONFIG, before the program reads them.
store_show_mode() {
  "${CONFIG:?e2e_lib.sh: set CONFIG to the configuration tool}" set ShowMode_Json "$1" ||
    fail "could not store the display settings"
}

# The display settings of the scripts that watch refreshes: the four columns, the header line
# unless $1 is 0, a refresh every three seconds.
store_quick_refresh() {
  store_show_mode "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":${1:-1},\"FontSize\":15,\"AlphaBlendValue\":255,\"RefreshTime\":3}"
}

quote_window() { xdotool search --onlyvisible --class '^TFrmMain$' 2>/dev/null | head -1; }
has_quote_window() { [ -n "$(quote_window)" ]; }
