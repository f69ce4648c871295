; Sonaro's installer: a per-user install (no administrator rights, like the
; program) into the user's programs folder, with a Start-menu shortcut and an
; entry in the list of installed programs. Built by CMake (target
; sonaro_installer) with:
;   makensis -DVERSION=2.0 -DBIN_DIR=... -DDOCS_DIR=... -DICON_FILE=... -DOUT_FILE=... sonaro.nsi
; BIN_DIR holds the four shipped files; a missing one fails the build. DOCS_DIR
; holds LICENSE.txt, shown on the licence page and installed beside them.

Unicode true
; Sonaro is a 64-bit program, so its installer is one too.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PRODUCT "Sonaro"
!define FULL_NAME "Orvane Sonaro"
!define PUBLISHER "Orvane Software"
!define WEBSITE "https://www.orvane.example/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sonaro"
; The program's own places: its options and language choice, its autostart
; value, and the single-copy mark it holds while it runs.
!define STORE_KEY "Software\Orvane\Sonaro"
!define MAKER_KEY "Software\Orvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Sonaro"
!define COPY_MARK "Local\Orvane.Sonaro.SingleCopy"
; How long a running Sonaro gets to close by itself before it is ended, and
; then to be gone, in milliseconds.
!define CLOSE_PATIENCE_MS 10000
!define KILL_PATIENCE_MS 5000

Name "${FULL_NAME} ${VERSION}"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Sonaro"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${FULL_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.1"
VIAddVersionKey /LANG=0 "ProductName" "${FULL_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${FULL_NAME} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2008 ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartSonaroUnlessRunning

; The wizard opens with a welcome and the licence, in the user's language
; (English or German, as Windows shows its own texts). The MIT licence asks
; for no consent: its page goes on with Next.
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!insertmacro MUI_PAGE_LICENSE "${DOCS_DIR}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString WelcomeText ${LANG_ENGLISH} "Setup will install Sonaro ${VERSION} for you, into your own programs folder; it needs no administrator rights.$\r$\n$\r$\nWith Sonaro you change the volume by holding Ctrl+Alt and turning the mouse wheel.$\r$\n$\r$\nSettings from an earlier installation are kept.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_GERMAN} "Das Setup installiert Sonaro ${VERSION} für Sie in Ihren eigenen Programmordner; es braucht keine Administratorrechte.$\r$\n$\r$\nMit Sonaro ändern Sie die Lautstärke, indem Sie Strg+Alt halten und das Mausrad drehen.$\r$\n$\r$\nEinstellungen einer früheren Installation bleiben erhalten.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
LangString LicenceBottom ${LANG_ENGLISH} "Sonaro is free software under the MIT licence. Click Next to continue."
LangString LicenceBottom ${LANG_GERMAN} "Sonaro ist freie Software unter der MIT-Lizenz. Klicken Sie auf Weiter, um fortzufahren."
LangString KeepSettings ${LANG_ENGLISH} "Keep your Sonaro settings for a later installation?"
LangString KeepSettings ${LANG_GERMAN} "Ihre Sonaro-Einstellungen für eine spätere Installation behalten?"
LangString StillRunning ${LANG_ENGLISH} "Sonaro could not be ended. Exit it from its icon's menu, then try again."
LangString StillRunning ${LANG_GERMAN} "Sonaro konnte nicht beendet werden. Beenden Sie es über das Menü seines Symbols und versuchen Sie es erneut."

Var SonaroWasRunning

