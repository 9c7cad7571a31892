#!/usr/bin/env bash
# The Windows installer under Wine, as a user would meet it: a silent install into a fresh
# prefix, the installed program started (a driver script opens the person index of the family
# file it makes), a silent uninstall; then the installed files, shortcuts and the Add/Remove
# Programs entry are gone while the family file and a file of the user's in the program's
# folder stay.
#   installer_test.sh <Kinfolio-x-setup.exe> <kinfolio-companion.exe, to read the device after>
set -uo pipefail
setup=$1
companion=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../packaging/linux/kinfolio-wine.sh"
. "$here/check.sh"

[ -f "$setup" ] || { echo "FAILED: $setup is missing (scripts/build --release installer)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "FAILED: needs an X display (scripts/test starts one)"; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kinfolio-installer.XXXXXX")
kf_wine_env "$tmp/wine"
unset KINFOLIO_DEVICE
cleanup() {
    "$KF_WINESERVER" -k 2>/dev/null
    "$KF_WINESERVER" -w 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
kf_wine_prepare || exit 1

c=$WINEPREFIX/drive_c
dir="$c/Program Files/Kinfolio"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kinfolio"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kinfolio'
files=(kinfolio.exe KinfolioRsrc.dll peghelp.exe "Kinfolio Help.htm" kinfolio-companion.exe
    Uninstall.exe)
links=(Kinfolio.lnk "Kinfolio Help.lnk" "Kinfolio Companion.lnk" "Uninstall Kinfolio.lnk")
all_there() { # all_there <folder> <names...>
    local d=$1 f
    shift
    for f in "$@"; do [ -f "$d/$f" ] || { echo "  missing: $d/$f"; return 1; }; done
}
none_there() {
    local d=$1 f
    shift
    for f in "$@"; do [ ! -e "$d/$f" ] || { echo "  still there: $d/$f"; return 1; }; done
}
registered() { "$KF_WINE" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | grep -q "$2"; }

check "silent install exits 0" "$KF_WINE" "$setup" /S
check "the program, its library, the help, the companion and the uninstaller installed" \
    all_there "$dir" "${files[@]}"
check "Start-menu entries" all_there "$menu" "${links[@]}"
check "Add/Remove Programs entry" registered UninstallString 'Kinfolio\\Uninstall.exe'
check "Add/Remove Programs quiet uninstall" registered QuietUninstallString 'Uninstall.exe" /S'

printf 'expect dialog 106\n' >"$tmp/index.kfs"
check "the installed program opens the person index" \
    env KINFOLIO_SCRIPT="Z:${tmp//\//\\}\\index.kfs" "$KF_WINE" "C:\\Program Files\\Kinfolio\\kinfolio.exe"
device=$(echo "$c"/users/*/AppData/Local/Kinfolio/Device)
check "the family file is in the user's device folder" test -f "$device/objstore.vol"
echo "a note of the user's" >"$dir/notes.txt"

check "silent uninstall exits 0" "$KF_WINE" "$dir/Uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder: wait for it.
"$KF_WINESERVER" -w
check "installed files gone" none_there "$dir" "${files[@]}"
check "Start-menu entries gone" test ! -e "$menu"
check "Add/Remove Programs entry gone" not registered DisplayName Kinfolio
check "the user's file in the program's folder kept" test -f "$dir/notes.txt"
databases() { KINFOLIO_DEVICE=$device "$KF_WINE" "$companion" databases | grep -q "$1"; }
check "the family file kept" databases KinfolioP

finish
