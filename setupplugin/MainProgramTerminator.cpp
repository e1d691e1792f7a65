/*
 * Closes the main program running from one folder before the installer works on that folder. The
 * program's image path is kept in the plugin state first, so RestartClosedProgram can start it
 * again afterwards.
 */
#include "MainProgramTerminator.h"

#include "MainProgramClosing.h"
#include "PluginState.h"
#include "UserLauncher.h"

void CMainProgramTerminator::Run(const std::wstring& folder)
{
    if (folder.empty()) return;
    const DWORD running = FindProcessIdInFolder(ProgramContract::kMainProgram, folder);
    // With nothing running from the folder, nothing is recorded or closed.
    if (running == kNoProcessId) return;
    // The path has to be read while the process still exists.
    RecordImagePath(running);
    // Lets the installer end a main program started by another user account.
    EnableDebugPrivilege();
    CloseMainProgram(folder);
}

void CMainProgramTerminator::RecordImagePath(DWORD pid)
{
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (hProcess == nullptr) return;
    wchar_t path[kPluginPathChars] = {};
    DWORD chars = kPluginPathChars;
    // The path is cut to kPluginPathChars characters.
    if (::QueryFullProcessImageNameW(hProcess, 0, path, &chars))
        lstrcpynW(PluginState().closedProgramPath, path, kPluginPathChars);
    ::CloseHandle(hProcess);
}

bool CMainProgramTerminator::RestartClosedProgram()
{
    wchar_t* pstrPath = PluginState().closedProgramPath;
    std::wstring path = pstrPath;
    // The record is cleared before the checks, so a closed program is restarted once at most.
    pstrPath[0] = L'\0';
    if (path.empty() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return CUserLauncher::Launch(path) != CUserLauncher::NotStarted;
}
