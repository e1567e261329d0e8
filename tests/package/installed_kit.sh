#!/usr/bin/env bash
# Builds the .deb and the .tar.gz, checks the .deb with lintian and the .tar.gz against it,
# unpacks the .deb into a scratch root and plays the console half of the lesson from there:
# the installed launcher lays out the folder, the installed tools answer in it, and the
# launcher's check agrees with the reload tool.
#   installed_kit.sh CPACK_CONFIG WORK_DIR SERVER_ADDRESS
set -eu

cpack_config=$1
work=$2
address=$3
entry="$address SERVER #PRE"

# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"
keep_going=1

# check WHAT STATUS TEXT COMMAND...: the command ends with STATUS and its output holds TEXT.
check() {
    local what=$1 status=$2 text=$3 output actual=0
    shift 3
    output=$("$@" 2>&1) || actual=$?
    if [ "$actual" -ne "$status" ]; then
        fail "$what: status $actual, expected $status, from: $*"$'\n'"$output"
    elif [[ $output != *"$text"* ]]; then
        fail "$what: the output of '$*' lacks '$text':"$'\n'"$output"
    fi
}

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$cpack_config" -G "DEB;TGZ" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the packages" >&2
    exit 1
fi
deb=$(find "$work/cpack" -maxdepth 1 -name 'grix_*.deb')
archive=$(find "$work/cpack" -maxdepth 1 -name 'grix-*.tar.gz')
lintian --fail-on error "$deb" || fail "lintian finds errors in $deb"

root=$work/root
dpkg-deb -x "$deb" "$root"
# Unpacked below its top folder, the .tar.gz must give the tree the .deb puts in /usr.
(cd "$root/usr" && find . -mindepth 1 -not -type d | sed 's|^\./||' | sort) >"$work/deb-files"
tar -tzf "$archive" | sed 's|^[^/]*/||' | grep -v '/$' | grep -v '^$' | sort >"$work/archive-files"
diff "$work/deb-files" "$work/archive-files" >&2 ||
    fail "the .tar.gz and the .deb hold different files (lines above: < .deb only, > .tar.gz only)"

# The guide's commands for the .tar.gz, with a scratch folder in place of /usr/local: the
# launcher unpacked there finds its data, and the list-driven removal leaves no file behind.
local_root=$work/usr-local
mkdir -p "$local_root"
tar -xzf "$archive" -C "$local_root" --strip-components=1
check "prepara from the unpacked .tar.gz" 0 "" "$local_root/bin/grix-lezione" prepara "$work/lezione-tar"
tar -tzf "$archive" | sed -n "s|^[^/]*/\(.*[^/]\)\$|$local_root/\1|p" | xargs rm -f --
rmdir "$local_root/share/grix" "$local_root/share/doc/grix/examples" "$local_root/share/doc/grix" || fail "the kit's own folders are not empty after removal"
left=$(find "$local_root" -not -type d)
[ -z "$left" ] || fail "removing the .tar.gz left files behind:"$'\n'"$left"

bin=$root/usr/bin
share=$root/usr/share
export PATH="$bin:$PATH"

lesson=$work/lezione
check "prepara" 0 "" grix-lezione prepara "$lesson"
grep -qF "$address" "$lesson/comandi/LEGGIMI.txt" || fail "LEGGIMI.txt does not give $address"
cmp -s "$share/grix/lmhosts" "$lesson/windows/lmhosts" ||
    fail "the lesson folder does not start with the installed lmhosts"
hosts=$lesson/windows/lmhosts
starter=$(cat "$share/grix/lmhosts")

cd "$lesson/comandi"
check "step 1" 1 "SERVER         <00>  UNIQUE      Registered" Grixstat -A "$address"

check "step 2, starter file" 1 "Failed to access NBT driver 1" Grixnbtstat -R
check "controlla, starter file" 1 "" grix-lezione controlla "$lesson"
# The two commonest slips: the entry below the comments, the name in small letters.
for wrong in "$starter"$'\n'"$entry" "$address server #PRE"$'\n'"$starter"; do
    printf '%s\n' "$wrong" >"$hosts"
    check "step 2, wrong entry" 1 "Failed to access NBT driver 1" Grixnbtstat -R
    check "controlla, wrong entry" 1 "" grix-lezione controlla "$lesson"
done
printf '%s\n%s\n' "$entry" "$starter" >"$hosts"
# Success is followed by a hundred-second pause: seeing the message is enough.
check "step 2, right entry" 124 "Successful purge and preload" timeout 2 Grixnbtstat -R
check "controlla, right entry" 0 "" grix-lezione controlla "$lesson"

check "step 3" 1 "DISCO SERVER              Disco" Grixnet view '\\SERVER'

for desktop in "$share"/applications/*.desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$bin/$program" ] || fail "$desktop runs $program, which the package lacks"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    for size in 16 32 48 64 128; do
        [ -f "$share/icons/hicolor/${size}x$size/apps/$icon.png" ] ||
            fail "$desktop shows icon $icon, which the package lacks at $size pixels"
    done
done
metainfo=$(find "$share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
if [ -x "$bin/Grixrete" ]; then
    [ -n "$metainfo" ] || fail "the game is packaged without its metainfo"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
elif [ -n "$metainfo" ] || [ -e "$share/doc/grix/OFL.txt" ]; then
    fail "a package without the game holds its metainfo or font licence"
fi

end_checks
echo "The packaged kit plays the console half of the lesson."
