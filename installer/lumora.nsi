; Lumora's installer. The LumoraPlugin plug-in replaces the stock pages with its
; skinned install and uninstall windows and follows this installer's progress.
; makensis [-DAMD64] -DBIN_DIR=<program folder> -DPLUGIN_DIR=<folder of LumoraPlugin.dll>
;          -DSKIN_DIR=<folder of lumora_setup_skin.sk> -DOUT_FILE=<setup.exe>
;          -DPROGRAM_NSH=<program_files.nsh made by program_files.cmake>
;          -DPRODUCT_VERSION=<a.b.c.d> -DPUBLISHER=<name>
;          -DICON_DIR=<folder of lumora_setup.ico and lumora_uninstall.ico>
;          -DMAIN_PROGRAM=<name> -DSTAGE=<folder> -DBACKUP=<folder> -DINSTALLED_LIST=<name>
;          -DRUN_KEY=<key> -DRUN_VALUE=<name>
;          (the names the programs share, from contract/ProgramContract.cpp)
; AMD64 makes the x86-64 installer, which loads the x86-64 plug-in.
;
; Every file is named without a guard: a build that lacks a deliverable or the
; setup skin stops here instead of making an installer without it.
!ifdef AMD64
  Target amd64-unicode
  !addplugindir /amd64-unicode "${PLUGIN_DIR}"
!else
  Unicode true
  !addplugindir /x86-unicode "${PLUGIN_DIR}"
!endif
!include "FileFunc.nsh"

; The stock texts the user may still meet (write errors, the details list).
LoadLanguageFile "${NSISDIR}/Contrib/Language files/SimpChinese.nlf"

!define PRODUCT "Lumora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora"
; While an install runs, the new files wait in STAGE until every one of them has
; arrived, and the files they replace wait in BACKUP until all new ones are in
; place; a failure at any point puts the earlier installation back.
; INSTALLED_LIST is the installation's list of the files the installer wrote;
; the uninstaller removes what it names. RUN_VALUE under RUN_KEY is what the
; program's settings write for "start with Windows". These names, and
; MAIN_PROGRAM's, are the programs' own: the build passes them.
!ifndef MAIN_PROGRAM | STAGE | BACKUP | INSTALLED_LIST | RUN_KEY | RUN_VALUE
  !error "MAIN_PROGRAM, STAGE, BACKUP, INSTALLED_LIST, RUN_KEY and RUN_VALUE come from the build (cmake/LumoraInstaller.cmake)"
!endif
; Room taken beyond the program files: the uninstaller, shortcuts, first start.
!define EXTRA_KB 1024
; A silent install refused because a newer version is installed in its folder.
!define DOWNGRADE_EXIT_CODE 3
; An update run that failed and showed the user why: the updater's wizard has
; nothing to add but the program it gives back.
!define UPDATE_FAILURE_SHOWN_EXIT_CODE 4

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
; The version resource every deliverable carries, from the same version and
; names, so the setup program says which version it installs. Like theirs it
; names no copyright holder, which makensis would otherwise warn about.
!pragma warning disable 9100
VIProductVersion "${PRODUCT_VERSION}"
VIFileVersion "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Lumora安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "InternalName" "LumoraSetup"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "OriginalFilename" "LumoraSetup.exe"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${PRODUCT_VERSION}"
; Our own icons (made by the build), on the setup program and the uninstaller
; and so on the uninstall entry and its shortcut.
Icon "${ICON_DIR}\lumora_setup.ico"
UninstallIcon "${ICON_DIR}\lumora_uninstall.ico"
!ifdef AMD64
  InstallDir "$PROGRAMFILES64\Lumora"
!else
  InstallDir "$PROGRAMFILES\Lumora"
