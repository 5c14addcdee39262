; Rotanik's installer for Windows, built by tools/windows/package.sh, which defines:
;   VERSION, VERSION4 (four numbers), PUBLISHER, STAGE (the laid-out program folder),
;   FILELIST (the uninstaller's list of the program's files), ICON, OUTFILE.
;
; The program folder (%ProgramFiles%\Rotanik) keeps the rights it inherits from Program Files:
; only administrators may add or change a file there, so nobody else can put a DLL beside
; rotanik.exe. A folder chosen elsewhere (/D=) gets those rights set on it, since its parent may
; let every user add files (the root of a second disk does). The teachers' files (the banks, prog.ini and its lock, the journal) live in
; %ProgramData%\Rotanik, where the group RotanikTeachers may change them, and the program reaches
; them through links of the same names in its folder: junctions for the folders, symbolic links for
; prog.ini and prog.ini.lock. A save follows the link and writes its temporary beside the real file.
; Where links cannot be made (a file system without them, or Wine), the banks stay in the program
; folder, where only administrators can change them.
;
; Silent use: setup.exe /S [/NODESKTOP] [/D=C:\path]   uninstall.exe /S [/REMOVEDATA]

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rotanik"
!define TEACHERS "RotanikTeachers"
!define TEACHERS_COMMENT "Учителі, які ведуть банки питань «Ротаніка»"
; Well-known SIDs: group names are translated on a Ukrainian Windows, SIDs are not.
!define SYSTEM_SID "*S-1-5-18"
!define ADMINS_SID "*S-1-5-32-544"
!define USERS_SID "*S-1-5-32-545"
!define CREATOR_OWNER_SID "*S-1-3-0"

Name "Ротанік"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Rotanik"
; A reinstallation or an upgrade goes where the last one went, unless /D= says otherwise.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Ротанік ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\rotanik.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустити «Ротанік»"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Ukrainian"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_UKRAINIAN} "ProductName" "Ротанік"
VIAddVersionKey /LANG=${LANG_UKRAINIAN} "FileDescription" "Встановлення програми «Ротанік»"
VIAddVersionKey /LANG=${LANG_UKRAINIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_UKRAINIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_UKRAINIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_UKRAINIAN} "LegalCopyright" "${PUBLISHER}"

Var Data    ; %ProgramData%\Rotanik
Var Linked  ; 1: the teachers' files are in $Data, reached through links; 0: in the program folder
Var Unlinked  ; with $Linked 0: why, as the installation's log says it

; ---- Helpers

; Sets var to 1 when path is a link (a junction or a symbolic link), to 0 when it is anything
; else, to -1 when nothing of that name exists.
!macro IsLink path var
  System::Call 'kernel32::GetFileAttributesW(w "${path}") i .s'
  Pop ${var}
  ${If} ${var} = -1
  ${ElseIf} ${var} & 0x400  ; FILE_ATTRIBUTE_REPARSE_POINT
    StrCpy ${var} 1
  ${Else}
    StrCpy ${var} 0
  ${EndIf}
!macroend

; Runs icacls on target with the arguments given; sets the error flag when it fails.
!macro Rights target arguments
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "${target}" ${arguments}'
  Pop $0
  ${If} $0 != 0
    DetailPrint "icacls ${target}: помилка, код завершення $0"
    SetErrors
  ${EndIf}
!macroend

; A link at name leading to target: /J for a folder's junction, "" for a file's symbolic link.
!macro Link kind name target
  !insertmacro IsLink "${name}" $0
  ${If} $0 = -1
    nsExec::ExecToLog '"$SYSDIR\cmd.exe" /c mklink ${kind} "${name}" "${target}"'
    Pop $0
  ${EndIf}
!macroend

!macro SampleBank folder level
  SetOutPath "${folder}\${level}"
  SetOverwrite off  ; a file that exists is a teacher's: never replaced
  File "${STAGE}\${level}\*.tx"
  SetOverwrite on
!macroend

; ---- The teachers' files

