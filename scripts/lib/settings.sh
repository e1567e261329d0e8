# shellcheck shell=bash
# The build settings a teacher may give the scripts as -DNAME=VALUE, and the check that a
# name is one of them. Sourced by scripts/play, scripts/package and scripts/package-windows.
# The names and their help come from the list the build reads too.

grix_settings_list=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/build_settings.txt

grix_setting_names() {
    local name
    while IFS='|' read -r name _; do
        case $name in
            GRIX_*) printf '%s\n' "$name" ;;
        esac
    done <"$grix_settings_list"
}
grix_build_settings=$(grix_setting_names | tr '\n' ' ')
grix_build_settings=${grix_build_settings% }

# One help line per setting: -DNAME=... and what it is.
grix_setting_help_lines() {
    local name aiuto
    while IFS='|' read -r name _ _ aiuto; do
        case $name in
            GRIX_*) printf '  %-28s%s\n' "-D$name=..." "$aiuto" ;;
        esac
    done <"$grix_settings_list"
}

# The name in an option -DNAME=VALUE or -DNAME:TYPE=VALUE; nothing for another argument.
grix_setting_name() {
    case $1 in
        -D?*=*)
            local name=${1#-D}
            name=${name%%=*}
            printf '%s' "${name%%:*}"
            ;;
    esac
}

# True when the name is in the list: the build settings and any names given after it.
grix_is_setting() {
    local name=$1 known
    shift
    for known in $grix_build_settings "$@"; do
        [ "$name" = "$known" ] && return 0
    done
    return 1
}
