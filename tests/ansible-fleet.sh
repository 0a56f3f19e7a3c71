#!/usr/bin/env bash
# The collection ecrwizard.fiscal over a fleet of ten emulated registers, as a chain's playbook
# runs it: eight devices in state files and two served by fpemulator-service on a bus of the test's
# own, inventory hosts with the local connection, five forks. In turn:
#   - check mode with diff reports each register's changes and changes no device;
#   - the rollout makes every device hold what the inventory asks, with a backup of what it had;
#   - the same rollout again changes nothing and makes no backup (changed=0 everywhere);
#   - one register goes back from its backup, and only it changes in the next rollout;
#   - a bus device claimed by another client fails its host with the claim's reason, the others go on;
#   - in batches of three with max_fail_percentage 0, that failure stops the rollout before the
#     next batch, whose devices stay as they were;
#   - a damaged exchange file, a value that is no number and a device nobody serves fail every
#     host before anything is written, each naming its cause.
# The wall times of the check-mode run and of the rollout are printed.
#   ansible-fleet.sh <bin folder> <collection folder> <work folder>
set -euo pipefail
bin="$1" collection="$2" work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work" && mkdir -p "$work"
mkdir -p "$HOME"

fail() { echo "ansible-fleet: $*" >&2; exit 1; }
. "$here/private-bus.sh"
for tool in ansible-playbook dbus-daemon dbus-send; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/setup installs ansible-core and dbus)"
done
/usr/bin/python3 -c 'import dbus' 2> /dev/null || fail "Python's dbus module is missing (Debian package python3-dbus)"
results() { /usr/bin/python3 "$here/ansible/results.py" "$@"; }

# --- The bus and its two services --------------------------------------------------------------
# Every background program in a process group of its own, all ended whatever fails.
set -m
groups=()
cleanup() {
    local g
    for g in "${groups[@]}"; do kill -KILL -- "-$g" 2> /dev/null || true; done
    { wait; } 2> /dev/null
}
trap cleanup EXIT
start_private_bus "$work"
groups+=("$bus_pid")
address="$bus_address"
export DBUS_SESSION_BUS_ADDRESS="$address"

call() {
    dbus-send --bus="$address" --print-reply=literal --reply-timeout=120000 "$@" 2> "$work/call.err" \
        | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}
# Waits, with a generous deadline, until a condition holds.
wait_until() {
    local what="$1" deadline=$((SECONDS + 120))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$what"
        sleep 0.1
    done
}
owned() { [ "$(call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$1")" = "boolean true" ]; }
claimed_for() {
    call --dest="$1" /FiscalPrinter org.freedesktop.DBus.Properties.Get \
         string:org.ecrwizard.FiscalPrinter string:ClaimedFor | sed 's/^variant *//'
}

mkdir -p "$work/devices"
hosts=(reg01 reg02 reg03 reg04 reg05 reg06 reg07 reg08 reg09 reg10)
declare -A device
for host in "${hosts[@]}"; do
    case "$host" in
        reg05|reg10)
            name="org.ecrwizard.Test.Fleet.$host"
            "$bin/fpemulator-service" --name "$name" --state "$work/devices/$host.json" > "$work/$host.log" 2>&1 &
            groups+=($!)
            device[$host]="dbus:$name" ;;
        *) device[$host]="state:$work/devices/$host.json" ;;
    esac
done
for host in reg05 reg10; do
    wait_until "fpemulator-service for $host did not take its name: $(cat "$work/$host.log")" owned "${device[$host]#dbus:}"
done

# Every register starts from the same settings, each with its own register number.
for i in "${!hosts[@]}"; do
    host="${hosts[$i]}"
    printf '[Values]\r\n0=%d\r\n34=4\r\n60=2\r\n[Captions]\r\n66="НАЛ"\r\n67="КАРТОЙ"\r\n69="Магазин"\r\n70="Адрес"\r\n' \
        $((i + 1)) > "$work/seed.xch"
    "$bin/ecr-xch" --device "${device[$host]}" import --no-backup "$work/seed.xch" > /dev/null \
        || fail "the seed of $host could not be imported"
done

# --- Ansible: the collection from the source tree, the fleet as inventory ----------------------
mkdir -p "$work/collections/ansible_collections/ecrwizard"
ln -s "$collection" "$work/collections/ansible_collections/ecrwizard/fiscal"
export ANSIBLE_CONFIG="$work/ansible.cfg"
cat > "$ANSIBLE_CONFIG" <<EOF
[defaults]
collections_path = $work/collections
collections_scan_sys_path = False
forks = 5
stdout_callback = fleet_json
callback_plugins = $here/ansible/callbacks
retry_files_enabled = False
nocolor = True
local_tmp = $work/ansible-local
remote_tmp = $work/remote-tmp
EOF
export PATH="$bin:$PATH"   # the modules find ecr-xch on the PATH, as on a register

