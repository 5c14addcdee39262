; Rotanik's installer for Windows, built by tools/windows/package.sh, which defines:
;   VERSION, VERSION4 (four numbers), PUBLISHER, STAGE (the laid-out program folder),
;   FILELIST (the uninstaller's list of the program's files), FILES (the same list as text, kept in
;   the program folder as installed-files.txt), HELPER (rotanik-layout.exe), ICON, OUTFILE, and,
;   when the build signs, SIGN (the command that signs a file given as %1).
;
; Who may do what. The program folder (%ProgramFiles%\Rotanik) keeps the rights it inherits from
; Program Files: only administrators may add or change a file there, so nobody else can put a DLL
; beside rotanik.exe. A folder chosen elsewhere (/D=) is made new with those rights in the same call.
; The teachers' files (the banks, prog.ini and its lock, the journal) live in %ProgramData%\Rotanik,
; made new by the installer, owned by Administrators; the program reaches them through links of
; the same names in its folder: junctions for the folders, symbolic links for prog.ini and
; prog.ini.lock. The teachers (the group RotanikTeachers) may change the files there and add files
; and folders, but may neither remove nor rename a folder, nor change anybody's rights: so none of
; them can put a junction where the installer or the uninstaller will act as administrator.
; In the journal's folder every user may create a file and, as its owner, only read it and add to it.
;
; Places that students or teachers could have prepared are never trusted. rotanik-layout (the
; helper, tools/layout) looks at each before anything is done there: a data folder or a /D= folder
; that the installer did not make is renamed aside or refused; icacls runs with /L, on paths just
; found to be no reparse point; removal never goes through a link.
;
; Layout. The layout without links (the banks in the program folder, where only administrators can
; change them) is chosen only by a first installation that cannot make the links (Wine), and is
; recorded in HKLM\Software\Rotanik; a later installation keeps the recorded layout or stops.
;
; Nothing is touched while a copy of the program runs from the program folder, and no file is ever
; skipped. Every problem sets the exit code (EXIT_ below) and goes to the log: the data folder's
; install.log, or %TEMP%\Rotanik-install.log when the installation stopped before it.
;
; Silent use: setup.exe /S [/NODESKTOP] [/D=C:\path]
;             uninstall.exe /S [/REMOVEDATA] [_?=C:\path]  (with _?= it waits until it is done)

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin
; A file that cannot be replaced (a running program holds it) stops the installation; it is never
; left behind in its old version.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinVer.nsh
!include WordFunc.nsh

!ifdef SIGN
  ; The setup and the uninstaller are signed as they are written, with the same certificate as
  ; every executable and DLL in them (tools/windows/package.sh).
  !finalize '${SIGN}'
  !uninstfinalize '${SIGN}'
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rotanik"
; The installation's record: the program folder, the data folder, the layout, the version. A plain
; uninstallation keeps it with the teachers' files; /REMOVEDATA removes both.
!define RECORD_KEY "Software\Rotanik"
!define TEACHERS "RotanikTeachers"
!define TEACHERS_COMMENT "Учителі, які ведуть банки питань «Ротаніка»"
; Well-known SIDs: group names are translated on a Ukrainian Windows, SIDs are not.
!define SYSTEM_SID "*S-1-5-18"
!define ADMINS_SID "*S-1-5-32-544"
!define USERS_SID "*S-1-5-32-545"
; OWNER RIGHTS: what the owner of a file may do, in place of the right to change its rights that
; every owner has otherwise.
!define OWNER_RIGHTS_SID "*S-1-3-4"
; A folder the installer makes is closed from its first moment: owned by Administrators, its
; parent's rights cut, SYSTEM and Administrators alone; icacls then adds the rest.
!define CLOSED_FOLDER "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"
; A program folder outside Program Files, made with Program Files' own rules: administrators
; change it, users read and run.
!define PROGRAM_FOLDER "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)"
; The programs whose files must not be replaced while they run: the student program, the bank tool
; and the teacher's desk.
!define PROGRAMS "rotanik.exe rotanik-bank.exe rotanik-teacher.exe"

