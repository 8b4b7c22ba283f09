# shellcheck shell=bash
# A private D-Bus session bus for the end-to-end scripts; source it after e2e_lib.sh.
# Gives: start_session_bus, buses_for_display.
: "${work:?dbus_lib.sh: source e2e_lib.sh (and set work) first}"

# Starts a session bus of our own (ended on exit with the other processes) and exports
# DBUS_SESSION_BUS_ADDRESS, so that nothing of the test reaches the user's bus.
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" \
    --print-address=3 3>"$work/bus.address" >"$work/dbus.log" 2>&1 &
  pids+=($!)
  wait_for 50 test -s "$work/bus.address" || fail "dbus-daemon did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# The dbus-launch and dbus-daemon processes started for display $1 (an autolaunched bus:
# they run with that DISPLAY in their environment), one id a line.
buses_for_display() {
  local p
  for p in $(pgrep -x 'dbus-launch|dbus-daemon'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$1" && echo "$p"
  done
}
