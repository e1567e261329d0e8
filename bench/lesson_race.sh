#!/usr/bin/env bash
# Root's azzera and prepara on a learner's folder while the learner swaps its windows/
# folder, and then the lesson folder itself, with links to a folder of root's, over and over.
# Counts the runs, how each ended, and the files of root's that were read into the learner's
# folder, changed, or added (the goal is 0). Root only.
#   bench/lesson_race.sh [BUILD_FOLDER] [RUNS]   (defaults: build, 1000)
set -eu
project=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${GRIX_BENCH_BUILD:-$project/build}}
runs=${2:-1000}
launcher=$build/bin/grix-lezione
learner=4242
if [ "$(id -u)" -ne 0 ]; then
    echo "lesson_race.sh: skipped, it needs root."
    exit 0
fi
scratch=$(mktemp -d)
chmod 755 "$scratch"
swapper=
trap '[ -z "$swapper" ] || kill "$swapper" 2>/dev/null; rm -rf "$scratch"' EXIT

# Root's files: a lesson-like folder whose lmhosts only root may read.
mkdir -p "$scratch/root/windows" "$scratch/root/comandi"
echo "segreto di root" >"$scratch/root/windows/lmhosts"
chmod 600 "$scratch/root/windows/lmhosts"
state_of_root() {
    (cd "$scratch/root" && find . -printf '%p %m %U %s\n' | sort && md5sum windows/lmhosts)
}
before=$(state_of_root)

home=$scratch/casa
mkdir -p "$home"
chown "$learner:$learner" "$home"
"$launcher" prepara "$home/lezione-grix" >/dev/null

for swapped in windows lezione-grix; do
    if [ "$swapped" = windows ]; then
        at=$home/lezione-grix target=$scratch/root/windows edited=$at/windows.vera/lmhosts
    else
        at=$home target=$scratch/root edited=$at/lezione-grix.vera/windows/lmhosts
    fi
    # The learner's loop: the real folder and a link to root's take turns under the name.
    mv "$at/$swapped" "$at/$swapped.vera"
    chown -R "$learner:$learner" "$home"
    setpriv --reuid=$learner --regid=$learner --clear-groups sh -c '
        cd "$1"
        while :; do
            ln -sfn "$2.vera" "$2.nuovo"; mv -Tf "$2.nuovo" "$2"
            ln -sfn "$3" "$2.nuovo"; mv -Tf "$2.nuovo" "$2"
        done' sh "$at" "$swapped" "$target" &
    swapper=$!
    until [ -L "$at/$swapped" ]; do sleep 0.01; done
    done_=0 refused=0 other=0
    for run in $(seq 1 "$runs"); do
        { echo "prova $run" >"$edited"; } 2>/dev/null || true
        status=0
        if [ $((run % 4)) -eq 0 ]; then
            "$launcher" prepara "$home/lezione-grix" >/dev/null 2>&1 || status=$?
        else
            "$launcher" azzera --si "$home/lezione-grix" >/dev/null 2>&1 || status=$?
        fi
        case $status in 0) done_=$((done_ + 1)) ;; 1) refused=$((refused + 1)) ;; *) other=$((other + 1)) ;; esac
    done
    kill "$swapper"
    wait "$swapper" 2>/dev/null || true
    swapper=
    rm -f "$at/$swapped" "$at/$swapped.nuovo"
    mv "$at/$swapped.vera" "$at/$swapped"
    echo "$swapped swapped: $runs runs, $done_ done, $refused refused, $other other endings"
done

after=$(state_of_root)
changed=$(diff <(echo "$before") <(echo "$after") | grep -c '^[<>]' || true)
read_into=$(grep -rl "segreto di root" "$home" 2>/dev/null | wc -l)
echo "Root's files changed or added: $changed; copies of root's secret in the learner's folder: $read_into"
