#!/usr/bin/env bash
# ./scripts/package, run in a scratch copy of the project whose build is a stand-in that
# fails on demand: it first says in Italian where the packages go; a failed rebuild keeps
# the last packages, and a good one replaces them.
#   package_script_keeps_packages.sh PROJECT_DIR
set -eu

project=$1
# shellcheck source=tests/lib/expect.sh
. "$(dirname "$0")/../lib/expect.sh"
keep_going=1

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$project/scripts" "$copy/"
# The scripts read the build settings' names from the one list of them.
mkdir "$copy/cmake"
cp "$project/cmake/build_settings.txt" "$copy/cmake/"
cat >"$copy/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(grix VERSION 1.0 LANGUAGES NONE)
if(GRIX_SERVER_ADDRESS STREQUAL "rotto")
    message(FATAL_ERROR "stand-in configure failure")
endif()
install(FILES CMakeLists.txt DESTINATION share/grix)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_PACKAGE_FILE_NAME grix-1.0-prova)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Prova <prova@example.org>")
include(CPack)
CMAKE
deb=$copy/grix_1.0_$(dpkg --print-architecture).deb
archive=$copy/grix-1.0-prova.tar.gz
echo "the last good package" >"$deb"
echo "the last good archive" >"$archive"

# run EXPECTED_STATUS ARGUMENTS...: the first line of the output says where the packages go.
run() {
    local status=$1 actual=0
    shift
    output=$("$copy/scripts/package" -DGRIX_BUILD_GAME=OFF "$@" 2>&1) || actual=$?
    [ "$actual" -eq "$status" ] || fail "package $*: status $actual, expected $status:"$'\n'"$output"
    [[ $(head -n 1 <<<"$output") == "Preparo i pacchetti di Grix, che saranno in $copy "* ]] ||
        fail "package $*: the output does not start with where the packages go:"$'\n'"$output"
}

run 1 -DGRIX_SERVER_ADDRESS=rotto
[[ $output == *"I pacchetti fatti prima, se ci sono, restano in $copy."* ]] ||
    fail "a failed rebuild does not say that the last packages stay:"$'\n'"$output"
grep -qx "the last good package" "$deb" || fail "a failed rebuild lost the last .deb"
grep -qx "the last good archive" "$archive" || fail "a failed rebuild lost the last .tar.gz"

run 0
dpkg-deb --info "$deb" >/dev/null 2>&1 || fail "a good rebuild did not replace the .deb"
tar -tzf "$archive" >/dev/null 2>&1 || fail "a good rebuild did not replace the .tar.gz"
[[ $output == *"pacchetto Debian:  $deb"* ]] || fail "the summary does not name $deb:"$'\n'"$output"

end_checks
