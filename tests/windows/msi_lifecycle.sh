#!/usr/bin/env bash
# The kit's MSI as a lab's administrator uses it, in a fresh Wine prefix with one session:
# an older build installed silently, this build over it (files, Start-menu shortcut, the
# entry among the installed programs), the older one refused over it, a rebuild of the same
# version over it, the Start-menu lesson's command run as a learner would, then removal with
# the guide's one command, which needs no .msi and leaves a learner's lesson folder as it
# was. Prints the MSI's size and how long the install, the upgrade and the removal took.
#   msi_lifecycle.sh MSI STAGE WXS MAKE_MSI VERSION VENDOR SITE_URL WINDRES READ_SHORTCUT_EXE
#                    RECORD_START_EXE GUIDE WORK
set -eu

msi=$1 stage=$2 wxs=$3 make_msi=$4 version=$5 vendor=$6 site_url=$7 windres=$8
read_shortcut=$9 record_start=${10} guide=${11} work=${12}

# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"
# shellcheck source=tests/lib/wine_session.sh
. "$(dirname "$0")/../lib/wine_session.sh"

rm -rf "$work"
mkdir -p "$work"
grix_wine_environment "$work/prefix"
unset DISPLAY WAYLAND_DISPLAY
# The server goes before its prefix: once the prefix is gone, nothing can reach it.
trap 'grix_stop_wine_session; rm -rf "$WINEPREFIX"' EXIT
grix_start_wine_session || fail "no Wine session in $WINEPREFIX"

