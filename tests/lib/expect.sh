# shellcheck shell=bash
# The failure and the check the Windows kit's scripted tests share.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expect_contains() { # what output
    case "$2" in
    *"$1"*) ;;
    *) fail "expected '$1' in: $2" ;;
    esac
}
