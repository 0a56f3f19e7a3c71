#!/usr/bin/env bash
# ansible-galaxy builds the collection's tarball from the repository as it is: named for the
# project's version, with the modules, their shared code and the metadata, and without what tests
# leave behind (ansible-test's output, Python's caches), which galaxy.yml's build_ignore keeps out.
#   ansible-build.sh <collection folder> <project version> <work folder>
set -euo pipefail
collection="$1" version="$2" work="$3"

fail() { echo "ansible-build: $*" >&2; exit 1; }
command -v ansible-galaxy > /dev/null || fail "ansible-galaxy is missing (Debian package ansible-core; scripts/setup installs it)"

rm -rf "$work" && mkdir -p "$work"
# Leftovers of a test run inside the collection, as ansible-test and Python leave them.
leftovers=(tests/output/junk.txt plugins/modules/__pycache__/settings.cpython-311.pyc)
copy="$work/source"
mkdir -p "$copy"
(cd "$collection" && tar --exclude=tests/output --exclude=__pycache__ -cf - .) | tar -C "$copy" -xf -
for leftover in "${leftovers[@]}"; do
    mkdir -p "$copy/$(dirname "$leftover")" && echo leftover > "$copy/$leftover"
done

for source in "$collection" "$copy"; do
    out="$work/out-$(basename "$source")"
    mkdir -p "$out"
    ansible-galaxy collection build --output-path "$out" "$source" > "$work/build.log" 2>&1 \
        || { cat "$work/build.log" >&2; fail "ansible-galaxy collection build $source failed"; }
    tarball="$out/ecrwizard-fiscal-$version.tar.gz"
    [ -f "$tarball" ] || { ls -l "$out" >&2; fail "no $tarball: galaxy.yml's version is not the project's $version"; }
    tar -tzf "$tarball" | sed 's|^\./||' | sort > "$work/members"
    for member in MANIFEST.json FILES.json README.md meta/runtime.yml plugins/modules/settings.py \
                  plugins/modules/settings_info.py plugins/module_utils/ecr_xch.py; do
        grep -qxF "$member" "$work/members" || { cat "$work/members" >&2; fail "$tarball lacks $member"; }
    done
    for leftover in "${leftovers[@]}"; do
        if grep -qF "${leftover%/*}" "$work/members"; then
            cat "$work/members" >&2
            fail "$tarball holds the test leftover ${leftover%/*}"
        fi
    done
    tar -xzOf "$tarball" MANIFEST.json | /usr/bin/python3 -c '
import json, sys
info = json.load(sys.stdin)["collection_info"]
expected = {"namespace": "ecrwizard", "name": "fiscal", "version": sys.argv[1], "license": ["MIT"]}
wrong = {key: info.get(key) for key, value in expected.items() if info.get(key) != value}
sys.exit("MANIFEST.json: %s, expected %s" % (wrong, expected) if wrong else 0)' "$version" \
        || fail "$tarball has the wrong collection information"
done
echo "ansible-galaxy collection build: ok"
