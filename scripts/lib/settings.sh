# shellcheck shell=bash
# The build settings a teacher may give the scripts as -DNAME=VALUE, and the check that a
# name is one of them. Sourced by scripts/play, scripts/package and scripts/package-windows.

grix_build_settings="GRIX_SERVER_ADDRESS GRIX_AUTHOR_EMAIL GRIX_COAUTHOR_EMAIL GRIX_SITE_DOMAIN GRIX_SITE_URL"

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
