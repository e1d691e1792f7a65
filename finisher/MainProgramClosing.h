// Closing the main program of one installation: the updater does it before it
// replaces the program's files, the installer and uninstaller before theirs.
// A main program of another installation is left running.
#pragma once

#include "ProcessTools.h"
#include "ProgramContract.h"

#include <windows.h>

#include <string>

// The main program's window ("lumora" property) of the installation in
// installFolder, or null. Main programs of other installations are left alone.
HWND FindMainProgramWindow(const std::wstring& installFolder);

// Asks the installation's main program to quit (SC_CLOSE with 0x800), waits
// up to a second for it to end, then terminates what is left of it. Gives up after a bounded number
// of rounds on a process that cannot be ended.
void CloseMainProgram(const std::wstring& installFolder);
