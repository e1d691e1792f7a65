/*
 * Defines the names of the programs, the window property, the Run key value, and the files and
 * folders that the programs share. It also lists the state files that a program makes at fixed
 * places relative to its program folder.
 */
#include "ProgramContract.h"

namespace ProgramContract {

const wchar_t kMainProgram[] = L"lumora.exe";
const wchar_t kUpdater[] = L"lumoraupd.exe";
const wchar_t kFinisher[] = L"Uprelay.exe";

const wchar_t kMainWindowProperty[] = L"lumora";

const wchar_t kStartWithWindowsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kStartWithWindowsValue[] = L"LUMORA";

const wchar_t kSettingsFile[] = L"cfg.db";
const wchar_t kDownloadListFile[] = L"updatefile.list";
const wchar_t kPendingInstallFile[] = L"uprelay.ini";
const wchar_t kUpdaterStateFile[] = L"updstate.ini";
const wchar_t kEngineProfileFolder[] = L"lumora_cookies_and_storge";

const wchar_t kCacheFolder[] = L"cache";
const wchar_t kManifestFile[] = L"newupdate.ini";
const wchar_t kPartialSuffix[] = L"_tmp";
const wchar_t kResumeRecordSuffix[] = L".Cfg";

const wchar_t kLogFolder[] = L"Log";
const wchar_t kFailureLogFile[] = L"update.log";

const wchar_t kInstalledListFile[] = L"installed.list";
const wchar_t kNewFilesFolder[] = L"~lumora.new";
const wchar_t kOldFilesFolder[] = L"~lumora.old";

std::vector<std::wstring> StateFiles()
{
    // The four files made directly in the program folder come first, then the two that sit in
    // subfolders, joined with a backslash, for example "cache\newupdate.ini". The engine profile
    // folder, the installed list and the two work folders are not in this list.
    return { kSettingsFile,
             kDownloadListFile,
             kPendingInstallFile,
             kUpdaterStateFile,
             std::wstring(kCacheFolder) + L"\\" + kManifestFile,
             std::wstring(kLogFolder) + L"\\" + kFailureLogFile };
}

} // namespace ProgramContract
