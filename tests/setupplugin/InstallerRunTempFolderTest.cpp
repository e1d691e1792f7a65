// The installer's temporary folder when an installer did not end by itself.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <set>
#include <string>

#include "TestProcesses.h"

namespace installer_run {

namespace {

const wchar_t kPluginName[] = L"LumoraPlugin.dll";

// The folders of the temporary folder that hold our plug-in.
std::set<std::wstring> PluginFoldersIn(const std::wstring& temp)
{
    std::set<std::wstring> folders;
    WIN32_FIND_DATAW found = {};
    HANDLE hFind = ::FindFirstFileW((temp + L"ns*.tmp").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE) return folders;
    do {
        const std::wstring folder = temp + found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && Exists(folder + L"\\" + kPluginName))
            folders.insert(folder);
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
    return folders;
}

// The one folder of ours that came since.
std::wstring NewPluginFolder(const std::wstring& temp, const std::set<std::wstring>& before)
{
    std::wstring added;
    CSetupDriver::WaitUntil(
        [&]() {
            for (const std::wstring& folder : PluginFoldersIn(temp)) {
                if (before.count(folder) == 0) added = folder;
            }
            return !added.empty();
        },
        CSetupDriver::kStateWaitMs);
    return added;
}

struct TWindowOfProcess
{
    DWORD pid;
    HWND hFound;
};

BOOL CALLBACK FindSetupWindowOf(HWND hWnd, LPARAM lParam)
{
    TWindowOfProcess* pSearch = reinterpret_cast<TWindowOfProcess*>(lParam);
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid != pSearch->pid || wcscmp(className, L"Lumora") != 0 || !::IsWindowVisible(hWnd)) return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

// Two installers show windows of one title: this one's, by its process.
HWND WaitForSetupWindowOf(DWORD pid)
{
    TWindowOfProcess search = { pid, nullptr };
    CSetupDriver::WaitUntil(
        [&]() {
            ::EnumWindows(&FindSetupWindowOf, reinterpret_cast<LPARAM>(&search));
            return search.hFound != nullptr;
        },
        CSetupDriver::kWindowWaitMs);
    return search.hFound;
}

} // namespace

// An installer killed in the middle of its work leaves its folder in the
// temporary folder (the plug-in, the setup skin, the files on their way); the
// next installer removes it, but never the folder of an installer still
// running, nor a folder of that form that holds no plug-in of ours.
TEST_F(InstallerRunTest, AKilledInstallersTemporaryFolderGoesWithTheNextRun)
{
    const std::wstring temp = TempFolder();
    const std::wstring foreign = temp + L"nsiBEEF.tmp";
    ::CreateDirectoryW(foreign.c_str(), nullptr);
    WriteText(foreign + L"\\LumoraPlugin.txt", "not ours");
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));

    // Killed while it waits to remove the files it replaced.
    std::wstring killedFolder;
    {
        CHeldFile held = HoldInReplacedFiles();
        ASSERT_TRUE(held.IsHeld());
        const std::set<std::wstring> before = PluginFoldersIn(temp);
        CSetupDriver killed;
        OpenInstallWindow(killed, Target());
        ASSERT_TRUE(PressButton(killed, kQuickInstall, kQuickInstallEdge));
        ASSERT_TRUE(WaitForProgressPage(killed));
        killedFolder = NewPluginFolder(temp, before);
        ASSERT_FALSE(killedFolder.empty());
        KillProcessesNamed(L"LumoraSetup.exe");
        ASSERT_TRUE(Exists(killedFolder + L"\\" + kPluginName));
    }

    const std::set<std::wstring> beforeLive = PluginFoldersIn(temp);
    CSetupDriver live;
    ASSERT_TRUE(live.Start(L"\"" + SetupExe() + L"\" /D=" + Target()));
    ASSERT_NE(WaitForSetupWindowOf(live.ProcessId()), nullptr);
    const std::wstring liveFolder = NewPluginFolder(temp, beforeLive);
    ASSERT_FALSE(liveFolder.empty());
    const TFolderSnapshot liveFiles = SnapshotOf(liveFolder);

    CSetupDriver next;
    ASSERT_TRUE(next.Start(L"\"" + SetupExe() + L"\" /D=" + Target()));
    ASSERT_NE(WaitForSetupWindowOf(next.ProcessId()), nullptr);
    EXPECT_FALSE(Exists(killedFolder)) << "the killed installer's folder is still there";
    ExpectSameFiles(liveFiles, SnapshotOf(liveFolder));
    EXPECT_EQ(ReadAll(foreign + L"\\LumoraPlugin.txt").size(), strlen("not ours"));

    for (CSetupDriver* pDriver : { &live, &next }) {
        HWND hWnd = WaitForSetupWindowOf(pDriver->ProcessId());
        if (hWnd != nullptr) ::PostMessageW(hWnd, WM_CLOSE, 0, 0);
        EXPECT_NE(pDriver->WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1)) << "an installer did not end";
    }
    // Each ended by itself and took its own folder.
    EXPECT_FALSE(Exists(liveFolder));
    ::DeleteFileW((foreign + L"\\LumoraPlugin.txt").c_str());
    ::RemoveDirectoryW(foreign.c_str());
}

} // namespace installer_run
