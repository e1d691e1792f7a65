// The terminator against real processes standing in for main programs of
// installations in folders of their own; they ignore the quit request.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FakeInstaller.h"
#include "MainProgramTerminator.h"
#include "PluginExports.h"
#include "PluginState.h"
#include "UserLauncher.h"

#include <tlhelp32.h>

#include <map>
#include <thread>
#include <utility>

namespace {

HWND FindMarkedWindowOf(DWORD pid)
{
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != nullptr;
         hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hWnd, &owner);
        if (owner == pid && ::GetPropW(hWnd, L"lumora") != nullptr) return hWnd;
    }
    return nullptr;
}

// The log the stub writes its quit requests to, in the current folder, not there yet.
std::wstring StubLogPath(const wchar_t* pstrName)
{
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring log = std::wstring(folder) + L"\\" + pstrName;
    ::DeleteFileW(log.c_str());
    return log;
}

// The first process whose file name is pstrName, ignoring case, else 0.
DWORD ProcessIdNamed(const wchar_t* pstrName)
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    for (BOOL bMore = ::Process32FirstW(hSnapshot, &entry); bMore && found == 0;
         bMore = ::Process32NextW(hSnapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, pstrName) == 0) found = entry.th32ProcessID;
    }
    ::CloseHandle(hSnapshot);
    return found;
}

// The stub main program as the main program of an installation in a folder
// of the test's own.
std::wstring StubInstallation(const wchar_t* pstrFolder)
{
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring folder = std::wstring(current) + L"\\" + pstrFolder;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CopyFileW((std::wstring(current) + L"\\LUMORA.exe").c_str(), (folder + L"\\lumora.exe").c_str(), FALSE);
    return folder;
}

