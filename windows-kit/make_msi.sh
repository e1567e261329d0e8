#!/usr/bin/env bash
# Builds the kit's MSI with msitools (wixl, then msibuild) from a folder staged as
# installed (bin\, share\grix\, the licences and grix.ico).
#   make_msi.sh WXS STAGE VERSION MANUFACTURER SITE_URL WINDRES OUTPUT.msi
# WINDRES (MinGW-w64's) reads each program's version information.
set -eu

wxs=$1 stage=$2 version=$3 manufacturer=$4 site_url=$5 windres=$6 output=$7
for tool in wixl msibuild msiinfo "$windres"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: the MSI is built with Debian's wixl and msitools and" >&2
        echo "MinGW-w64's windres (apt-get install wixl msitools binutils-mingw-w64-x86-64)." >&2
        exit 1
    fi
done

# Windows Installer compares the first three fields of a version. The bound just above this
# version lets the MSI replace a rebuild of the same version, which wixl's own upgrade
# rows cannot say.
IFS=. read -r major minor patch _ <<<"$version"
above="$major.${minor:-0}.$((${patch:-0} + 1))"

absolute() { printf '%s/%s' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }
wxs=$(absolute "$wxs")
output=$(absolute "$output")
partial="$output.partial"
work="$output.tables"
rm -rf "$partial" "$work"
mkdir "$work"
trap 'rm -rf "$work"' EXIT
(cd "$stage" && wixl --arch x64 -D "Version=$version" -D "VersionAbove=$above" \
    -D "Manufacturer=$manufacturer" -D "SiteUrl=$site_url" -o "$partial" "$wxs")

# What wixl 0.101 leaves out, written with msibuild:
# - the database's code page, the Product's Codepage (wixl writes 0, "any");
codepage=$(sed -n '/<Product /,/>/s/.*Codepage="\([0-9]*\)".*/\1/p' "$wxs" | head -n 1)
[ -n "$codepage" ] || {
    echo "$wxs gives the Product no Codepage" >&2
    exit 1
}
printf '\r\n\r\n%s\t_ForceCodepage\r\n' "$codepage" >"$work/_ForceCodepage.idt"
# - each program's File.Version and File.Language, from the version information the
#   program itself carries, so that the Installer treats it as the versioned file it is;
queries=()
while IFS=$'\t' read -r id _ name _; do
    long=${name#*|}
    case $long in *.exe) ;; *) continue ;; esac
    program=$(find "$stage" -type f -name "$long" | head -n 1)
    resources=$("$windres" -i "$program" -O rc)
    file_version=$(printf '%s\n' "$resources" |
        sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p')
    language=$(printf '%s\n' "$resources" | sed -n 's/.*VALUE "Translation", *\(0x[0-9a-fA-F]*\),.*/\1/p')
    if [ -z "$file_version" ] || [ -z "$language" ]; then
        echo "$program carries no version information" >&2
        exit 1
    fi
    queries+=(-q "UPDATE \`File\` SET \`Version\` = '$file_version', \`Language\` = '$((language))' WHERE \`File\` = '$id'")
done < <(msiinfo export "$partial" File | tail -n +4 | tr -d '\r')
# - the package's language: wixl writes 1033 whatever the product's is. The summary is
#   written again with Italian, keeping the package code wixl chose.
summary=$(msiinfo suminfo "$partial")
package_code=$(printf '%s\n' "$summary" | sed -n 's/^Revision number (UUID): //p')
subject=$(printf '%s\n' "$summary" | sed -n 's/^Subject: //p')
msibuild "$partial" -i "$work/_ForceCodepage.idt" "${queries[@]}" \
    -s "$subject" "$manufacturer" "x64;1040" "$package_code"
mv "$partial" "$output"