password='S3cret-Пароль-7'
north_1='ООО «Север»' north_2='Тверская ул., 7' south_1='ООО «Юг»' south_2=$'Лесная ул., 3\r\nвход со двора'
inventory="$work/registers.yml"
{
    echo "all:"
    echo "  vars:"
    echo "    ansible_connection: local"
    echo "    ansible_python_interpreter: /usr/bin/python3"
    echo "    operator_password: \"$password\""
    echo "  children:"
    echo "    registers:"
    echo "      children:"
    echo "        shop_north:"
    echo "          vars:"
    echo "            header_lines: [\"$north_1\", \"$north_2\"]"
    echo "          hosts:"
    for host in "${hosts[@]:0:5}"; do echo "            $host: {device: \"${device[$host]}\", register_home: \"$work/homes/$host\"}"; done
    echo "        shop_south:"
    echo "          vars:"
    echo "            header_lines: [\"$south_1\", \"Лесная ул., 3\\r\\nвход со двора\"]"
    echo "          hosts:"
    for host in "${hosts[@]:5:5}"; do echo "            $host: {device: \"${device[$host]}\", register_home: \"$work/homes/$host\"}"; done
} > "$inventory"
header() { case "$1" in reg0[1-5]) [ "$2" = 1 ] && echo "$north_1" || echo "$north_2" ;;
                        *) [ "$2" = 1 ] && echo "$south_1" || echo "$south_2" ;; esac; }

# run NAME PLAYBOOK ARGS...: the run's JSON document in $work/NAME.json, its exit status in $rc and
# its wall time in seconds in $took.
run() {
    local name="$1" playbook="$2" start="$EPOCHREALTIME"
    shift 2
    rc=0
    ansible-playbook -i "$inventory" "$here/ansible/$playbook" "$@" > "$work/$name.json" 2> "$work/$name.err" || rc=$?
    took="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')"
    [ -s "$work/$name.json" ] || { cat "$work/$name.err" >&2; fail "$name: ansible-playbook printed no JSON (status $rc)"; }
}
task="Settings of the register"
# expect_status NAME TASK LINES: the hosts that ran TASK in run NAME, each with its outcome.
expect_status() {
    local name="$1" task="$2" expected="$3" actual
    actual="$(results "$work/$name.json" status "$task")"
    [ "$actual" = "$expected" ] || { cat "$work/$name.err" >&2; fail "$name: the hosts' outcomes are
$actual
and not
$expected"; }
}
outcomes() { local host outcome="$1"; shift; for host in "$@"; do echo "$host $outcome"; done; }

# The devices as they are: a state file's bytes, a bus device's export without its clock.
snapshot() {
    local folder="$work/snapshots/$1" host
    rm -rf "$folder" && mkdir -p "$folder"
    for host in "${hosts[@]}"; do
        case "${device[$host]}" in
            state:*) cp "${device[$host]#state:}" "$folder/$host" ;;
            dbus:*) "$bin/ecr-xch" --device "${device[$host]}" export "$folder/$host.xch" > /dev/null \
                        || fail "export of $host failed"
                    sed -e '/^Date=/d' -e '/^Time=/d' "$folder/$host.xch" > "$folder/$host" && rm "$folder/$host.xch" ;;
        esac
    done
}
same_devices() {   # same_devices BEFORE AFTER WHAT HOSTS...
    local before="$1" after="$2" what="$3" host
    shift 3
    for host in "$@"; do
        cmp -s "$work/snapshots/$before/$host" "$work/snapshots/$after/$host" || fail "$what changed the device of $host"
    done
}
# holds HOST ENTRY...: the device holds each entry (V<purpose>=<number>, C<purpose>=<text>).
holds() {
    local host="$1" wrong
    shift
    "$bin/ecr-xch" --device "${device[$host]}" export "$work/held.xch" > /dev/null || fail "export of $host failed"
    "$bin/ecr-xch" show --json "$work/held.xch" > "$work/held.json" || fail "show of $host's export failed"
    wrong="$(results "$work/held.json" holds "$@")" || fail "the device of $host: $wrong"
}
rollout_holds() {   # rollout_holds HOST LINE_SPACING
    holds "$1" V34=5 "V60=$2" C66=НАЛИЧНЫЕ $'C67=КАРТА\tМИР' "C69=$(header "$1" 1)" "C70=$(header "$1" 2)"
}
backups() { find "$work/homes" -path '*/Orvan/DRIVERS/backups/*' -type f 2> /dev/null | wc -l; }

