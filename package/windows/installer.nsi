; The installer of Тайновязь for Windows: for all users of the machine
; (Program Files, an entry in HKLM, administrator rights) or for the user
; alone (%LOCALAPPDATA%\Programs, an entry in HKCU, no elevation).
; makensis -DVERSION=0.5 -DPUBLISHER=... -DSITE=... -DSTAGE=<the portable folder>
;          -DFILELIST=<its Delete lines> -DICON=<.ico> -DLICENCE=<.txt>
;          -DSIZE_KB=<size> -DOUTFILE=<setup.exe>
; Silent with /S, for all users with /ALLUSERS, for the user with /CURRENTUSER
; (without either: for all users when run as an administrator). Nothing is
; changed while Тайновязь runs: a silent run then ends with exit status 2.
; In both installs each user's table is %APPDATA%\Тайновязь\LORVE.dat, which
; neither an upgrade nor the uninstaller touches.

; A 64-bit installer for the 64-bit program: it runs where the program runs.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; Elevation is asked for only when the user chooses the install for all.
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Тайновязь"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Taynovyaz"
; The program holds these names while it runs (text::markProgramRunning).
!define RUNNING_MARK "Taynovyaz"
; "Open with" for text files, never the default program for them.
!define PROG_ID "Taynovyaz.txt"
!define EXIT_RUNNING 2
!define EXIT_NOT_ADMIN 3
!define EXIT_OLD_VERSION_STAYED 4

Name "${PRODUCT} ${VERSION}"
Caption "Установка ${PRODUCT} ${VERSION}"
UninstallCaption "Удаление ${PRODUCT} ${VERSION}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GNU GPL 3"

Var forAllUsers      ; 1: Program Files and HKLM; 0: the user's own
Var modeGiven        ; 1 when /ALLUSERS or /CURRENTUSER chose it
Var userPrograms     ; %LOCALAPPDATA%\Programs, whatever the shell context
Var userTable        ; %APPDATA%\Тайновязь\LORVE.dat
Var allUsersButton
Var userButton

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
Page custom InstallModePage InstallModePageLeave
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\taynovyaz.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; Whether a Тайновязь runs, in this session or another: its names exist
; (a name another user holds is there but denied).
!macro IsRunning result
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${RUNNING_MARK}") p .r8 ?e'
  Pop $9
  ${If} $8 = 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MARK}") p .r8 ?e'
    Pop $9
  ${EndIf}
  ${If} $8 <> 0
    System::Call 'kernel32::CloseHandle(p r8)'
    StrCpy ${result} 1
  ${ElseIf} $9 = 5
    StrCpy ${result} 1
  ${Else}
    StrCpy ${result} 0
  ${EndIf}
!macroend

; Waits until no Тайновязь runs, asking the user to close it; a silent run,
; or a user who gives up, ends here with nothing changed.
!macro WaitUntilNotRunning un
Function ${un}WaitUntilNotRunning
  ${Do}
    !insertmacro IsRunning $0
    ${If} $0 = 0
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel ${EXIT_RUNNING}
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Тайновязь запущена. Закройте все её окна и taynovyaz-cli и повторите попытку." \
      IDRETRY retry
    SetErrorLevel ${EXIT_RUNNING}
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitUntilNotRunning ""
!insertmacro WaitUntilNotRunning "un."

!macro IsAdmin result
  UserInfo::GetAccountType
  Pop ${result}
  ${If} ${result} == "Admin"
    StrCpy ${result} 1
  ${Else}
    StrCpy ${result} 0
  ${EndIf}
!macroend

; The folders, the registry root and the default folder of the chosen mode;
; a folder of an earlier install of that mode is kept.
Function UseInstallMode
  ${If} $forAllUsers = 1
    SetShellVarContext all
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $1 "$userPrograms\${PRODUCT}"
  ${EndIf}
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${Else}
    StrCpy $INSTDIR $1
  ${EndIf}
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext current
  StrCpy $userPrograms "$LOCALAPPDATA\Programs"
  StrCpy $userTable "$APPDATA\${PRODUCT}\LORVE.dat"
  !insertmacro IsAdmin $2
  ${GetParameters} $0
  StrCpy $modeGiven 1
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $forAllUsers 1
  ${Else}
    ClearErrors
    ${GetOptions} $0 "/CURRENTUSER" $1
    ${IfNot} ${Errors}
      StrCpy $forAllUsers 0
    ${Else}
      StrCpy $modeGiven 0
      StrCpy $forAllUsers $2
    ${EndIf}
  ${EndIf}
  ${If} $forAllUsers = 1
  ${AndIf} $2 = 0
  ${AndIf} ${Silent}
    SetErrorLevel ${EXIT_NOT_ADMIN}
    Quit
  ${EndIf}
  Call WaitUntilNotRunning
  Call UseInstallMode
