#!/usr/bin/env bash
# The collection on managed hosts reached over SSH, not only on the controller: an sshd of the
# test's own on 127.0.0.1 (a high port, its own host key and configuration, a key made for the test
# as the only authorized one) and two registers behind it, a device in a state file and one served
# by fpemulator-service on a bus of the test's own, which only the inventory's bus_address names
# (a session over SSH has no session bus in its environment). Check mode changes nothing, the run
# changes both and keeps a backup on the managed host, the same run again changes nothing, and
# settings_info reads what was written. Skipped (status 77) where no sshd can be started.
#   ansible-ssh.sh <bin folder> <collection folder> <work folder>
set -euo pipefail
bin="$1" collection="$2" work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work" && mkdir -p -m 700 "$work"
mkdir -p "$HOME"

fail() { echo "ansible-ssh: $*" >&2; exit 1; }
. "$here/private-bus.sh"
skip() { echo "ansible-ssh: SKIPPED: $*"; exit 77; }
results() { /usr/bin/python3 "$here/ansible/results.py" "$@"; }
sshd=/usr/sbin/sshd
[ -x "$sshd" ] || skip "$sshd is not installed (Debian package openssh-server; scripts/setup installs it)"
for tool in ssh ssh-keygen ansible-playbook dbus-daemon dbus-send; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/setup installs openssh-client, ansible-core and dbus)"
done

# Every background program in a process group of its own, all ended whatever fails.
set -m
groups=()
made_privsep=
cleanup() {
    local g
    for g in "${groups[@]}"; do kill -KILL -- "-$g" 2> /dev/null || true; done
    { wait; } 2> /dev/null
    if [ -n "$made_privsep" ]; then rmdir /run/sshd 2> /dev/null || true; fi
}
trap cleanup EXIT

# sshd run by root needs its privilege separation folder, which the package's service makes.
if [ "$(id -u)" = 0 ] && [ ! -d /run/sshd ]; then
    mkdir -m 755 /run/sshd 2> /dev/null || skip "sshd needs /run/sshd, which cannot be made"
    made_privsep=1
fi

ssh-keygen -q -t ed25519 -N '' -C ansible-ssh-host -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -C ansible-ssh-client -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
user="$(id -un)"

# The sessions on the managed host get the sanitizers' options of the test's own environment, so
# that an instrumented build's programs report there as everywhere else.
setenv=
for variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -z "${!variable:-}" ] || setenv+=" $variable=${!variable}"
done

# A free port of the loopback, as the kernel hands one out; another program may take it before
# sshd does, so a few are tried.
port=
for attempt in 1 2 3 4 5; do
    candidate="$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    cat > "$work/sshd_config" <<CONFIG
Port $candidate
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
AllowUsers $user
# The key file lives in the work folder, which may lie under a shared temporary folder (/tmp),
# whose modes sshd's strict check refuses.
StrictModes no
Subsystem sftp internal-sftp
LogLevel VERBOSE
${setenv:+SetEnv$setenv}
CONFIG
    : > "$work/sshd.log"
    "$sshd" -D -e -f "$work/sshd_config" -E "$work/sshd.log" &
    pid=$!
    deadline=$((SECONDS + 120))
    while ! grep -q "Server listening on 127.0.0.1 port $candidate" "$work/sshd.log" && kill -0 "$pid" 2> /dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || { cat "$work/sshd.log"; fail "sshd did not start listening (attempt $attempt)"; }
        sleep 0.1
    done
    if kill -0 "$pid" 2> /dev/null; then
        groups+=("$pid")
        port="$candidate"
        break
    fi
    wait "$pid" 2> /dev/null || true
    grep -q "Address already in use" "$work/sshd.log" || break
done
[ -n "$port" ] || skip "sshd could not be started here: $(tr '\n' ' ' < "$work/sshd.log")"
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" > "$work/known_hosts"

# The bus on the managed host and the device it serves.
start_private_bus "$work"
groups+=("$bus_pid")
address="$bus_address"
name=org.ecrwizard.Test.OverSsh
DBUS_SESSION_BUS_ADDRESS="$address" "$bin/fpemulator-service" --name "$name" --state "$work/bus-device.json" \
    > "$work/service.log" 2>&1 &
groups+=($!)
owned() {
    [ "$(dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
             org.freedesktop.DBus.NameHasOwner "string:$name" 2> /dev/null | tr -d ' \n')" = booleantrue ]
}
deadline=$((SECONDS + 120))
until owned; do
    [ "$SECONDS" -lt "$deadline" ] || { cat "$work/service.log"; fail "fpemulator-service did not take $name"; }
    sleep 0.1
done
# The controller itself has no session bus: what reaches the bus device goes through the managed host.
unset DBUS_SESSION_BUS_ADDRESS

