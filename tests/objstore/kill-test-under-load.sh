#!/usr/bin/env bash
# Runs the kill test (objstore_process_tests, the writer killed at random moments and during
# compactions) many times in a row under a CPU load of twice the processors, and prints each
# run's result and time and a summary. Not a CTest test: it takes most of an hour.
# The load and the test both run at the lowest priority, so that they compete with each other
# and not with the rest of the machine.
#   usage: tests/objstore/kill-test-under-load.sh [runs] [build folder]   (50, build/win)
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=${1:-50}
build=${2:-$root/build/win}
exe=$build/bin/objstore_process_tests.exe
[ -f "$exe" ] || { echo "no $exe: run scripts/build first" >&2; exit 2; }
load=$(( 2 * $(nproc) ))
# A Wine prefix of its own, so that other tests running meanwhile keep theirs.
export KINFOLIO_WINEPREFIX=$build/wine-load
pids=()
stop() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    WINEPREFIX=$KINFOLIO_WINEPREFIX /usr/lib/wine/wineserver64 -k 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq "$load"); do
    nice -n 19 bash -c 'while :; do :; done' &
    pids+=($!)
done
passed=0
times=()
for i in $(seq "$runs"); do
    start=$(date +%s.%N)
    out=$(nice -n 19 "$root/scripts/wine-run" "$exe" --gtest_filter='*AKilledWriter*' 2>&1)
    code=$?
    secs=$(echo "$(date +%s.%N) - $start" | bc)
    times+=("$secs")
    summary=$(echo "$out" | grep -E 'calls completed' | tr -d '\r')
    retries=$(echo "$out" | grep -c 'attempt' || true)
    if [ "$code" = 0 ]; then
        passed=$((passed + 1))
        printf 'run %2d: passed in %6.1f s; %s; start retries %s\n' "$i" "$secs" "$summary" "$retries"
    else
        printf 'run %2d: FAILED (exit %s) in %6.1f s\n' "$i" "$code" "$secs"
        echo "$out" | grep -E 'Failure|Expected|Which is|after kill|attempt' | head -20
    fi
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}')
echo "load: $load busy processes; $passed of $runs runs passed; time per run: median $median s," \
    "range $(echo "$sorted" | head -1)-$(echo "$sorted" | tail -1) s"
[ "$passed" = "$runs" ]
