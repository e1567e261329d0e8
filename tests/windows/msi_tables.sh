#!/usr/bin/env bash
# Reads the kit's MSI table by table, as the Installer's own validation would, for the
# rules a lab's tools may hold a package to: every file, folder and shortcut name with a
# valid short (8.3) name (the Installer's ICE03 for the Filename type), the database code
# page the names and texts are written in, each program versioned as its own version
# information says (File.Version and File.Language, ICE60), and an entry among the
# installed programs that offers only removal and names the makers' site and the folder.
#   msi_tables.sh MSI STAGE WXS WINDRES SITE_URL
set -eu

msi=$1 stage=$2 wxs=$3 windres=$4 site_url=$5

# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"

# The rows of a table, without the three heading lines.
rows() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'; }
# One column of a table's rows, by its number.
column() { rows "$1" | cut -f "$2"; }

# A short name: up to eight characters and a three-letter extension, none of those a
# short name cannot hold.
short_name_rule='^[^][ .\\/:*?"<>|+,;=]{1,8}(\.[^][ .\\/:*?"<>|+,;=]{1,3})?$'
check_name() { # name where
    local short=${1%%|*}
    printf '%s\n' "$short" | grep -Eq "$short_name_rule" ||
        fail "$2 '$1' has no valid short name (write it SHORT|$1)"
}
while IFS=$'\t' read -r id name; do check_name "$name" "File $id"; done < <(rows File | cut -f 1,3)
while IFS=$'\t' read -r id name; do check_name "$name" "Shortcut $id"; done < <(rows Shortcut | cut -f 1,3)
# A folder's DefaultDir may give a target and a source name, "target:source"; the root and
# the system's own folders are named "SourceDir" and "." by the Installer's rule.
while IFS=$'\t' read -r id _ names; do
    for name in ${names//:/ }; do
        case $name in SourceDir | .) ;; *) check_name "$name" "Directory $id" ;; esac
    done
done < <(rows Directory)

# The code page the .wxs gives its texts in is the database's.
codepage=$(sed -n '/<Product /,/>/s/.*Codepage="\([0-9]*\)".*/\1/p' "$wxs" | head -n 1)
[ -n "$codepage" ] || fail "$wxs gives the Product no Codepage"
database_codepage=$(msiinfo export "$msi" _ForceCodepage | tr -d '\r' | cut -f 1 | sed -n 3p)
[ "$database_codepage" = "$codepage" ] ||
    fail "the database's code page is '$database_codepage', not the .wxs's $codepage"

# Each program's version and language as its own version information gives them.
programs=0
while IFS=$'\t' read -r id name version language; do
    long=${name#*|}
    case $long in *.exe) ;; *) continue ;; esac
    programs=1
    resources=$("$windres" -i "$stage/bin/$long" -O rc)
    own_version=$(printf '%s\n' "$resources" |
        sed -n 's/^ *FILEVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p')
    own_language=$(printf '%s\n' "$resources" | sed -n 's/.*VALUE "Translation", *\(0x[0-9a-fA-F]*\),.*/\1/p')
    [ -n "$own_version" ] && [ "$version" = "$own_version" ] ||
        fail "File $id has Version '$version'; the program says '$own_version'"
    [ -n "$own_language" ] && [ "$language" = "$((own_language))" ] ||
        fail "File $id has Language '$language'; the program says '$own_language'"
done < <(rows File | cut -f 1,3,5,6)
[ "$programs" = 1 ] || fail "the MSI holds no program"

# The entry among the installed programs: removal only, the makers' site, the folder.
property() { rows Property | awk -F '\t' -v name="$1" '$1 == name {print $2}'; }
for wanted in ARPNOMODIFY=1 ARPNOREPAIR=1 "ARPURLINFOABOUT=$site_url"; do
    [ "$(property "${wanted%%=*}")" = "${wanted#*=}" ] ||
        fail "Property ${wanted%%=*} is '$(property "${wanted%%=*}")', not '${wanted#*=}'"
done
# ARPINSTALLLOCATION is set to the install folder once the Installer has chosen it
# (a custom action of type 51, after CostFinalize) and before the product is registered.
action=$(rows CustomAction | awk -F '\t' '$3 == "ARPINSTALLLOCATION" && $4 == "[INSTALLDIR]" {print $1 "\t" $2}')
[ -n "$action" ] && [ $((${action#*$'\t'} & 63)) = 51 ] ||
    fail "no custom action sets ARPINSTALLLOCATION to [INSTALLDIR]: $(rows CustomAction)"
sequence() { rows InstallExecuteSequence | awk -F '\t' -v name="$1" '$1 == name {print $3}'; }
at=$(sequence "${action%%$'\t'*}")
[ -n "$at" ] && [ "$at" -gt "$(sequence CostFinalize)" ] && [ "$at" -lt "$(sequence RegisterProduct)" ] ||
    fail "ARPINSTALLLOCATION is set at '$at', not between CostFinalize and RegisterProduct"
echo "The MSI's tables hold what the Installer's checks ask."
