#!/usr/bin/env bash
# Builds the kit's MSI with msitools (wixl, then msibuild) from a folder staged as
# installed (bin\, share\grix\, the licences and grix.ico).
#   make_msi.sh WXS STAGE VERSION MANUFACTURER OUTPUT.msi
set -eu

wxs=$1 stage=$2 version=$3 manufacturer=$4 output=$5
for tool in wixl msibuild msiinfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: the MSI is built with Debian's wixl and msitools" >&2
        echo "(apt-get install wixl msitools)." >&2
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
rm -f "$partial"
(cd "$stage" && wixl --arch x64 -D "Version=$version" -D "VersionAbove=$above" \
    -D "Manufacturer=$manufacturer" -o "$partial" "$wxs")

# wixl writes the package's language as 1033 whatever the product's is: the summary is
# written again with Italian, keeping the package code wixl chose.
summary=$(msiinfo suminfo "$partial")
package_code=$(printf '%s\n' "$summary" | sed -n 's/^Revision number (UUID): //p')
subject=$(printf '%s\n' "$summary" | sed -n 's/^Subject: //p')
msibuild "$partial" -s "$subject" "$manufacturer" "x64;1040" "$package_code"
mv "$partial" "$output"
