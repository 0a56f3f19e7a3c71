# Sourced by the tests that need a session bus of their own. start_private_bus WORK [LINE...]
# writes WORK/bus.conf, a session bus listening in WORK on which every client may own any name and
# send anything (the LINEs added to it, such as a <servicedir>), starts dbus-daemon in the
# background and sets bus_pid and bus_address. Under job control (set -m) the daemon leads a
# process group of its own. A daemon that gives no address is ended and told by the caller's fail().
start_private_bus() {
    local work="$1" line extra=""
    shift
    for line in "$@"; do extra+="  $line"$'\n'; done
    cat > "$work/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <auth>EXTERNAL</auth>
${extra}  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
    rm -f "$work/address"
    mkfifo "$work/address"
    dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --print-address=3 \
        3> "$work/address" > "$work/bus.log" 2>&1 &
    bus_pid=$!
    if ! read -r bus_address < "$work/address"; then
        kill -KILL "$bus_pid" 2> /dev/null || true
        cat "$work/bus.log"
        fail "dbus-daemon gave no address"
    fi
}
