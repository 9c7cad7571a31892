#!/usr/bin/env bash
# Start-up of a one-shot companion command: "kinfolio-companion databases" on a device with a
# generated family file, timed from the shell, in three ways:
#   own server   the installed launcher with no Wine server running for its prefix (each run
#                waits until the previous run's server has ended), as after a pause
#   lingering    the launcher again within the 2 s the previous run's server stays
#   persistent   scripts/wine-run with its persistent server (the tests' way), in a prefix
#                of its own, warmed up by one run
#   startup.sh <install prefix (scripts/install PREFIX)> [runs]
# Prints the median and the range of each, in seconds. Uses a data folder of its own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=$1
runs=${2:-15}
data=$(mktemp -d "${TMPDIR:-/tmp}/kinfolio-startup.XXXXXX")
export XDG_DATA_HOME=$data
unset KINFOLIO_DEVICE
launcher=$prefix/bin/kinfolio-companion
server=/usr/lib/wine/wineserver64
wait_server() { WINEPREFIX=$data/kinfolio/wine "$server" -w; }
export KINFOLIO_WINEPREFIX=$data/persistent-wine
trap 'WINEPREFIX=$KINFOLIO_WINEPREFIX "$server" -k 2>/dev/null; wait_server; rm -rf "$data"' EXIT

"$launcher" generate --persons 1000 --seed 1 Startup >/dev/null
wait_server

now() { date +%s%N; }
stats() { # stats <name> <seconds...>: median and range
    local name=$1
    shift
    printf '%s\n' "$@" | sort -g | awk -v name="$name" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%-11s median %.3f s, range %.3f-%.3f s (%d runs)\n", name, m, v[1], v[NR], NR }'
}
one() { # one <command...>: the seconds it took
    local s
    s=$(now)
    "$@" >/dev/null
    awk -v s="$s" -v e="$(now)" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}

own=() lingering=() persistent=()
for _ in $(seq "$runs"); do
    wait_server
    own+=("$(one "$launcher" databases)")
    lingering+=("$(one "$launcher" databases)")
done
wait_server
persistent_run() {
    KINFOLIO_DEVICE=$data/kinfolio/device "$root/scripts/wine-run" \
        "$prefix/lib/kinfolio/kinfolio-companion.exe" databases
}
persistent_run >/dev/null
for _ in $(seq "$runs"); do
    persistent+=("$(one persistent_run)")
done
stats "own server" "${own[@]}"
stats "lingering" "${lingering[@]}"
stats "persistent" "${persistent[@]}"
