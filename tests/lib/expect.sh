# shellcheck shell=bash
# The failure and the check the scripted tests share. A test that plays several cases names
# the one under way in test_case, and each failure names it too. A test that sets
# keep_going=1 goes on after a failure to its other checks and ends with end_checks, which
# fails it if any failed.

fail() {
    echo "FAIL${test_case:+ ($test_case)}: $*" >&2
    if [ -n "${keep_going:-}" ]; then
        failures=$((${failures:-0} + 1))
        return 0
    fi
    exit 1
}

end_checks() {
    [ "${failures:-0}" -eq 0 ] || { echo "${failures} checks failed" >&2; exit 1; }
}

expect_contains() { # what output
    case "$2" in
    *"$1"*) ;;
    *) fail "expected '$1' in: $2" ;;
    esac
}
