; The Windows installer Kinfolio-<version>-setup.exe, made by the release build's target
; "installer":
;   makensis -DVERSION=1.0 -DSTAGE=<folder with the files> -DICON=<kinfolio.ico>
;            -DOUTFILE=<setup.exe> kinfolio.nsi
; It installs the program with its resource library beside it (where the program loads it
; from), the help viewer and the help, and the companion; makes Start-menu entries; and
; registers an uninstaller with Add/Remove Programs. /S installs or uninstalls silently,
; /D=<folder> (last on the command line) chooses the folder.
;
; The uninstaller deletes the files it installed, by name, and the folder only when nothing
; else is left in it. The user's family files live in the device folder under the user's
; local application data (%LOCALAPPDATA%\Kinfolio\Device), which it never touches.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kinfolio"
!define MENU "$SMPROGRAMS\Kinfolio"

Name "Kinfolio"
Caption "Kinfolio ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kinfolio"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Kinfolio ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Kinfolio"
VIAddVersionKey "CompanyName" "Brindlecot"
VIAddVersionKey "FileDescription" "Kinfolio ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Brindlecot"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kinfolio.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kinfolio"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Kinfolio"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}\kinfolio.exe"
    File "${STAGE}\KinfolioRsrc.dll"
    File "${STAGE}\peghelp.exe"
    File "${STAGE}\Kinfolio Help.htm"
    File "${STAGE}\kinfolio-companion.exe"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; Shortcuts start in $INSTDIR (the current output folder).
    CreateDirectory "${MENU}"
    CreateShortcut "${MENU}\Kinfolio.lnk" "$INSTDIR\kinfolio.exe"
    CreateShortcut "${MENU}\Kinfolio Help.lnk" "$INSTDIR\peghelp.exe" '"file:Kinfolio Help.htm"' \
        "$INSTDIR\kinfolio.exe" 0
    ; The companion is a console program: a command prompt in the program's folder that lists
    ; its commands.
    CreateShortcut "${MENU}\Kinfolio Companion.lnk" "$SYSDIR\cmd.exe" \
        '/k "kinfolio-companion.exe help"' "$INSTDIR\kinfolio.exe" 0
    CreateShortcut "${MENU}\Uninstall Kinfolio.lnk" "$INSTDIR\Uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kinfolio"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Brindlecot"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kinfolio.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$INSTDIR\kinfolio.exe"
    Delete "$INSTDIR\KinfolioRsrc.dll"
    Delete "$INSTDIR\peghelp.exe"
    Delete "$INSTDIR\Kinfolio Help.htm"
    Delete "$INSTDIR\kinfolio-companion.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    Delete "${MENU}\Kinfolio.lnk"
    Delete "${MENU}\Kinfolio Help.lnk"
    Delete "${MENU}\Kinfolio Companion.lnk"
    Delete "${MENU}\Uninstall Kinfolio.lnk"
    RMDir "${MENU}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
