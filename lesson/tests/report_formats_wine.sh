#!/usr/bin/env bash
# The reports for other programs are the same bytes from grix-lezione.exe under Wine as from
# the Linux launcher, apart from the paths: the same folders checked by both, in each format;
# and --aula, which runs from Linux, says so.
#   report_formats_wine.sh WINE_TOOL WINDOWS_LAUNCHER LINUX_LAUNCHER SERVER_ADDRESS
set -eu

wine_tool=$1 windows_launcher=$2 linux_launcher=$3 address=$4
# A folder of the build where the tests give one: see tests/console/lesson_folder.h.
mkdir -p "${GRIX_TEST_SCRATCH:-/tmp}"
root=$(mktemp -d "${GRIX_TEST_SCRATCH:-/tmp}/grix-formats-XXXXXX")
trap 'rm -rf "$root"' EXIT
# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../../tests/lib/expect.sh"

lesson() { # name hosts-file-bytes
    mkdir -p "$root/$1/windows"
    printf '%b' "$2" >"$root/$1/windows/lmhosts"
}
lesson fatto "$address SERVER #PRE\n"
lesson nome "$address MEDIA #PRE\n"
lesson riga3 "# commento\n\n$address SERVER #PRE\n"
lesson byte "$address SER\001VER #PRE\n"
lesson virgolette "\"$address\" \\\\SERVER #PRE\n"
folders=(fatto nome riga3 byte virgolette manca)
windows_root="Z:${root//\//\\}"

# The paths of both systems as one: the folder's name after ROOT/.
same_paths() { # windows-root
    python3 -c '
import re, sys
text = sys.stdin.read()
for root in (sys.argv[1], sys.argv[1].replace("\\", "\\\\"), sys.argv[2]):
    text = text.replace(root, "ROOT")
sys.stdout.write(re.sub(r"ROOT(\\\\|\\|/)", "ROOT/", text))' "$windows_root" "$root"
}

for format in testo tsv json; do
    linux_args=() windows_args=()
    for folder in "${folders[@]}"; do
        linux_args+=("$root/$folder")
        windows_args+=("$windows_root\\$folder")
    done
    status=0
    linux=$("$linux_launcher" controlla --formato "$format" "${linux_args[@]}" </dev/null) ||
        status=$?
    [ "$status" = 1 ] || fail "the Linux launcher's $format report ended with $status"
    status=0
    windows=$("$wine_tool" "$windows_launcher" controlla --formato "$format" \
        "${windows_args[@]}" </dev/null) || status=$?
    [ "$status" = 1 ] || fail "grix-lezione.exe's $format report ended with $status: $windows"
    linux=$(printf '%s' "$linux" | same_paths)
    windows=$(printf '%s' "$windows" | same_paths)
    [ "$linux" = "$windows" ] ||
        fail "the $format reports differ:$(diff <(printf '%s\n' "$linux") <(printf '%s\n' "$windows"))"
done

# The lab is checked from Linux: from Windows, --aula says so and asks no computer.
printf 'localhost\n' >"$root/aula.txt"
status=0
out=$("$wine_tool" "$windows_launcher" controlla --aula "$windows_root\\aula.txt" </dev/null 2>&1) ||
    status=$?
[ "$status" = 2 ] || fail "grix-lezione.exe controlla --aula ended with $status: $out"
expect_contains "si fa da un computer Linux" "$out"
echo "the same reports in testo, tsv and json; --aula refused on Windows"
