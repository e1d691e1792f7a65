#include "MainProgramHandOver.h"
#include "ProgramContract.h"

#include "ProcessRoutines.h"

namespace {

// A setup may start the program through the desktop shell, which does so a
// moment after the setup has ended.
const DWORD kSetupStartsProgramMs = 5000;
const DWORD kShowLimitMs = 20000;

} // namespace

void MainProgramHandOver::Wait(const std::wstring& installFolder, HWND wizard, HANDLE runningSetup, DWORD setupLimitMs)
{
    auto keepWaiting = [wizard]() { return GetPropW(wizard, kUpdaterWindowProperty) != nullptr; };
    if (runningSetup && WaitMainProgramWindow(installFolder, setupLimitMs, [&]() {
            return keepWaiting() && WaitForSingleObject(runningSetup, 0) == WAIT_TIMEOUT;
        }))
        return;
    if (WaitMainProgramWindow(installFolder, kSetupStartsProgramMs, keepWaiting) || !keepWaiting()) return;
    EnsureMainProgramRunning(installFolder);
    // A program that could not be started, or ended, makes no window.
    WaitMainProgramWindow(installFolder, kShowLimitMs, [&]() {
        return keepWaiting() && FindProcessIdInFolder(ProgramContract::kMainProgram, installFolder) != kNoProcessId;
    });
}