; The data folder and its rights, made before anything goes into it. The rights are cut from
; %ProgramData%, which lets every user create files in a new folder.
Function DataFolder
  ClearErrors
  CreateDirectory "$Data"
  ; The teachers' group; it exists already after an earlier installation.
  nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup ${TEACHERS} /add "/comment:${TEACHERS_COMMENT}"'
  Pop $0
  ClearErrors
  !insertmacro Rights "$Data" "/inheritance:r /grant:r ${SYSTEM_SID}:(OI)(CI)F ${ADMINS_SID}:(OI)(CI)F ${TEACHERS}:(OI)(CI)M ${USERS_SID}:(OI)(CI)RX"
  ${IfNot} ${Errors}
    ; The journal's folder: Results, made inside it by "rotanik-bank journal on", inherits that
    ; every user may create a file there, and that whoever creates a file may change it: each
    ; student appends to their own file and can neither read nor change another's.
    CreateDirectory "$Data\Journal"
    !insertmacro Rights "$Data\Journal" "/inheritance:r /grant:r ${SYSTEM_SID}:(OI)(CI)F ${ADMINS_SID}:(OI)(CI)F ${TEACHERS}:(OI)(CI)M ${USERS_SID}:(RX) ${CREATOR_OWNER_SID}:(OI)(CI)(IO)M"
  ${EndIf}
  ${IfNot} ${Errors}
    !insertmacro Rights "$Data\Journal" "/grant ${USERS_SID}:(CI)(IO)(RD,X,RA,REA,RC,S,WD)"
  ${EndIf}
FunctionEnd

; Links from the program folder into the data folder; $Linked says whether they all are there.
Function Links
  StrCpy $Linked 1
  !insertmacro Link /J "$INSTDIR\Nuz" "$Data\Nuz"
  !insertmacro Link /J "$INSTDIR\Ser" "$Data\Ser"
  !insertmacro Link /J "$INSTDIR\Dost" "$Data\Dost"
  !insertmacro Link /J "$INSTDIR\Vus" "$Data\Vus"
  !insertmacro Link /J "$INSTDIR\Results" "$Data\Journal\Results"
  !insertmacro Link "" "$INSTDIR\prog.ini" "$Data\prog.ini"
  !insertmacro Link "" "$INSTDIR\prog.ini.lock" "$Data\prog.ini.lock"
  ${ForEach} $1 0 6 + 1  ; every name must now be a link
    ${Select} $1
      ${Case} 0
        StrCpy $2 "$INSTDIR\Nuz"
      ${Case} 1
        StrCpy $2 "$INSTDIR\Ser"
      ${Case} 2
        StrCpy $2 "$INSTDIR\Dost"
      ${Case} 3
        StrCpy $2 "$INSTDIR\Vus"
      ${Case} 4
        StrCpy $2 "$INSTDIR\Results"
      ${Case} 5
        StrCpy $2 "$INSTDIR\prog.ini"
      ${Case} 6
        StrCpy $2 "$INSTDIR\prog.ini.lock"
    ${EndSelect}
    !insertmacro IsLink "$2" $0
    ${If} $0 != 1
      StrCpy $Linked 0
    ${EndIf}
  ${Next}
FunctionEnd

; Removes whichever of the names is a link; what they lead to stays.
!macro RemoveLinks
  !insertmacro IsLink "$INSTDIR\Nuz" $0
  ${If} $0 = 1
    RMDir "$INSTDIR\Nuz"
  ${EndIf}
  !insertmacro IsLink "$INSTDIR\Ser" $0
  ${If} $0 = 1
    RMDir "$INSTDIR\Ser"
  ${EndIf}
  !insertmacro IsLink "$INSTDIR\Dost" $0
  ${If} $0 = 1
    RMDir "$INSTDIR\Dost"
  ${EndIf}
  !insertmacro IsLink "$INSTDIR\Vus" $0
  ${If} $0 = 1
    RMDir "$INSTDIR\Vus"
  ${EndIf}
  !insertmacro IsLink "$INSTDIR\Results" $0
  ${If} $0 = 1
    RMDir "$INSTDIR\Results"
  ${EndIf}
  !insertmacro IsLink "$INSTDIR\prog.ini" $0
  ${If} $0 = 1
    Delete "$INSTDIR\prog.ini"
  ${EndIf}
  !insertmacro IsLink "$INSTDIR\prog.ini.lock" $0
  ${If} $0 = 1
    Delete "$INSTDIR\prog.ini.lock"
  ${EndIf}
!macroend

