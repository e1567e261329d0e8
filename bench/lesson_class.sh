#!/usr/bin/env bash
# Times "grix-lezione controlla --classe" over 300 learners' accounts, each with a prepared
# lesson folder in a private home, and shows its peak memory. Root only: the accounts stand
# in a mount namespace of their own, so the machine's own accounts are not touched.
#   bench/lesson_class.sh [BUILD_FOLDER]   (default: build)
set -eu
project=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${GRIX_BENCH_BUILD:-$project/build}}
launcher=$build/bin/grix-lezione
learners=300
if [ "$(id -u)" -ne 0 ]; then
    echo "lesson_class.sh: skipped, it needs root (a mount namespace with its own accounts)."
    exit 0
fi
if [ ! -x "$launcher" ]; then
    echo "No launcher at $launcher: build first (cmake --build $build)." >&2
    exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

cp /etc/passwd "$scratch/passwd"
for n in $(seq 1 "$learners"); do
    uid=$((20000 + n))
    home=$scratch/home/studente$n
    mkdir -p "$home"
    echo "studente$n:x:$uid:$uid::$home:/bin/sh" >>"$scratch/passwd"
    "$launcher" prepara "$home/lezione-grix" >/dev/null
    chown -R "$uid:$uid" "$home"
    chmod 700 "$home"
done

echo "controlla --classe over $learners learners' accounts (wall time, peak resident memory):"
for run in 1 2 3; do
    unshare -m sh -c 'mount --bind "$1" /etc/passwd && shift && exec "$@"' sh \
        "$scratch/passwd" /usr/bin/time -o "$scratch/time" -f "%e s, %M KiB" \
        "$launcher" controlla --classe >"$scratch/out" || true
    echo "  run $run: $(tail -n 1 "$scratch/time"); $(tail -n 1 "$scratch/out")"
done
