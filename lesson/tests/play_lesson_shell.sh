#!/usr/bin/env bash
# Without a terminal, the end of ./scripts/play prepares the lesson folder and prints one
# "open a terminal" instruction whose command line, pasted as it is, opens a shell in the
# folder's comandi/ with the build's programs on PATH, whatever bytes the folder's name holds.
#   play_lesson_shell.sh PROJECT LAUNCHER_FOLDER
set -eu
project=$1
bin=$2
# shellcheck source=tests/lib/expect.sh
. "$project/tests/lib/expect.sh"
keep_going=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A quote, a command substitution, a double quote, a blank, a newline and a byte that is
# not UTF-8: each one broke or ran something in a naively quoted line.
lesson="$scratch/l'ezione \$(touch $scratch/eseguito) \"x\""$'\n'$'\xff'

. "$project/scripts/lib/lesson_shell.sh"
status=0
output=$(grix_enter_lesson "$bin" "$lesson" </dev/null 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "status $status:"$'\n'"$output"
[ -f "$lesson/windows/lmhosts" ] || fail "the lesson folder was not prepared:"$'\n'"$output"

instructions=$(printf '%s\n' "$output" | grep -ci 'terminale' || true)
[ "$instructions" -eq 1 ] || fail "$instructions lines speak of a terminal, wanted one:"$'\n'"$output"

line=$(printf '%s\n' "$output" | sed -n 's/^ *\(cd .*\)/\1/p')
shell_said=$(printf 'pwd -P\ncommand -v grix-lezione\n' | bash -c "$line" 2>&1) || true
wanted=$(cd "$lesson/comandi" && pwd -P)$'\n'$bin/grix-lezione
[ "$shell_said" = "$wanted" ] ||
    fail "the printed line ($line) led to:"$'\n'"$shell_said"$'\n'"wanted:"$'\n'"$wanted"
[ ! -e "$scratch/eseguito" ] || fail "pasting the printed line ran a command in the folder's name"

end_checks