; Exit codes (also in the teacher's guide). 1: cancelled in the window; 2: NSIS's own stop.
!define EXIT_NOT_ADMIN 10     ; not run as administrator
!define EXIT_OLD_WINDOWS 11   ; Windows older than 10 version 1809 (build 17763), Qt 6's least
!define EXIT_DOWNGRADE 12     ; a newer version is installed
!define EXIT_RUNNING 13       ; a program from the program folder runs; nothing was changed
!define EXIT_FOLDER 14        ; the program folder is not one the installer may use
!define EXIT_FILE_SYSTEM 15   ; the program folder's disk keeps no rights (FAT, exFAT)
!define EXIT_DATA 16          ; the data folder could not be made or set aside
!define EXIT_RIGHTS 17        ; rights could not be set on a folder
!define EXIT_LAYOUT 18        ; the recorded layout cannot be kept
!define EXIT_FILES 19         ; the program's files could not be written
!define EXIT_WARNINGS 20      ; installed, with problems the log names

Name "Ротанік"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Rotanik"
; A reinstallation or an upgrade goes where the last one went, unless /D= says otherwise.
InstallDirRegKey HKLM "${RECORD_KEY}" "ProgramFolder"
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
; No box that starts the program: it would run with the installer's administrator's token. Each
; user starts it from the Start menu under their own account.
!define MUI_FINISHPAGE_TEXT "«Ротанік» встановлено.$\r$\n$\r$\nЗапускайте його з меню «Пуск» під обліковим записом учня чи вчителя, а не адміністратора. Учителів додають до групи ${TEACHERS} (див. «Посібник учителя» в папці програми).$\r$\n$\r$\nЖурнал встановлення: $APPDATA\Rotanik\install.log"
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

Var Data        ; %ProgramData%\Rotanik
Var Layout      ; the recorded layout: linked, unlinked, or "" before the first installation
Var Linked      ; 1: the teachers' files are in $Data, reached through links; 0: in the program folder
Var Fresh       ; 1: this installation made the data folder (or the program folder) new
Var DataSafe    ; 1: $Data is the installer's own folder, where the log may go
Var Log         ; the log of this run, kept aside until it goes to $Data\install.log
Var Warnings    ; 1: something went wrong that did not stop the installation
Var Broken      ; 1: the linked layout could not be made as intended

; ---- The log and the helper
;
; Each problem is said in the window (or nowhere, when silent) and written to the log, in UTF-16
; with a byte-order mark, which Notepad reads and the helper writes too.

!macro SayFunction prefix
  Function ${prefix}Say
    Exch $R9
    Push $R8
    Push $R7
    DetailPrint $R9
    FileOpen $R8 "$Log" a
    FileSeek $R8 0 END $R7
    ${If} $R7 = 0
      FileWriteWord $R8 0xFEFF
    ${EndIf}
    FileWriteUTF16LE $R8 "$R9$\r$\n"
    FileClose $R8
    Pop $R7
    Pop $R8
    Pop $R9
  FunctionEnd

  ; Ends the installation or the uninstallation with the exit code: says why in a box (none when
  ; silent), keeps the log, and stops.
  Function ${prefix}Stop
    Exch $R9  ; the message
    Exch
    Exch $R8  ; the exit code
    Push "$R9 (код завершення $R8)"
    Call ${prefix}Say
    MessageBox MB_ICONSTOP|MB_OK "$R9" /SD IDOK
    SetErrorLevel $R8
    Call ${prefix}KeepLog
    Quit
  FunctionEnd

  ; The log goes where it stays: into the data folder when it is the installer's own, else into
  ; the temporary folder.
  Function ${prefix}KeepLog
    ${If} $DataSafe = 1
      nsExec::Exec '"$PLUGINSDIR\rotanik-layout.exe" keep-log "$Log" "$Data\install.log"'
    ${Else}
      nsExec::Exec '"$PLUGINSDIR\rotanik-layout.exe" keep-log "$Log" "$TEMP\Rotanik-install.log"'
    ${EndIf}
    Pop $R9
    Delete "$Log"
  FunctionEnd
!macroend
!insertmacro SayFunction ""
!insertmacro SayFunction "un."

!macro Say text
  Push "${text}"
  Call Say
!macroend
!macro un.Say text
  Push "${text}"
  Call un.Say
!macroend
!macro Stop code text
  Push ${code}
  Push "${text}"
  Call Stop
!macroend
!macro un.Stop code text
  Push ${code}
  Push "${text}"
  Call un.Stop
!macroend

; Runs rotanik-layout (tools/layout) with the arguments; its exit status goes to result. What it
; says goes to the window (its output is UTF-16) and to the log.
!macro Layout arguments result
  nsExec::ExecToLog '"$PLUGINSDIR\rotanik-layout.exe" --log "$Log" ${arguments}'
  Pop ${result}
!macroend

; Runs icacls on a path that rotanik-layout has just found to be no reparse point. /L acts on a
; link itself, were one put there meanwhile, and never on what it leads to; /C goes on past what
; the folder holds; /Q says only what failed. The folder's own rights are what counts: the caller
; judges them with rotanik-layout afterwards, whatever icacls says of the files inside.
!macro Rights target arguments
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "${target}" /L /C /Q ${arguments}'
  Pop $0
  ${If} $0 != 0
    !insertmacro Say "icacls ${target}: код завершення $0; вирішують права самої папки"
  ${EndIf}
!macroend

!macro Helper
  InitPluginsDir
  File "/oname=$PLUGINSDIR\rotanik-layout.exe" "${HELPER}"
  StrCpy $Log "$PLUGINSDIR\install.log"
!macroend

; The names the program folder holds as links into the data folder, in one place for making,
; checking and removing them: the macro given is run for each with the name, the kind of link
; (/J a folder's junction, "" a file's symbolic link) and where it leads in the data folder.
!macro LinkedNames action
  !insertmacro ${action} Nuz /J "Nuz"
  !insertmacro ${action} Ser /J "Ser"
  !insertmacro ${action} Dost /J "Dost"
  !insertmacro ${action} Vus /J "Vus"
  !insertmacro ${action} Results /J "Journal\Results"
  !insertmacro ${action} prog.ini "" "prog.ini"
  !insertmacro ${action} prog.ini.lock "" "prog.ini.lock"
!macroend

; The Start-menu shortcuts: name, executable. The teacher's desk gets its line here when it ships:
;   !insertmacro ${action} "Ротанік — учитель" rotanik-teacher.exe
!macro Shortcuts action
  !insertmacro ${action} "Ротанік" rotanik.exe
  !insertmacro ${action} "Ротанік — кабінет учителя" rotanik-teacher.exe
!macroend

; ---- Checks made before anything is changed

; Stops while a program from the program folder runs, before any file is touched: in the window
; the administrator may close it and try again.
!macro CheckRunningFunction prefix
  Function ${prefix}CheckRunning
    again:
      !insertmacro Layout 'running "$INSTDIR" ${PROGRAMS}' $0
      ${If} $0 = 0
        Return
      ${EndIf}
      MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "«Ротанік» запущено з папки $INSTDIR. Закрийте всі його вікна (і rotanik-bank) на цьому комп'ютері й натисніть «Повторити»." /SD IDCANCEL IDRETRY again
    Push ${EXIT_RUNNING}
    Push "«Ротанік» запущено з папки $INSTDIR; нічого не змінено. Закрийте програму й повторіть"
    Call ${prefix}Stop
  FunctionEnd
!macroend
!insertmacro CheckRunningFunction ""
!insertmacro CheckRunningFunction "un."

; Whether $INSTDIR lies in Program Files, where only administrators make folders: 1 or 0 in $0.
Function InProgramFiles
  StrLen $1 "$PROGRAMFILES64\"
  StrCpy $2 "$INSTDIR\" $1
  StrCpy $0 0
  ${If} $2 == "$PROGRAMFILES64\"
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; The program folder: a new one, or a registered earlier installation's, or (in Program Files,
; where only administrators make folders) an administrator's own folder; never a link, never a
; folder that somebody else owns, never on a disk that keeps no rights.
Function CheckProgramFolder
  !insertmacro Layout 'file-system "$INSTDIR"' $0
  ${If} $0 = 3
    !insertmacro Stop ${EXIT_FILE_SYSTEM} "Диск папки $INSTDIR має файлову систему без прав доступу (FAT чи exFAT): кожен користувач міг би змінити програму. Встановіть «Ротанік» на диск NTFS"
  ${ElseIf} $0 != 0
    !insertmacro Stop ${EXIT_FOLDER} "Не вдалося дізнатися файлову систему диска папки $INSTDIR"
  ${EndIf}
  ReadRegStr $3 HKLM "${RECORD_KEY}" "ProgramFolder"
  ${If} $3 != ""
  ${AndIf} $3 != $INSTDIR
  ${AndIf} ${FileExists} "$3\*.*"
    !insertmacro Stop ${EXIT_FOLDER} "«Ротанік» уже встановлено в папку $3. Встановлюйте в ту саму папку або спершу видаліть програму"
  ${EndIf}
  Call InProgramFiles
  !insertmacro Layout 'look "$INSTDIR"' $1
  ${Select} $1
    ${Case} 0
      StrCpy $Fresh 1
    ${Case} 10
      ${If} $3 != $INSTDIR
      ${AndIf} $0 = 0
        !insertmacro Stop ${EXIT_FOLDER} "Папка $INSTDIR уже існує, але її не створював інсталятор «Ротаніка». Оберіть нову папку: поза Program Files інсталятор приймає лише папку, яку створить сам"
      ${EndIf}
    ${Default}
      !insertmacro Stop ${EXIT_FOLDER} "Папку $INSTDIR не можна взяти для програми (це посилання, папка іншого власника або не папка). Оберіть нову папку"
  ${EndSelect}
