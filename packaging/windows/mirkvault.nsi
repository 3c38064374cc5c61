; The Windows installer, made by cmake/windows.cmake with makensis:
;   -DVERSION=<the project's version> -DSTAGE=<the laid-out folder> -DICON=<mirkvault.ico> -DOUTFILE=<setup.exe>
;   -DRELEASE_NSH=<build/release/release.nsh> -DUNINSTALL_EXE=<uninstall.exe, made from uninstall.nsi>
; release.nsh (cmake/release.cmake) defines MIRKVAULT_VERSION, MIRKVAULT_RELEASE_DATE
; and MIRKVAULT_RELEASE_NOTES, the path of NEWS.md's newest entry as text
; (the stage holds it too, as NEWS.txt).
; STAGE's parent holds install-files.nsh and uninstall-files.nsh, the lists
; stage.cmake writes, so the uninstaller removes exactly what was installed.
;
; Installs for the current user alone, without administrator rights, under
; %LOCALAPPDATA%\Programs (where per-user programs go), with a Start-menu
; entry and an entry in the system's list of installed programs. /S installs
; (and, for the uninstaller, removes) silently.
; A 64-bit installer for the 64-bit game (Wine without its 32-bit half runs it too).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "${RELEASE_NSH}"

!define NAME "Mirkvault"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirkvault"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Mirkvault developers"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Mirkvault developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\mirkvault.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
; The licences are shown for the player to know them, not to be accepted:
; the GPL asks no acceptance for running the program, so the page goes on
; with Next, as any other.
!define MUI_PAGE_HEADER_TEXT "Licences"
!define MUI_PAGE_HEADER_SUBTEXT "The terms under which Mirkvault ${VERSION} is shared."
!define MUI_LICENSEPAGE_TEXT_TOP "The game is free software: you may run, study, share and change it."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Nothing here needs accepting to play. Choose Next to go on."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${__FILEDIR__}/running.nsh"
!insertmacro MIRKVAULT_WAIT_FOR_THE_GAME ""
!insertmacro MIRKVAULT_WAIT_FOR_THE_GAME "un."

Function .onInit
  Call WaitForTheGame
FunctionEnd

Function un.onInit
  Call un.WaitForTheGame
FunctionEnd

Section "Mirkvault"
  SetShellVarContext current
  !include "${STAGE}/../install-files.nsh"
  SetOutPath "$INSTDIR"
  ; The uninstaller proper, and in front of it uninstall.exe, which tells
  ; truly whether it could begin (uninstall.nsi).
  WriteUninstaller "$INSTDIR\uninstall-helper.exe"
  File "/oname=uninstall.exe" "${UNINSTALL_EXE}"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\mirkvault.exe" "" "$INSTDIR\mirkvault.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Mirkvault developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mirkvault.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  !include "${STAGE}/../uninstall-files.nsh"
  Delete "$INSTDIR\uninstall-helper.exe"
  ; uninstall.exe ends just after it started this copy: given a moment.
  StrCpy $0 0
  retry:
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    IfErrors 0 removed
    IntOp $0 $0 + 1
    IntCmp $0 20 removed
    Sleep 250
    Goto retry
  removed:
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
