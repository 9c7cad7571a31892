#!/usr/bin/env bash
# The Linux launchers as installed by CMake's install step under a fresh prefix, for a user
# whose data folder is new: the companion and the program work on one device under
# $XDG_DATA_HOME/kinfolio, KINFOLIO_DEVICE moves both elsewhere, the program opens on the X
# display and says so when there is none, the desktop entry names the installed launcher,
# and no Wine process is left 10 s after the last command.
#   launchers_test.sh <release build folder>
set -uo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"
[ -n "${DISPLAY:-}" ] || { echo "FAILED: needs an X display (scripts/test starts one)"; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kinfolio-launchers.XXXXXX")
prefix=$tmp/prefix
export XDG_DATA_HOME=$tmp/data
unset KINFOLIO_DEVICE KINFOLIO_SCRIPT WINEPREFIX
wine_prefix=$XDG_DATA_HOME/kinfolio/wine
cleanup() {
    WINEPREFIX=$wine_prefix /usr/lib/wine/wineserver64 -k 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install"; exit 1; }
bin=$prefix/bin

companion_lists() { # companion_lists <database name...>: the device lists every one of them
    local out
    out=$("$bin/kinfolio-companion" databases) || return 1
    for db in "$@"; do grep -q "	$db\$" <<<"$out" || { echo "  no $db in: $out"; return 1; }; done
}
quiet() { "$@" >/dev/null; }
check "generate on the default device" quiet "$bin/kinfolio-companion" generate --persons 20 --seed 1 Demo
check "the program's service command on the same device" "$bin/kinfolio" CREATEDBSET,Smith
check "the companion lists both family files" companion_lists DemoP SmithP
check "the device is under XDG_DATA_HOME" test -f "$XDG_DATA_HOME/kinfolio/device/objstore.vol"

other() { (cd "$tmp" && KINFOLIO_DEVICE=other "$bin/kinfolio-companion" "$@"); }
check "KINFOLIO_DEVICE (relative) names another device" quiet other generate --persons 5 Other
only_other() {
    local out
    out=$(other databases) || return 1
    grep -q "	OtherP\$" <<<"$out" && ! grep -q "	DemoP\$" <<<"$out" && [ -f "$tmp/other/objstore.vol" ]
}
check "which holds only its own family file" only_other

printf 'expect dialog 1010\nexpect rows 1044 2\n' >"$tmp/chooser.kfs"
check "the program opens the chooser with both family files" \
    env KINFOLIO_SCRIPT="Z:${tmp//\//\\}\\chooser.kfs" "$bin/kinfolio"
# On the 320 x 240 screen the menu bar's grey reaches (319, 239); on the 240 x 320 one that
# point is off the screen and the step fails.
printf 'expect dialog 1010\nexpect pixel 319 239 214 214 214\n' >"$tmp/landscape.kfs"
check "--screen 320x240 opens the program on the landscape screen" \
    env KINFOLIO_SCRIPT="Z:${tmp//\//\\}\\landscape.kfs" "$bin/kinfolio" --screen 320x240
refuses_bad_screen() {
    local out
    out=$("$bin/kinfolio" --screen 320by240 2>&1) && return 1
    grep -q "expected <width>x<height>" <<<"$out"
}
check "a screen that is not <width>x<height> is refused with what is expected" refuses_bad_screen
says_no_display() {
    local out
    out=$(env -u DISPLAY "$bin/kinfolio" 2>&1) && return 1
    grep -q "no X display" <<<"$out"
}
check "without a display the program fails saying it needs one" says_no_display

desktop=$prefix/share/applications/kinfolio.desktop
check "the desktop entry starts the installed launcher" grep -qx "Exec=\"$bin/kinfolio\"" "$desktop"
check "the icon at 16, 32 and 48 pixels" test -f "$prefix/share/icons/hicolor/16x16/apps/kinfolio.png" \
    -a -f "$prefix/share/icons/hicolor/32x32/apps/kinfolio.png" \
    -a -f "$prefix/share/icons/hicolor/48x48/apps/kinfolio.png"

wine_left() { # the processes that run in the launchers' prefix
    local p
    for p in /proc/[0-9]*; do
        tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qx "WINEPREFIX=$wine_prefix" && echo "${p#/proc/}"
    done
}
none_left_within_10s() {
    for _ in $(seq 20); do
        [ -z "$(wine_left)" ] && return 0
        sleep 0.5
    done
    echo "  still running: $(wine_left | xargs -r ps -o pid=,args= -p)"
    return 1
}
"$bin/kinfolio-companion" databases >/dev/null
check "no Wine process left 10 s after a companion command" none_left_within_10s

# The processors each Wine process of the prefix may run on, "pid name list" a line, while the
# program waits in its chooser; the server starts with the program and so takes its processor.
affinities() {
    WINEPREFIX=$wine_prefix /usr/lib/wine/wineserver64 -k 2>/dev/null
    none_left_within_10s >/dev/null || return 1
    printf 'expect dialog 1010\nwait 3000\n' >"$tmp/wait.kfs"
    env "$@" KINFOLIO_SCRIPT="Z:${tmp//\//\\}\\wait.kfs" "$bin/kinfolio" &
    local launched=$! p lines
    for _ in $(seq 50); do
        lines=$(for p in $(wine_left); do
            echo "$p $(cat "/proc/$p/comm" 2>/dev/null) $(awk '/^Cpus_allowed_list/ { print $2 }' "/proc/$p/status" 2>/dev/null)"
        done)
        grep -q "kinfolio.exe" <<<"$lines" && grep -q "wineserver" <<<"$lines" && break
        sleep 0.2
    done
    echo "$lines"
    wait "$launched"
}
on_one_processor() {
    local out
    out=$(affinities "$@") || return 1
    grep -q "kinfolio.exe" <<<"$out" && grep -q "wineserver" <<<"$out" || { echo "  $out"; return 1; }
    # One processor, the same for the program and its server.
    local lists
    lists=$(awk '/kinfolio.exe|wineserver/ { print $3 }' <<<"$out" | sort -u)
    [[ $lists =~ ^[0-9]+$ ]] || { echo "  $out"; return 1; }
}
on_any() {
    local out
    out=$(affinities KINFOLIO_CPU=any) || return 1
    ! awk '/kinfolio.exe/ { print $3 }' <<<"$out" | grep -qx '[0-9]*' || { echo "  $out"; return 1; }
}
check "the program and the Wine server it starts run on one processor" on_one_processor
if [ "$(nproc)" -gt 1 ]; then
    check "KINFOLIO_CPU=any leaves the processor to the system" on_any
fi

finish
