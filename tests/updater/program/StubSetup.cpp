// Stands in for the setup package in the updater's end-to-end tests. It
// writes its command line into "setup_stub.log" beside itself, then reports
// progress to the window named by " /updateDlg=" the way the real setup
// does: WM_COPYDATA carrying one 32-bit value. After each value it notes
// whether the wizard is still visible, so a test can see what each one did.
// With the argument /noreport it ends at once without reporting anything, as
// a setup that crashed would; with /hold it reports half way and then stays
// until the wizard is gone (at most 20 s), as a setup that stalls would.
// With "/payload=<folder>" it installs as the real setup does: it copies every
// file of that folder into its own folder (the program folder), reporting
// progress after each, and then starts the main program again. The journey
// tests stop it after the first file with LUMORA_TEST_KILL_AT=setup.
// With "/waitfor=<name>" it reports a first value and then waits (at most
// 60 s) until a file of that name appears beside it before it goes on, and
// starts the main program again at its end: the test acts in the middle of
// the installation. With "/linger=<ms>" it stays that long after its last
// report, as a setup whose finish page the user reads.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring g_logPath;

void AppendLog(const std::string& line)
{
    FILE* log = nullptr;
    if (_wfopen_s(&log, g_logPath.c_str(), L"ab") != 0 || !log) return;
    fprintf(log, "%s\n", line.c_str());
    fclose(log);
}

std::string ToUtf8(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

HWND WizardFromArguments(const wchar_t* arguments)
{
    const wchar_t* at = wcsstr(arguments, L" /updateDlg=");
    if (!at) return nullptr;
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(_wcstoi64(at + wcslen(L" /updateDlg="), nullptr, 10)));
}

// The whole command line: wWinMain's view drops the blank the parameters
// may begin with.
const wchar_t* Parameters()
{
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        const wchar_t* end = wcschr(line + 1, L'"');
        return end ? end + 1 : line;
    }
    const wchar_t* blank = wcschr(line, L' ');
    return blank ? blank : line + wcslen(line);
}

void Report(HWND wizard, DWORD value)
{
    COPYDATASTRUCT data = {};
    data.cbData = sizeof(value);
    data.lpData = &value;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(wizard, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 10000, &result);
    char line[64];
    snprintf(line, sizeof(line), "progress %lu visible %d", static_cast<unsigned long>(value),
             IsWindowVisible(wizard) ? 1 : 0);
    AppendLog(line);
}

std::wstring PayloadFolder(const wchar_t* arguments)
{
    const wchar_t* at = wcsstr(arguments, L"/payload=");
    if (!at) return std::wstring();
    std::wstring folder = at + wcslen(L"/payload=");
    folder = folder.substr(0, folder.find(L' '));
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

bool KillRequested()
{
    wchar_t value[32] = {};
    DWORD length = GetEnvironmentVariableW(L"LUMORA_TEST_KILL_AT", value, 32);
    return length > 0 && length < 32 && wcscmp(value, L"setup") == 0;
}

void NoteKill()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    FILE* note = nullptr;
    if (_wfopen_s(&note, (std::wstring(temp) + L"lumora_kill_point.txt").c_str(), L"wb") == 0 && note) {
        fputs("setup", note);
        fclose(note);
    }
}

std::wstring OwnFolder()
{
    return g_logPath.substr(0, g_logPath.rfind(L'\\') + 1);
}

void InstallPayload(HWND wizard, const std::wstring& payload)
{
    std::wstring own = OwnFolder();
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((payload + L"*").c_str(), &entry);
    DWORD copied = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CopyFileW((payload + entry.cFileName).c_str(), (own + entry.cFileName).c_str(), FALSE);
            AppendLog("copied " + ToUtf8(entry.cFileName));
            if (++copied == 1 && KillRequested()) {
                NoteKill();
                TerminateProcess(GetCurrentProcess(), 86);
            }
            Report(wizard, 10000);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    Report(wizard, 30000);
    // The real setup starts the main program again after an update.
    std::wstring main = own + L"lumora.exe";
    ShellExecuteW(nullptr, L"open", main.c_str(), nullptr, own.c_str(), SW_SHOWNORMAL);
}

// The number after `key` in the arguments; 0 when absent.
DWORD NumberArgument(const wchar_t* arguments, const wchar_t* key)
{
    const wchar_t* at = wcsstr(arguments, key);
    return at ? wcstoul(at + wcslen(key), nullptr, 10) : 0;
}

std::wstring WordArgument(const wchar_t* arguments, const wchar_t* key)
{
    const wchar_t* at = wcsstr(arguments, key);
    if (!at) return std::wstring();
    std::wstring word = at + wcslen(key);
    return word.substr(0, word.find(L' '));
}

void WaitForFile(const std::wstring& path)
{
    for (int i = 0; i < 600 && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    AppendLog(GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? "gave up waiting" : "went on");
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    const wchar_t* arguments = Parameters();
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    g_logPath = path;
    g_logPath = g_logPath.substr(0, g_logPath.rfind(L'\\') + 1) + L"setup_stub.log";
    AppendLog("arguments [" + ToUtf8(arguments) + "]");
    if (wcsstr(arguments, L"/noreport")) {
        AppendLog("ended without a report");
        return 3;
    }
    HWND wizard = WizardFromArguments(arguments);
    if (!wizard || !IsWindow(wizard)) {
        AppendLog("no wizard");
        return 0;
    }
    if (wcsstr(arguments, L"/hold")) {
        Report(wizard, 15000);
        for (int i = 0; i < 200 && IsWindow(wizard); ++i) Sleep(100);
        AppendLog("ended without completing");
        return 0;
    }
    std::wstring payload = PayloadFolder(arguments);
    if (!payload.empty()) {
        InstallPayload(wizard, payload);
        AppendLog("ended");
        return 0;
    }
    const std::wstring waitFor = WordArgument(arguments, L"/waitfor=");
    if (!waitFor.empty()) {
        Report(wizard, 15000);
        WaitForFile(OwnFolder() + waitFor);
    }
    for (DWORD value : { 15000u, 30001u, 30000u }) Report(wizard, value);
    if (!waitFor.empty()) {
        std::wstring main = OwnFolder() + L"lumora.exe";
        ShellExecuteW(nullptr, L"open", main.c_str(), nullptr, OwnFolder().c_str(), SW_SHOWNORMAL);
    }
    if (DWORD linger = NumberArgument(arguments, L"/linger=")) {
        AppendLog("lingers");
        Sleep(linger);
    }
    AppendLog("ended");
    return 0;
}
