/*
 * Closes the main program of one installation, found both by process and by a top-level window
 * carrying the contract's window property. The program is first asked to quit by a system command
 * and given a grace period, measured on its process handle when one opens. It is then terminated.
 * A last loop finds the program by id again and terminates it, for a process that could not be
 * opened or was started meanwhile.
 */
#include "MainProgramClosing.h"

using namespace ProgramContract;

namespace {

const DWORD kQuitGraceMs = 1000;
const int kTerminateRounds = 50;
const DWORD kTerminateRoundMs = 100;
// Bounds only how long the quit request's own delivery may block, not how long the program takes
// to end.
const UINT kQuitRequestTimeoutMs = 10000;

void TerminateById(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (!process) return;
    TerminateProcess(process, 0);
    CloseHandle(process);
}

} // namespace

HWND FindMainProgramWindow(const std::wstring& installFolder)
{
    // Walks the top-level windows in Z order; IsWindow ends the walk if the current window is
    // destroyed while being inspected.
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top && IsWindow(top); top = GetWindow(top, GW_HWNDNEXT)) {
        if (!GetPropW(top, kMainWindowProperty)) continue;
        DWORD processId = 0;
        GetWindowThreadProcessId(top, &processId);
        if (ProcessLiesIn(processId, installFolder)) return top;
    }
    return nullptr;
}

void CloseMainProgram(const std::wstring& installFolder)
{
    DWORD processId = FindProcessIdInFolder(kMainProgram, installFolder);
    if (processId == kNoProcessId) return;
    // Held before the request, so the wait ends the moment the program has
    // gone (a fixed grace cost every update a second it mostly did not need).
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
    if (HWND window = FindMainProgramWindow(installFolder)) {
        DWORD_PTR ignored = 0;
        // The reply is not used; whether the program really quits is judged only by waiting on its
        // process afterwards.
        SendMessageTimeoutW(window, WM_SYSCOMMAND, kQuitRequestCommand, kQuitRequestFlag, SMTO_NORMAL,
                            kQuitRequestTimeoutMs, &ignored);
        if (process) {
            if (WaitForSingleObject(process, kQuitGraceMs) == WAIT_TIMEOUT) {
                TerminateProcess(process, 0);
                // 50 rounds × 100 ms gives at most 5 s for the terminated process to be gone.
                WaitForSingleObject(process, kTerminateRounds * kTerminateRoundMs);
            }
        } else {
            // With no handle there is nothing to wait on, so the full grace second is spent.
            Sleep(kQuitGraceMs);
        }
    } else if (process) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, kTerminateRounds * kTerminateRoundMs);
    }
    if (process) CloseHandle(process);
    // A program that could not be opened, or one started again meanwhile.
    processId = FindProcessIdInFolder(kMainProgram, installFolder);
    for (int round = 0; round < kTerminateRounds && processId != kNoProcessId; ++round) {
        TerminateById(processId);
        // The first retry does not sleep; the remaining rounds sleep 100 ms each, at most 49 × 100
        // ms = 4.9 s in all.
        Sleep(round == 0 ? 0 : kTerminateRoundMs);
        processId = FindProcessIdInFolder(kMainProgram, installFolder);
    }
}
