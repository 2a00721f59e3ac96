; uninstall.exe: what the desk and IT run to remove the program. It runs the uninstaller proper,
; tresmon-desinstalador.dat, from a copy (desinstalar.exe) in a temporary folder, waits for it and ends with its code: 0
; when the program was removed, 2 when it was running and nothing was touched. (NSIS's own
; uninstaller hands over to such a copy and ends at once with 0, so its code never reaches a
; script that runs it.)
; makensis -DVERSION=x.y.z -DOUTFILE=<uninstall.exe> -DICON=<icon> uninstall.nsi
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
SetCompressor /SOLID lzma

!include "FileFunc.nsh"

Name "Tresmon"
OutFile "${OUTFILE}"
Icon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1046 "ProductName" "Tresmon"
VIAddVersionKey /LANG=1046 "FileDescription" "Desinstalador do Gerente de Aplicativos"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Tresmon"

Section
  ; /S on this command line makes the uninstaller silent too; a "_?=" given here is this
  ; folder anyway, and is passed on as the uninstaller needs it: last.
  ${GetParameters} $0
  StrCpy $1 ""
  ${GetOptions} $0 "/S" $2
  IfErrors +2 0
    StrCpy $1 "/S "
  IfFileExists "$EXEDIR\tresmon-desinstalador.dat" +3 0
    SetErrorLevel 1
    Quit
  InitPluginsDir
  CopyFiles /SILENT "$EXEDIR\tresmon-desinstalador.dat" "$PLUGINSDIR\desinstalar.exe"
  ; This process holds uninstall.exe while it waits: the uninstaller has it deleted once this
  ; process has ended, and needs to know which one that is.
  System::Call 'kernel32::GetCurrentProcessId() i .r4'
  ClearErrors
  ExecWait '"$PLUGINSDIR\desinstalar.exe" $1/PAI=$4 _?=$EXEDIR' $3
  IfErrors 0 +3
    SetErrorLevel 1
    Quit
  SetErrorLevel $3
SectionEnd
