#!/usr/bin/env bash
# ./scripts/package and ./scripts/package-windows refuse, before building anything, an
# argument that is not one of the build settings, so that a misspelt setting cannot build
# a class's packages quietly with the default; --help describes the settings.
#   package_script_arguments.sh PROJECT_DIR
set -eu

project=$1
failures=0

# Each row: the script, the expected status, a text the output must hold, then the
# arguments.
while IFS='|' read -r script status text args; do
    actual=0
    # shellcheck disable=SC2086 # a row's arguments hold no blanks
    output=$("$project/scripts/$script" $args 2>&1) || actual=$?
    if [ "$actual" -ne "$status" ] || [[ $output != *"$text"* ]]; then
        echo "FAIL: scripts/$script $args: status $actual, expected $status with '$text':" >&2
        echo "$output" >&2
        failures=$((failures + 1))
    fi
done <<'ROWS'
package|0|-DGRIX_SERVER_ADDRESS=|--help
package|0|Uso: ./scripts/package|-h
package|2|Impostazione sconosciuta: '-DGRIX_SERVR_ADDRESS=10.0.0.5'|-DGRIX_SERVR_ADDRESS=10.0.0.5
package|2|Impostazione sconosciuta: '-DCMAKE_INSTALL_PREFIX=/opt'|-DGRIX_SERVER_ADDRESS=10.0.0.5 -DCMAKE_INSTALL_PREFIX=/opt
package|2|Argomento non previsto: 'GRIX_SERVER_ADDRESS=10.0.0.5'|GRIX_SERVER_ADDRESS=10.0.0.5
package-windows|2|Impostazione sconosciuta: GRIX_SERVR_ADDRESS.|-DGRIX_SERVR_ADDRESS=10.0.0.5
package-windows|2|Impostazione sconosciuta: CMAKE_TOOLCHAIN_FILE.|-DGRIX_SITE_URL=https://a.example -DCMAKE_TOOLCHAIN_FILE=/tmp/t.cmake
package-windows|2|Impostazione sconosciuta: GRIX_BUILD_GAME.|-DGRIX_BUILD_GAME=OFF
package-windows|2|Argomento sconosciuto: 'GRIX_SERVER_ADDRESS=10.0.0.5'|GRIX_SERVER_ADDRESS=10.0.0.5
package-windows|2|Argomento sconosciuto: '-D'|-D
ROWS
[ "$failures" -eq 0 ]
