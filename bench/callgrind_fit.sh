#!/usr/bin/env bash
# Counts the instructions of the fit benchmark under callgrind on its four continuous samples.
#   bench/callgrind_fit.sh BUILD_DIR [JOBS [N...]]
# BUILD_DIR holds bench/qv_bench_fit (a Release build); N are the sample sizes (default 1000 and
# 10000). Each sample and size runs alone in its own process, JOBS of them at once (default 1):
# the counts do not depend on the machine's load. Prints one line per run: sample, n, instructions.
set -euo pipefail

if [ $# -lt 1 ]; then
    sed -n '2,6s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
bench="$1/bench/qv_bench_fit"
jobs=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000)
if [ ! -x "$bench" ]; then
    echo "no fit benchmark at $bench" >&2
    exit 2
fi
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a positive whole number, not $jobs" >&2
    exit 2
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
runs=()
for sample in weibull gamma bimodal frechetloc; do
    for n in "${sizes[@]}"; do
        runs+=("$sample $n")
    done
done

# callgrind's own summary ("Collected : N") is the count of the whole run; its profile is not
# kept. A run that fails prints "failed" in its place.
count() {
    local sample=$1 n=$2
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --sample="$sample" "$n" \
        >/dev/null 2>"$out/$sample-$n.log"
}
running=0
for run in "${runs[@]}"; do
    count $run &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

printf '%-10s %7s %16s\n' sample n instructions
for run in "${runs[@]}"; do
    set -- $run
    ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$1-$2.log")
    printf '%-10s %7s %16s\n' "$1" "$2" "${ir:-failed}"
done
