#!/usr/bin/env bash
# ./scripts/package refuses, before building anything, an argument that is not one of the
# build settings, so that a misspelt setting cannot build a class's packages quietly with
# the default; --help describes the settings.
#   package_script_arguments.sh PROJECT_DIR
set -eu

script=$1/scripts/package
failures=0

# Each row: the expected status, a text the output must hold, then the arguments.
while IFS='|' read -r status text args; do
    actual=0
    # shellcheck disable=SC2086 # a row's arguments hold no blanks
    output=$("$script" $args 2>&1) || actual=$?
    if [ "$actual" -ne "$status" ] || [[ $output != *"$text"* ]]; then
        echo "FAIL: scripts/package $args: status $actual, expected $status with '$text':" >&2
        echo "$output" >&2
        failures=$((failures + 1))
    fi
done <<'ROWS'
0|-DGRIX_SERVER_ADDRESS=|--help
0|Uso: ./scripts/package|-h
2|Impostazione sconosciuta: '-DGRIX_SERVR_ADDRESS=10.0.0.5'|-DGRIX_SERVR_ADDRESS=10.0.0.5
2|Impostazione sconosciuta: '-DCMAKE_INSTALL_PREFIX=/opt'|-DGRIX_SERVER_ADDRESS=10.0.0.5 -DCMAKE_INSTALL_PREFIX=/opt
2|Argomento non previsto: 'GRIX_SERVER_ADDRESS=10.0.0.5'|GRIX_SERVER_ADDRESS=10.0.0.5
ROWS
[ "$failures" -eq 0 ]
