#!/usr/bin/env bash
# wizard-demo on the device service, on the session bus that dbus-run-session gives this script:
# a name nobody serves is told with exit status 2; a served one is opened and rendered, and the
# service saves its state when SIGTERM stops it.
#   demo-over-bus.sh <fpemulator-service> <wizard-demo> <work folder>
set -euo pipefail
service="$1" demo="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"

status=0
"$demo" --device dbus:org.ecrwizard.Test.Nobody --screenshot "$work/none.png" 2> "$work/none.err" || status=$?
[ "$status" -eq 2 ] || { echo "a missing service: exit status $status, not 2"; cat "$work/none.err"; exit 1; }
grep -q "no device service org.ecrwizard.Test.Nobody" "$work/none.err" || { cat "$work/none.err"; exit 1; }
[ ! -e "$work/none.png" ] || { echo "a picture of no device"; exit 1; }

mkfifo "$work/started"
"$service" --name org.ecrwizard.Test.Demo --state "$work/device.json" > "$work/started" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# The service says so once its name is taken.
read -r line < "$work/started"
case "$line" in *"serving org.ecrwizard.Test.Demo"*) ;; *) echo "service: $line"; exit 1 ;; esac

"$demo" --device dbus:org.ecrwizard.Test.Demo --screenshot "$work/dialog.png" --tab 3
[ -s "$work/dialog.png" ] || { echo "no picture"; exit 1; }

kill -TERM "$pid"
wait "$pid" || { echo "the service did not stop cleanly"; exit 1; }
trap - EXIT
[ -s "$work/device.json" ] || { echo "the service saved no state"; exit 1; }
echo "demo over the bus: ok"
