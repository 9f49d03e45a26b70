; The Windows installer: Pellora for all users under Program Files, a Start-menu entry and an
; uninstaller (also listed under Apps & features). scripts/windows runs it:
;   makensis -DVERSION=1.0.0.135 -DFILES=<folder of the deployed program> -DOUTFILE=<setup.exe>
;            -DICON=<pellora.ico> pellora.nsi
; FILES/install.nsh and FILES/uninstall.nsh (written by scripts/windows) list the files one by one,
; so the uninstaller removes what the installer put there and nothing else.

; A 64-bit installer for a 64-bit program: it needs no 32-bit subsystem (nor, under wine, wine32).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "Pellora"
!define PRODUCT_LONG "Pellora - Headset Pairing & Update Utility"
!define PUBLISHER "Kestrova"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\${PUBLISHER}\${PRODUCT}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT_LONG}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${SETTINGS_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT_LONG}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Asks a running Pellora to quit (it answers, then ends) and waits until its program file can be
; replaced or removed, asking again every two seconds (a Pellora that was still starting up has its
; channel open by then). After ten seconds the user is asked to close it; a silent run gives up.
!macro CloseRunningPellora un
Function ${un}CloseRunningPellora
    IfFileExists "$INSTDIR\pellora.exe" 0 done
    StrCpy $R1 0
    ${Do}
        IntOp $R2 $R1 % 8
        ${If} $R2 = 0
            ExecWait '"$INSTDIR\pellora.exe" --close'
        ${EndIf}
        ClearErrors
        FileOpen $R0 "$INSTDIR\pellora.exe" a
        ${IfNot} ${Errors}
            FileClose $R0
            ${Break}
        ${EndIf}
        IntOp $R1 $R1 + 1
        ${If} $R1 >= 40
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "${PRODUCT} is still running. Let an update or a re-pair finish, close ${PRODUCT} and try again." \
                /SD IDCANCEL IDRETRY retry
            Abort
            retry:
            StrCpy $R1 0
        ${EndIf}
        Sleep 250
    ${Loop}
    done:
FunctionEnd
!macroend
!insertmacro CloseRunningPellora ""
!insertmacro CloseRunningPellora "un."

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "${PRODUCT}"
    Call CloseRunningPellora
    !include "${FILES}/install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\pellora.exe" "" "$INSTDIR\pellora.exe" 0 SW_SHOWNORMAL "" \
        "${PRODUCT_LONG}"

    WriteRegStr HKLM "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_LONG}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\pellora.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Uninstall"
    Call un.CloseRunningPellora
    Delete "${SHORTCUT}"
    !include "${FILES}/uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKLM "Software\${PUBLISHER}"
SectionEnd
