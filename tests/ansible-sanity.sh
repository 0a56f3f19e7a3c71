#!/usr/bin/env bash
# ansible-test sanity on the collection ecrwizard.fiscal: its documentation against its argument
# specs (validate-modules, ansible-doc), compile, import, pep8, pylint, yamllint, the runtime
# metadata and the code-smell checks, offline. ansible-test wants the collection under
# .../ansible_collections/ecrwizard/fiscal, so it runs on a copy made there.
#   ansible-sanity.sh <collection folder> <work folder>
set -euo pipefail
collection="$1" work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

fail() { echo "ansible-sanity: $*" >&2; exit 1; }

# Debian's ansible-core runs on Debian's Python, whatever python3 comes first on the PATH.
python=/usr/bin/python3
[ -x "$python" ] || fail "$python is missing (Debian package python3)"
"$python" -c 'import ansible_test' 2>/dev/null || fail "ansible-test is missing (Debian package ansible-core; scripts/setup installs it)"
version="$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')"

rm -rf "$work/ansible_collections"
copy="$work/ansible_collections/ecrwizard/fiscal"
mkdir -p "$copy"
(cd "$collection" && tar --exclude=tests/output --exclude=__pycache__ --exclude='*.tar.gz' -cf - .) | tar -C "$copy" -xf -

# ansible-test takes its files from the git repository around the collection, which for a copy
# in the build tree would be the project's, which ignores the build tree: the copy is one of its own.
cd "$copy"
git init -q . || fail "git init failed in $copy"

# The sanity tests' environments are kept in $HOME/.ansible/test, the test's own home.
status=0
PATH="/usr/bin:/bin:$PATH" "$python" "$here/ansible/ansible_test_offline.py" sanity -v \
    --python "$version" --python-interpreter "$python" --color no > "$work/sanity.log" 2>&1 || status=$?
cat "$work/sanity.log"
[ "$status" = 0 ] || fail "ansible-test sanity found problems in the collection (see above)"

# Each of these must have checked files of the collection, not passed for want of any.
idle="$(awk '/^Running sanity test/ { test = $4 } /^No tests applicable/ { print test }' "$work/sanity.log" | tr -d '"')"
if grep -q "All targets skipped" "$work/sanity.log"; then fail "ansible-test found no files of the collection"; fi
for test in ansible-doc compile import pep8 pylint validate-modules yamllint runtime-metadata shebang; do
    grep -q "^Running sanity test \"$test\"" "$work/sanity.log" || fail "ansible-test did not run $test"
    case " $(echo $idle) " in *" $test "*) fail "ansible-test's $test found nothing to check" ;; esac
done
echo "ansible-test sanity of ecrwizard.fiscal: ok (with nothing to check: $(echo $idle))"
