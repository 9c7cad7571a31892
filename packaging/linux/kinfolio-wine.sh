# Sourced by the launchers and by scripts/wine-run: Wine's settings for Kinfolio, the
# one-time set-up of a Wine prefix (fonts, the desktop of kinfolio.exe, crashes that exit with
# a failure instead of starting a debugger) and the device screen it shows (kf_wine_screen).

# kf_wine_env <prefix folder>: the environment every Wine call of ours runs in.
kf_wine_env() {
    export WINEPREFIX=$1
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko download prompts; no menu entries written into the user's desktop for
    # the shortcuts that installers make inside the prefix.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}
    export WINEARCH=win64
    # Debian's /usr/bin/wine asks for wine32 unless WINEDEBUG says -all; the 64-bit loader
    # runs our programs without it.
    KF_WINE=/usr/lib/wine/wine64
    KF_WINESERVER=/usr/lib/wine/wineserver64
    [ -x "$KF_WINESERVER" ] || KF_WINESERVER=/usr/lib/wine/wineserver
}

# kf_one_cpu: the processor the program runs on, with the Wine server it starts; empty for
# any. Every window, paint and message call of a Wine program is a round trip to the server:
# on one processor a direct switch, across two the wake-up of the other (the screens take two
# to three times as long). KINFOLIO_CPU names the processor, or "any" for the system's choice;
# by default it is the one this script runs on now.
kf_one_cpu() {
    local cpu=${KINFOLIO_CPU:-}
    [ "$cpu" = any ] && return 0
    command -v taskset >/dev/null 2>&1 || return 0
    if [ -z "$cpu" ]; then
        # Field 39 of /proc/self/stat: the processor the process last ran on.
        cpu=$(awk '{ print $39 }' /proc/self/stat 2>/dev/null) || return 0
    fi
    case "$cpu" in
    '' | *[!0-9]*) echo "KINFOLIO_CPU=$cpu is not a processor number or any; running on any" >&2 ;;
    *) taskset -c "$cpu" true 2>/dev/null && echo "$cpu" ;;
    esac
    return 0
}

# kf_wine_prepare [message]: sets the prefix up once (about 10 s and 700 MB), printing the
# message to stderr first when it does. Safe to call from several processes at once.
kf_wine_prepare() {
    if [ ! -x "$KF_WINE" ]; then
        echo "Wine is not installed (Debian: sudo apt-get install wine64 fonts-wine)" >&2
        return 1
    fi
    [ -f "$WINEPREFIX/.kinfolio-ready" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")" || return 1
    (
        flock 9
        [ -f "$WINEPREFIX/.kinfolio-ready" ] && exit 0
        [ -n "${1:-}" ] && echo "$1" >&2
        "$KF_WINE" wineboot -i </dev/null >/dev/null 2>&1 || true
        "$KF_WINESERVER" -w || true
        [ -d "$WINEPREFIX/drive_c/windows" ] || {
            echo "could not create the Wine prefix $WINEPREFIX" >&2
            exit 1
        }
        # Wine does not copy its own fonts into a new prefix: without marlett the caption
        # buttons draw as letters.
        fonts="$WINEPREFIX/drive_c/windows/Fonts"
        mkdir -p "$fonts"
        cp -f /usr/share/wine/fonts/marlett.ttf /usr/share/wine/fonts/tahoma*.ttf "$fonts/" 2>/dev/null || true
        reg=$(mktemp --suffix=.reg)
        cat >"$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="false"
"Auto"="0"

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\kinfolio.exe\Explorer]
"Desktop"="Kinfolio"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Kinfolio"="240x320"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
        "$KF_WINE" regedit /S "Z:${reg//\//\\}" </dev/null >/dev/null 2>&1 || true
        "$KF_WINESERVER" -w || true
        rm -f "$reg"
        touch "$WINEPREFIX/.kinfolio-ready"
    ) 9>"$(dirname "$WINEPREFIX")/.wine-init.lock"
}

# kf_screen_parse <width>x<height>: sets KF_SCREEN_W, KF_SCREEN_H and KF_SCREEN_DPI (96, or
# 192 when neither side is shorter than 480: the VGA screens); says what is wrong and fails
# for anything else.
kf_screen_parse() {
    if ! [[ "$1" =~ ^([0-9]{3,4})[xX]([0-9]{3,4})$ ]] ||
        ((10#${BASH_REMATCH[1]} > 4096 || 10#${BASH_REMATCH[2]} > 4096)); then
        echo "screen \"$1\": expected <width>x<height> from 100 to 4096 pixels a side, such as" \
            "240x320, 480x640, 320x240 or 640x480" >&2
        return 1
    fi
    KF_SCREEN_W=$((10#${BASH_REMATCH[1]}))
    KF_SCREEN_H=$((10#${BASH_REMATCH[2]}))
    local short=$((KF_SCREEN_W < KF_SCREEN_H ? KF_SCREEN_W : KF_SCREEN_H))
    KF_SCREEN_DPI=$((short >= 480 ? 192 : 96))
}

# kf_screen_for_display: the screen for a window on the X display: 480 x 640 when the display
# is at least 1080 pixels high (a 240 x 320 window is a postage stamp there), else 240 x 320.
kf_screen_for_display() {
    local height
    height=$(xdotool getdisplaygeometry 2>/dev/null | awk '{print $2}')
    [[ "$height" =~ ^[0-9]+$ ]] ||
        height=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { split($2, s, "x"); print s[2]; exit }')
    [[ "$height" =~ ^[0-9]+$ ]] || height=0
    if [ "$height" -ge 1080 ]; then echo 480x640; else echo 240x320; fi
}

# kf_wine_screen: gives kinfolio.exe in WINEPREFIX the parsed screen: a virtual desktop of
# that size (named after it, so that a program started at another size never joins a desktop
# of the size before) and the screen's DPI for every program of the prefix (LogPixels, which
# scales the dialogs' fonts as the program scales its own pixel values). Only when the prefix
# does not have them already (it records what it was given). A server that is running takes
# the change at once; programs already running keep what they had.
kf_wine_screen() {
    local size="${KF_SCREEN_W}x$KF_SCREEN_H" want
    want="$size@$KF_SCREEN_DPI"
    [ "$(cat "$WINEPREFIX/.kinfolio-screen" 2>/dev/null)" = "$want" ] && return 0
    (
        flock 9
        [ "$(cat "$WINEPREFIX/.kinfolio-screen" 2>/dev/null)" = "$want" ] && exit 0
        local reg dpi desktop=Kinfolio running=0
        [ "$size" = 240x320 ] || desktop="Kinfolio-$size"
        "$KF_WINESERVER" -k0 >/dev/null 2>&1 && running=1
        dpi=$(printf '%08x' "$KF_SCREEN_DPI")
        reg=$(mktemp --suffix=.reg)
        cat >"$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\kinfolio.exe\\Explorer]
"Desktop"="$desktop"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"$desktop"="$size"

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:$dpi

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts]
"LogPixels"=dword:$dpi

[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]
"LogPixels"=dword:$dpi
REG
        "$KF_WINE" regedit /S "Z:${reg//\//\\}" </dev/null >/dev/null 2>&1 || true
        rm -f "$reg"
        # A server that regedit started writes the registry out as it ends.
        [ "$running" = 1 ] || "$KF_WINESERVER" -w || true
        echo "$want" >"$WINEPREFIX/.kinfolio-screen"
    ) 9>"$(dirname "$WINEPREFIX")/.wine-init.lock"
}
