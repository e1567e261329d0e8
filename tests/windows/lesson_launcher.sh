#!/usr/bin/env bash
# The lesson launcher on Windows, under Wine: a learner's folder in a profile whose path has
# a space and an accented letter, the console half of the lesson played there from a plain
# prompt, the teacher's check and reset, links planted in the folder, and the class from the
# system's list of profiles.
#   lesson_launcher.sh WINE_TOOL WINDOWS_BIN KIT_DATA SERVER_ADDRESS RECORD_START_EXE
set -eu

wine_tool=$1 bin=$2 data=$3 address=$4 record_start=$5
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the tests}"
drive_c="$WINEPREFIX/drive_c"
launcher="$bin/grix-lezione.exe"

# A second profile of the machine, in the system's list as Windows keeps it, and others
# there that the class check must tell apart: a service's, and two accounts named alike that
# the system no longer knows (SID=folder).
profile_list='HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList'
profile_win='C:\users\Maria Rossì'
profiles=("S-1-5-21-7-7-7-1001=$profile_win" 'S-1-5-82-1-2-3-4-5=C:\users\pool'
    'S-1-5-21-7-7-7-1002=C:\users\studente' 'S-1-5-21-8-8-8-1107=C:\profili\studente'
    'S-1-5-21-7-7-7-1003=C:\users\partito')
profile="$drive_c/users/Maria Rossì"
lesson_win="$profile_win\\lezione-grix"
lesson="$profile/lezione-grix"
outside="$drive_c/grix-fuori"

# A share out of reach, which must not become a folder on the current drive.
share_win='\\grix-srv-prova\studenti\maria\lezione-grix'

cleanup() {
    for entry in "${profiles[@]}"; do
        "$wine_tool" reg delete "$profile_list\\${entry%%=*}" /f >/dev/null 2>&1 || true
    done
    rm -rf "$profile" "$outside" "$drive_c/grix-lunga" "$drive_c/grix-srv-prova" \
        "$drive_c/users/studente" "$drive_c/profili"
}
trap cleanup EXIT
cleanup
mkdir -p "$profile" "$outside"
# The current drive is C:, so that a path put there by mistake stays in the prefix.
cd "$drive_c"

# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"

# Runs the launcher; its status in $status, its output (both streams) in $out.
launch() {
    status=0
    out=$("$wine_tool" "$launcher" "$@" </dev/null 2>&1) || status=$?
}

expect_status() { # status what
    [ "$status" = "$1" ] || fail "$2 ended with $status, not $1: $out"
}

prompt() { # command, typed in a plain prompt in comandi
    (cd "$lesson/comandi" && "$wine_tool" cmd /c "$1" </dev/null)
}