!endif
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
SetCompressor /SOLID lzma
; The files are one compressed stream, in the order the script names them. The
; plug-in is needed first, by .onInit, and the skin by the first page: placed
; ahead of the program files, neither waits for every program to be unpacked
; before it (which took most of an update's setup start).
ReserveFile /plugin LumoraPlugin.dll
ReserveFile "${SKIN_DIR}\lumora_setup_skin.sk"
; A file that cannot be written fails the install; it is never left out quietly.
AllowSkipFiles off
; A drive root named with /D is turned into a folder of Lumora's own, not
; replaced by the default folder behind the user's back.
AllowRootDirInstall true

Var AfterRun
; "" while the install goes well; the reason shown to the user once it failed.
Var Failure
Var TargetExisted
; The outermost folder this install made for the target ("" when it was there).
Var CreatedTop
; The folder held an installation before this install began.
Var HadInstallation
; The first file a rollback could not put back; its earlier copy stays in BACKUP.
Var Unrestored
; "1" when the updater started this run to report to its wizard.
Var UpdateRun

Page custom SkinnedInstallPage
Page instfiles "" FollowInstallProgress
Page custom FinishInstallPage
UninstPage custom un.SkinnedUninstallPage
UninstPage instfiles "" un.FollowUninstallProgress
UninstPage custom un.FinishUninstallPage

; The files of an installation, relative to the program folder: folder (with
; its backslash, or empty) and name; LUMORA_PROGRAM_FILES applies the macro OP
; to each (the section's size counts the files it unpacks). Made from the
; build's list.
!include "${PROGRAM_NSH}"
; The list goes last: it is written as the swap completes.
!macro LUMORA_INSTALLED_FILES OP
  !insertmacro LUMORA_PROGRAM_FILES ${OP}
  !insertmacro ${OP} "" "uninst.exe"
  !insertmacro ${OP} "" "${INSTALLED_LIST}"
!macroend
; The updater's wizard follows the unpacking (the bulk of the work) up to
; this position of the 0..30000 range, one step per file.
!define STAGED_SHARE 27000
!define PROGRAM_COUNT 0
!define STAGED_COUNT 0
!macro COUNT_FILE DIR NAME
  !define /redef /math PROGRAM_COUNT ${PROGRAM_COUNT} + 1
!macroend
!insertmacro LUMORA_PROGRAM_FILES COUNT_FILE

; Each file is unpacked into the installer's own temporary folder and copied
; into the target by the plug-in, which turns a write error (a full volume in
; the middle of a file, a file in use, a target gone) into the failure text
; instead of the installer's own box. After a failure nothing more is unpacked.
!macro STAGE_FILE DIR NAME
  !define /redef /math STAGED_COUNT ${STAGED_COUNT} + 1
  !define /redef /math STAGED_POSITION ${STAGED_COUNT} * ${STAGED_SHARE}
  !define /redef /math STAGED_POSITION ${STAGED_POSITION} / ${PROGRAM_COUNT}
  StrCpy $R0 "${DIR}${NAME}"
  StrCpy $R3 ${STAGED_POSITION}
  StrCmp $Failure "" 0 +4
  SetOutPath "$PLUGINSDIR\payload\${DIR}"
  File "${BIN_DIR}\${DIR}${NAME}"
  Call StageFile
!macroend
!macro LIST_LINE DIR NAME
  FileWriteUTF16LE $R2 "${DIR}${NAME}$\r$\n"
!macroend
!macro SWAP_IN_FILE DIR NAME
  StrCpy $R0 "${DIR}${NAME}"
  StrCpy $R1 "${DIR}"
  Call SwapIn
!macroend
!macro RESTORE_FILE DIR NAME
  StrCpy $R0 "${DIR}${NAME}"
  Call RestoreFile
!macroend

Section "Lumora" SecMain
  SetShellVarContext all
  InitPluginsDir
  StrCpy $Failure ""
  StrCpy $Unrestored ""
  StrCpy $HadInstallation 0
  IfFileExists "$INSTDIR\${MAIN_PROGRAM}" 0 +2
  StrCpy $HadInstallation 1
  Call CheckRoom
  ; A folder refused here may be nobody's but the user's: nothing in it is
  ; touched, not even what would be this installer's work folder there.
  StrCmp $Failure "" 0 refused
  ; The installer's bar counts the section's own steps, not those of the
  ; functions it calls: the files are unpacked here, one step each, so the
  ; bar follows the bulk of the work instead of waiting through it.
  Call PrepareStage
  !insertmacro LUMORA_PROGRAM_FILES STAGE_FILE
  Call CompleteStage
  ; The current folder must not hold on to the folders removed below.
  SetOutPath "$TEMP"
  StrCmp $Failure "" 0 done
  ; Closed only now: the program kept running while the files were unpacked.
  LumoraPlugin::LumoraTerminater "$INSTDIR"
  LumoraPlugin::RemoveWorkFolder "$INSTDIR\${BACKUP}"
  !insertmacro LUMORA_INSTALLED_FILES SWAP_IN_FILE
  StrCmp $Failure "" 0 restore
  Call WriteEntries
  StrCmp $Failure "" 0 restore
  ; Files, entries and shortcuts are in place: the update is done.
  LumoraPlugin::UpdateInstalled
  Call RemoveBackup
  Goto done
restore:
  Call RestoreEarlierFiles
done:
  LumoraPlugin::RemoveWorkFolder "$INSTDIR\${STAGE}"
  RMDir /r "$PLUGINSDIR\payload"
  ; What a failure does is passed over in one step when the install went well.
  StrCmp $Failure "" installed
  Call RemoveEmptyTarget
refused:
  Call EndFailedInstall
installed:
SectionEnd

Function EndFailedInstall
  LumoraPlugin::UpdateFailed
  Call DescribeFailure
  DetailPrint "$Failure"
FunctionEnd

; The failure page says what became of the folder, and where an earlier file
; that could not be put back was kept.
Function DescribeFailure
  StrCmp $Unrestored "" 0 unrestored
  StrCmp $HadInstallation 1 0 done
  StrCpy $Failure "$Failure$\n原有文件保持不变。"
  Return
unrestored:
  StrCpy $Failure "$Failure$\n无法恢复原有文件 $Unrestored，原有文件已保存在 $INSTDIR\${BACKUP}。"
done:
FunctionEnd

; The needed room is what this installer puts on the volume, asked of the
; volume that will hold the files, by the rule the custom page uses; quick,
; custom and silent installs all pass here.
Function CheckRoom
  SectionGetSize ${SecMain} $0
  IntOp $0 $0 + ${EXTRA_KB}
  LumoraPlugin::CheckRoom "$INSTDIR" $0
  Pop $Failure
FunctionEnd

; Passed over in one step when the install went well: kept out of the
; section, so the bar does not leap by its length at the end.
Function RestoreEarlierFiles
  LumoraPlugin::UpdateFailed
  !insertmacro LUMORA_INSTALLED_FILES RESTORE_FILE
  ; A file that could not be put back still has its earlier copy there.
  StrCmp $Unrestored "" 0 done
  LumoraPlugin::RemoveWorkFolder "$INSTDIR\${BACKUP}"
done:
FunctionEnd

; The work folder made and found writable; the files are unpacked into it
; next, by the section.
Function PrepareStage
  StrCpy $TargetExisted 0
  StrCpy $CreatedTop ""
  IfFileExists "$INSTDIR\*.*" 0 +2
  StrCpy $TargetExisted 1
  LumoraPlugin::RemoveWorkFolder "$INSTDIR\${STAGE}"
  ; Made with the access rules of Program Files, wherever it is.
  LumoraPlugin::CreateInstallFolder "$INSTDIR"
  Pop $Failure
  Pop $CreatedTop
  StrCmp $Failure "" 0 done
  ; The work folders are written through and emptied: a link there (to a
  ; folder of the user's) goes as a link first, or the install stops.
  LumoraPlugin::TakeOwnSubfolder "$INSTDIR" "${STAGE}"
  Pop $Failure
  StrCmp $Failure "" 0 done
  LumoraPlugin::TakeOwnSubfolder "$INSTDIR" "${BACKUP}"
  Pop $Failure
  StrCmp $Failure "" 0 done
  ClearErrors
  CreateDirectory "$INSTDIR\${STAGE}"
  IfErrors unwritable
  ; Asked before any file is unpacked: a folder that takes no new file would
  ; otherwise stop the unpacking with the installer's retry box.
  FileOpen $0 "$INSTDIR\${STAGE}\probe" w
  IfErrors unwritable
  FileClose $0
  Delete "$INSTDIR\${STAGE}\probe"
  ClearErrors
  Return
unwritable:
  Call DescribeUnwritable
done:
FunctionEnd

; The uninstaller and the list join the unpacked files.
Function CompleteStage
  StrCmp $Failure "" 0 done
  ClearErrors
  WriteUninstaller "$INSTDIR\${STAGE}\uninst.exe"
  IfErrors unwritable
  FileOpen $R2 "$INSTDIR\${STAGE}\${INSTALLED_LIST}" w
  IfErrors unwritable
  FileWriteUTF16LE /BOM $R2 ""
  !insertmacro LUMORA_INSTALLED_FILES LIST_LINE
  FileClose $R2
  IfErrors unwritable
  Return
unwritable:
  Call DescribeUnwritable
done:
FunctionEnd

; The installer's own writes do not say why: a full volume, a read-only one
; or missing rights are told apart by the plug-in.
Function DescribeUnwritable
  SectionGetSize ${SecMain} $0
  IntOp $0 $0 + ${EXTRA_KB}
  LumoraPlugin::WriteFailure "$INSTDIR" $0
  Pop $Failure
FunctionEnd

; $R0 the file just unpacked into the temporary folder, $R3 the position of
; the updater's wizard once it is in place.
Function StageFile
  ${GetParent} "$INSTDIR\${STAGE}\$R0" $0
  CreateDirectory "$0"
  LumoraPlugin::CopyStagedFile "$PLUGINSDIR\payload\$R0" "$INSTDIR\${STAGE}\$R0"
  Pop $Failure
  Delete "$PLUGINSDIR\payload\$R0"
  StrCmp $Failure "" 0 failed
  LumoraPlugin::UpdateProgress $R3
  Return
failed:
  LumoraPlugin::UpdateFailed
FunctionEnd

; $R0 the file, $R1 its folder. Moves the earlier file aside, then the new one
; in; does nothing once the install has failed.
Function SwapIn
  StrCmp $Failure "" 0 done
  ; An earlier file moved aside through a linked folder would be a file of
  ; the user's, deleted with the replaced ones.
  LumoraPlugin::TakeOwnSubfolder "$INSTDIR" "$R1"
  Pop $Failure
  StrCmp $Failure "" 0 done
  ; So would a file of the user's that a link in the folder points to.
  LumoraPlugin::TakeOwnFile "$INSTDIR" "$R0"
  Pop $Failure
  StrCmp $Failure "" 0 done
  ClearErrors
  CreateDirectory "$INSTDIR\$R1"
  CreateDirectory "$INSTDIR\${BACKUP}\$R1"
  IfFileExists "$INSTDIR\$R0" 0 move_new
  Rename "$INSTDIR\$R0" "$INSTDIR\${BACKUP}\$R0"
  IfErrors failed
move_new:
  Rename "$INSTDIR\${STAGE}\$R0" "$INSTDIR\$R0"
  IfErrors failed
  Return
failed:
  StrCpy $Failure "无法替换 $INSTDIR\$R0：文件正被使用或无法写入。"
done:
FunctionEnd

; $R0 the file. The earlier file goes back; a new file without an earlier one is
; removed; a file never moved in is left as it was. A step that fails is
; remembered, so its earlier copy is kept and the failure page names it.
Function RestoreFile
  ClearErrors
  IfFileExists "$INSTDIR\${BACKUP}\$R0" 0 no_backup
  Delete "$INSTDIR\$R0"
  Rename "$INSTDIR\${BACKUP}\$R0" "$INSTDIR\$R0"
  Goto check
no_backup:
  IfFileExists "$INSTDIR\${STAGE}\$R0" done
  Delete "$INSTDIR\$R0"
check:
  IfErrors 0 done
  StrCmp $Unrestored "" 0 done
  StrCpy $Unrestored "$INSTDIR\$R0"
done:
FunctionEnd

; The replaced files go; a closed program may hold its file for a moment.
Function RemoveBackup
  StrCpy $0 0
again:
  LumoraPlugin::RemoveWorkFolder "$INSTDIR\${BACKUP}"
  IfFileExists "$INSTDIR\${BACKUP}\*.*" 0 done
  IntOp $0 $0 + 1
  IntCmp $0 20 done
  Sleep 250
  Goto again
done:
FunctionEnd

; A folder this install created holds nothing after a failure, and goes with
; the folders above it that the install made for it.
Function RemoveEmptyTarget
  StrCmp $TargetExisted 1 done
  RMDir "$INSTDIR\skin"
  RMDir "$INSTDIR\html"
  LumoraPlugin::RemoveEmptyFoldersUpTo "$INSTDIR" "$CreatedTop"
done:
FunctionEnd

; The shortcuts of the installation in FOLDER: each starts in the program
; folder and shows the icon of the program it starts.
!macro SHORTCUTS_FOR FOLDER
  CreateDirectory "$SMPROGRAMS\Lumora"
  SetOutPath "${FOLDER}"
  CreateShortCut "$SMPROGRAMS\Lumora\Lumora.lnk" "${FOLDER}\${MAIN_PROGRAM}" "" "${FOLDER}\${MAIN_PROGRAM}" 0
  CreateShortCut "$SMPROGRAMS\Lumora\卸载Lumora.lnk" "${FOLDER}\uninst.exe" "_?=${FOLDER}" "${FOLDER}\uninst.exe" 0
  CreateShortCut "$DESKTOP\Lumora.lnk" "${FOLDER}\${MAIN_PROGRAM}" "" "${FOLDER}\${MAIN_PROGRAM}" 0
  ; The current folder must not hold on to the program folder.
  SetOutPath "$TEMP"
!macroend

; The entries of the installation in FOLDER of VERSION, given back to it by an
; install or uninstall of another folder that had taken them.
!macro ENTRIES_FOR FOLDER VERSION
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "ReplacedInstallLocation"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${FOLDER}\uninst.exe" _?=${FOLDER}'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${FOLDER}\${MAIN_PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${FOLDER}"
  !insertmacro SHORTCUTS_FOR "${FOLDER}"
!macroend

; The uninstall entry and the shortcuts are written all or none: a part that
; fails takes back what this install wrote, unless the same folder's earlier
; installation had them, whose files are put back with them.
Function WriteEntries
  ; Every installation is noted with its version, so uninstalling the one the
  ; entries name gives them to the one installed last of the others. An entry
  ; from before that note names the installation it was written for.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  LumoraPlugin::RememberInstallation "$INSTDIR" "${PRODUCT_VERSION}" "$0" "$1" "$CreatedTop"
  Pop $0
  ClearErrors
  StrCmp $0 "" 0 registry
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "ReplacedInstallLocation"
  ClearErrors
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  ; Named with the folder, the uninstaller runs where it is instead of from a
  ; copy that outlives it: whoever starts it waits for the work and gets its
  ; exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninst.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${MAIN_PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  IfErrors registry
  !insertmacro SHORTCUTS_FOR "$INSTDIR"
  IfErrors shortcuts
  Return
registry:
  StrCpy $Failure "无法写入注册表：请以管理员身份运行安装程序。"
  Goto undo
shortcuts:
  StrCpy $Failure "无法创建快捷方式。"
undo:
  StrCmp $HadInstallation 1 done
  LumoraPlugin::ForgetInstallation "$INSTDIR"
  Pop $1
  Pop $2
  Pop $0
  StrCmp $1 "" 0 give_back
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$SMPROGRAMS\Lumora\Lumora.lnk"
  Delete "$SMPROGRAMS\Lumora\卸载Lumora.lnk"
  RMDir "$SMPROGRAMS\Lumora"
  Delete "$DESKTOP\Lumora.lnk"
  Return
give_back:
  !insertmacro ENTRIES_FOR "$1" "$2"
done:
FunctionEnd

; Called by the plug-in with the chosen folder on the stack; the page has
; shown it as the install will use it. An update stays in the folder of the
; installation it replaces.
; It pushes "no" back when the user chose not to install there after all: the
; page stays. Else it pushes the folder the install goes to, which the user
; may have changed to that of an earlier installation: the pages name it.
Function TakeInstallFolder
  Pop $0
  StrCmp $UpdateRun "1" done
  StrCpy $INSTDIR $0
  Call OfferEarlierInstallation
  LumoraPlugin::NewerInstalled "$INSTDIR" "${PRODUCT_VERSION}"
  Pop $0
  StrCmp $0 "" done
  LumoraPlugin::AskYesNo "$INSTDIR 中已安装较新的 Lumora $0。$\n是否用较早的版本 ${PRODUCT_VERSION} 替换它？"
  Pop $0
  StrCmp $0 "yes" done
  Push "no"
  Return
done:
  Push $INSTDIR
FunctionEnd

; A silent install does not replace a newer version: it ends with its own
; exit code, before anything is written.
Function RefuseSilentDowngrade
  IfSilent 0 done
  LumoraPlugin::NewerInstalled "$INSTDIR" "${PRODUCT_VERSION}"
  Pop $0
  StrCmp $0 "" done
  SetErrorLevel ${DOWNGRADE_EXIT_CODE}
  Quit
done:
FunctionEnd

; Another installation in another folder is not taken over behind the user's
; back: the user learns of it, and may install over it instead. A folder that
; holds an installation itself is one the user chose to install over: there
; is no second copy to offer.
Function OfferEarlierInstallation
  IfFileExists "$INSTDIR\${MAIN_PROGRAM}" done
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  StrCmp $0 "$INSTDIR" done
  IfFileExists "$0\${MAIN_PROGRAM}" 0 done
  LumoraPlugin::AskYesNo "Lumora 已安装在 $0。$\n是否安装到该目录，替换原有的安装？$\n选择“否”将另外安装一份到 $INSTDIR。"
  Pop $1
  StrCmp $1 "yes" 0 done
  StrCpy $INSTDIR $0
done:
FunctionEnd

; Without a folder of the user's (/D=), the first page shows where the
; install goes: the folder of the installation the uninstall entry names,
; which the install replaces, rather than a default it would not use.
Function ShowInstalledFolder
!ifdef AMD64
  StrCmp $INSTDIR "$PROGRAMFILES64\Lumora" 0 done
!else
  StrCmp $INSTDIR "$PROGRAMFILES\Lumora" 0 done
!endif
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  IfFileExists "$0\${MAIN_PROGRAM}" 0 done
  StrCpy $INSTDIR $0
done:
FunctionEnd

Function .onInit
  ; What earlier installers that were killed left in the temporary folder.
  LumoraPlugin::RemoveStalePluginFolders
  Call DetectUpdateRun
  StrCmp $UpdateRun "1" 0 choose
  ; An update has nothing to choose: the folder is the installation's, the
  ; licence was accepted with it. The wizard that started this run shows the
  ; progress alone, so no window of ours stands beside it.
  SetSilent silent
  Goto done
choose:
  Call ShowInstalledFolder
  ; A folder named with /D goes by the rule the folder browser follows.
  LumoraPlugin::ResolveFolder "$INSTDIR"
  Pop $INSTDIR
  Call RefuseSilentDowngrade
  ; Started again by a failed install to choose another folder.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CHOOSEFOLDER=" $1
  IfErrors done
  LumoraPlugin::OpenOnFolderPage $1
done:
FunctionEnd

; The updater runs its setup package with the handle of its wizard, from the
; folder of the installation it updates: such a run replaces that one. The
; uninstall entry names only one of several installations, so it is asked
; only when the package was started from elsewhere. Never the default folder:
; that would be a second installation.
Function DetectUpdateRun
  LumoraPlugin::UpdateRun
  Pop $UpdateRun
  StrCmp $UpdateRun "1" 0 done
  StrCpy $0 "$EXEDIR"
  IfFileExists "$EXEDIR\${MAIN_PROGRAM}" found
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" nowhere
found:
  StrCpy $INSTDIR $0
  Return
nowhere:
  LumoraPlugin::UpdateFailed
  LumoraPlugin::ShowUpdateFailure "找不到要更新的 Lumora 安装。"
  SetErrorLevel ${UPDATE_FAILURE_SHOWN_EXIT_CODE}
  Quit
done:
FunctionEnd

Function SkinnedInstallPage
  InitPluginsDir
  File "/oname=$PLUGINSDIR\lumora_setup_skin.sk" "${SKIN_DIR}\lumora_setup_skin.sk"
  SectionGetSize ${SecMain} $0
  IntOp $0 $0 + ${EXTRA_KB}
  LumoraPlugin::SetRequiredSpace $0
  GetFunctionAddress $0 TakeInstallFolder
  LumoraPlugin::InitWindow 1 "$INSTDIR" $0 "$PLUGINSDIR"
  LumoraPlugin::ShowWnd
FunctionEnd

Function FollowInstallProgress
  LumoraPlugin::StartInstall ""
FunctionEnd

; Our window's last page, success or failure, whatever "after run" says; the
; stock page then has nothing left to show and the installer ends.
; A failed install lets the user choose another folder: the installer starts
; again on the page of the folder, with this folder and the user's options, and
; this one ends with the failure. A new run installs afresh, from its own
; choice, where this run's install section has already had its turn.
Function FinishInstallPage
  Push "-"
  LumoraPlugin::ShowFinish "$Failure"
  Pop $0
  StrCmp $0 "again" 0 done
  LumoraPlugin::FolderPageOption
  Pop $0
  ; /D= goes last: the rest of the command line is the folder, spaces and all.
  Exec '"$EXEPATH" $0 /D=$INSTDIR'
done:
FunctionEnd

; The options of the install window: the plug-in pushes the main-page flag,
; then the after-run flag. A silent install showed no window and has no choices.
; A close confirmed during the copy clears the after-run flag.
Function .onInstSuccess
  StrCmp $Failure "" 0 failed
  StrCmp $UpdateRun "1" updated
  IfSilent restart
  LumoraPlugin::GetSetupData
  Pop $AfterRun
  Pop $0
  StrCmp $AfterRun "1" 0 restart
  ; As the user, not with this installer's administrator token.
  LumoraPlugin::StartProgram "$INSTDIR\${MAIN_PROGRAM}"
  Return
restart:
  ; A program closed for the install runs again, from wherever it ran.
  LumoraPlugin::RestartMainProgram
  Return
updated:
  ; The updater closed the program for the update: the new one runs now,
  ; from its folder, whatever the options said, and shows its window as a
  ; program the user starts does.
  LumoraPlugin::StartProgram "$INSTDIR\${MAIN_PROGRAM}"
  Return
failed:
  StrCmp $UpdateRun "1" 0 failed_install
  ; Said over the wizard the user is looking at, which then gives the
  ; program back.
  LumoraPlugin::ShowUpdateFailure "$Failure"
  LumoraPlugin::RestartMainProgram
  SetErrorLevel ${UPDATE_FAILURE_SHOWN_EXIT_CODE}
  Return
failed_install:
  LumoraPlugin::RestartMainProgram
  SetErrorLevel 2
FunctionEnd

Function un.SkinnedUninstallPage
  InitPluginsDir
  File "/oname=$PLUGINSDIR\lumora_setup_skin.sk" "${SKIN_DIR}\lumora_setup_skin.sk"
  LumoraPlugin::InitWindow 0 "$INSTDIR" 0 "$PLUGINSDIR"
  LumoraPlugin::ShowWnd
FunctionEnd

Function un.FollowUninstallProgress
  LumoraPlugin::StartUnInstall ""
FunctionEnd

; Page callbacks run on the installer's window thread, the section on a worker
; thread of its own: the finish button's loop belongs here, where the button's
; messages arrive. A silent uninstall has no window and passes at once.
Function un.FinishUninstallPage
  LumoraPlugin::UninstallFin
FunctionEnd

; "uninst.exe" while the uninstaller runs from the installation folder; its own
; file goes once the work has succeeded and this process ends.
Var RunsInPlace
; The outermost folder the install made for this installation ("" when the
; folder was there before): it goes with the folder when empty.
Var MadeTop

; Started with /REMOVEUNINSTALLER=<outermost folder made> by an uninstaller that ran in its folder, this
; copy (run from the temporary folder) waits for that one to end, then removes
; its file and the folder, when nothing else is left in it.
Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEUNINSTALLER=" $1
  IfErrors done
  StrCpy $0 0
again:
  Delete "$INSTDIR\uninst.exe"
  IfFileExists "$INSTDIR\uninst.exe" 0 removed
  IntOp $0 $0 + 1
  IntCmp $0 600 removed
  Sleep 100
  Goto again
removed:
  RMDir "$INSTDIR"
  StrCpy $R8 $1
  Call un.RemoveMadeFolders
  Quit
done:
  LumoraPlugin::RemoveStalePluginFolders
FunctionEnd

; The folders above $INSTDIR its install made, up to and with $R8, each while
; empty. Script only: a plug-in called from this copy's un.onInit would stay
; loaded in its temporary folder, which then could not go.
Function un.RemoveMadeFolders
  StrCmp $R8 "" done
  StrLen $R7 $R8
  StrCpy $R6 "$INSTDIR"
up:
  StrCpy $R5 $R6 "" -1
  StrCmp $R5 "\" 0 +2
  StrCpy $R6 $R6 -1
  StrCmp $R6 $R8 done
  ${un.GetParent} "$R6" $R6
  StrLen $R5 $R6
  IntCmp $R5 $R7 0 done
  RMDir "$R6"
  IfFileExists "$R6\*.*" done up
done:
FunctionEnd

; The last thing an uninstaller run in its folder does.
Function un.onUninstSuccess
  StrCmp $RunsInPlace "" removed
  Delete "$INSTDIR\uninst.exe"
  IfFileExists "$INSTDIR\uninst.exe" 0 removed
  ; The folders a deep /D= path made go with it, once empty.
  Exec '"$INSTDIR\uninst.exe" /REMOVEUNINSTALLER=$MadeTop'
  Return
removed:
  RMDir "$INSTDIR"
  StrCpy $R8 $MadeTop
  Call un.RemoveMadeFolders
FunctionEnd


; Only what is ours goes. The plug-in removes the files the installation's list
; names and what the programs make, where and as they make it, then every
; folder of ours left empty and the installation folder when it is empty; a
; file the user put there stays. An installation from before the list existed
; has its files removed by their names here first.
Section "Uninstall"
  SetShellVarContext all
  SetOutPath "$TEMP"
  StrCpy $Failure ""
  StrCpy $RunsInPlace ""
  StrCmp $EXEPATH "$INSTDIR\uninst.exe" 0 +2
  StrCpy $RunsInPlace "uninst.exe"
  LumoraPlugin::LumoraTerminater "$INSTDIR"
  ; The names every installation holds, for one from before its own list.
  InitPluginsDir
  FileOpen $R2 "$PLUGINSDIR\known.list" w
  FileWriteUTF16LE /BOM $R2 ""
  !insertmacro LUMORA_INSTALLED_FILES LIST_LINE
  FileClose $R2
  StrCmp $RunsInPlace "" 0 +2
  Delete "$INSTDIR\uninst.exe"
  LumoraPlugin::RemoveOwnFiles "$INSTDIR" "$RunsInPlace" "$PLUGINSDIR\known.list"
  Pop $Failure
  StrCmp $Failure "" entries
  StrCpy $RunsInPlace ""
  ; The entries stay with the files they name, so the uninstall can run again.
  SetErrorLevel 2
  Goto done
entries:
  LumoraPlugin::ForgetInstallation "$INSTDIR"
  Pop $1
  Pop $2
  Pop $MadeTop
  ; The entries are ours only while they name this installation; those of
  ; another one stay with it.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "$INSTDIR" 0 run_value
  ; The installation installed last of the others gets them, as its own.
  StrCmp $1 "" remove_entries
  !insertmacro ENTRIES_FOR "$1" "$2"
  Goto run_value
remove_entries:
  Delete "$DESKTOP\Lumora.lnk"
  Delete "$SMPROGRAMS\Lumora\Lumora.lnk"
  Delete "$SMPROGRAMS\Lumora\卸载Lumora.lnk"
  RMDir "$SMPROGRAMS\Lumora"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
run_value:
  ; The start-with-Windows value is ours only when it starts this installation.
  ReadRegStr $0 HKLM "${RUN_KEY}" "${RUN_VALUE}"
  StrCmp $0 "$INSTDIR\${MAIN_PROGRAM}" remove_run
  StrCmp $0 '"$INSTDIR\${MAIN_PROGRAM}"' remove_run done
remove_run:
  DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
done:
SectionEnd