; The same functions for the installer and (prefixed un.) the uninstaller.
!macro SonaroProcessFunctions un
; Ends the install folder's Sonaro: every dialog window of it gets WM_CLOSE,
; which Sonaro takes as its end command; a copy that has not ended after
; CLOSE_PATIENCE_MS is ended outright. A Sonaro.exe elsewhere (or another
; program of that name) is none of this installer's business: it is neither
; signalled nor waited for, though it holds the same single-copy mark.
; Aborts if the install folder's copy survives. $SonaroWasRunning tells
; whether there was one.
; The main window is hidden after the splash, so windows are found by class.
Function ${un}EndSonaro
  StrCpy $SonaroWasRunning 0
  ; $R7 = how many process handles wait on the stack, one per window found.
  StrCpy $R7 0
  StrCpy $R0 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p R0, w "#32770", p 0) p .R0'
    ${If} $R0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE
    System::Call 'kernel32::OpenProcess(i 0x00101001, i 0, i R1) p .R2'
    ${If} $R2 P<> 0
      StrCpy $R3 ""
      System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN})'
      ${If} $R3 == "$INSTDIR\Sonaro.exe"
        System::Call 'user32::PostMessageW(p R0, i ${WM_CLOSE}, p 0, p 0)'
        Push $R2
        IntOp $R7 $R7 + 1
        StrCpy $SonaroWasRunning 1
      ${Else}
        System::Call 'kernel32::CloseHandle(p R2)'
      ${EndIf}
    ${EndIf}
  ${Loop}
  ${If} $SonaroWasRunning = 1
    DetailPrint "Ending the running Sonaro"
  ${EndIf}
  ; Every handle is closed before an abort, so the stack is left as found.
  StrCpy $R6 0
  ${DoWhile} $R7 > 0
    Pop $R2
    IntOp $R7 $R7 - 1
    System::Call 'kernel32::WaitForSingleObject(p R2, i ${CLOSE_PATIENCE_MS}) i .R4'
    ${If} $R4 <> 0
      System::Call 'kernel32::TerminateProcess(p R2, i 1)'
      System::Call 'kernel32::WaitForSingleObject(p R2, i ${KILL_PATIENCE_MS}) i .R4'
    ${EndIf}
    ${If} $R4 <> 0
      StrCpy $R6 1
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R2)'
  ${Loop}
  ${If} $R6 = 1
    MessageBox MB_OK|MB_ICONSTOP "$(StillRunning)" /SD IDOK
    Abort
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SonaroProcessFunctions ""
!insertmacro SonaroProcessFunctions "un."

; $0 = 1 while a Sonaro runs in this session, wherever it lies: it holds its
; single-copy mark, and a second copy would end at once.
Function IsSonaroRunning
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${COPY_MARK}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

Function StartSonaroUnlessRunning
  Call IsSonaroRunning
  ${If} $0 = 0
    Exec '"$INSTDIR\Sonaro.exe"'
  ${EndIf}
FunctionEnd

Section "Sonaro"
  SetShellVarContext current
  ; An upgrade replaces files that a running copy holds open.
  Call EndSonaro

  SetOutPath "$INSTDIR"
  File "${BIN_DIR}/Sonaro.exe"
  File "${BIN_DIR}/Kernova8.dll"
  File "${BIN_DIR}/Lexora.dll"
  File "${BIN_DIR}/Panelix.dll"
  File "${DOCS_DIR}/LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Sonaro.lnk" "$INSTDIR\Sonaro.exe" "" "$INSTDIR\Sonaro.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Sonaro.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; The options and the autostart value are left as they are: an upgrade
  ; keeps the user's settings. A copy that ran before runs again.
  ${If} $SonaroWasRunning = 1
    Exec '"$INSTDIR\Sonaro.exe"'
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.EndSonaro

  Delete "$SMPROGRAMS\Sonaro.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; A silent uninstall keeps the settings.
  MessageBox MB_YESNO|MB_ICONQUESTION "$(KeepSettings)" /SD IDYES IDYES keep
  DeleteRegKey HKCU "${STORE_KEY}"
  DeleteRegKey /ifempty HKCU "${MAKER_KEY}"
  keep:

  ; The folder goes last: once it has gone, the uninstall is over.
  Delete "$INSTDIR\Sonaro.exe"
  Delete "$INSTDIR\Kernova8.dll"
  Delete "$INSTDIR\Lexora.dll"
  Delete "$INSTDIR\Panelix.dll"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
