#include "TestProcesses.h"

#include <tlhelp32.h>

#include <cwchar>
#include <map>

namespace {

const DWORD kExitWaitMs = 5000;

template <typename Match> std::vector<RunningProcess> ProcessesWhere(Match match)
{
    std::vector<RunningProcess> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        RunningProcess process = { entry.th32ProcessID, ProcessImage(entry.th32ProcessID) };
        if (match(entry.szExeFile, process.image)) found.push_back(process);
    }
    CloseHandle(snapshot);
    return found;
}

void KillOne(DWORD id)
{
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, kExitWaitMs);
        CloseHandle(process);
    }
}

// When a process began (0 when it cannot be read).
ULONGLONG CreationTime(DWORD id)
{
    ULONGLONG time = 0;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)) {
        FILETIME creation = {}, exit = {}, kernel = {}, user = {};
        if (GetProcessTimes(process, &creation, &exit, &kernel, &user))
            time = (ULONGLONG)creation.dwHighDateTime << 32 | creation.dwLowDateTime;
        CloseHandle(process);
    }
    return time;
}

// The processes these started (each with when it began). A process id is given again
// once its process has ended, so a process that began before the one its parent id names
// is the orphan of an earlier holder of that id, not its child: Wine's desktop process,
// started by the warm-up program long gone, was ended so whenever a test's program took
// that program's id, and every later test found no notification area. The desktop is
// never a test's to end either way.
std::vector<DWORD> ChildrenOf(const std::map<DWORD, ULONGLONG>& parents)
{
    std::vector<DWORD> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const auto parent = parents.find(entry.th32ParentProcessID);
        if (parent == parents.end() || parents.count(entry.th32ProcessID) != 0) continue;
        if (_wcsicmp(entry.szExeFile, L"explorer.exe") == 0) continue;
        const ULONGLONG began = CreationTime(entry.th32ProcessID);
        if (began == 0 || began < parent->second) continue;
        children.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return children;
}

// A process killed while it was starting another leaves that one half made:
// it has no file name to be found by yet, and under Wine it can hang there
// for good, holding its program file. So what each killed process started
// goes too, and what those started, whatever their names.
void Kill(const std::vector<RunningProcess>& processes)
{
    std::map<DWORD, ULONGLONG> killed;
    std::vector<DWORD> next;
    for (const RunningProcess& running : processes) next.push_back(running.id);
    const DWORD self = GetCurrentProcessId();
    while (!next.empty()) {
        for (DWORD id : next) {
            if (id == self || killed.count(id) != 0) continue;
            killed[id] = CreationTime(id);
            KillOne(id);
        }
        next = ChildrenOf(killed);
    }
}

} // namespace

std::wstring ProcessImage(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return std::wstring();
    wchar_t path[MAX_PATH] = {};
    DWORD chars = MAX_PATH;
    std::wstring image = QueryFullProcessImageNameW(process, 0, path, &chars) ? path : L"";
    CloseHandle(process);
    return image;
}

std::vector<RunningProcess> ProcessesNamed(const wchar_t* name)
{
    return ProcessesWhere([name](const wchar_t* file, const std::wstring&) { return _wcsicmp(file, name) == 0; });
}

void KillProcessesNamed(const wchar_t* name)
{
    Kill(ProcessesNamed(name));
}

void KillProcessesUnder(const std::wstring& folder)
{
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\') prefix += L'\\';
    Kill(ProcessesWhere([&prefix](const wchar_t*, const std::wstring& image) {
        return image.size() > prefix.size() && _wcsnicmp(image.c_str(), prefix.c_str(), prefix.size()) == 0;
    }));
}
