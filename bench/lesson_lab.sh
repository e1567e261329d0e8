#!/usr/bin/env bash
# controlla --aula over a test lab of real SSH servers (bench/lesson_lab.py). Root only.
#   bench/lesson_lab.sh [BUILD_FOLDER] [RUNS]   (default: build, 5)
set -eu
project=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${GRIX_BENCH_BUILD:-$project/build}}
launcher=$build/bin/grix-lezione
if [ ! -x "$launcher" ]; then
    echo "No launcher at $launcher: build first (cmake --build $build)." >&2
    exit 1
fi
exec /usr/bin/python3 "$project/bench/lesson_lab.py" "$launcher" "${2:-5}"
