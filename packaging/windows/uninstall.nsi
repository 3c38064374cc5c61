; The uninstall.exe the installer puts down, made by cmake/windows.cmake with
; makensis before the installer:
;   -DVERSION=<the project's version> -DICON=<mirkvault.ico> -DOUTFILE=<uninstall.exe>
;
; An NSIS uninstaller copies itself away and returns at once with status 0,
; before any of its own script runs: whatever it then finds, a silent
; uninstall seems to have worked. This small program stands in front of it
; so that the answer is true: with the game running it asks for the game to
; be closed, or silent fails with status 3 (running.nsh) and changes nothing;
; otherwise it hands its command line (/S) to the uninstaller proper,
; uninstall-helper.exe beside it, which checks again and removes the game,
; this program too.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "FileFunc.nsh"
!include "${__FILEDIR__}/running.nsh"

Name "Mirkvault ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
Icon "${ICON}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Mirkvault"
VIAddVersionKey "FileDescription" "Mirkvault ${VERSION} uninstaller"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Mirkvault developers"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Mirkvault developers"

!insertmacro MIRKVAULT_WAIT_FOR_THE_GAME ""

; All of it before a window would open.
Function .onInit
  Call WaitForTheGame
  ${GetParameters} $0
  ClearErrors
  ExecWait '"$EXEDIR\uninstall-helper.exe" $0' $1
  IfErrors 0 +2
    StrCpy $1 2
  SetErrorLevel $1
  Quit
FunctionEnd

Section
SectionEnd
