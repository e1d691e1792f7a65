#include "ProcessRoutines.h"
#include "ProgramContract.h"

#include "AppDirectory.h"

#include <shellapi.h>
#include <tlhelp32.h>

// The system reads these records by size: on 32-bit Windows they must have
// the sizes the system expects there.
static_assert(sizeof(void*) != 4 || sizeof(PROCESSENTRY32W) == 556, "process snapshot entries");
static_assert(sizeof(void*) != 4 || sizeof(THREADENTRY32) == 28, "thread snapshot entries");

namespace {

const DWORD kShownPollMs = 20;
// Longer than the program takes from making its window to showing it.
const DWORD kKeptHiddenMs = 2000;

} // namespace

void EnsureMainProgramRunning(const std::wstring& installFolder)
{
    if (FindProcessIdInFolder(ProgramContract::kMainProgram, installFolder) != kNoProcessId) return;
    const std::wstring folder = WithTrailingSlash(installFolder);
    ShellExecuteW(nullptr, L"open", (folder + ProgramContract::kMainProgram).c_str(), nullptr, folder.c_str(),
                  SW_SHOWNORMAL);
}

bool WaitMainProgramWindow(const std::wstring& installFolder, DWORD limitMs, const std::function<bool()>& keepWaiting)
{
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    ULONGLONG hiddenSince = 0;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (HWND window = FindMainProgramWindow(installFolder)) {
            if (IsWindowVisible(window) && !IsIconic(window)) return true;
            if (hiddenSince == 0) hiddenSince = now;
            if (now - hiddenSince >= kKeptHiddenMs) return true;
        } else {
            hiddenSince = 0;
        }
        if (GetTickCount64() >= deadline || !keepWaiting()) return false;
        Sleep(kShownPollMs);
    }
}
