#!/usr/bin/env bash
# Times "grix-lezione prepara" from nothing to a ready lesson folder, then over a folder
# already prepared, and "controlla" on it.
#   bench/lesson_prepare.sh [BUILD_FOLDER]   (default: build)
set -eu
project=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${GRIX_BENCH_BUILD:-$project/build}}
launcher=$build/bin/grix-lezione
if ! command -v hyperfine >/dev/null 2>&1; then
    echo "hyperfine is missing: apt-get install hyperfine" >&2
    exit 1
fi
if [ ! -x "$launcher" ]; then
    echo "No launcher at $launcher: build first (cmake --build $build)." >&2
    exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder=$scratch/lezione-grix

hyperfine -N --warmup 5 --runs 300 --prepare "rm -rf $folder" \
    --command-name "prepara, new folder" "$launcher prepara $folder"
# controlla ends with 1 on the starter file, which is what it should say.
hyperfine -N -i --warmup 5 --runs 300 \
    --command-name "prepara, folder ready" "$launcher prepara $folder" \
    --command-name "controlla" "$launcher controlla $folder"
