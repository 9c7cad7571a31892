#!/usr/bin/env bash
# kinfolio.exe's exit code reaches the shell through scripts/wine-run.
# usage: exitcode.sh <kinfolio.exe> <kinfolio-companion.exe>
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$1
companion=$2
export KINFOLIO_DEVICE=$(mktemp -d)
trap 'rm -rf "$KINFOLIO_DEVICE"' EXIT
failed=0
expect() {
    local want=$1
    shift
    "$root/scripts/wine-run" "$program" "$@" </dev/null >/dev/null 2>&1
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL: kinfolio.exe $* exited $got, expected $want"
        failed=1
    else
        echo "ok: kinfolio.exe $* -> $got"
    fi
}
expect 0 CREATEDBSET,Shell
expect 87 CREATEDBSET
expect 87 CREATEDBSET,1234567890123456789012345678901
expect 0 SETRAPI
expect 0 NOSUCHCOMMAND
names=$("$root/scripts/wine-run" "$companion" databases </dev/null 2>/dev/null | cut -f5 | sort | tr '\n' ' ')
if [ "$names" != "ShellC ShellE ShellN ShellP ShellS ShellX " ]; then
    echo "FAIL: databases after CREATEDBSET,Shell: $names"
    failed=1
fi
exit $failed