# prepara lays out the folder as the zip does, with the kit's own programs and texts.
start=$(date +%s%N)
launch prepara "$lesson_win"
echo "prepara took $((($(date +%s%N) - start) / 1000000)) ms under Wine"
expect_status 0 prepara
expect_contains "Cartella della lezione pronta: $lesson_win" "$out"
expect_contains "Per cominciare apri il Prompt dei comandi in $lesson_win\\comandi" "$out"
files=$(cd "$lesson" && find . | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
expected=". comandi comandi/Grixnbtstat.exe comandi/Grixnet.exe comandi/Grixrete.exe "
expected+="comandi/Grixstat.exe comandi/LEGGIMI.txt windows windows/lmhosts "
[ "$files" = "$expected" ] || fail "the lesson folder holds: $files"
for program in Grixstat Grixnbtstat Grixnet Grixrete; do
    cmp -s "$bin/$program.exe" "$lesson/comandi/$program.exe" || fail "$program.exe is not the kit's"
done
cmp -s "$data/LEGGIMI.txt" "$lesson/comandi/LEGGIMI.txt" || fail "LEGGIMI.txt is not the kit's"
cmp -s "$data/lmhosts" "$lesson/windows/lmhosts" || fail "lmhosts is not the kit's"
LC_ALL=C grep -q $'[^\r]$' "$lesson/windows/lmhosts" && fail "lmhosts has lines without CR LF"

launch controlla "$lesson_win"
expect_status 1 "controlla before the lesson"
expect_contains "Passo 2 non ancora fatto: nel file ci sono solo commenti" "$out"

# The lesson in a plain prompt: the copied programs are found in the prompt's folder.
out=$(prompt "Grixstat -A $address") && fail "Grixstat ended with status 0"
expect_contains $'<00>  GROUP       Registered\n' "$out"
starter=$(cat "$lesson/windows/lmhosts")
printf '%s SERVER #PRE\r\n%s' "${address%.*}.99" "$starter" >"$lesson/windows/lmhosts"
out=$(prompt 'Grixnbtstat -R') && fail "Grixnbtstat took a wrong entry"
launch controlla "$lesson_win"
expect_status 1 "controlla of a wrong entry"
expect_contains "non è quello del server" "$out"

printf '%s SERVER #PRE\r\n%s' "$address" "$starter" >"$lesson/windows/lmhosts"
(cd "$lesson/comandi" && exec "$wine_tool" Grixnbtstat.exe -R </dev/null >"$outside/reload.out") &
reload=$!
for _ in $(seq 100); do
    grep -q 'Successful purge' "$outside/reload.out" && break
    sleep 0.1
done
kill "$reload" 2>/dev/null || fail "Grixnbtstat ended before its pause: $(cat "$outside/reload.out")"
wait "$reload" 2>/dev/null || true
grep -q 'Successful purge' "$outside/reload.out" || fail "Grixnbtstat refused the right entry"
launch controlla "$lesson_win"
expect_status 0 "controlla after the lesson"
expect_contains "Passo 2 fatto: il file windows/lmhosts comincia con la voce giusta." "$out"

# A second prepara keeps the learner's lmhosts and refreshes a program that differs; it
# removes an interrupted run's scratch file, and keeps a learner's file that only looks like
# what old Linux launchers left (no Windows launcher wrote those).
learners=$(cat "$lesson/windows/lmhosts")
printf 'vecchio' >"$lesson/comandi/Grixnet.exe"
: >"$lesson/windows/.grix-nuovo-a1b2c3d4"
printf 'mio' >"$lesson/windows/lmhosts.nuovo-Xy12Zw"
launch prepara "$lesson_win"
expect_status 0 "the second prepara"
expect_contains "era già stato modificato e l'ho lasciato com'è" "$out"
[ "$(cat "$lesson/windows/lmhosts")" = "$learners" ] || fail "prepara changed the learner's lmhosts"
cmp -s "$bin/Grixnet.exe" "$lesson/comandi/Grixnet.exe" || fail "prepara left an old Grixnet.exe"
[ -e "$lesson/windows/.grix-nuovo-a1b2c3d4" ] && fail "prepara left a scratch file"
[ "$(cat "$lesson/windows/lmhosts.nuovo-Xy12Zw")" = mio ] || fail "prepara took a learner's file"
rm "$lesson/windows/lmhosts.nuovo-Xy12Zw"

# What no launcher holds by the lock's name (a folder here; on Windows also a read-only file,
# which Wine removes anyway) does not keep every later run out as "busy".
mkdir "$lesson/.grix-lezione-in-uso"
launch prepara "$lesson_win"
expect_status 0 "prepara beside a stale lock"
rmdir "$lesson/.grix-lezione-in-uso"

# azzera: nothing without a terminal unless --si, and a copy of the learner's file.
launch azzera "$lesson_win"
expect_status 2 "azzera without a terminal"
expect_contains "aggiungi --si" "$out"
[ "$(cat "$lesson/windows/lmhosts")" = "$learners" ] || fail "azzera without --si changed lmhosts"
launch azzera --si "$lesson_win"
expect_status 0 "azzera --si"
expect_contains "quello di prima è in $lesson_win\\windows\\lmhosts-vecchio." "$out"
[ "$(cat "$lesson/windows/lmhosts-vecchio")" = "$learners" ] || fail "the copy is not the learner's file"
cmp -s "$data/lmhosts" "$lesson/windows/lmhosts" || fail "azzera did not put the starter back"

# The class, from the system's list of profiles: people's, each by its identifier, without
# the service's, and the administrator's own (this account of Wine's) and one whose folder
# is gone set apart.
mkdir -p "$drive_c/users/studente" "$drive_c/profili/studente"
for entry in "${profiles[@]}"; do
    "$wine_tool" reg add "$profile_list\\${entry%%=*}" /v ProfileImagePath /t REG_EXPAND_SZ \
        /d "${entry#*=}" /f >/dev/null
done
launch controlla --classe
expect_contains "Maria Rossì ($lesson_win): non ancora, nel file ci sono solo commenti" "$out"
expect_contains 'studente (S-1-5-21-7-7-7-1002) (C:\users\studente\lezione-grix): ' "$out"
expect_contains 'studente (S-1-5-21-8-8-8-1107) (C:\profili\studente\lezione-grix): ' "$out"
expect_contains " su 3." "$out"
apart="Non contati come studenti: partito (senza cartella home), $(whoami) (il tuo account)."
expect_contains "$apart" "$out"
case "$out" in *pool* | *"C:\\users\\$(whoami)\\"*) fail "the class holds others: $out" ;; esac

