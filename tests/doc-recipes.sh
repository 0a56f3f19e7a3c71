#!/usr/bin/env bash
# Runs the recipes for scripts that the documentation gives, as a user would paste them: each
# page's recipes in order in one shell, in a fresh folder, once under the C locale and once under
# ru_RU.UTF-8, so that none depends on the language of the messages. A Markdown recipe is the sh
# block after a line "<!-- recipe -->"; a manual page's the .EX block after a line '.\" recipe'.
#   doc-recipes.sh BINDIR WORKDIR PAGE...
set -euo pipefail
bindir="$1"
work="$2"
shift 2

command -v jq >/dev/null || { echo "doc-recipes: jq is missing (Debian package jq)" >&2; exit 1; }

recipes() {
    case "$1" in
    *.md)
        awk '/^<!-- recipe -->$/ { want = 1; next }
             want && /^```sh$/ { inside = 1; next }
             inside && /^```$/ { inside = 0; want = 0; next }
             inside { print }' "$1" ;;
    *)
        # The roff escapes the pages use in their examples.
        awk '/^\.\\" recipe$/ { want = 1; next }
             want && /^\.EX$/ { inside = 1; next }
             inside && /^\.EE$/ { inside = 0; want = 0; next }
             inside { print }' "$1" |
            sed -e 's/\\-/-/g' -e "s/\\\\\\[aq\\]/'/g" -e 's/\\\[dq\]/"/g' -e 's/\\e/\\/g' ;;
    esac
}

count=0
for page in "$@"; do
    script="$(recipes "$page")"
    if [ -z "$script" ]; then
        echo "doc-recipes: $page has no recipe" >&2
        exit 1
    fi
    for locale in C ru_RU.UTF-8; do
        folder="$work/$(basename "$page")-$locale"
        rm -rf "$folder"
        mkdir -p "$folder/data" "$folder/config"
        if ! (cd "$folder" &&
              env PATH="$bindir:$PATH" LC_ALL="$locale" LANG="$locale" XDG_DATA_HOME="$folder/data" \
                  XDG_CONFIG_HOME="$folder/config" bash -euo pipefail -c "$script" \
                  >"$folder/stdout" 2>"$folder/stderr"); then
            echo "doc-recipes: a recipe of $page fails under $locale:" >&2
            printf '%s\n' "$script" | sed 's/^/    /' >&2
            sed 's/^/  stderr: /' "$folder/stderr" >&2
            exit 1
        fi
        count=$((count + 1))
    done
done
echo "doc-recipes: $count runs of the recipes of $# pages passed"
