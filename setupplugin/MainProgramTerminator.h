#pragma once
#include <windows.h>

#include <string>

// Stops the main program of the installation being replaced or removed before
// its files are touched, the way the updater does: its window is asked to
// quit, then what is left of it is ended. A main program of another
// installation (another folder) keeps running.
class CMainProgramTerminator
{
public:
    // Closes the main program running from folder, if any, and records its
    // image path so the installer can start it again
    // (PluginState().closedProgramPath).
    static void Run(const std::wstring& folder);
    // Starts the recorded program again when its file is there; forgets it.
    static bool RestartClosedProgram();

private:
    static void RecordImagePath(DWORD pid);
};