mkdir -p "$work/collections/ansible_collections/ecrwizard" "$work/homes/state-register" "$work/homes/bus-register"
ln -s "$collection" "$work/collections/ansible_collections/ecrwizard/fiscal"
export ANSIBLE_CONFIG="$work/ansible.cfg"
cat > "$ANSIBLE_CONFIG" <<CONFIG
[defaults]
collections_path = $work/collections
collections_scan_sys_path = False
stdout_callback = fleet_json
callback_plugins = $here/ansible/callbacks
retry_files_enabled = False
nocolor = True
local_tmp = $work/ansible-local
remote_tmp = $work/remote-tmp

[ssh_connection]
# No connection outlives the test (no ControlPersist), and the host key must be the test's own.
ssh_args = -F /dev/null -o ControlMaster=no -o IdentitiesOnly=yes -o UserKnownHostsFile=$work/known_hosts -o StrictHostKeyChecking=yes
# A busy machine's sshd now and then resets a connection while it is being set up (seen as
# "kex_exchange_identification: Connection reset by peer"); Ansible tries such a connection again.
retries = 3
CONFIG
inventory="$work/registers.yml"
cat > "$inventory" <<INVENTORY
all:
  vars:
    ansible_connection: ssh
    ansible_host: 127.0.0.1
    ansible_port: $port
    ansible_user: $user
    ansible_ssh_private_key_file: $work/client_key
    ansible_python_interpreter: /usr/bin/python3
    ecr_xch: $bin/ecr-xch
  children:
    registers:
      hosts:
        state-register:
          device: "state:$work/state-device.json"
          register_home: $work/homes/state-register
          header_line: "ООО «Север» по SSH"
        bus-register:
          device: "dbus:$name"
          bus_address: "$address"
          register_home: $work/homes/bus-register
          header_line: "ООО «Юг» по SSH"
INVENTORY
printf '[Values]\r\n60=2\r\n' > "$work/seed.xch"
"$bin/ecr-xch" --device "state:$work/state-device.json" import --no-backup "$work/seed.xch" > /dev/null \
    || fail "the seed of the state device could not be imported"

run() {
    local name="$1" start="$EPOCHREALTIME"
    shift
    rc=0
    ansible-playbook -i "$inventory" "$here/ansible/over-ssh.yml" "$@" > "$work/$name.json" 2> "$work/$name.err" || rc=$?
    [ "$rc" = 0 ] || { cat "$work/$name.err" "$work/$name.json" >&2; fail "$name: ansible-playbook ended with status $rc"; }
    times+=("$name $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }') s")
}
times=()
expect_status() {
    local name="$1" task="$2" expected="$3" actual
    actual="$(results "$work/$name.json" status "$task")"
    [ "$actual" = "$expected" ] || fail "$name: the hosts' outcomes are
$actual
and not
$expected"
}
task="Settings of the register"
both() { printf 'bus-register %s\nstate-register %s' "$1" "$1"; }

cp "$work/state-device.json" "$work/state-device.before"
run check --check --diff -e line_spacing=7
expect_status check "$task" "$(both changed)"
cmp -s "$work/state-device.json" "$work/state-device.before" || fail "check mode changed the state device"
[ "$(results "$work/check.json" field "Read the register" bus-register values 60)" = 3 ] \
    || fail "check mode changed the bus device"
[ "$(results "$work/check.json" field "Read the register" state-register values 60)" = 2 ] \
    || fail "check mode changed the state device, as settings_info reads it"

run apply -e line_spacing=7
expect_status apply "$task" "$(both changed)"
for host in state-register bus-register; do
    backup="$(results "$work/apply.json" field "$task" "$host" backup_file | tr -d '"')"
    case "$backup" in "$work/homes/$host/data/Orvan/DRIVERS/backups/"*.xch) ;;
        *) fail "apply: the backup of $host is '$backup', not in its home on the managed host" ;; esac
    [ -f "$backup" ] || fail "apply: the backup of $host ($backup) is not there"
    [ "$(results "$work/apply.json" field "Read the register" "$host" values 60)" = 7 ] \
        || fail "apply: settings_info does not read value 60 of $host as 7"
done
[ "$(results "$work/apply.json" field "Read the register" state-register captions 69)" = '"ООО «Север» по SSH"' ] \
    || fail "apply: settings_info does not read the header line of state-register"

run again -e line_spacing=7
expect_status again "$task" "$(both ok)"

# The tasks reached the managed host through this sshd, with the test's key.
[ "$(grep -c "Accepted publickey for $user from 127.0.0.1" "$work/sshd.log")" -ge 2 ] \
    || { cat "$work/sshd.log"; fail "sshd let no session of the test in"; }
echo "ansible-ssh: two registers over SSH, two tasks each: $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"
echo "ansible-ssh: ok"
