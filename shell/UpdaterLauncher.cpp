#include "UpdaterLauncher.h"

#include <shellapi.h>

#include <string>

#include "AppPaths.h"
#include "ProgramContract.h"

const wchar_t CUpdaterLauncher::kStartArguments[] = L"S A";
const wchar_t CUpdaterLauncher::kUserArguments[] = L"S";

void CUpdaterLauncher::StartAtLaunch() const
{
    Start(kStartArguments);
}

void CUpdaterLauncher::StartForUser() const
{
    Start(kUserArguments);
}

// The path is read at each start: the program's own path is known only once
// the entry function has set it, after the window object was made.
void CUpdaterLauncher::Start(LPCWSTR arguments)
{
    std::wstring updater = ProgramFilePath(ProgramContract::kUpdater);
    ShellExecuteW(nullptr, L"open", updater.c_str(), arguments, nullptr, SW_SHOWNORMAL);
}
