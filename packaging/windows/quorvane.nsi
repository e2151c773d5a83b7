; The Windows installer: per user, no administrator rights, a Start-menu shortcut and an
; uninstaller; /S installs and uninstalls silently. scripts/build-windows.sh passes VERSION,
; PROGRAM (the built quorvane.exe), README, ICON (the setup program's) and OUTFILE.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

Name "Quorvane"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Quorvane"
InstallDirRegKey HKCU "Software\Marrowick Software\Quorvane" "InstallDir"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Quorvane"
VIAddVersionKey "CompanyName" "Marrowick Software"
VIAddVersionKey "FileDescription" "Quorvane setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Marrowick Software"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Windows keeps a running program's file open, so a running copy can be neither replaced nor
; removed: the user is asked to close it first, and a silent run gives up before it changes
; anything (exit code 2).
!macro WAIT_FOR_PROGRAM_CLOSED un
Function ${un}WaitForProgramClosed
    retry:
    IfFileExists "$INSTDIR\quorvane.exe" 0 closed
    ClearErrors
    FileOpen $0 "$INSTDIR\quorvane.exe" a
    IfErrors running
    FileClose $0
    Goto closed
    running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Quorvane is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY retry
    Abort "Quorvane is running: nothing was changed."
    closed:
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM_CLOSED ""
!insertmacro WAIT_FOR_PROGRAM_CLOSED "un."

Section "Quorvane"
    SetShellVarContext current
    Call WaitForProgramClosed
    SetOutPath "$INSTDIR"
    File "/oname=quorvane.exe" "${PROGRAM}"
    File "/oname=README.txt" "${README}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\quorvane.exe"
    WriteRegStr HKCU "Software\Marrowick Software\Quorvane" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvane"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Marrowick Software"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Call un.WaitForProgramClosed
    Delete "$SMPROGRAMS\Quorvane.lnk"
    Delete "$INSTDIR\quorvane.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "Software\Marrowick Software\Quorvane"
    DeleteRegKey /ifempty HKCU "Software\Marrowick Software"
SectionEnd
