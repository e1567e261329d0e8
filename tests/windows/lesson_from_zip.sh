#!/usr/bin/env bash
# Unpacks the Windows kit and plays the lesson's console steps from its comandi folder
# under Wine, as a learner does in the prompt.
#   lesson_from_zip.sh ZIP WINE_TOOL SERVER_ADDRESS CMAKE
set -eu

zip=$1 wine_tool=$2 address=$3 cmake=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"

cd "$scratch"
"$cmake" -E tar xf "$zip"
files=$(find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
expected="comandi/Grixnbtstat.exe comandi/Grixnet.exe comandi/Grixrete.exe comandi/Grixstat.exe "
expected+="comandi/LEGGIMI.txt comandi/grix-lezione.exe share/grix/LEGGIMI.txt share/grix/lmhosts "
expected+="windows/lmhosts "
[ "$files" = "$expected" ] ||
    fail "the zip holds: $files"

cmp -s comandi/LEGGIMI.txt share/grix/LEGGIMI.txt || fail "the launcher's LEGGIMI.txt is not comandi's"
cmp -s windows/lmhosts share/grix/lmhosts || fail "the launcher's lmhosts is not windows'"
for text in comandi/LEGGIMI.txt windows/lmhosts; do
    if LC_ALL=C grep -q $'[^\r]$' "$text" || LC_ALL=C grep -q $'^$' "$text"; then
        fail "$text has a line that does not end with CR LF"
    fi
    # Plain ASCII reads the same in every code page of a prompt.
    LC_ALL=C grep -q '[^ -~'$'\r'']' "$text" && fail "$text has a character beyond plain ASCII"
done
readme=$(cat comandi/LEGGIMI.txt)
for step in "Grixstat -A $address"$'\r' 'notepad ..\windows\lmhosts'$'\r' 'Grixnbtstat -R'$'\r' \
    'Grixnet view \\NOME'$'\r' '       Grixrete'$'\r' 'doppio clic su Grixrete.exe' 'Scegli la lettera E:' \
    'scrivi  more LEGGIMI.txt  e premi la barra spaziatrice'; do
    expect_contains "$step" "$readme"
done

# The text as a prompt opened by hand shows it, on a console (a terminal of Linux's, where
# Wine draws it), with the code page of an Italian prompt (850) and after chcp 65001, both
# typed out and paged. Of what Wine draws, the cursor moves that stand for blanks become
# blanks again, and the rest of its control sequences go.
shown_on_console() { # code page, command
    printf '@C:\\windows\\system32\\chcp.com %s >nul\r\n@%s\r\n' "$1" "$2" >comandi/mostra.cmd
    (cd comandi && script -qec "'$wine_tool' cmd /c mostra.cmd" /dev/null </dev/null) |
        perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g'
    rm comandi/mostra.cmd
}
for codepage in 850 65001; do
    for command in 'type LEGGIMI.txt' 'more LEGGIMI.txt'; do
        [ "$(shown_on_console "$codepage" "$command")" = "$(tr -d '\r' <comandi/LEGGIMI.txt)" ] ||
            fail "$command on code page $codepage shows:"$'\n'"$(shown_on_console "$codepage" "$command")"
    done
done

# Each step as the learner types it in the prompt: cmd finds the programs in its folder.
prompt() {
    "$wine_tool" cmd /c "$1" </dev/null
}

cd comandi
out=$(prompt "Grixstat -A $address") && fail "Grixstat ended with status 0"
expect_contains $'MEDIA SPAZIO   <00>  GROUP       Registered\n' "$out"

out=$(prompt 'Grixnbtstat -R') && fail "Grixnbtstat ended with status 0"
[ "$out" = $'\n\nFailed to access NBT driver 1' ] || fail "the starter lmhosts was accepted: $out"

# The learner's line atop the file, saved by the editor with Windows line ends.
{ printf '%s SERVER #PRE\r\n' "$address"; cat ../windows/lmhosts; } >../windows/lmhosts.new
mv ../windows/lmhosts.new ../windows/lmhosts
out=$(prompt 'type ..\windows\lmhosts')
[ "${out%%$'\r'*}" = "$address SERVER #PRE" ] || fail "..\\windows\\lmhosts is not the file the kit holds"

# After a success Grixnbtstat waits a hundred seconds: it runs on its own here, so that
# stopping it stops no more than it.
"$wine_tool" Grixnbtstat.exe -R </dev/null >reload.out &
reload=$!
for _ in $(seq 100); do
    grep -q 'Successful purge' reload.out && break
    sleep 0.1
done
kill "$reload" 2>/dev/null || fail "Grixnbtstat ended before its pause: $(cat reload.out)"
wait "$reload" 2>/dev/null || true
[ "$(cat reload.out)" = $'\nSuccessful purge and preload of the NBT Remote Cache Name Table.' ] ||
    fail "Grixnbtstat did not take the learner's line: $(cat reload.out)"
rm reload.out

out=$(prompt 'Grixnet view \\SERVER') && fail "Grixnet ended with status 0"
expect_contains $'DISCO SERVER              Disco\n' "$out"
echo "The lesson's console steps work from the unpacked zip."
