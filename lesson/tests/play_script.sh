#!/usr/bin/env bash
# The play script answers a bad call plainly, before it installs or builds anything.
#   play_script.sh PROJECT
set -eu
project=$1
failures=0

# expected status | text expected in the output | GRIX_LESSON_DIR | arguments...
# The script is run as $play: the project's own, or the same reached through a link.
play=$project/scripts/play
check() {
    local status=$1 text=$2 lesson=$3 got output
    shift 3
    set +e
    output=$(GRIX_LESSON_DIR=$lesson "$play" "$@" </dev/null 2>&1)
    got=$?
    set -e
    if [ "$got" != "$status" ] || [[ $output != *"$text"* ]]; then
        echo "play $* (GRIX_LESSON_DIR=$lesson): status $got, wanted $status with '$text'; said:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
check 0 "Uso: ./scripts/play" "$outside" --help
check 0 "-DGRIX_SERVER_ADDRESS=..." "$outside" -h
check 2 "Impostazione sconosciuta: GRIX_SERVER_ADRESS." "$outside" -DGRIX_SERVER_ADRESS=10.0.0.5
check 2 "Impostazione sconosciuta: CMAKE_INSTALL_PREFIX." "$outside" -DGRIX_BUILD_GAME=OFF -DCMAKE_INSTALL_PREFIX=/opt
check 2 "Argomento sconosciuto: 'GRIX_BUILD_GAME=OFF'" "$outside" GRIX_BUILD_GAME=OFF
check 2 "Argomento sconosciuto: '-D'" "$outside" -D
check 2 "è dentro il progetto" "$project/lezione" -DGRIX_BUILD_GAME=OFF
check 2 "è dentro il progetto" "$project/." -DCMAKE_BUILD_TYPE=Release
# A link to the project is the project, whichever side of the check it stands on.
ln -s "$project" "$outside/progetto"
check 2 "è dentro il progetto" "$outside/progetto/lezione" -DGRIX_BUILD_GAME=OFF
play=$outside/progetto/scripts/play
check 2 "è dentro il progetto" "$project/lezione" -DGRIX_BUILD_GAME=OFF
check 2 "è dentro il progetto" "$outside/progetto/lezione" -DGRIX_BUILD_GAME=OFF
[ "$failures" -eq 0 ]
