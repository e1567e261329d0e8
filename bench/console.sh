#!/usr/bin/env bash
# Console tools against their floor, side by side in one run:
#  - start to exit on every path without a pause, against a minimal static C program that
#    writes the same bytes in one write (goal: at most 1.05x), and the tools' sizes;
#  - each pause's overshoot, against a C program that sleeps the same time and then writes
#    the same bytes (goal: the tool's time past the pause under 2 ms; tool-floor is what the
#    tool adds to the least any program can take).
# Called by bench/run with GRIX_BENCH_BUILD set; BENCH_ROUNDS and BENCH_PAUSE_ROUNDS change
# how many paired runs each median takes.
set -eu

build=${GRIX_BENCH_BUILD:?run bench/run, which builds the tools and sets GRIX_BENCH_BUILD}
rounds=${BENCH_ROUNDS:-400}
pause_rounds=${BENCH_PAUSE_ROUNDS:-9}
here=$(cd "$(dirname "$0")" && pwd)
work=$build/bench-console
rm -rf "$work"
mkdir -p "$work/lesson/comandi" "$work/lesson/windows" "$work/no-hosts/comandi" "$work/floors"
trap 'rm -rf "$work"' EXIT

command -v gcc >/dev/null || { echo "bench/console.sh: gcc is missing (apt-get install gcc)." >&2; exit 1; }
gcc -O2 -o "$work/paired" "$here/console/paired.c"

grixstat=$build/bin/Grixstat
grixnbtstat=$build/bin/Grixnbtstat
grixnet=$build/bin/Grixnet
address=$(sed -n 's/.*ServerAddress = "\(.*\)";/\1/p' "$build/scenario/include/grix/scenario.h")
printf 'x\n' >"$work/lesson/windows/lmhosts"

# A C program that sleeps PAUSE_MS and then writes the bytes that the command wrote.
make_floor() { # NAME PAUSE_MS DIRECTORY COMMAND...
    local name=$1 pause_ms=$2 directory=$3
    shift 3
    (cd "$directory" && "$@" >"$work/floors/$name.out" || true)
    {
        echo '#include <time.h>'
        echo '#include <unistd.h>'
        echo 'static const char bytes[] = {'
        od -An -v -tx1 "$work/floors/$name.out" | sed 's/ *\([0-9a-f][0-9a-f]\)/0x\1,/g'
        echo '0};'
        echo 'int main(void) {'
        echo "    struct timespec pause = {$((pause_ms / 1000)), $((pause_ms % 1000)) * 1000000L};"
        echo "    if ($pause_ms > 0) nanosleep(&pause, 0);"
        echo '    return write(1, bytes, sizeof bytes - 1) < 0;'
        echo '}'
    } >"$work/floors/$name.c"
    gcc -O2 -static -o "$work/floors/$name" "$work/floors/$name.c"
}

echo "Console tools, start to exit without a pause: median of $rounds paired runs"
printf '  %-34s %9s %9s %7s\n' "command line" "tool us" "floor us" "ratio"
no_pause_case() { # LABEL DIRECTORY COMMAND...
    local label=$1 directory=$2
    shift 2
    local name="case$((++case_number))"
    make_floor "$name" 0 "$directory" "$@"
    read -r tool floor ratio _ < <(cd "$directory" &&
        "$work/paired" "$rounds" 3 -- "$@" -- "$work/floors/$name")
    printf '  %-34s %9s %9s %6sx\n' "$label" "$tool" "$floor" "$ratio"
}
case_number=0
lesson=$work/lesson/comandi
no_pause_case "Grixstat" "$lesson" "$grixstat"
no_pause_case "Grixstat -a (usage)" "$lesson" "$grixstat" -a
no_pause_case "Grixstat -A (refusal)" "$lesson" "$grixstat" -A
no_pause_case "Grixnbtstat (usage)" "$lesson" "$grixnbtstat"
no_pause_case "Grixnbtstat -r (refusal)" "$lesson" "$grixnbtstat" -r
no_pause_case "Grixnbtstat -R (wrong hosts file)" "$lesson" "$grixnbtstat" -R
no_pause_case "Grixnet (help)" "$lesson" "$grixnet"
no_pause_case "Grixnet view" "$lesson" "$grixnet" view
no_pause_case "Grixnet view \\\\SERVER" "$lesson" "$grixnet" view '\\SERVER'
no_pause_case "Grixnet a b c (nothing)" "$lesson" "$grixnet" a b c

echo
echo "Sizes, wholly static, as built and stripped as the packages ship them:"
for tool in "$grixstat" "$grixnbtstat" "$grixnet"; do
    strip -o "$work/stripped" "$tool"
    printf '  %-12s %5d KiB, stripped %5d KiB\n' "$(basename "$tool")" \
        $(($(stat -c %s "$tool") / 1024)) $(($(stat -c %s "$work/stripped") / 1024))
done

echo
echo "Pauses, time past the nominal pause (start and exit included): median of $pause_rounds paired runs"
printf '  %-34s %9s %9s %11s\n' "command line" "tool ms" "floor ms" "tool-floor"
pause_case() { # LABEL PAUSE_MS DIRECTORY COMMAND...
    local label=$1 pause_ms=$2 directory=$3
    shift 3
    local name="pause$pause_ms"
    make_floor "$name" "$pause_ms" "$directory" "$@"
    read -r tool floor _ difference < <(cd "$directory" &&
        "$work/paired" "$pause_rounds" 0 -- "$@" -- "$work/floors/$name")
    awk -v label="$label" -v tool="$tool" -v floor="$floor" -v ms="$pause_ms" -v d="$difference" \
        'BEGIN { printf "  %-34s %+9.2f %+9.2f %+11.2f\n", label, tool / 1000 - ms, floor / 1000 - ms, d / 1000 }'
}
pause_case "Grixstat -A $address (1000 ms)" 1000 "$lesson" "$grixstat" -A "$address"
pause_case "Grixnbtstat -R, no hosts (3000 ms)" 3000 "$work/no-hosts/comandi" "$grixnbtstat" -R