# --- Check mode with diff ----------------------------------------------------------------------
snapshot initial
run check rollout.yml --check --diff -e line_spacing=7
check_time="$took"
[ "$rc" = 0 ] || { cat "$work/check.err" >&2; fail "check: ansible-playbook ended with status $rc"; }
expect_status check "$task" "$(outcomes changed "${hosts[@]}")"
for host in "${hosts[@]}"; do
    expected="$(printf '%s\n' 'value 34 4 -> 5' 'value 60 2 -> 7' 'caption 66 "НАЛ" -> "НАЛИЧНЫЕ"' \
                    'caption 67 "КАРТОЙ" -> "КАРТА\tМИР"' \
                    "caption 69 \"Магазин\" -> $(header "$host" 1 | /usr/bin/python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()[:-1], ensure_ascii=False))')" \
                    "caption 70 \"Адрес\" -> $(header "$host" 2 | /usr/bin/python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()[:-1], ensure_ascii=False))')" | sort)"
    actual="$(results "$work/check.json" changes "$task" "$host" | sort)"
    [ "$actual" = "$expected" ] || fail "check: $host reports the changes
$actual
and not
$expected"
    results "$work/check.json" diff "$task" "$host" before | grep -qxF '[Values] 60 = 2' \
        || fail "check: the diff of $host does not show [Values] 60 = 2 before"
    results "$work/check.json" diff "$task" "$host" after | grep -qxF "[Captions] 69 = \"$(header "$host" 1)\"" \
        || fail "check: the diff of $host does not show its header line after"
    [ "$(results "$work/check.json" not-taken "$task" "$host")" = "caption 121 password" ] \
        || fail "check: $host does not report the password as not taken"
    [ "$(results "$work/check.json" field "$task" "$host" backup_file)" = null ] || fail "check: $host made a backup"
done
snapshot after-check
same_devices initial after-check "check mode" "${hosts[@]}"
[ "$(backups)" = 0 ] || fail "check mode made backups"
if grep -qF "$password" "$work/check.json" "$work/check.err"; then fail "check: the password is in the output"; fi

# --- The rollout --------------------------------------------------------------------------------
run rollout rollout.yml --diff -e line_spacing=7
rollout_time="$took"
[ "$rc" = 0 ] || { cat "$work/rollout.err" >&2; fail "rollout: ansible-playbook ended with status $rc"; }
expect_status rollout "$task" "$(outcomes changed "${hosts[@]}")"
for host in "${hosts[@]}"; do
    rollout_holds "$host" 7
    backup="$(results "$work/rollout.json" field "$task" "$host" backup_file | tr -d '"')"
    [ -f "$backup" ] || fail "rollout: the backup of $host ($backup) is not there"
    "$bin/ecr-xch" show --json "$backup" > "$work/backup.json"
    wrong="$(results "$work/backup.json" holds V60=2 C69=Магазин C70=Адрес)" || fail "rollout: the backup of $host: $wrong"
done
[ "$(backups)" = 10 ] || fail "rollout: $(backups) backups, not one for each register"
if grep -qF "$password" "$work/rollout.json" "$work/rollout.err"; then fail "rollout: the password is in the output"; fi
run read read.yml
[ "$rc" = 0 ] || { cat "$work/read.err" >&2; fail "read: ansible-playbook ended with status $rc"; }
expect_status read Everything "$(outcomes ok "${hosts[@]}")"
for host in reg01 reg05 reg07; do
    for check in "values 60=7" "values 34=5" "captions 66=\"НАЛИЧНЫЕ\"" "model number=106"; do
        key="${check#* }"
        [ "$(results "$work/read.json" field Everything "$host" "${check%% *}" "${key%%=*}")" = "${key#*=}" ] \
            || fail "read: settings_info of $host does not give ${check%% *} ${key%%=*} as ${key#*=}"
    done
    [ "$(results "$work/read.json" field "Payments and header lines" "$host" values 60)" = null ] \
        || fail "read: settings_info of $host with groups gives value 60, which no group has"
    [ "$(results "$work/read.json" field "Payments and header lines" "$host" captions 67)" = '"КАРТА\tМИР"' ] \
        || fail "read: settings_info of $host with groups does not give payment name 2"
done

# --- The same again: nothing to do --------------------------------------------------------------
snapshot after-rollout
run again rollout.yml -e line_spacing=7
[ "$rc" = 0 ] || { cat "$work/again.err" >&2; fail "again: ansible-playbook ended with status $rc"; }
expect_status again "$task" "$(outcomes ok "${hosts[@]}")"
run again-check rollout.yml --check -e line_spacing=7
expect_status again-check "$task" "$(outcomes ok "${hosts[@]}")"
snapshot after-again
same_devices after-rollout after-again "the rollout run again" "${hosts[@]}"
[ "$(backups)" = 10 ] || fail "again: a rollout that changed nothing made a backup"