FunctionEnd

; The recorded layout, if any, and the version: no downgrade.
Function CheckRecord
  ReadRegStr $Layout HKLM "${RECORD_KEY}" "Layout"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} "$0" "${VERSION}" $1
    ${If} $1 = 1
      !insertmacro Stop ${EXIT_DOWNGRADE} "Уже встановлено новішу версію «Ротаніка» ($0). Щоб повернутися до ${VERSION}, спершу видаліть її (банки, пароль і журнал залишаться)"
    ${EndIf}
  ${EndIf}
FunctionEnd

; ---- The teachers' files

; The data folder: kept when it is the registered one (made by this installer, owned by
; Administrators, no link), otherwise set aside under another name and made anew, closed.
Function DataFolder
  ReadRegStr $3 HKLM "${RECORD_KEY}" "DataFolder"
  !insertmacro Layout 'look "$Data"' $0
  ${If} $0 = 10
  ${AndIf} $3 == $Data
    StrCpy $DataSafe 1
    Return
  ${EndIf}
  ${If} $0 = 10
  ${OrIf} $0 = 11
  ${OrIf} $0 = 12
  ${OrIf} $0 = 13
    ${GetTime} "" "L" $4 $5 $6 $7 $8 $9 $R0
    StrCpy $R1 "$Data.old-$6$5$4-$8$9$R0"
    !insertmacro Layout 'aside "$Data" "$R1"' $1
    ${If} $1 != 0
      !insertmacro Stop ${EXIT_DATA} "Папка $Data є, але її не створював інсталятор, і її не вдалося перейменувати. Перейменуйте чи видаліть її й повторіть"
    ${EndIf}
    StrCpy $Warnings 1
  ${ElseIf} $0 != 0
    !insertmacro Stop ${EXIT_DATA} "Не вдалося роздивитися папку $Data"
  ${EndIf}
  !insertmacro Layout 'make "$Data" "${CLOSED_FOLDER}"' $1
  ${If} $1 != 0
    !insertmacro Stop ${EXIT_DATA} "Не вдалося створити папку $Data"
  ${EndIf}
  StrCpy $DataSafe 1
