#!/usr/bin/env bash
# Times "grix-lezione controlla --classe" over 300 and 3,000 learners' accounts, each with a
# prepared lesson folder in a private home, beside a floor: a small program that forks and
# switches user once per folder and reads its lmhosts, and nothing more. Shows the median of
# five runs of each, taken in turns, their ratio, and the launcher's peak memory. Root only: the accounts
# stand in a mount namespace of their own, so the machine's own accounts are not touched.
#   bench/lesson_class.sh [BUILD_FOLDER] [SIZES]   (defaults: build, "300 3000")
set -eu
project=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${GRIX_BENCH_BUILD:-$project/build}}
sizes=${2:-300 3000}
launcher=$build/bin/grix-lezione
if [ "$(id -u)" -ne 0 ]; then
    echo "lesson_class.sh: skipped, it needs root (a mount namespace with its own accounts)."
    exit 0
fi
if [ ! -x "$launcher" ]; then
    echo "No launcher at $launcher: build first (cmake --build $build)." >&2
    exit 1
fi
if ! command -v cc >/dev/null; then
    echo "lesson_class.sh needs a C compiler for its floor: sudo apt-get install gcc" >&2
    exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

# The floor: one fork and one switch of user per account of the range, one read of its
# lmhosts, one line out.
cat >"$scratch/floor.c" <<'EOF'
#define _GNU_SOURCE
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    uid_t first = (uid_t)atol(argv[1]), last = (uid_t)atol(argv[2]);
    struct passwd *entry;
    while ((entry = getpwent()) != NULL) {
        if (entry->pw_uid < first || entry->pw_uid > last) continue;
        fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            char path[4096], bytes[4096];
            if (setgroups(0, NULL) || setresgid(entry->pw_gid, entry->pw_gid, entry->pw_gid) ||
                setresuid(entry->pw_uid, entry->pw_uid, entry->pw_uid))
                _exit(1);
            snprintf(path, sizeof path, "%s/lezione-grix/windows/lmhosts", entry->pw_dir);
            int fd = open(path, O_RDONLY | O_NOFOLLOW);
            ssize_t got = fd < 0 ? -1 : read(fd, bytes, sizeof bytes);
            printf("%s (%s): %zd\n", entry->pw_name, path, got);
            fflush(stdout);
            _exit(0);
        }
        waitpid(child, NULL, 0);
    }
    return 0;
}
EOF
cc -O2 -o "$scratch/floor" "$scratch/floor.c"

# Five rounds, each a run of the launcher then one of the floor, with the scratch account
# database, timed to the microsecond inside the mount namespace (so the namespace's own start
# is not counted): a load that comes and goes on the machine meets both alike. Both write
# to a file, the launcher to $scratch/out. Prints each one's median in seconds. Then one more
# run of the launcher under time, for its peak memory, in $scratch/peak.
medians_of_five() {
    unshare -m bash -c 'mount --bind "$1" /etc/passwd && out=$2 && last=$3 &&
        for run in 1 2 3 4 5; do
            start=$EPOCHREALTIME
            "$4" controlla --classe >"$out" 2>/dev/null || true
            middle=$EPOCHREALTIME
            "$5" 20001 "$last" >"$out.floor" 2>/dev/null || true
            end=$EPOCHREALTIME
            echo "$start $middle $end"
        done' bash "$scratch/passwd" "$scratch/out" "$1" "$launcher" "$scratch/floor" |
        awk '{ launcher[NR] = $2 - $1; floor[NR] = $3 - $2 }
             function median(values,    i, j, t) {
                 for (i = 1; i <= 5; i++)
                     for (j = i + 1; j <= 5; j++)
                         if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
                 return values[3]
             }
             END { print median(launcher), median(floor) }'
    unshare -m sh -c 'mount --bind "$1" /etc/passwd && shift && exec "$@"' sh "$scratch/passwd" \
        /usr/bin/time -o "$scratch/time" -f "%M" "$launcher" controlla --classe >/dev/null 2>&1 ||
        true
    # time says first when the status was not 0.
    tail -n 1 "$scratch/time" >"$scratch/peak"
}

"$launcher" prepara "$scratch/modello/lezione-grix" >/dev/null
for learners in $sizes; do
    rm -rf "${scratch:?}/home"
    mkdir -p "$scratch/home"
    cp /etc/passwd "$scratch/passwd"
    for n in $(seq 1 "$learners"); do
        uid=$((20000 + n))
        home=$scratch/home/studente$n
        echo "studente$n:x:$uid:$uid::$home:/bin/sh" >>"$scratch/passwd"
        cp -a "$scratch/modello" "$home"
        chown -R "$uid:$uid" "$home"
        chmod 700 "$home"
    done
    medians=$(medians_of_five $((20000 + learners)))
    read -r launcher_time floor_time <<<"$medians"
    peak=$(cat "$scratch/peak")
    summary=$(tail -n 1 "$scratch/out")
    ratio=$(awk -v a="$launcher_time" -v b="$floor_time" 'BEGIN { printf "%.2f", a / b }')
    echo "$learners accounts: controlla --classe $(printf %.3f "$launcher_time") s (peak ${peak} KiB; $summary)," \
        "floor $(printf %.3f "$floor_time") s: ${ratio}x"
done
