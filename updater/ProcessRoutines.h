// Finding, waiting for and stopping processes: the main program before files
// are replaced, and the setup package before its file is deleted.
#pragma once

#include "MainProgramClosing.h" // closing the main program, shared with the installer
#include "ProcessTools.h"       // process lookups shared with the finisher

#include <windows.h>

#include <functional>
#include <string>

// Starts the installation's main program unless it runs already: a run that
// closed it gives it back, whatever became of the update.
void EnsureMainProgramRunning(const std::wstring& installFolder);

// Waits until the installation's main program shows its window (visible and
// not minimised), at most limitMs, and no longer than keepWaiting says. The
// program makes its window before it shows it; a window that stays hidden or
// minimised a while (started to the notification area) is the program's own
// choice and ends the wait as well. True when the window is there.
bool WaitMainProgramWindow(const std::wstring& installFolder, DWORD limitMs, const std::function<bool()>& keepWaiting);