# --- One register back from its backup ----------------------------------------------------------
backup="$(results "$work/rollout.json" field "$task" reg03 backup_file | tr -d '"')"
run undo undo.yml --limit reg03 -e "backup_src=$backup"
expect_status undo "Import the backup" "reg03 changed"
holds reg03 V34=4 V60=2 C66=НАЛ C67=КАРТОЙ C69=Магазин C70=Адрес
[ "$(backups)" = 10 ] || fail "undo: the import of a backup with backup: false made a backup"
run redo rollout.yml -e line_spacing=7
expect_status redo "$task" "$(for host in "${hosts[@]}"; do [ "$host" = reg03 ] && echo "$host changed" || echo "$host ok"; done)"

# --- A device claimed by another client ---------------------------------------------------------
reason='пересчёт кассы, смена 12'
mkfifo "$work/holder"
/usr/bin/python3 "$here/ansible/claim-holder.py" "$address" "${device[reg05]#dbus:}" "$reason" > "$work/holder" 2> "$work/holder.err" &
groups+=($!)
holder=$!
read -r -t 120 answer < "$work/holder" || { cat "$work/holder.err" >&2; fail "the claim holder did not answer"; }
[ "$answer" = claimed ] || fail "the claim holder said '$answer'"
[ "$(claimed_for "${device[reg05]#dbus:}")" = "$reason" ] || fail "reg05 is not claimed for '$reason'"
snapshot before-claimed
run claimed rollout.yml -e line_spacing=8
[ "$rc" != 0 ] || fail "claimed: ansible-playbook succeeded with a host failed"
expect_status claimed "$task" "$(for host in "${hosts[@]}"; do [ "$host" = reg05 ] && echo "$host failed" || echo "$host changed"; done)"
message="$(results "$work/claimed.json" field "$task" reg05 msg)"
case "$message" in *"$reason"*) ;; *) fail "claimed: the failure of reg05 does not name the claim's reason: $message" ;; esac
snapshot after-claimed
same_devices before-claimed after-claimed "a rollout into a claimed device" reg05
for host in reg01 reg06 reg10; do rollout_holds "$host" 8; done

# --- In batches, stopped by the failure ---------------------------------------------------------
run serial rollout-serial.yml -e line_spacing=9
[ "$rc" != 0 ] || fail "serial: ansible-playbook succeeded with a host failed"
expect_status serial "$task" "$(outcomes changed reg01 reg02 reg03 reg04; echo 'reg05 failed'; echo 'reg06 changed')"
snapshot after-serial
same_devices after-claimed after-serial "a rollout stopped in an earlier batch" reg05 reg07 reg08 reg09 reg10
for host in reg02 reg06; do rollout_holds "$host" 9; done
kill -TERM "$holder"
wait "$holder" 2> /dev/null || true
free() { [ -z "$(claimed_for "${device[reg05]#dbus:}")" ]; }
wait_until "the claim of reg05 outlived its holder" free

# --- Refused before anything is written -----------------------------------------------------------
# A damaged exchange file, a number that is none, a device nobody serves: each host fails, its
# failure naming the cause, and no device changes (a line spacing of 10 would change every one).
printf '[Values]\r\n60=11\r\n34=6' > "$work/damaged.xch"   # its last line has no line end
refusals=(
    "damaged.xch|-e line_spacing=10 -e settings_file=$work/damaged.xch"
    "'tens' is not a number|-e line_spacing=tens"
    "org.ecrwizard.Test.Nobody|-e line_spacing=10 -e device=dbus:org.ecrwizard.Test.Nobody"
)
for refusal in "${refusals[@]}"; do
    says="${refusal%%|*}"
    read -r -a arguments <<< "${refusal#*|}"
    snapshot before-refusal
    run refused rollout.yml "${arguments[@]}"
    [ "$rc" != 0 ] || fail "refused ($says): ansible-playbook succeeded"
    expect_status refused "$task" "$(outcomes failed "${hosts[@]}")"
    for host in "${hosts[@]}"; do
        message="$(results "$work/refused.json" field "$task" "$host" msg)"
        case "$message" in *"$says"*) ;; *) fail "refused: the failure of $host does not say $says: $message" ;; esac
    done
    snapshot after-refusal
    same_devices before-refusal after-refusal "a run refused for \"$says\"" "${hosts[@]}"
done

echo "ansible-fleet: check mode over ${#hosts[@]} registers took ${check_time} s, the rollout ${rollout_time} s (5 forks)"
echo "ansible-fleet: ok"
