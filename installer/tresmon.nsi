; The desk's installer: the deploy folder into a folder the desk's user can write (the program
; keeps its files beside itself), a Start-menu shortcut, an optional start at logon, and an
; uninstaller registered for this user, or, "Para todos os usuários deste computador" (/TODOS
; when silent; an administrator's), into a folder every user may write, with the shortcuts and
; the uninstaller for all users. Data files are never touched by install or uninstall.
; Each install leaves the list of its files in the folder (${LIST}): the next install removes
; the files of that list before it puts its own, and the uninstaller removes what the list
; names, so no file of an earlier version is ever left behind.
; makensis -DVERSION=x.y.z -DDEPLOY=<deploy folder> -DOUTFILE=<setup.exe>
;          -DUNINSTALL=<uninstall.exe, from uninstall.nsi> -DICON=<icon> tresmon.nsi
Unicode true
Target amd64-unicode
; An administrator is asked for the rights at the start (needed only "Para todos os usuários
; deste computador"); anyone else installs for themselves without being asked.
RequestExecutionLevel highest
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "TextFunc.nsh"
!include "WordFunc.nsh"
!include "nsDialogs.nsh"

!define NAME "Tresmon"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tresmon"
!define LIST "tresmon-arquivos.txt"
; The uninstaller proper, which only uninstall.exe runs.
!define UNINSTALLER "tresmon-desinstalador.dat"

Name "${NAME}"
BrandingText "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tresmon"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1046 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do Gerente de Aplicativos"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Tresmon"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tresmon.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Iniciar agora"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_UNCONFIRMPAGE_TEXT_TOP "O programa será removido desta pasta. Os dados do balcão ficam: setup.ini, despertar.xml e despertar.wav não são apagados."

!insertmacro MUI_PAGE_WELCOME
Page custom PaginaModo PaginaModoSair
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectory
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

!macro COPY_DATA_FILE name
  IfFileExists "$INSTDIR\${name}" +3 0
  IfFileExists "$0\${name}" 0 +2
    CopyFiles /SILENT "$0\${name}" "$INSTDIR"
!macroend

; Anything of a running copy (its marker window or its session mutex, or, for a copy in another
; account's session, its program file held) stops the change: files in use would be half
; replaced. Asked again until it is closed with "Sair"; silent: exit 2.
!macro REFUSE_WHILE_RUNNING
  retry:
    FindWindow $0 "TFrmGerenciadorExecutaveis" ""
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\TFrmGerenciadorExecutaveis") p .r1'
    ${If} $1 P<> 0
      System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    ; A running program's file cannot be opened for writing, whoever runs it.
    StrCpy $2 0
    ${If} ${FileExists} "$INSTDIR\tresmon.exe"
      ClearErrors
      FileOpen $3 "$INSTDIR\tresmon.exe" a
      ${If} ${Errors}
        StrCpy $2 1
      ${Else}
        FileClose $3
      ${EndIf}
    ${EndIf}
    ${If} $0 <> 0
    ${OrIf} $1 P<> 0
    ${OrIf} $2 == 1
      IfSilent 0 +3
        SetErrorLevel 2
        Quit
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "O Gerente de Aplicativos está em execução. Feche-o pelo menu do ícone, em $\"Sair$\", e tente de novo." IDRETRY retry
      Quit
    ${EndIf}
!macroend

Var Todos        ; 1: for every user of the computer
Var Admin        ; "Admin" when this user may install for everyone
Var DirInicial   ; the folder before a mode was chosen: /D='s, or the registered one
Var RadioEu
Var RadioTodos

Function .onInit
  ; /D= takes the rest of the line as it is: in quotes, NSIS finds no such folder and installs
  ; into its default one, saying nothing. Refused, with the way to write it; silent: exit 1.
  ; The line as it was given: NSIS has cut /D= off its own copy.
  System::Call 'kernel32::GetCommandLineW() t .r1'
  StrCpy $0 0
  quote:
    StrCpy $2 $1 4 $0
    StrCmp $2 "" unquoted
    StrCmp $2 '/D="' 0 notquote
      IfSilent 0 +3
        SetErrorLevel 1
        Quit
      MessageBox MB_OK|MB_ICONSTOP "A pasta de /D= não pode ter aspas: /D= vem por último na linha, sem aspas, mesmo com espaços (por exemplo /D=C:\Program Files\Tresmon)."
      Quit
    notquote:
    IntOp $0 $0 + 1
    Goto quote
  unquoted:
  StrCpy $DirInicial $INSTDIR
  UserInfo::GetAccountType
  Pop $Admin
  StrCpy $Todos 0
  ; An install for everyone is upgraded as one.
  ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R2 != ""
  ${AndIf} $Admin == "Admin"
    StrCpy $Todos 1
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/TODOS" $R1
  ${IfNot} ${Errors}
    ${If} $Admin != "Admin"
      IfSilent 0 +3
        SetErrorLevel 3
        Quit
      MessageBox MB_OK|MB_ICONSTOP "Instalar para todos os usuários deste computador pede direitos de administrador."
      Quit
    ${EndIf}
    StrCpy $Todos 1
  ${EndIf}
  Call AplicarModo
  !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

; The shortcuts, the uninstall entry and the default folder of the mode chosen. A folder given
; with /D= stays as given.
Function AplicarModo
  ; This user's own default folder, read before the context turns to every user's.
  SetShellVarContext current
  StrCpy $1 "$LOCALAPPDATA\Programs\Tresmon"
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Todos == 1
    SetShellVarContext all
  ${EndIf}
  ${If} $DirInicial != $1
  ${AndIf} $DirInicial != $0
    StrCpy $INSTDIR $DirInicial
    Return
  ${EndIf}
  ${If} $Todos == 1
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
      StrCpy $0 "$APPDATA\Tresmon"  ; C:\ProgramData\Tresmon
    ${EndIf}
  ${ElseIf} $0 == ""
    StrCpy $0 $1
  ${EndIf}
  StrCpy $INSTDIR $0
FunctionEnd

Function PaginaModo
  !insertmacro MUI_HEADER_TEXT "Quem usa o programa" "Uma conta do Windows, ou todas as deste computador."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "Somente para mim"
  Pop $RadioEu
  ${NSD_CreateRadioButton} 0 20u 100% 12u "Para todos os usuários deste computador"
  Pop $RadioTodos
  ${NSD_CreateLabel} 12u 34u -12u 48u "Para uma recepção onde mais de uma conta do Windows usa o computador: o programa e os dados do balcão ficam numa pasta que todos podem gravar, e o programa inicia para cada um. Pede direitos de administrador."
  Pop $0
  ${If} $Admin != "Admin"
    EnableWindow $RadioTodos 0
  ${EndIf}
  ${If} $Todos == 1
    ${NSD_Check} $RadioTodos
  ${Else}
    ${NSD_Check} $RadioEu
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function PaginaModoSair
  ${NSD_GetState} $RadioTodos $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Todos 1
  ${Else}
    StrCpy $Todos 0
  ${EndIf}
  Call AplicarModo
FunctionEnd

; Installed for everyone over a copy of this user's own: that copy's program goes (its
; shortcuts and uninstall entry too), so only one starts; its data files stay where they are,
; and are copied to the new folder only when asked (/MOVERDADOS when silent). Either way the
; desk is told where they are.
Function DeixarCopiaPropria
  ${If} $Todos != 1
    Return
  ${EndIf}
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  StrCmp $0 $INSTDIR done
  IfFileExists "$0\tresmon.exe" 0 done
  StrCpy $1 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/MOVERDADOS" $R1
  ${IfNot} ${Errors}
    StrCpy $1 1
  ${EndIf}
  ${IfNot} ${Silent}
    MessageBox MB_YESNO|MB_ICONQUESTION "Os dados do balcão desta conta (setup.ini, despertar.xml e despertar.wav) estão em $0.$\r$\n$\r$\nCopiá-los para $INSTDIR, onde todos os usuários os usarão?" IDNO +2
      StrCpy $1 1
  ${EndIf}
  ${If} $1 == 1
    !insertmacro COPY_DATA_FILE "setup.ini"
    !insertmacro COPY_DATA_FILE "despertar.xml"
    !insertmacro COPY_DATA_FILE "despertar.wav"
    DetailPrint "Dados do balcão copiados de $0 para $INSTDIR (ficam também em $0)."
  ${Else}
    DetailPrint "Os dados do balcão continuam em $0; $INSTDIR começa sem eles."
    ${IfNot} ${Silent}
      MessageBox MB_OK|MB_ICONINFORMATION "Os dados do balcão continuam em $0. A instalação para todos os usuários, em $INSTDIR, começa sem eles."
    ${EndIf}
  ${EndIf}
  Push $0
  Call RemoveListed
  Delete "$0\${UNINSTALLER}"
  Delete "$0\desinstalar.exe"
  Delete "$0\uninstall.exe"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$SMSTARTUP\${NAME}.lnk"
  SetShellVarContext all
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  done:
FunctionEnd

; Removes what the list in a folder names: its files, then its folders when empty, then the
; list. Never the desk's data files, never a name that leads out of the folder. A folder of a
; version that kept no list loses nothing.
!macro REMOVE_LISTED un
Function ${un}RemoveListed
  Exch $R9  ; the folder
  Push $R8
  Push $R7
  Push $R6
  ClearErrors
  FileOpen $R8 "$R9\${LIST}" r
  IfErrors done
  next:
    ClearErrors
    FileRead $R8 $R7
    IfErrors close
    ${${un}TrimNewLines} $R7 $R7
    StrCmp $R7 "" next
    ClearErrors
    ${${un}WordFind} $R7 ".." "E+1{" $R6
    IfErrors 0 next
    StrCmp $R7 "setup.ini" next
    StrCmp $R7 "despertar.xml" next
    StrCmp $R7 "despertar.wav" next
    StrCpy $R6 $R7 1 -1
    StrCmp $R6 "\" 0 +3
      RMDir "$R9\$R7"
      Goto next
    Delete "$R9\$R7"
    Goto next
  close:
    FileClose $R8
    Delete "$R9\${LIST}"
  done:
  Pop $R6
  Pop $R7
  Pop $R8
  Pop $R9
FunctionEnd
!macroend
!insertmacro REMOVE_LISTED ""
!insertmacro REMOVE_LISTED "un."

; Another folder than the one the program is registered in: asked once whether to move it.
Function LeaveDirectory
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  StrCmp $0 $INSTDIR done
  IfFileExists "$0\tresmon.exe" 0 done
  MessageBox MB_YESNO|MB_ICONQUESTION "O Tresmon já está instalado em $0.$\r$\n$\r$\nInstalar em $INSTDIR tira o programa de lá e traz para a nova pasta os dados do balcão (setup.ini, despertar.xml e despertar.wav), que ficam também na pasta antiga.$\r$\n$\r$\nContinuar?" /SD IDYES IDYES done
  Abort
  done:
FunctionEnd

; The program moves from the registered folder to this one: the desk's data files come along
; (unless this folder has its own), the program's files there go.
Function MoveFromRegisteredFolder
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  StrCmp $0 $INSTDIR done
  IfFileExists "$0\tresmon.exe" 0 done
  !insertmacro COPY_DATA_FILE "setup.ini"
  !insertmacro COPY_DATA_FILE "despertar.xml"
  !insertmacro COPY_DATA_FILE "despertar.wav"
  Push $0
  Call RemoveListed
  Delete "$0\uninstall.exe"
  Delete "$0\${UNINSTALLER}"
  Delete "$0\desinstalar.exe"
  RMDir "$0"
  done:
FunctionEnd

Function un.onInit
  ; Called back by itself once the uninstall is done: waits for uninstall.exe's process to end,
  ; then deletes it, and the folder when nothing else is in it.
  ${GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/APAGAR=" $R1
  IfErrors running
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i $R1) p .r2'
    ${If} $2 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i 60000)'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Quit
  running:
  ; Installed for every user: their shortcuts and the machine's uninstall entry.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 $INSTDIR 0 +2
    SetShellVarContext all
  !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

Section "Programa" SecPrograma
  SectionIn RO
  SetOutPath "$INSTDIR"
  Call MoveFromRegisteredFolder
  Call DeixarCopiaPropria
  ; What an earlier version put here goes first, so none of its files outlive it.
  Push "$INSTDIR"
  Call RemoveListed
  ; The program's files only: setup.ini, despertar.xml and despertar.wav are the desk's.
  File /r "${DEPLOY}/*.*"
  File "/oname=${LIST}" "${FILELIST}"
  ; Not an .exe: run on its own, NSIS's uninstaller hands over to a copy of itself and ends
  ; at once with 0, whatever then happens. uninstall.exe runs it and tells the truth.
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  File "/oname=uninstall.exe" "${UNINSTALL}"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tresmon.exe" "" "$INSTDIR\tresmon.exe" 0
  ${If} $Todos == 1
    ; Every user's copy replaces the files (a rename over them), which the folder's own
    ; inherited rights would allow only to the one who made each.
    nsExec::Exec '"$SYSDIR\icacls.exe" "$INSTDIR" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME} - Gerente de Aplicativos"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tresmon.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Iniciar com o Windows" SecInicio
  CreateShortCut "$SMSTARTUP\${NAME}.lnk" "$INSTDIR\tresmon.exe" "" "$INSTDIR\tresmon.exe" 0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$SMSTARTUP\${NAME}.lnk"
  ; What the installs put there, by their list; the desk's data files stay.
  Push "$INSTDIR"
  Call un.RemoveListed
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$INSTDIR\desinstalar.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; uninstall.exe waits for this copy to end, so it cannot go yet: a copy of this started
  ; after it deletes it once it has ended (and, with it, the folder when it is empty).
  ${GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/PAI=" $R1
  IfErrors +2 0
    Exec '"$EXEPATH" /S /APAGAR=$R1 _?=$INSTDIR'
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
