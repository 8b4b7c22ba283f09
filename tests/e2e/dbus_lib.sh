# shellcheck shell=bash
# A private D-Bus session bus for the end-to-end scripts; source it after e2e_begin (e2e_lib.sh).
# Gives: start_session_bus, buses_for_display.
: "${work:?dbus_lib.sh: source e2e_lib.sh and call e2e_begin first}"

# Starts a session bus of our own (ended on exit with the other processes) and exports
# DBUS_SESSION_BUS_ADDRESS, so that nothing of the test reaches the user's bus. The bus reads
# a configuration of the test's own, not the machine's session configuration: the one folder
# it starts services from is $work/dbus-services (empty unless the test puts a file there),
# so a notification daemon, tray or portal installed on the machine is never started in place
# of the test's stand-ins, and no session.d file of the machine applies.
start_session_bus() {
  mkdir -p "$work/dbus-services"
  cat >"$work/dbus-session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$work/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$work/dbus-session.conf" --nofork --nopidfile \
    --print-address=3 3>"$work/bus.address" >"$work/dbus.log" 2>&1 &
  pids+=($!)
  wait_for 50 test -s "$work/bus.address" || fail "dbus-daemon did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  # Nothing the machine has installed can be activated: the bus names only itself.
  local activatable
  activatable=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.ListActivatableNames |
    grep -o 'string "[^"]*"' | grep -v '"org.freedesktop.DBus"')
  [ -z "$activatable" ] || fail "the test bus can start the machine's services: $activatable"
}

# The dbus-launch and dbus-daemon processes started for display $1 (an autolaunched bus:
# they run with that DISPLAY in their environment), one id a line.
buses_for_display() {
  local p
  for p in $(pgrep -x 'dbus-launch|dbus-daemon'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$1" && echo "$p"
  done
}
