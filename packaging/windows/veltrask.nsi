; The per-user installer: no administrator rights, a folder the user can write
; (settings.ini lives beside the program), a Start-menu entry, an optional
; start at logon, and an uninstaller that keeps the user's settings.ini.
; Both end a copy running from the program folder first, as the system's
; restart manager would, and the installer starts it again afterwards.
; Exit codes besides NSIS's own (1 cancelled, 2 aborted):
;   3  a running copy did not end when asked: nothing was changed
;   4  some files could not be removed
; makensis -DFILE_LISTS=<folder with install-files.nsh, uninstall-files.nsh> -DOUT_FILE=<setup.exe>
;          -DVERSION=<the program's version>
; A 64-bit installer for a 64-bit program (it also runs where no 32-bit layer is).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APP "Veltrask"
!define PUBLISHER "Morvane systems"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrask"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The program's hidden window that hears the end of the logon
; (platform/session/end_request_window_windows.h).
!define END_WINDOW_CLASS "VeltraskSessionEnd"
!define EXIT_STILL_RUNNING 3
!define EXIT_FILES_LEFT 4
; How long a running copy may take to end.
!define END_WAIT_MS 20000

Name "${APP}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
; A file that cannot be replaced stops the installation: no old file may stay behind.
AllowSkipFiles off

!include "MUI2.nsh"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\veltrask.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!include "FileFunc.nsh"

; Whether a copy was running from the program folder, to start it again.
Var WasRunning

; Asks every copy that runs from $INSTDIR to end, the way the system does at
; the end of the logon (so it saves what it saves then), and waits for each
; process to be gone. Leaves "ended" or "refused" on the stack.
!macro END_RUNNING_COPIES un
Function ${un}EndRunningCopies
  StrCpy $R9 0
  search:
    FindWindow $R0 "${END_WINDOW_CLASS}" "" "" $R9
    StrCmp $R0 0 none
    StrCpy $R9 $R0
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p .R2'
    StrCmp $R2 0 search
    StrCpy $R4 ""
    System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R4, *i ${NSIS_MAX_STRLEN})'
    StrCmp $R4 "$INSTDIR\veltrask.exe" ours
    System::Call 'kernel32::CloseHandle(p R2)'
    Goto search
  ours:
    StrCpy $WasRunning 1
    DetailPrint "Asking the running ${APP} to end"
    ; WM_QUERYENDSESSION, then WM_ENDSESSION with its answer, ENDSESSION_CLOSEAPP both times.
    StrCpy $R5 0
    System::Call 'user32::SendMessageTimeoutW(p R0, i 0x11, p 0, p 1, i 2, i 5000, *p .R5)'
    IntCmp $R5 0 refused
    System::Call 'user32::SendMessageTimeoutW(p R0, i 0x16, p 1, p 1, i 2, i 5000, *p .R6)'
    System::Call 'kernel32::WaitForSingleObject(p R2, i ${END_WAIT_MS}) i .R7'
    System::Call 'kernel32::CloseHandle(p R2)'
    IntCmp $R7 0 0 stuck stuck
    ; Gone: its window too, so the search starts over.
    StrCpy $R9 0
    Goto search
  refused:
    System::Call 'user32::SendMessageTimeoutW(p R0, i 0x16, p 0, p 1, i 2, i 5000, *p .R6)'
    System::Call 'kernel32::CloseHandle(p R2)'
  stuck:
    Push "refused"
    Return
  none:
    Push "ended"
FunctionEnd
!macroend
!insertmacro END_RUNNING_COPIES ""
!insertmacro END_RUNNING_COPIES "un."

!macro STOP_IF_STILL_RUNNING
  Pop $0
  StrCmp $0 "ended" +4
    MessageBox MB_OK|MB_ICONSTOP "${APP} is running from $INSTDIR and did not end when asked. Choose Exit in its tray menu, then try again." /SD IDOK
    SetErrorLevel ${EXIT_STILL_RUNNING}
    Abort "${APP} is still running: nothing was changed."
!macroend

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "${APP}" SecProgram
  SectionIn RO
  Call EndRunningCopies
  !insertmacro STOP_IF_STILL_RUNNING
  !include "${FILE_LISTS}\install-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\veltrask.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; What the list of installed programs shows beside the name.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veltrask.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Start at logon" SecLogon
  WriteRegStr HKCU "${RUN_KEY}" "${APP}" '"$INSTDIR\veltrask.exe"'
SectionEnd

; The copy that was running before the update runs again.
Section "-Restart"
  StrCmp $WasRunning 1 0 +3
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\veltrask.exe"'
SectionEnd

Section "Uninstall"
  Call un.EndRunningCopies
  !insertmacro STOP_IF_STILL_RUNNING
  ; Only what the installer put there; settings.ini (and the folder holding it) stays.
  ClearErrors
  !include "${FILE_LISTS}\uninstall-files.nsh"
  IfErrors 0 removed
    MessageBox MB_OK|MB_ICONSTOP "Some files in $INSTDIR could not be removed. Close what uses them and run the uninstaller again." /SD IDOK
    SetErrorLevel ${EXIT_FILES_LEFT}
    Abort "Some files could not be removed."
  removed:
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${APP}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; "/LOGON" on the command line ticks "Start at logon" (for silent installs, /S).
Function .onInit
  SetShellVarContext current
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LOGON" $R1
  IfErrors +2
  SectionSetFlags ${SecLogon} ${SF_SELECTED}
FunctionEnd