FunctionEnd

; The rights of the data folder and of Journal, set before anything goes into them. Sets $Broken
; when the folders' own rights did not come out as intended.
Function DataRights
  ; The teachers' group; it exists already after an earlier installation.
  nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup ${TEACHERS} /add "/comment:${TEACHERS_COMMENT}"'
  Pop $0
  ; Everybody reads and runs; teachers change every file and add files and folders, but remove or
  ; rename no folder; an owner has no more than the rest give (no right to change rights).
  !insertmacro Rights "$Data" "/inheritance:r /grant:r ${SYSTEM_SID}:(OI)(CI)F ${ADMINS_SID}:(OI)(CI)F ${USERS_SID}:(OI)(CI)RX ${TEACHERS}:(OI)(IO)M ${TEACHERS}:(CI)(RD,WD,AD,X,RA,REA,RC,S) ${OWNER_RIGHTS_SID}:(OI)(CI)(IO)RX"
  !insertmacro Layout 'closed-for "$Data" ${TEACHERS}' $0
  ${If} $0 != 0
    StrCpy $Broken 1
    Return
  ${EndIf}
  ; The journal's folder. Results, made inside it by "rotanik-bank journal on", inherits what is
  ; given here: every user may create a file in it but not list it; a student's file gives its
  ; owner only reading and adding to its end, so nobody rewrites, removes or hides a row; teachers
  ; read and change the files and may remove Results (journal off), but not Journal.
  !insertmacro Layout 'look "$Data\Journal"' $0
  ${If} $0 = 11
  ${OrIf} $0 = 12
  ${OrIf} $0 = 13
    ${GetTime} "" "L" $4 $5 $6 $7 $8 $9 $R0
    !insertmacro Layout 'aside "$Data\Journal" "$Data\Journal.old-$6$5$4-$8$9$R0"' $1
    StrCpy $0 0
    StrCpy $Warnings 1
  ${EndIf}
  ${If} $0 = 0
    !insertmacro Layout 'make "$Data\Journal" "${CLOSED_FOLDER}"' $0
  ${ElseIf} $0 = 10
    StrCpy $0 0
  ${EndIf}
  ${If} $0 != 0
    StrCpy $Broken 1
    Return
  ${EndIf}
  !insertmacro Rights "$Data\Journal" "/inheritance:r /grant:r ${SYSTEM_SID}:(OI)(CI)F ${ADMINS_SID}:(OI)(CI)F ${TEACHERS}:(RD,WD,AD,X,RA,REA,RC,S) ${TEACHERS}:(CI)(IO)(RD,WD,AD,X,RA,REA,RC,S,DE) ${TEACHERS}:(OI)(IO)M ${USERS_SID}:(RX) ${USERS_SID}:(CI)(IO)(X,RA,REA,RC,S,WD) ${OWNER_RIGHTS_SID}:(OI)(CI)(IO)(RD,AD,RA,REA,RC,S)"
  !insertmacro Layout 'closed-for "$Data\Journal" ${TEACHERS}' $0
  ${If} $0 != 0
    StrCpy $Broken 1
  ${EndIf}
