/*
 * Runs lumoraupd.exe end to end against the loopback test server. PrepareRun makes a fresh program
 * folder. StartUpdater copies the updater into a run folder, made on its first call, and starts it
 * through the ProcessJob m_started. The waiting helpers then poll every 50 ms for windows, log
 * text or the updater's end. The server's requests.log is read as plain text: its size is recorded
 * at each start so that RequestsSinceStart reads only later entries. TearDown ends the updater and
 * main stub, fails the test for other started processes still running after kLeftoverEndMs, then
 * kills and removes what is left.
 */
#include "UpdaterRunTest.h"

#include "AppDirectory.h"
#include "SelfRelocation.h"
#include "TestProcesses.h"
#include "UpdaterTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

// Gives the in-class constant storage, so uses that bind it to a reference, such as default
// arguments or gtest macros, still link.
const DWORD UpdaterRunTest::kRunLimitMs;
const POINT UpdaterRunTest::kUpdateButton = { 253, 292 };

namespace {

// How long what a test caused is given to end by itself once the test is
// over: a setup or the finisher may be finishing its last steps.
const DWORD kLeftoverEndMs = 10000;

// Filter handed to MatchWindow through EnumWindows' LPARAM; a null class or property, or a false
// visibleOnly, accepts any window, and found stays null when nothing matches.
struct WindowSearch
{
    DWORD processId; // 0: any process
    const wchar_t* className;
    const wchar_t* property;
    bool visibleOnly;
    HWND found;
};

// Returns TRUE to go on and FALSE to stop at the first match, so found is the earliest matching
// window in EnumWindows' order.
BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (search->processId && owner != search->processId) return TRUE;
    wchar_t className[64] = {};
    // A class name of 64 or more characters is cut to 63, so it never equals a longer wanted name.
    GetClassNameW(window, className, 64);
    if (search->className && wcscmp(className, search->className) != 0) return TRUE;
    if (search->visibleOnly && !IsWindowVisible(window)) return TRUE;
    // Only a non-null property value counts as present.
    if (search->property && !GetPropW(window, search->property)) return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

// Searches folder + "*", so folder must end with a backslash; a missing or unreadable folder gives
// an empty set.
std::set<std::string> NamesIn(const std::wstring& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (wcscmp(entry.cFileName, L".") != 0 && wcscmp(entry.cFileName, L"..") != 0)
            names.insert(Utf8Of(entry.cFileName));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

// For a line holding name and "range": "bytes=1024-2047", strtoul stops at the '-' and yields
// 1024; lines lacking either the name or the key are skipped.
std::vector<DWORD> DataRangeStarts(const std::string& log, const std::string& name)
{
    std::vector<DWORD> starts;
    std::istringstream lines(log);
    std::string line;
    const std::string key = "\"range\": \"bytes=";
    while (std::getline(lines, line)) {
        size_t at = line.find(key);
        if (line.find(name) == std::string::npos || at == std::string::npos) continue;
        std::string range = line.substr(at + key.size());
        // The closing quote is compared too, so only the exact probe "0-0" is skipped, while
        // "0-1023" still yields start 0.
        if (range.compare(0, 4, "0-0\"") == 0) continue;
        starts.push_back(static_cast<DWORD>(strtoul(range.c_str(), nullptr, 10)));
    }
    return starts;
}

// Every name is followed by a space, the last one too: {"a","b"} gives "a b ".
std::string Listed(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

void UpdaterRunTest::PrepareRun(const wchar_t* baseName)
{
    // An ASSERT here returns only from PrepareRun, not from the test that called it.
    ASSERT_TRUE(UseTestUpdateServer(m_port, m_serverRoot)) << "run through run_with_server.sh";
    m_temp = TemporaryDirectory();
    std::wstring base = m_temp + baseName + L"\\";
    // The base folder may be left from an earlier run, so this result is not checked; the program
    // folder beneath it is removed and must be created anew.
    CreateDirectoryW(base.c_str(), nullptr);
    m_program = base + L"program\\";
    RemoveTree(m_program);
    ASSERT_TRUE(CreateDirectoryW(m_program.c_str(), nullptr));
    // A run folder made for an earlier program folder names this one from now on.
    if (!m_runFolder.empty()) ASSERT_TRUE(WriteRunConfig(m_runFolder, m_program));
}

void UpdaterRunTest::TearDown()
{
    // The test's own updater and main program are the test's to end.
    EndProcess(m_updater);
    EndProcess(m_mainStub);
    // Runs after the updater is ended, so the updater itself is not reported as left over.
    EndWhatTheTestCaused();
    // Whatever a test started outside the job, from the program folder.
    if (!m_program.empty()) KillProcessesUnder(m_program);
    // Removed only after every process is ended, since an image file still running cannot be
    // deleted.
    if (!m_runFolder.empty()) RemoveTree(m_runFolder);
    // A test that pauses the updater may have ended before it took its pause
    // point back: the next test's updater must not stop there.
    SetEnvironmentVariableW(L"LUMORA_TEST_PAUSE_AT", nullptr);
}

bool UpdaterRunTest::IsMainProgram(const RunningProcess& process) const
{
    // Whole-path, case-insensitive comparison; with an empty m_program the result is false.
    const std::wstring mainProgram = m_program + L"lumora.exe";
    return !m_program.empty() &&
        CompareStringOrdinal(process.image.c_str(), -1, mainProgram.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void UpdaterRunTest::EndWhatTheTestCaused()
{
    // Waits up to kLeftoverEndMs for the processes that are not main programs; those still running
    // fail the test, then EndAll ends every process, main programs included.
    const std::vector<RunningProcess> left = m_started.StillRunningBesides(
        [this](const RunningProcess& process) { return IsMainProgram(process); }, kLeftoverEndMs);
    EXPECT_TRUE(left.empty()) << "still running at the test's end: " << ProcessJob::Described(left);
    EXPECT_TRUE(m_started.EndAll()) << "could not be ended: " << ProcessJob::Described(m_started.Running());
}

bool UpdaterRunTest::AnotherMainProgramRuns() const
{
    for (const RunningProcess& process : m_started.Running()) {
        // The test's own stub is excluded by process id; a main program the run started again has
        // another id.
        if (IsMainProgram(process) && process.id != m_mainStub.dwProcessId) return true;
    }
    return false;
}

std::string UpdaterRunTest::UpdaterState() const
{
    if (!m_updater.hProcess) return "no updater was started";
    std::string state = "the updater still runs";
    // A zero timeout only asks whether the process has ended; otherwise "still runs" stays.
    if (WaitForSingleObject(m_updater.hProcess, 0) != WAIT_TIMEOUT) {
        DWORD code = 0;
        GetExitCodeProcess(m_updater.hProcess, &code);
        char text[64];
        // The # flag prints exit code 1 as 0x1, but 0 as plain 0.
        snprintf(text, sizeof(text), "the updater ended with exit code %#lx", static_cast<unsigned long>(code));
        state = text;
    }
    // A run that ends without a window tells its way out by what it asked the
    // server: nothing (it never got to its check), the manifest alone (the
    // check failed or found nothing newer) or a download too.
    return state + "; its requests: [" + RequestsSinceStart() + "]";
}

std::string UpdaterRunTest::RequestsSinceStart() const
{
    const std::string log = ReadWholeFile(m_serverRoot + L"requests.log");
    std::string paths;
    const std::string key = "\"path\": \"";
    // Starts at the size StartUpdater recorded; if the log is now shorter than that, the whole log
    // is read.
    for (size_t at = log.find(key, log.size() < m_requestsBefore ? 0 : m_requestsBefore); at != std::string::npos;
         at = log.find(key, at + 1)) {
        const size_t from = at + key.size();
        if (!paths.empty()) paths += ", ";
        // Without a closing quote, find gives npos and substr takes the rest of the log.
        paths += log.substr(from, log.find('"', from) - from);
    }
    return paths;
}

std::wstring UpdaterRunTest::WindowTitle(HWND window)
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    // Text longer than 127 characters is cut.
    return text;
}

void UpdaterRunTest::EndProcess(PROCESS_INFORMATION& process)
{
    // A zeroed PROCESS_INFORMATION (never started, or already ended here) is skipped, so a second
    // call does nothing.
    if (!process.hProcess) return;
    // Only a process still running is terminated; either way it gets up to 5 s to be gone before
    // its handles close.
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Zeroed so that later calls and UpdaterState see no process.
    process = PROCESS_INFORMATION();
}

std::string UpdaterRunTest::ServerUrl(const std::string& name) const
{
    return "http://127.0.0.1:" + Utf8Of(m_port) + "/lumo/2014/" + name;
}

namespace {

std::wstring FailureRecordPath(const std::wstring& program)
{
    return program + L"Log\\update.log";
}

// Splits on CRLF only: "a\r\n\r\nb\r\n" gives {"a","","b"}, since a final CRLF adds no empty line.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace

void UpdaterRunTest::ForgetFailureRecords() const
{
    // Deleting a file that is not there just fails, and the result is ignored.
    DeleteFileW(FailureRecordPath(m_program).c_str());
}

void UpdaterRunTest::ExpectOneFailureRecord(const std::string& address,
                                            const std::vector<std::string>& causeParts) const
{
    const std::string text = ReadWholeFile(FailureRecordPath(m_program));
    const std::vector<std::string> lines = LinesOf(text);
    // An empty or missing file reads as zero lines and fails here too.
    ASSERT_EQ(1u, lines.size()) << "the failure record holds: " << text;
    // time | address | cause
    const std::string& line = lines[0];
    const size_t first = line.find(" | ");
    // npos carries over from a missing first separator, so the single assert below catches either
    // separator missing.
    const size_t second = first == std::string::npos ? first : line.find(" | ", first + 3);
    ASSERT_NE(std::string::npos, second) << line;
    EXPECT_EQ(std::string::npos, line.find('?')) << "no query is kept: " << line;
    EXPECT_EQ(address, line.substr(first + 3, second - first - 3)) << line;
    const std::string cause = line.substr(second + 3);
    for (const std::string& part : causeParts)
        EXPECT_NE(std::string::npos, cause.find(part)) << part << " in: " << line;
}

void UpdaterRunTest::StartUpdater(const std::wstring& arguments)
{
    if (m_runFolder.empty()) {
        // The run folder and its copied updater are made once per test; later starts reuse them.
        m_runFolder = CreateRunFolder(m_temp);
        ASSERT_FALSE(m_runFolder.empty());
        ASSERT_TRUE(
            CopyFileW((m_updaterDir + L"\\lumoraupd.exe").c_str(), (m_runFolder + L"lumoraupd.exe").c_str(), FALSE));
        ASSERT_TRUE(WriteRunConfig(m_runFolder, m_program));
    }
    EndProcess(m_updater);
    // The log's size now marks where this start's requests begin.
    m_requestsBefore = ReadWholeFile(m_serverRoot + L"requests.log").size();
    // The path is quoted so that a temp folder with spaces stays one argument.
    ASSERT_TRUE(m_started.Start(L"\"" + m_runFolder + L"lumoraupd.exe\" " + arguments, m_runFolder, m_updater))
        << m_started.StartFailure();
}

bool UpdaterRunTest::UpdaterEnds(DWORD limitMs)
{
    // A timeout and a failed wait both give false.
    return WaitForSingleObject(m_updater.hProcess, limitMs) == WAIT_OBJECT_0;
}

void UpdaterRunTest::LaunchMainStub()
{
    ASSERT_TRUE(m_started.Start(L"\"" + m_program + L"lumora.exe\"", m_program, m_mainStub))
        << m_started.StartFailure();
    HWND found = nullptr;
    // Up to 200 tries of 50 ms, about 10 s, for a window of the stub's process carrying the
    // "lumora" property.
    for (int i = 0; i < 200 && !found; ++i) {
        Sleep(50);
        found = FindProcessWindow(m_mainStub.dwProcessId, nullptr, L"lumora", false);
    }
    ASSERT_NE(nullptr, found);
}

void UpdaterRunTest::StartMainStub()
{
    ASSERT_TRUE(
        CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_main.exe", (m_program + L"lumora.exe").c_str(), FALSE));
    LaunchMainStub();
}

bool UpdaterRunTest::WaitForLog(const std::wstring& path, const std::string& text, DWORD limitMs)
{
    // Re-reads the whole file every 50 ms; unlike WaitFor, it makes no last check after the limit.
    for (DWORD waited = 0; waited < limitMs; waited += 50) {
        if (ReadWholeFile(path).find(text) != std::string::npos) return true;
        Sleep(50);
    }
    return false;
}

HWND UpdaterRunTest::FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* property,
                                       bool visibleOnly)
{
    WindowSearch search = { processId, className, property, visibleOnly, nullptr };
    // EnumWindows visits top-level windows only.
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND UpdaterRunTest::WaitForUpdaterWindow(const wchar_t* className, const wchar_t* property, bool visibleOnly,
                                          DWORD limitMs)
{
    HWND found = nullptr;
    for (DWORD waited = 0; waited < limitMs && !found; waited += 50) {
        // The 50 ms wait on the updater's handle is also the poll interval, and it ends the search
        // as soon as the updater exits.
        if (WaitForSingleObject(m_updater.hProcess, 50) == WAIT_OBJECT_0) break;
        found = FindProcessWindow(m_updater.dwProcessId, className, property, visibleOnly);
    }
    return found;
}