wine_quiet() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" </dev/null 2>/dev/null; }
windows_path() { winepath -w "$1" </dev/null 2>/dev/null; }
millis() { date +%s%3N; }
# The names, sizes, times and contents of everything in a folder.
folder_state() {
    (cd "$1" && find . -printf '%p %s %T@\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} +)
}

# A 64-bit package in Italian, as the product it installs.
msiinfo suminfo "$msi" | grep -qx 'Template: x64;1040' ||
    fail "the package is not marked 64-bit and Italian: $(msiinfo suminfo "$msi" | grep '^Template')"

# An older build and a rebuild of this version, from the same staged files.
"$make_msi" "$wxs" "$stage" 0.0.1 "$vendor" "$site_url" "$windres" "$work/older.msi"
"$make_msi" "$wxs" "$stage" "$version" "$vendor" "$site_url" "$windres" "$work/rebuild.msi"

# Installs or removes silently, as a deployment script does; the status is msiexec's.
msiexec_quiet() {
    wine msiexec "$@" /qn </dev/null >/dev/null 2>&1
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The keys of the installed programs named Grix, one a line.
grix_entries() {
    wine_quiet reg query "$uninstall_key" /s |
        awk '/^HKEY/ {key = $0} /^    DisplayName +REG_SZ +Grix$/ {print key}'
}
# The products Windows Installer holds under the name Grix: where the list of installed
# programs takes an MSI's icon from.
installer_products() {
    wine_quiet reg query 'HKLM\Software\Classes\Installer\Products' /s |
        awk '/^HKEY/ {key = $0} /^    ProductName +REG_SZ +Grix$/ {print key}'
}
# The value NAME of registry key KEY, as reg prints it.
value() {
    wine_quiet reg query "$1" /v "$2" | sed -n "s/^    $2 \{1,\}REG_[A-Z_]* \{1,\}//p"
}
the_entry() { # EXPECTED_VERSION
    local entries
    entries=$(grix_entries)
    [ "$(printf '%s\n' "$entries" | grep -c .)" -eq 1 ] ||
        fail "expected one Grix among the installed programs, found: ${entries:-none}"
    [ "$(value "$entries" DisplayVersion)" = "$1" ] ||
        fail "the installed Grix is version $(value "$entries" DisplayVersion), not $1"
    printf '%s\n' "$entries"
}

profile=$(unix_path "$(wine_quiet cmd /c 'echo %USERPROFILE%')")
program_files="$WINEPREFIX/drive_c/Program Files/Grix"
[ -d "$profile" ] || fail "no user profile folder: '$profile'"

# A learner's lesson folder, with their own line in lmhosts, before any install.
lesson="$profile/lezione-grix"
mkdir -p "$lesson/comandi" "$lesson/windows"
cp "$stage/share/grix/LEGGIMI.txt" "$lesson/comandi/"
printf '192.0.2.7 SERVER #PRE\r\n' >"$lesson/windows/lmhosts"
lesson_before=$(folder_state "$lesson")

start=$(millis)
msiexec_quiet /i "$(windows_path "$work/older.msi")" || fail "the older build did not install"
install_ms=$(($(millis) - start))
the_entry 0.0.1 >/dev/null

start=$(millis)
msiexec_quiet /i "$(windows_path "$msi")" || fail "msiexec /i $(basename "$msi") /qn ended with status $?"
upgrade_ms=$(($(millis) - start))
entry=$(the_entry "$version")

# The files, as staged, and the Windows text of the lesson.
installed=$(cd "$program_files" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$installed" = "LICENSE.txt OFL.txt bin/Grixnbtstat.exe bin/Grixnet.exe bin/Grixrete.exe bin/Grixstat.exe bin/grix-lezione.exe share/grix/LEGGIMI.txt share/grix/lmhosts " ] ||
    fail "%ProgramFiles%\\Grix holds: $installed"
for file in $installed; do
    cmp -s "$stage/$file" "$program_files/$file" || fail "$file is not the file the kit was built with"
done
head -n 1 "$program_files/share/grix/LEGGIMI.txt" | grep -q $'\r$' ||
    fail "the installed LEGGIMI.txt does not have Windows line ends"

# Windows puts the shortcuts of a per-machine install in the Start menu of all users;
# Wine 8 puts them in the installing user's. Either way there is one Grix folder, holding
# the game window and the lesson.
menus=()
for programs in "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
    "$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"; do
    [ -d "$programs/Grix" ] && menus+=("$programs/Grix")
done
[ "${#menus[@]}" -eq 1 ] || fail "expected one Start-menu folder Grix, found ${#menus[@]}"
menu=${menus[0]}
[ "$(ls "$menu" | tr '\n' '/')" = "Grixrete.lnk/Lezione di rete.lnk/" ] ||
    fail "the Start-menu folder Grix holds: $(ls "$menu" | tr '\n' ' ')"
bin_folder='C:\Program Files\Grix\bin'
for wanted in "Grixrete.lnk=$bin_folder\\Grixrete.exe=" \
    "Lezione di rete.lnk=$bin_folder\\grix-lezione.exe=apri"; do
    IFS="=" read -r name target arguments <<<"$wanted"
    shortcut=$(wine_quiet "$read_shortcut" "$(windows_path "$menu/$name")") ||
        fail "$name cannot be read as a shortcut"
    for line in "target=$target" "arguments=$arguments" "folder=$bin_folder\\"; do
        printf '%s\n' "$shortcut" | grep -qxF "$line" || fail "$name lacks '$line':"$'\n'"$shortcut"
    done
    icon=$(printf '%s\n' "$shortcut" | sed -n 's/^icon=\(.*\),0$/\1/p')
    [ -n "$icon" ] && cmp -s "$(unix_path "$icon")" "$stage/grix.ico" ||
        fail "the icon of $name is not the game's: $(printf '%s\n' "$shortcut" | grep '^icon=')"
done
# The package's texts reach Windows in its code page: an accented letter stays itself.
expect_contains "description=Ultimo passo della lezione di rete: collega l'unità alla cartella" \
    "$(wine_quiet "$read_shortcut" "$(windows_path "$menu/Grixrete.lnk")")"

# The lesson's command as the Start menu runs it, with a stand-in for the command prompt
# (set in a prompt: Wine's own ComSpec outweighs one from Linux). The learner's lmhosts
# stays; the programs join it in comandi.
cp "$record_start" "$work/prompt.exe"
printf '@set ComSpec=%s\r\n@set GRIX_RECORD=%s\r\n@"%s" %s\r\n' "$(windows_path "$work/prompt.exe")" \
    "$(windows_path "$work/prompt.txt")" "$bin_folder\\grix-lezione.exe" apri >"$work/menu.bat"
wine_quiet cmd /c "$(windows_path "$work/menu.bat")" >/dev/null || fail "the lesson's entry failed"
for _ in $(seq 50); do
    [ -s "$work/prompt.txt" ] && break
    sleep 0.1
done
[ "$(head -n 1 "$work/prompt.txt" 2>/dev/null | tr -d '\r')" = "$(windows_path "$lesson/comandi")" ] ||
    fail "the lesson's entry opened no prompt in comandi: $(cat "$work/prompt.txt" 2>/dev/null)"
[ "$(cat "$lesson/windows/lmhosts")" = $'192.0.2.7 SERVER #PRE\r' ] ||
    fail "the lesson's entry changed the learner's lmhosts"
cmp -s "$program_files/bin/Grixnbtstat.exe" "$lesson/comandi/Grixnbtstat.exe" ||
    fail "the lesson's entry did not copy the programs into comandi"
lesson_before=$(folder_state "$lesson")

# The entry among the installed programs: name, publisher, version, icon, removal.
code=${entry##*\\}
[ "$(value "$entry" Publisher)" = "$vendor" ] || fail "publisher: $(value "$entry" Publisher)"
[ "$(value "$entry" UninstallString)" = "MsiExec.exe /X$code" ] ||
    fail "removal command: $(value "$entry" UninstallString)"
[ "$(value "$entry" Language)" = 0x410 ] || fail "product language: $(value "$entry" Language)"
[ "$(value "$entry" NoModify)" = 0x1 ] || fail "the entry offers to modify an install with no choices"
[ "$(value "$entry" NoRepair)" = 0x1 ] || fail "the entry offers to repair an install"
[ "$(value "$entry" URLInfoAbout)" = "$site_url" ] || fail "the entry's site: $(value "$entry" URLInfoAbout)"
[ "$(value "$entry" InstallLocation)" = 'C:\Program Files\Grix\' ] ||
    fail "the entry's folder: $(value "$entry" InstallLocation)"
product=$(installer_products)
[ "$(printf '%s\n' "$product" | grep -c .)" -eq 1 ] || fail "expected one Grix product, found: ${product:-none}"
product_icon=$(value "$product" ProductIcon)
[ -n "$product_icon" ] && cmp -s "$(unix_path "$product_icon")" "$stage/grix.ico" ||
    fail "the installed program's icon is not the game's: '$product_icon'"

# An older build does not replace a newer one; a rebuild of the same version does.
msiexec_quiet /i "$(windows_path "$work/older.msi")" &&
    fail "the older build installed over this one"
[ "$(the_entry "$version")" = "$entry" ] || fail "the refused older build changed the entry"
msiexec_quiet /i "$(windows_path "$work/rebuild.msi")" ||
    fail "the rebuild of version $version did not install over this one"
entry=$(the_entry "$version")
[ "${entry##*\\}" != "$code" ] || fail "the rebuild did not replace the installed product"

# Removal with the guide's command, after the upgrades, with no .msi at hand: as a
# management tool runs it (a command line for cmd /c), which is also what an
# administrator types in the prompt. In a batch file cmd reads %% as one %.
removal=$(sed -n 's/^    \(for \/f .* msiexec \/x .*\)$/\1/p' "$guide")
[ -n "$removal" ] || fail "$guide gives no removal command (for /f ... msiexec /x ...)"
printf '@cmd /c %s\r\n@exit /b %%errorlevel%%\r\n' "${removal//%/%%}" >"$work/rimuovi.cmd"
start=$(millis)
status=0
wine cmd /c "$(windows_path "$work/rimuovi.cmd")" </dev/null >/dev/null 2>&1 || status=$?
uninstall_ms=$(($(millis) - start))
[ "$status" = 0 ] || fail "the guide's removal ended with status $status: $removal"
[ -z "$(grix_entries)" ] && [ -z "$(installer_products)" ] ||
    fail "Grix is still among the installed programs"
wine_quiet reg query 'HKLM\Software\Grix' /v ProductCode | grep -q REG_SZ &&
    fail "the product code is still in HKLM\\Software\\Grix"
[ ! -e "$program_files" ] || fail "%ProgramFiles%\\Grix is still there: $(cd "$program_files" && find . | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start-menu folder Grix is still there"
[ "$(folder_state "$lesson")" = "$lesson_before" ] || fail "the learner's lesson folder changed"

echo "MSI $(stat -c %s "$msi") bytes; under Wine: install ${install_ms} ms, upgrade ${upgrade_ms} ms," \
    "removal ${uninstall_ms} ms."