# Paths keep their form: a \\?\ path is worked on as it is, and a share's never becomes a
# path on the current drive.
verbatim='\\?\C:\grix-fuori\verbatim\lezione-grix'
launch prepara "$verbatim"
expect_status 0 "prepara of a \\?\ path"
expect_contains "Cartella della lezione pronta: $verbatim" "$out"
[ -f "$outside/verbatim/lezione-grix/windows/lmhosts" ] || fail "prepara of $verbatim made another"
launch prepara "$share_win"
expect_status 1 "prepara on a share out of reach"
expect_contains "$share_win" "$out"
[ -e "$drive_c/grix-srv-prova" ] && fail "the share became a folder on the current drive"

# A hint pasted in the prompt as it stands does what it says: the launcher named by its full
# path (it is not on PATH), and %USERNAME% in that path and in the folder's left as it is.
kit="$outside/Kit 100%USERNAME%"
mkdir -p "$kit/share" "$outside/100%USERNAME%"
cp -r "$bin" "$kit/bin"
cp -r "$data" "$kit/share/grix"
out=$("$wine_tool" "$kit/bin/grix-lezione.exe" controlla 'C:\grix-fuori\100%USERNAME%\lezione-grix' \
    </dev/null 2>&1) || true
hint=$(printf '%s\n' "$out" | sed -n 's/^Preparala con: //p')
expect_contains '\bin\grix-lezione.exe" prepara ' "$hint"
printf '%s\r\nexit\r\n' "$hint" | "$wine_tool" cmd >/dev/null 2>&1
[ -f "$outside/100%USERNAME%/lezione-grix/windows/lmhosts" ] ||
    fail "the hint, pasted in the prompt, did not prepare the folder: $hint"

# A hard link that a learner plants to a file outside: never read, never written.
printf 'segreto\r\n' >"$outside/lmhosts"
rm "$lesson/windows/lmhosts"
"$wine_tool" cmd /c mklink /H "$lesson_win\\windows\\lmhosts" 'C:\grix-fuori\lmhosts' \
    >/dev/null 2>&1 || ln "$outside/lmhosts" "$lesson/windows/lmhosts"
launch controlla "$lesson_win"
expect_status 1 "controlla of a hard link"
expect_contains "non posso leggere windows/lmhosts (è un collegamento fisico, con più di un nome)" "$out"
case "$out" in *segreto*) fail "the launcher read the file outside: $out" ;; esac
launch azzera --si "$lesson_win"
expect_status 0 "azzera of a hard link"
[ "$(cat "$outside/lmhosts")" = $'segreto\r' ] || fail "azzera wrote through the hard link"
cmp -s "$data/lmhosts" "$lesson/windows/lmhosts" || fail "azzera did not put the starter back"

# A junction in place of a folder of the lesson. Wine 8 makes none (mklink /J fails), and
# shows a link made on the Linux side as a plain folder: then this part cannot run here.
rm -rf "$lesson/windows"
if "$wine_tool" cmd /c mklink /J "$lesson_win\\windows" 'C:\grix-fuori' >/dev/null 2>&1 &&
    [ -e "$lesson/windows" ]; then
    launch controlla "$lesson_win"
    expect_status 1 "controlla of a junction"
    expect_contains "è un collegamento simbolico, non una cartella" "$out"