// Starts the stub main program of that folder; true once its marked window
// is there, waited for.
bool StartStub(const std::wstring& folder, const std::wstring& log, const wchar_t* pstrMode, PROCESS_INFORMATION& pi)
{
    const std::wstring program = folder + L"\\lumora.exe";
    std::wstring cmd = L"\"" + program + L"\" " + std::wstring(pstrMode) + log;
    STARTUPINFOW si = { sizeof(si) };
    if (!::CreateProcessW(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    for (int i = 0; i < 200 && FindMarkedWindowOf(pi.dwProcessId) == nullptr; i++) ::Sleep(50);
    return FindMarkedWindowOf(pi.dwProcessId) != nullptr;
}

void CloseFolderProgram(const std::wstring& folder)
{
    CFakeNsisStack stack;
    stack.Push(folder);
    LumoraTerminater(nullptr, CFakeNsisStack::kStringSize, nullptr, stack.Top(), nullptr);
}

std::string FirstLineOf(const std::wstring& log)
{
    FILE* f = _wfopen(log.c_str(), L"r");
    char text[64] = {};
    if (f != nullptr) {
        fgets(text, sizeof(text), f);
        fclose(f);
    }
    std::string line(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void EndStub(PROCESS_INFORMATION& pi)
{
    if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
}

// Two installations, each with its main program running: the installer of
// one asks its own program's window to quit, ends what is left of it, and
// leaves the other program running, the same process, never asked.
TEST(MainProgramTerminator, ClosesOnlyTheMainProgramOfItsOwnFolder)
{
    const std::wstring ownFolder = StubInstallation(L"terminator_own");
    const std::wstring otherFolder = StubInstallation(L"terminator_other");
    const std::wstring ownLog = StubLogPath(L"terminator_own.log");
    const std::wstring otherLog = StubLogPath(L"terminator_other.log");
    PROCESS_INFORMATION own = {};
    PROCESS_INFORMATION other = {};
    ASSERT_TRUE(StartStub(otherFolder, otherLog, L"", other));
    ASSERT_TRUE(StartStub(ownFolder, ownLog, L"", own));

    CloseFolderProgram(ownFolder);

    EXPECT_EQ(::WaitForSingleObject(own.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(FirstLineOf(ownLog), "F060 800");
    EXPECT_EQ(::WaitForSingleObject(other.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the other installation's program was ended";
    EXPECT_EQ(FirstLineOf(otherLog), "") << "the other installation's program was asked to quit";
    EndStub(own);
    EndStub(other);
    ::DeleteFileW(ownLog.c_str());
    ::DeleteFileW(otherLog.c_str());
}

// A main program whose window never answers does not hold the installer: the
// quit request gives up and the program is ended all the same.
TEST(MainProgramTerminator, AMainProgramThatDoesNotAnswerIsEndedAllTheSame)
{
    const std::wstring folder = StubInstallation(L"terminator_hung");
    const std::wstring log = StubLogPath(L"terminator_hung_stub.log");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartStub(folder, log, L"hung ", pi));

    std::thread terminator([&]() { CloseFolderProgram(folder); });
    const bool bEnded = ::WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
    if (!bEnded) ::TerminateProcess(pi.hProcess, 1);
    terminator.join();
    EXPECT_TRUE(bEnded) << "the installer waited on a window that never answers";
    EXPECT_EQ(::GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES) << "the hung window answered";
    EndStub(pi);
}

// Nothing ran from the folder: nothing is started again after the install.
TEST(MainProgramTerminator, WithoutAMainProgramInItsFolderNothingIsStartedAgain)
{
    PluginState().closedProgramPath[0] = L'\0';
    CloseFolderProgram(StubInstallation(L"terminator_idle"));
    EXPECT_FALSE(CMainProgramTerminator::RestartClosedProgram());
}

// A process's parent id and the parent's file name.
std::pair<DWORD, std::wstring> ParentOf(DWORD pid)
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    std::map<DWORD, std::pair<DWORD, std::wstring>> processes;
    for (BOOL bMore = ::Process32FirstW(hSnapshot, &entry); bMore; bMore = ::Process32NextW(hSnapshot, &entry))
        processes[entry.th32ProcessID] = { entry.th32ParentProcessID, entry.szExeFile };
    ::CloseHandle(hSnapshot);
    DWORD parent = processes[pid].first;
    return { parent, processes.count(parent) != 0 ? processes[parent].second : std::wstring() };
}

// The program started at the end of an install runs as the user where the
// desktop shell can start it: then it is the shell's child, not the installer's.
// Otherwise it is started directly; either way it runs from its own folder.
TEST(MainProgramTerminator, TheProgramIsStartedByTheShellWhereItCanBeAsked)
{
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring program = std::wstring(folder) + L"\\LUMORA.exe";
    EXPECT_EQ(CUserLauncher::Launch(std::wstring(folder) + L"\\no such program.exe"), CUserLauncher::NotStarted);
    CUserLauncher::TWay way = CUserLauncher::Launch(program);
    ASSERT_NE(way, CUserLauncher::NotStarted);
    DWORD pid = 0;
    for (int i = 0; i < 400 && pid == 0; i++) {
        pid = ProcessIdNamed(L"Lumora.exe");
        if (pid == 0) ::Sleep(50);
    }
    ASSERT_NE(pid, 0u);
    RecordProperty("way", way == CUserLauncher::StartedByShell ? "shell" : "direct");
    std::printf("started %s\n", way == CUserLauncher::StartedByShell ? "by the shell" : "directly");
    const auto parent = ParentOf(pid);
    if (way == CUserLauncher::StartedByShell) {
        EXPECT_NE(parent.first, ::GetCurrentProcessId());
        EXPECT_EQ(_wcsicmp(parent.second.c_str(), L"explorer.exe"), 0) << testing::PrintToString(parent.second);
    } else {
        EXPECT_EQ(parent.first, ::GetCurrentProcessId());
    }
    if (HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        ::TerminateProcess(hProcess, 0);
        ::WaitForSingleObject(hProcess, 5000);
        ::CloseHandle(hProcess);
    }
}

} // namespace
