#!/usr/bin/env bash
# Runs a Wine test and checks that it leaves nothing behind outside its own folder: no file
# in the home and the temporary folder it was given (where Wine's menu builder would put
# desktop entries and Debian's Wine its session files), and no process still running that
# the run started (a Wine server whose prefix is gone runs for good). Ends with the test's
# status, or 1 when something was left.
#   leaves_nothing.sh WORK COMMAND [ARGUMENT...]
set -eu

work=$1
shift
# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"

rm -rf "${work:?}/home" "${work:?}/tmp"
mkdir -p "$work/home" "$work/tmp"
# Every process the run starts inherits this mark, Wine's servers and services included.
mark="grix-run-$$-$RANDOM"
status=0
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR \
    HOME="$work/home" TMPDIR="$work/tmp" GRIX_RUN_MARK="$mark" "$@" || status=$?

marked() {
    grep -lzx "GRIX_RUN_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true
}
# A process that is ending may take a moment to go.
for _ in $(seq 50); do
    [ -z "$(marked)" ] && break
    sleep 0.1
done
left=$(marked)
if [ -n "$left" ]; then
    names=$(for pid in $left; do tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline"; echo; done)
    # shellcheck disable=SC2086 # one word per process
    kill -9 $left 2>/dev/null || true
    fail "the run left processes running:"$'\n'"$names"
fi
files=$(cd "$work" && find home tmp -mindepth 1 | LC_ALL=C sort)
[ -z "$files" ] || fail "the run left files outside its own folder:"$'\n'"$files"
exit "$status"