Function TeachersFiles
  ; An installation that kept the banks in the program folder stays so: its banks are there.
  !insertmacro IsLink "$INSTDIR\Nuz" $0
  ${If} $0 = 0
    StrCpy $Linked 0
    StrCpy $Unlinked "так було й після попереднього встановлення"
  ${Else}
    Call DataFolder
    ${If} ${Errors}
      StrCpy $Linked 0
      StrCpy $Unlinked "не вдалося встановити права доступу до папки $Data"
    ${Else}
      Call Links
      StrCpy $Unlinked "диск не підтримує посилань"
    ${EndIf}
  ${EndIf}

  ${If} $Linked = 1
    !insertmacro SampleBank "$Data" Nuz
    !insertmacro SampleBank "$Data" Ser
    !insertmacro SampleBank "$Data" Dost
    !insertmacro SampleBank "$Data" Vus
    ; Everybody opens the lock; only the teachers' saves change what it guards.
    ${IfNot} ${FileExists} "$Data\prog.ini.lock"
      FileOpen $0 "$Data\prog.ini.lock" w
      FileClose $0
    ${EndIf}
    DetailPrint "Банки питань, prog.ini і журнал — у папці $Data; змінювати їх можуть учителі (група ${TEACHERS}) і адміністратори."
  ${Else}
    ; No half-made layout: the links that were made go, and so do the data folder's empty folders.
    !insertmacro RemoveLinks
    RMDir "$Data\Journal"
    RMDir "$Data"
    !insertmacro SampleBank "$INSTDIR" Nuz
    !insertmacro SampleBank "$INSTDIR" Ser
    !insertmacro SampleBank "$INSTDIR" Dost
    !insertmacro SampleBank "$INSTDIR" Vus
    ${IfNot} ${FileExists} "$INSTDIR\prog.ini.lock"
      FileOpen $0 "$INSTDIR\prog.ini.lock" w
      FileClose $0
    ${EndIf}
    DetailPrint "Банки питань і prog.ini залишаються в папці програми; змінювати їх можуть лише адміністратори ($Unlinked)."
  ${EndIf}
FunctionEnd

; ---- Installation

; A program folder outside Program Files would inherit whatever its parent allows, and on the root
; of a second disk every user may add files there, a DLL beside rotanik.exe among them. It gets
; Program Files' own rules instead, before anything is put into it: administrators change it,
; users read and run. Where that fails the installation stops rather than leave it open.
Function ProgramFolderRights
  StrLen $1 "$PROGRAMFILES64\"
  StrCpy $2 "$INSTDIR\" $1
  ${If} $2 == "$PROGRAMFILES64\"
    Return
  ${EndIf}
  CreateDirectory "$INSTDIR"
  ClearErrors
  !insertmacro Rights "$INSTDIR" "/inheritance:r /grant:r ${SYSTEM_SID}:(OI)(CI)F ${ADMINS_SID}:(OI)(CI)F ${USERS_SID}:(OI)(CI)RX"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP|MB_OK "Не вдалося встановити права доступу до папки $INSTDIR. Оберіть папку в Program Files або іншу папку, права до якої можна змінити." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section "Ротанік" SecProgram
  SectionIn RO
  SetShellVarContext all
  StrCpy $Data "$APPDATA\Rotanik"
  Call ProgramFolderRights
  SetOutPath "$INSTDIR"
  File /r /x Nuz /x Ser /x Dost /x Vus "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  Call TeachersFiles
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\Ротанік.lnk" "$INSTDIR\rotanik.exe" "" "$INSTDIR\rotanik.exe" 0
  CreateShortcut "$SMPROGRAMS\Ротанік — кабінет учителя.lnk" "$INSTDIR\rotanik-teacher.exe" "" "$INSTDIR\rotanik-teacher.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ротанік"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rotanik.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Ярлик на робочому столі" SecDesktop
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\Ротанік.lnk" "$INSTDIR\rotanik.exe" "" "$INSTDIR\rotanik.exe" 0
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NODESKTOP" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

; ---- Uninstallation

Section "un.Ротанік" UnSecProgram
  SectionIn RO
  SetShellVarContext all
  ; Links first: removing a link removes the link, never what it leads to.
  !insertmacro RemoveLinks
  !include "${FILELIST}"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\Ротанік.lnk"
  Delete "$SMPROGRAMS\Ротанік — кабінет учителя.lnk"
  Delete "$DESKTOP\Ротанік.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only when empty: banks kept in the program folder keep it.
  RMDir "$INSTDIR"
SectionEnd

Section /o "un.Також видалити банки питань, пароль і журнал результатів" UnSecData
  SetShellVarContext all
  RMDir /r "$APPDATA\Rotanik"
  ; The layout without links keeps the teachers' files in the program folder.
  RMDir /r "$INSTDIR\Nuz"
  RMDir /r "$INSTDIR\Ser"
  RMDir /r "$INSTDIR\Dost"
  RMDir /r "$INSTDIR\Vus"
  RMDir /r "$INSTDIR\Results"
  Delete "$INSTDIR\prog.ini"
  Delete "$INSTDIR\prog.ini.lock"
  RMDir "$INSTDIR"
  nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup ${TEACHERS} /delete'
  Pop $0
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecData}
  ${EndIf}
FunctionEnd
