; Whether the game runs, for the installer and the uninstaller (included by
; mirkvault.nsi and uninstall.nsi).
;
; A running game holds its program and DLLs open: replacing or removing them
; then fails half-way (a new game's data beside the old program, or the
; program left behind with its entry gone). The game holds this mutex while
; it runs (NDX_StartVideo); setup and uninstall ask the player to close it
; first, and silent, they fail with status 3 and change nothing.
!define RUNNING_MUTEX "Local\Mirkvault.Running"
!macro MIRKVAULT_WAIT_FOR_THE_GAME un
Function ${un}WaitForTheGame
  again:
    ; SYNCHRONIZE access: only whether the game holds it.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    StrCmp $0 0 closed
    System::Call 'kernel32::CloseHandle(p r0)'
    IfSilent stop
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Mirkvault is running. Close it, then choose Retry; Cancel changes nothing." IDRETRY again
  stop:
    SetErrorLevel 3
    Quit
  closed:
FunctionEnd
!macroend
