# Sourced by the launchers and by scripts/wine-run: Wine's settings for Kinfolio and the
# one-time set-up of a Wine prefix (fonts, the 240 x 320 desktop of kinfolio.exe, crashes that
# exit with a failure instead of starting a debugger).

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