else
    echo "Wine cannot make a junction here: that case is not played."
fi
rm -rf "$lesson/windows"

# apri opens the prompt in the learner's own comandi, pointing to a way to read LEGGIMI.txt
# page by page, and runs nothing there but the prompt's own echo: cmd would look for any
# other command in comandi first. In another person's folder (here an administrator's
# apri on Maria's) it opens nothing and says who opens the lesson and how to check it.
record="$outside/avvio.txt"
cp "$record_start" "$outside/prompt.exe"
own_lesson="$drive_c/users/$(whoami)/lezione-grix"
own_lesson_win="C:\\users\\$(whoami)\\lezione-grix"
rm -rf "$own_lesson"
apri() { # [FOLDER]: apri from a prompt with the stand-in for the command prompt
    # Set in the prompt that starts the launcher: Wine's own ComSpec outweighs one from
    # Linux. Wine's prompt reads a batch file in the console's code page, 850.
    printf '@C:\\windows\\system32\\chcp.com 65001 >nul\r\n@set ComSpec=C:\\grix-fuori\\prompt.exe\r\n@set GRIX_RECORD=C:\\grix-fuori\\avvio.txt\r\n@Z:%s apri %s\r\n' \
        "${launcher//\//\\}" "${1:+\"$1\"}" | iconv -f UTF-8 -t CP850 >"$outside/apri.bat"
    rm -f "$record"
    status=0
    out=$("$wine_tool" cmd /c 'C:\grix-fuori\apri.bat' </dev/null 2>&1) || status=$?
}
# Windows compares names without case: a profile's path typed in small letters is the same.
for folder in "$lesson_win" "${lesson_win,,}"; do
    apri "$folder"
    expect_status 1 "apri in another person's folder ($folder)"
    expect_contains "grix-lezione: la cartella $folder è di Maria Rossì: non apro il Prompt dei comandi nella cartella di un'altra persona. La lezione si apre dall'account di chi la fa; per controllarla scrivi: " "$out"
    expect_contains "grix-lezione.exe controlla \"$folder\"" "$out"
done
# Refused before anything: the folder of the lesson that the case above took apart stays so.
[ ! -e "$lesson/windows" ] && [ ! -e "$record" ] || fail "apri worked in another person's folder"
apri
expect_status 0 "apri in the learner's own folder"
for _ in $(seq 50); do
    [ -s "$record" ] && break
    sleep 0.1
done
[ "$(head -n 1 "$record")" = "$own_lesson_win\\comandi" ] || fail "the prompt started in: $(cat "$record")"
[ "$(sed -n 2p "$record")" = "\"C:\\grix-fuori\\prompt.exe\" /K \"echo Lezione Grix: sei nella cartella comandi. Leggi le istruzioni con: more LEGGIMI.txt\"" ] ||
    fail "the prompt was started as: $(sed -n 2p "$record")"
rm -rf "$own_lesson"

# A lesson path too long for the prompt is said so, and no prompt opens.
long='C:\grix-lunga'
for _ in $(seq 25); do long+='\cartella-x'; done
launch apri "$long"
expect_status 1 "apri in a long path"
expect_contains "è troppo lungo per il Prompt dei comandi" "$out"

# The default folder is in the profile as the system knows it, whatever USERPROFILE says.
printf '@set USERPROFILE=C:\\grix-fuori\r\n@Z:%s controlla\r\n' "${launcher//\//\\}" \
    >"$outside/profilo.bat"
out=$("$wine_tool" cmd /c 'C:\grix-fuori\profilo.bat' </dev/null 2>&1) || true
case "$out" in *grix-fuori*) fail "the default folder came from USERPROFILE: $out" ;; esac

# A lost standard output is an error.
status=0
"$wine_tool" "$launcher" prepara "$lesson_win" </dev/null >/dev/full 2>/dev/null || status=$?
[ "$status" = 1 ] || fail "prepara into a full disk ended with $status"
echo "The launcher works on Windows."