FunctionEnd

; One link from the program folder into the data folder. What stands at the name already: a link
; (the last installation's) is made anew; anything else means the layout is not what the record
; says, and sets $Broken.
!macro MakeLink name kind target
  !insertmacro Layout 'look "$INSTDIR\${name}"' $0
  ${If} $0 = 11
    !insertmacro Layout 'remove-link "$INSTDIR\${name}"' $0
  ${EndIf}
  ${If} $0 = 0
    nsExec::ExecToLog '"$SYSDIR\cmd.exe" /c mklink ${kind} "$INSTDIR\${name}" "$Data\${target}"'
    Pop $0
    !insertmacro Layout 'look "$INSTDIR\${name}"' $0
  ${EndIf}
  ${If} $0 != 11
    StrCpy $Broken 1
  ${EndIf}
!macroend
!macro RemoveLink name kind target
  !insertmacro Layout 'remove-link "$INSTDIR\${name}"' $0
!macroend
!macro un.RemoveLink name kind target
  !insertmacro Layout 'remove-link "$INSTDIR\${name}"' $0
!macroend

Function Links
  !insertmacro LinkedNames MakeLink
FunctionEnd

; The linked layout: the data folder's rights, then the links. On a first installation that cannot
; make it, what it made goes and the layout without links is taken; an installation whose record
; says linked stops instead, before the program's files are touched.
Function LinkedLayout
  StrCpy $Broken 0
  Call DataRights
  ${If} $Broken = 0
    Call Links
  ${EndIf}
  ${If} $Broken = 0
    StrCpy $Linked 1
    Return
  ${EndIf}
  ${If} $Layout == "linked"
    !insertmacro Stop ${EXIT_LAYOUT} "Не вдалося задати права чи посилання для банків у папці $Data. Нічого з програми не замінено; банки, пароль і журнал залишилися як були"
  ${EndIf}
  ; No half-made layout: the links that were made go, and so does Journal if it is empty.
  !insertmacro LinkedNames RemoveLink
  RMDir "$Data\Journal"
  StrCpy $Linked 0
  !insertmacro Say "Посилань зробити не вдалося: банки питань і prog.ini залишаються в папці програми, де змінювати їх можуть лише адміністратори. Так буде й після наступних встановлень"
FunctionEnd

; The sample banks and the lock file, copied only where no file of the name stands, never through
; a link: a teacher's question is never replaced.
Function SampleFiles
  ${If} $Linked = 1
    StrCpy $R2 "$Data"
  ${Else}
    StrCpy $R2 "$INSTDIR"
  ${EndIf}
  SetOutPath "$PLUGINSDIR\samples\Nuz"
  File "${STAGE}\Nuz\*.tx"
  SetOutPath "$PLUGINSDIR\samples\Ser"
  File "${STAGE}\Ser\*.tx"
  SetOutPath "$PLUGINSDIR\samples\Dost"
  File "${STAGE}\Dost\*.tx"
  SetOutPath "$PLUGINSDIR\samples\Vus"
  File "${STAGE}\Vus\*.tx"
  ; Everybody opens the lock; only the teachers' saves change what it guards.
  CreateDirectory "$PLUGINSDIR\samples\lock"
  FileOpen $0 "$PLUGINSDIR\samples\lock\prog.ini.lock" w
  FileClose $0
  SetOutPath "$PLUGINSDIR"
  ${ForEach} $R3 0 4 + 1
    ${Select} $R3
      ${Case} 0
        StrCpy $R4 Nuz
      ${Case} 1
        StrCpy $R4 Ser
      ${Case} 2
        StrCpy $R4 Dost
      ${Case} 3
        StrCpy $R4 Vus
      ${Case} 4
        StrCpy $R4 ""
    ${EndSelect}
    ${If} $R4 == ""
      !insertmacro Layout 'fill "$PLUGINSDIR\samples\lock" "$R2"' $0
    ${Else}
      !insertmacro Layout 'fill "$PLUGINSDIR\samples\$R4" "$R2\$R4"' $0
      ${If} $0 = 3
        ; A link where a bank's folder belongs: the link goes, the folder is made anew.
        !insertmacro Layout 'remove-link "$R2\$R4"' $0
        !insertmacro Layout 'fill "$PLUGINSDIR\samples\$R4" "$R2\$R4"' $0
      ${EndIf}
    ${EndIf}
    ${If} $0 != 0
      StrCpy $Warnings 1
    ${EndIf}
  ${Next}
FunctionEnd

Function TeachersFiles
  Call DataFolder
  ${If} $Layout == "unlinked"
    StrCpy $Linked 0
  ${Else}
    Call LinkedLayout
  ${EndIf}
  Call SampleFiles
  ${If} $Linked = 1
    !insertmacro Say "Банки питань, prog.ini і журнал — у папці $Data; змінювати їх можуть учителі (група ${TEACHERS}) і адміністратори."
  ${Else}
    !insertmacro Say "Банки питань і prog.ini — у папці програми $INSTDIR; змінювати їх можуть лише адміністратори."
  ${EndIf}
FunctionEnd

; ---- Installation

; The program folder, made before anything goes into it: outside Program Files new with Program
; Files' own rules, or, when it is the registered one, given them again.
Function ProgramFolder
  Call InProgramFiles
  ${If} $0 = 1
    CreateDirectory "$INSTDIR"
    Return
  ${EndIf}
  ${If} $Fresh = 1
    ; The folders on the way are made as Windows makes any; the program folder itself is closed.
    ${GetParent} "$INSTDIR" $1
    CreateDirectory "$1"
    !insertmacro Layout 'make "$INSTDIR" "${PROGRAM_FOLDER}"' $0
    ${If} $0 != 0
      !insertmacro Stop ${EXIT_RIGHTS} "Не вдалося створити папку $INSTDIR з потрібними правами. Оберіть папку в Program Files"
    ${EndIf}
  ${Else}
    !insertmacro Rights "$INSTDIR" "/inheritance:r /grant:r ${SYSTEM_SID}:(OI)(CI)F ${ADMINS_SID}:(OI)(CI)F ${USERS_SID}:(OI)(CI)RX"
  ${EndIf}
  !insertmacro Layout 'closed "$INSTDIR"' $0
  ${If} $0 != 0
    !insertmacro Stop ${EXIT_RIGHTS} "Не вдалося встановити права доступу до папки $INSTDIR. Оберіть папку в Program Files або іншу папку, права до якої можна змінити"
  ${EndIf}
FunctionEnd

!macro MakeShortcut name exe
  CreateShortcut "$SMPROGRAMS\${name}.lnk" "$INSTDIR\${exe}" "" "$INSTDIR\${exe}" 0
!macroend
!macro RemoveShortcut name exe
  Delete "$SMPROGRAMS\${name}.lnk"
!macroend

Section "Ротанік" SecProgram
  SectionIn RO
  SetShellVarContext all
  StrCpy $Data "$APPDATA\Rotanik"
  ; Looked at, nothing changed yet.
  Call CheckRunning
  Call CheckRecord
  Call CheckProgramFolder
  ; From here on things change: the folders and their rights first, then the files.
  Call ProgramFolder
  Call TeachersFiles
  !insertmacro Layout 'running "$INSTDIR" ${PROGRAMS}' $0
  ${If} $0 != 0
    !insertmacro Stop ${EXIT_RUNNING} "«Ротанік» запустили з папки $INSTDIR під час встановлення; його файлів не замінено"
  ${EndIf}
  ; The files of the older version that this one no longer ships go, then the new ones come. A
  ; file that cannot be written stops the installation with EXIT_FILES (AllowSkipFiles off).
  File "/oname=$PLUGINSDIR\installed-files.txt" "${FILES}"
  !insertmacro Layout 'prune "$INSTDIR" "$INSTDIR\installed-files.txt" "$PLUGINSDIR\installed-files.txt"' $0
  ${If} $0 != 0
    StrCpy $Warnings 1
  ${EndIf}
  SetErrorLevel ${EXIT_FILES}
  SetOutPath "$INSTDIR"
  File /r /x Nuz /x Ser /x Dost /x Vus "${STAGE}\*.*"
  File "/oname=$INSTDIR\installed-files.txt" "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetErrorLevel 0
  !insertmacro Shortcuts MakeShortcut

  ${If} $Linked = 1
    WriteRegStr HKLM "${RECORD_KEY}" "Layout" "linked"
  ${Else}
    WriteRegStr HKLM "${RECORD_KEY}" "Layout" "unlinked"
  ${EndIf}
  WriteRegStr HKLM "${RECORD_KEY}" "ProgramFolder" "$INSTDIR"
  WriteRegStr HKLM "${RECORD_KEY}" "DataFolder" "$Data"
  WriteRegStr HKLM "${RECORD_KEY}" "Version" "${VERSION}"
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
  SetShellVarContext all
  !insertmacro Helper
  StrCpy $Data "$APPDATA\Rotanik"
  !insertmacro Say "Ротанік ${VERSION}: встановлення в $INSTDIR"
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    !insertmacro Stop ${EXIT_NOT_ADMIN} "Встановлювати «Ротанік» може лише адміністратор. Запустіть інсталятор від імені адміністратора"
  ${EndIf}
  ${IfNot} ${AtLeastBuild} 17763
    !insertmacro Stop ${EXIT_OLD_WINDOWS} "«Ротанік» працює у Windows 10 версії 1809 і новіших та у Windows 11"
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NODESKTOP" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} $Warnings = 1
    !insertmacro Say "Встановлено, але з проблемами, названими вище (код завершення ${EXIT_WARNINGS})"
    SetErrorLevel ${EXIT_WARNINGS}
  ${Else}
    !insertmacro Say "Встановлено"
  ${EndIf}
  Call KeepLog
FunctionEnd

Function .onInstFailed
  !insertmacro Say "Встановлення не завершено"
  Call KeepLog
FunctionEnd

; ---- Uninstallation

Section "un.Ротанік" UnSecProgram
  SectionIn RO
  SetShellVarContext all
  ; Links first, each as itself: removing a link never removes what it leads to.
  !insertmacro LinkedNames un.RemoveLink
  !include "${FILELIST}"
  Delete "$INSTDIR\installed-files.txt"
  Delete "$INSTDIR\uninstall.exe"
  !insertmacro Shortcuts RemoveShortcut
  Delete "$DESKTOP\Ротанік.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only when empty: banks kept in the program folder keep it, and the record says where they are.
  RMDir "$INSTDIR"
  !insertmacro un.Say "«Ротанік» видалено з папки $INSTDIR"
SectionEnd

!macro RemoveData path
  !insertmacro Layout 'remove-tree "${path}"' $0
  ${If} $0 != 0
    StrCpy $Warnings 1
  ${EndIf}
!macroend

Section /o "un.Також видалити банки питань, пароль і журнал результатів" UnSecData
  SetShellVarContext all
  ; The data folder goes only when it is the installer's own, and its removal goes through no link:
  ; a junction that somebody put inside is removed as itself, and what it leads to stays.
  !insertmacro Layout 'look "$Data"' $0
  ${If} $0 = 10
    !insertmacro RemoveData "$Data"
    StrCpy $DataSafe 0
  ${ElseIf} $0 = 11
    !insertmacro Layout 'remove-link "$Data"' $0
  ${ElseIf} $0 != 0
    !insertmacro un.Say "Папку $Data залишено: її створив не інсталятор"
    StrCpy $Warnings 1
  ${EndIf}
  ; The layout without links keeps the teachers' files in the program folder.
  !insertmacro RemoveData "$INSTDIR\Nuz"
  !insertmacro RemoveData "$INSTDIR\Ser"
  !insertmacro RemoveData "$INSTDIR\Dost"
  !insertmacro RemoveData "$INSTDIR\Vus"
  !insertmacro RemoveData "$INSTDIR\Results"
  !insertmacro RemoveData "$INSTDIR\prog.ini"
  !insertmacro RemoveData "$INSTDIR\prog.ini.lock"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${RECORD_KEY}"
  nsExec::ExecToLog '"$SYSDIR\net.exe" localgroup ${TEACHERS} /delete'
  Pop $0
  !insertmacro un.Say "Банки питань, пароль, журнал результатів і група ${TEACHERS} видалені"
SectionEnd

Function un.onInit
  SetShellVarContext all
  !insertmacro Helper
  ReadRegStr $Data HKLM "${RECORD_KEY}" "DataFolder"
  ${If} $Data == ""
    StrCpy $Data "$APPDATA\Rotanik"
  ${EndIf}
  !insertmacro Layout 'look "$Data"' $0
  ${If} $0 = 10
    StrCpy $DataSafe 1
  ${EndIf}
  !insertmacro un.Say "Ротанік ${VERSION}: видалення з $INSTDIR"
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    !insertmacro un.Stop ${EXIT_NOT_ADMIN} "Видаляти «Ротанік» може лише адміністратор"
  ${EndIf}
  Call un.CheckRunning
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSecData}
  ${EndIf}
FunctionEnd

Function un.onUninstSuccess
  ${If} $Warnings = 1
    SetErrorLevel ${EXIT_WARNINGS}
  ${EndIf}
  Call un.KeepLog
FunctionEnd

Function un.onUninstFailed
  Call un.KeepLog
FunctionEnd
