#!/usr/bin/env bash
# Fails when a program's --help and its manual page disagree on its options: an option of one
# that the other lacks, short or long. The page's options are the tags of its OPTIONS section,
# the help's those of its "Options:" list.
#   help-vs-man.sh PROGRAM PAGE.1.in [PROGRAM PAGE.1.in ...]
set -euo pipefail
status=0
while [ "$#" -ge 2 ]; do
    program="$1"
    page="$2"
    shift 2
    name="$(basename "$program")"
    help_options="$(LC_ALL=C QT_QPA_PLATFORM=offscreen "$program" --help 2>/dev/null |
        awk '/^Options:$/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside && /^  +-/ { print }' |
        grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)"
    page_options="$(awk '/^\.SH / { inside = ($2 == "OPTIONS"); next }
                         inside && tag { print; tag = 0 }
                         inside && /^\.TP/ { tag = 1 }' "$page" |
        sed 's/\\-/-/g' | grep -oE '(^|[ "])--?[a-z][a-z-]*' | tr -d ' "' | sort -u)"
    if [ -z "$help_options" ] || [ -z "$page_options" ]; then
        echo "$name: no options found in its --help or in $page" >&2
        status=1
        continue
    fi
    only_help="$(comm -23 <(echo "$help_options") <(echo "$page_options"))"
    only_page="$(comm -13 <(echo "$help_options") <(echo "$page_options"))"
    if [ -n "$only_help" ]; then
        echo "$name: in --help but not in $(basename "$page"): $(echo $only_help)" >&2
        status=1
    fi
    if [ -n "$only_page" ]; then
        echo "$name: in $(basename "$page") but not in --help: $(echo $only_page)" >&2
        status=1
    fi
    [ -z "$only_help$only_page" ] && echo "$name: $(echo "$help_options" | wc -l) options, the same in --help and its page"
done
exit "$status"