FunctionEnd

Function InstallModePage
  ; Chosen on the command line, or in the run this one was started from.
  ${If} $modeGiven = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Тип установки" "Для кого установить ${PRODUCT}?"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "Для всех пользователей"
  Pop $allUsersButton
  ${NSD_CreateLabel} 12u 24u -12u 20u "В «$PROGRAMFILES64\${PRODUCT}»; нужны права администратора."
  Pop $0
  ${NSD_CreateRadioButton} 0 52u 100% 12u "Только для меня"
  Pop $userButton
  ${NSD_CreateLabel} 12u 66u -12u 20u "В «$userPrograms\${PRODUCT}»; права администратора не нужны."
  Pop $0
  ${NSD_CreateLabel} 0 96u 100% 30u "В обоих случаях таблица каждого пользователя хранится в его папке (у вас это «$userTable»); ни обновление, ни удаление программы её не трогают."
  Pop $0
  ${If} $forAllUsers = 1
    ${NSD_Check} $allUsersButton
  ${Else}
    ${NSD_Check} $userButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModePageLeave
  ${NSD_GetState} $allUsersButton $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $forAllUsers 1
    !insertmacro IsAdmin $1
    ${If} $1 = 0
      ; The install for all users runs on in an elevated copy of this one.
      ExecShell "runas" "$EXEPATH" "/ALLUSERS"
      Quit
    ${EndIf}
  ${Else}
    StrCpy $forAllUsers 0
  ${EndIf}
  Call UseInstallMode
FunctionEnd

Section "Тайновязь"
  ; Asked again: the program may have been started since the first page.
  Call WaitUntilNotRunning
  ; An upgrade: what the earlier version installed goes first, so that
  ; nothing it shipped and this one does not stays behind.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ClearErrors
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR' $0
    ; Nothing of this version goes over an earlier one that did not go.
    ${If} ${Errors}
    ${OrIf} $0 <> 0
      SetErrorLevel ${EXIT_OLD_VERSION_STAYED}
      MessageBox MB_OK|MB_ICONSTOP \
        "Не удалось удалить прежнюю версию Тайновязи (код $0). Установка прервана." /SD IDOK
      Quit
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  ; Every user keeps a table of their own; the starter table here is the
  ; program's, which nobody writes.
  FileOpen $0 "$INSTDIR\for-all-users" w
  FileWrite $0 "for all users$\r$\n"
  FileClose $0

  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\taynovyaz.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Удалить ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  ; SHCTX is HKLM for all users and HKCU for one.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${SITE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "${SITE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\taynovyaz.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; «Открыть с помощью» for .txt files, leaving their default program alone.
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}" "" "Текстовый документ"
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}" "FriendlyTypeName" "Текстовый документ"
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}\DefaultIcon" "" '"$INSTDIR\taynovyaz.exe",0'
  WriteRegStr SHCTX "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\taynovyaz.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr SHCTX "Software\Classes\Applications\taynovyaz.exe" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "Software\Classes\Applications\taynovyaz.exe\SupportedTypes" ".txt" ""
  WriteRegStr SHCTX "Software\Classes\Applications\taynovyaz.exe\shell\open\command" "" '"$INSTDIR\taynovyaz.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  SetRegView 64
  ; An install for all users is the one the machine's entry names.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
    !insertmacro IsAdmin $1
    ${If} $1 = 0
      ${If} ${Silent}
        SetErrorLevel ${EXIT_NOT_ADMIN}
        Quit
      ${EndIf}
      ExecShell "runas" "$INSTDIR\uninstall.exe"
      Quit
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
  Call un.WaitUntilNotRunning
FunctionEnd

Section "Uninstall"
  !include "${FILELIST}"
  Delete "$INSTDIR\for-all-users"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Удалить ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegValue SHCTX "Software\Classes\.txt\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.txt\OpenWithProgids"
  DeleteRegKey SHCTX "Software\Classes\${PROG_ID}"
  DeleteRegKey SHCTX "Software\Classes\Applications\taynovyaz.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
