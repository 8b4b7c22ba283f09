# A private D-Bus session bus for the end-to-end scripts; source it after e2e_lib.sh.
# Gives: start_session_bus.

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
