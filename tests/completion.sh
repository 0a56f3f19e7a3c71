#!/usr/bin/env bash
# The bash completion of ecr-xch, as bash calls it: COMP_WORDS split as bash splits them (at "="
# and ":" too), COMP_CWORD, then COMPREPLY checked.
#   tests/completion.sh <completion/ecr-xch.bash> <scratch folder>
set -u
source "$1"
mkdir -p "$2/sub" && cd "$2" || exit 1
touch a.xch b.XCH notes.txt device.json
export LC_ALL=C.UTF-8
failures=0

# expect "<words of the line, the last one being completed>" <candidate>...
expect()
{
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    shift
    _ecr_xch
    local got expected
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    expected=$(printf '%s\n' "$@" | sort)
    if [[ $got != "$expected" ]]; then
        echo "FAIL: ${COMP_WORDS[*]}"$'\n'"  expected: $*"$'\n'"  got:      ${COMPREPLY[*]}"
        failures=$((failures + 1))
    fi
}

expect "ecr-xch " export import diff show
expect "ecr-xch ex" export
expect "ecr-xch -" --device --json --help --version
expect "ecr-xch export --" --device --groups --json
expect "ecr-xch import --d" --device --dry-run
expect "ecr-xch show -" - --json
expect "ecr-xch show " a.xch b.XCH sub
expect "ecr-xch show a.xch " --json
# import and diff take more files, laid over the first.
expect "ecr-xch import a.xch " a.xch b.XCH sub
expect "ecr-xch diff a.xch --" --device --json
expect "ecr-xch --device state : x.json diff " a.xch b.XCH sub
expect "ecr-xch export --groups " Настройки Основные Оплата Клише/реклама
expect "ecr-xch export --groups оп" Оплата
expect "ecr-xch export --groups 2,К" 2,Клише/реклама
expect "ecr-xch export --groups = Ос" Основные
expect "ecr-xch --device " state: dbus:
expect "ecr-xch --device state : de" device.json
expect "ecr-xch --device dbus : " org.ecrwizard.FpEmulator
# Where ":" and "=" do not split words, the whole word is completed.
COMP_WORDBREAKS=' '
expect "ecr-xch --device state:de" state:device.json
expect "ecr-xch export --groups=Оп" --groups=Оплата

((failures == 0)) && echo "all completions as expected"
exit $((failures != 0))
