# Bash completion of ecr-xch: its commands, the options of each, the devices of --device
# (state:PATH, dbus:NAME), the groups of export --groups and .xch files. Installed as
# share/bash-completion/completions/ecr-xch; needs nothing of the bash-completion package.

# The groups of the selection tree of an export, by the names ecr-xch takes (src/exchange:
# SettingGroups' root and the catalogue's pages); their numbers 0 to 3 are taken as well.
_ecr_xch_groups=(Настройки Основные Оплата Клише/реклама)

# The words of the command line split at blanks alone, in words and cword: bash also splits them
# at "=" and ":" (COMP_WORDBREAKS), which --groups=LIST and state:PATH hold.
_ecr_xch_words()
{
    words=()
    cword=0
    local i word glue=0
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        word=${COMP_WORDS[i]}
        if ((i > 0)) && { ((glue)) || [[ $word =~ ^[=:]+$ ]]; }; then
            words[-1]+=$word
        else
            words+=("$word")
        fi
        [[ $word =~ ^[=:]+$ ]] && glue=1 || glue=0
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
}

# Adds to COMPREPLY each candidate of $@ that starts with $cur, in any letter case, with $lead
# before it.
_ecr_xch_add()
{
    local candidate
    for candidate; do
        if [[ ${candidate,,} == "${cur,,}"* ]]; then
            COMPREPLY+=("$lead$candidate")
        fi
    done
}

# Adds the folders and the files that start with $cur: all of them, or those that the pattern $1
# leaves out of compgen -X.
_ecr_xch_files()
{
    local path
    while IFS= read -r path; do
        COMPREPLY+=("$lead$path")
    done < <(if (($#)); then compgen -d -- "$cur"; compgen -f -X "$1" -- "$cur"; else compgen -f -- "$cur"; fi)
    compopt -o filenames 2>/dev/null
}

_ecr_xch()
{
    local words cword
    _ecr_xch_words
    local word=${words[cword]}
    local cur=$word prev=${words[cword - 1]} lead=""
    COMPREPLY=()

    # The value of an option, given apart or after "=".
    local option=""
    if [[ $prev == --device || $prev == --groups ]]; then
        option=$prev
    elif [[ $cur == --device=* || $cur == --groups=* ]]; then
        option=${cur%%=*}
        lead=$option=
        cur=${cur#*=}
    fi

    # The command and whether its FILE is given, from the words before the current one; import
    # and diff take more FILEs.
    local command="" file_given=0 i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --device | --groups) ((i++)) ;;
            -?*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                else
                    file_given=1
                fi
                ;;
        esac
    done

    case $option in
        --device)
            case $cur in
                state:*)
                    lead+=state:
                    cur=${cur#state:}
                    _ecr_xch_files
                    ;;
                dbus:*) _ecr_xch_add dbus:org.ecrwizard.FpEmulator ;;
                *)
                    _ecr_xch_add state: dbus:
                    compopt -o nospace 2>/dev/null
                    ;;
            esac
            ;;
        --groups)
            # The last of the comma-separated groups, by name.
            [[ $cur == *,* ]] && lead+=${cur%,*},
            cur=${cur##*,}
            _ecr_xch_add "${_ecr_xch_groups[@]}"
            compopt -o nospace 2>/dev/null
            ;;
        *)
            local options=(--device --json --help --version)
            case $command in
                export) options=(--device --groups --json) ;;
                import) options=(--device --dry-run --only-differing --no-backup --json) ;;
                diff) options=(--device --json) ;;
                show) options=(--json) ;;
            esac
            if [[ -z $command && $cur != -* ]]; then
                _ecr_xch_add export import diff show
            elif [[ -z $command || $cur == -?* ]] || { ((file_given)) && [[ $command != import && $command != diff ]]; }; then
                _ecr_xch_add "${options[@]}"
            elif [[ $cur == - ]]; then
                # "-" is standard input, or standard output for export.
                _ecr_xch_add - "${options[@]}"
            else
                _ecr_xch_files '!*.[xX][cC][hH]'
            fi
            ;;
    esac

    # Readline replaces only what follows the last "=" or ":" of the word where COMP_WORDBREAKS
    # holds them, so the candidates lose what stands before it.
    local mark
    for mark in = :; do
        if [[ $COMP_WORDBREAKS == *"$mark"* && $word == *"$mark"* ]]; then
            local before=${word%"$mark"*}$mark
            COMPREPLY=("${COMPREPLY[@]#"$before"}")
            word=${word#"$before"}
        fi
    done
}

complete -F _ecr_xch ecr-xch
