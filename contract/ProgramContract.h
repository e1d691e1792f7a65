// What the four programs know of one another: the programs' names, how the
// main program is found and asked to quit, and every file and folder a program
// makes in its installation. Each program takes these from here, so that the
// updater, the finisher, the installer and the main program cannot drift
// apart, and the uninstall knows every file the others make.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ProgramContract {

// The programs of an installation.
extern const wchar_t kMainProgram[]; // "lumora.exe"
extern const wchar_t kUpdater[];     // "lumoraupd.exe"
extern const wchar_t kFinisher[];    // "Uprelay.exe"

// The main program's top window carries this property; the others find the
// main program of an installation by it.
extern const wchar_t kMainWindowProperty[]; // "lumora"
// WM_SYSCOMMAND with these quits the main program for this run, whatever its
// close button is set to do.
const WPARAM kQuitRequestCommand = SC_CLOSE;
const LPARAM kQuitRequestFlag = 0x800;

// The value lumora.exe's settings write under the machine's Run key for "start
// with Windows"; the uninstall removes it when it names this installation.
extern const wchar_t kStartWithWindowsKey[];   // "Software\Microsoft\Windows\CurrentVersion\Run"
extern const wchar_t kStartWithWindowsValue[]; // "LUMORA"

// Made by the programs directly in the program folder.
extern const wchar_t kSettingsFile[];        // "cfg.db": lumora.exe's settings
extern const wchar_t kDownloadListFile[];    // "updatefile.list": the updater's downloads
extern const wchar_t kPendingInstallFile[];  // "uprelay.ini": an install postponed or interrupted
extern const wchar_t kUpdaterStateFile[];    // "updstate.ini": the highest manifest serial accepted
extern const wchar_t kEngineProfileFolder[]; // "lumora_cookies_and_storge": the browser engine's profile

// The updater's downloads, in the cache folder of the program folder: each
// download's file, its unfinished part (name + kPartialSuffix) and its resume
// record (name + kResumeRecordSuffix); the verified manifest kept beside them.
extern const wchar_t kCacheFolder[];        // "cache"
extern const wchar_t kManifestFile[];       // "newupdate.ini"
extern const wchar_t kPartialSuffix[];      // "_tmp"
extern const wchar_t kResumeRecordSuffix[]; // ".Cfg"

// Crash dumps ("YYYY-MM-DD HHMMSS.dmp") and the updater's failure record, in
// the Log folder of the program folder.
extern const wchar_t kLogFolder[];      // "Log"
extern const wchar_t kFailureLogFile[]; // "update.log"

// The installer's record of an installation's files, and its work folders
// beside the program, where an interrupted install leaves files of that list.
extern const wchar_t kInstalledListFile[]; // "installed.list"
extern const wchar_t kNewFilesFolder[];    // "~lumora.new"
extern const wchar_t kOldFilesFolder[];    // "~lumora.old"

// Every file a program makes at a fixed place in its installation, relative to
// the program folder (those above, joined to their folders); the uninstall
// removes each of them.
std::vector<std::wstring> StateFiles();

} // namespace ProgramContract
