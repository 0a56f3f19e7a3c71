#!/usr/bin/env bash
# fpemulator-service started by a bus from the files the Tools component installs: installed into
# a scratch prefix, the activation file and the user unit name the installed program; a bus of the
# test's own, whose only service folder is the prefix's, starts the service at the first call to
# its name, a write reaches the default state file before it is answered, and the service ends with
# its bus.
#   activation.sh <cmake> <build folder> <work folder>
set -euo pipefail
cmake="$1" build="$2" work="$3"
name=org.ecrwizard.FpEmulator
rm -rf "$work" && mkdir -p "$work"

fail() { echo "activation: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/private-bus.sh"

# The state, parent and group of a process into $fields, read by the shell itself (polled often).
read_fields() {
    local stat
    { read -r stat < "/proc/$1/stat"; } 2> /dev/null || return 1
    read -r -a fields <<< "${stat##*) }"
}
# Whether a process is there and not a zombie (which only its parent, not this script, reaps).
running() { read_fields "$1" && [ "${fields[0]}" != Z ]; }
# Whether a process of the bus's group is running.
in_group() {
    local entry
    for entry in /proc/[0-9]*; do
        read_fields "${entry#/proc/}" || continue
        [ "${fields[2]}" = "$group" ] && [ "${fields[0]}" != Z ] && return 0
    done
    return 1
}
# Waits, with a generous deadline, until a condition no longer holds.
wait_while() {
    local what="$1" deadline=$((SECONDS + 120))
    shift
    while "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what"
        sleep 0.1
    done
}

# As "cmake --install --prefix --component Tools" does, but refusing an absolute destination,
# which would be written outside the prefix (and outside the build tree).
prefix="$work/prefix"
unset DESTDIR
"$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_COMPONENT=Tools \
         -DCMAKE_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION=ON -P "$build/cmake_install.cmake" \
         > "$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "installing the Tools component into $prefix failed"; }

program="$prefix/bin/fpemulator-service"
servicedir="$prefix/share/dbus-1/services"
activation="$servicedir/$name.service"
unit="$prefix/lib/systemd/user/ecrwizard-fpemulator.service"
for file in "$program" "$prefix/share/dbus-1/interfaces/org.ecrwizard.FiscalPrinter.xml" "$activation" "$unit"; do
    [ -f "$file" ] || fail "not installed: $file"
done
# Each line must be in the file as it is.
expect_lines() {
    local file="$1" line
    shift
    for line in "$@"; do
        grep -qxF "$line" "$file" || { cat "$file"; fail "$file has no line $line"; }
    done
}
expect_lines "$activation" "Name=$name" "Exec=$program" "SystemdService=$(basename "$unit")"
expect_lines "$unit" "Type=dbus" "BusName=$name" "ExecStart=$program"

if command -v systemd-analyze > /dev/null; then
    # It needs a runtime folder, which a test's environment may lack.
    mkdir -m 700 "$work/runtime"
    # The unit's Documentation= page is looked up with man, among the pages installed with it.
    man=yes
    if ! command -v man > /dev/null; then
        man=no
        echo "activation: man was not found (Debian package man-db): the unit's manual page is not looked up"
    fi
    XDG_RUNTIME_DIR="$work/runtime" MANPATH="$prefix/share/man" systemd-analyze --user verify --man="$man" "$unit" \
        || fail "systemd-analyze --user verify refuses $unit"
else
    echo "activation: systemd-analyze was not found (Debian package systemd): the user unit is not verified"
fi

# What the bus starts inherits its environment.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_DATA_HOME="$work/data"
state="$XDG_DATA_HOME/wizard-demo/emulated-device.json"

# Job control gives the daemon a process group of its own, which the service it starts joins:
# ending the group leaves nothing behind, whatever failed.
set -m
# A session bus that knows no other service folder.
start_private_bus "$work" "<servicedir>$servicedir</servicedir>" \
    '<limit name="service_start_timeout">120000</limit>'
group="$bus_pid"
address="$bus_address"
trap 'kill -KILL -- "-$group" 2>/dev/null || true' EXIT

call() {
    dbus-send --bus="$address" --print-reply=literal --reply-timeout=120000 "$@" 2> "$work/call.err" \
        || { cat "$work/call.err" "$work/bus.log" >&2; return 1; }
}
# The reply's values on one line, separated by single spaces.
reply() { call "$@" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
bus() {
    local method="$1"
    shift
    reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "org.freedesktop.DBus.$method" "$@"
}
device() {
    local method="$1"
    shift
    reply --dest="$name" /FiscalPrinter "org.ecrwizard.FiscalPrinter.$method" "$@"
}

activatable="$(bus ListActivatableNames)" || fail "the bus does not list its activatable names"
case " $activatable " in *" $name "*) ;; *) fail "the bus does not know $name from $servicedir: $activatable" ;; esac
owned="$(bus NameHasOwner "string:$name")" || fail "the bus does not tell whether $name has an owner"
[ "$owned" = "boolean false" ] || fail "$name has an owner before any call"

answer="$(device GetValue)" || fail "calling $name: the bus did not start the service from $activation"
[ "$answer" = "int32 0" ] || fail "GetValue answered '$answer', not 'int32 0'"
pid="$(bus GetConnectionUnixProcessID "string:$name")" || fail "no process of $name"
pid="${pid#uint32 }"
if ! read_fields "$pid" || [ "${fields[2]}" != "$group" ]; then
    fail "the service (pid $pid) is not in the bus's process group"
fi

before="$(device ReadValue int32:60)" || fail "ReadValue failed"
case "$before" in "int32 0 double "*) ;; *) fail "ReadValue answered '$before'" ;; esac
[ "$before" != "int32 0 double 9" ] || fail "value 60 is 9 before it is written"
answer="$(device WriteValue int32:60 double:9)" || fail "WriteValue failed"
[ "$answer" = "int32 0" ] || fail "WriteValue answered '$answer', not 'int32 0'"
[ -f "$state" ] || fail "the write is answered, and $state is not there"
grep -Eq '^ *"60": 9,?$' "$state" || { cat "$state"; fail "$state does not hold value 60 as 9"; }

# The bus ends (the session is over): the service, which nobody can reach any more, ends by
# itself and lets go of its state file, saved.
kill -TERM "$group"
wait "$group" || true
wait_while "the service (pid $pid) outlived its bus" running "$pid"
wait_while "processes of the bus's group are left" in_group
grep -Eq '^ *"60": 9,?$' "$state" || { cat "$state"; fail "$state lost value 60 when the service ended"; }
# The service's output is in the bus's log; in an instrumented build a report fails the test.
if grep -Eq 'ERROR: [A-Za-z]*Sanitizer|runtime error:' "$work/bus.log"; then
    cat "$work/bus.log"
    fail "a sanitizer reported in the service"
fi
trap - EXIT
echo "activation through the installed files: ok"
