// The update from end to end, as a user meets it, broken down by step: the
// earlier real installer puts an installation in place, its lumora.exe starts
// the updater, the wizard offers the newer real installer from the loopback
// server, "立即更新" is clicked, and the newer lumora.exe paints its window.
// Every process, window and folder of the update is looked at as fast as the
// machine lets one thread look, and the server's log names when each request
// came and when its answer ended; each step is the time between two such
// events. Beside them, the floor: what the steps must do at least on this
// Wine (a process start, a bare window's start and paint, the setup's files
// copied plainly, the setup fetched by a plain WinINet loop).
// Not a test: nothing here passes or fails on timings.
#include "UpdateJourneyInstallation.h"
#include "Utf8Text.h"

#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kTarget[] = L"C:\\LumoraBench";
const double kRoundLimit = 120.0;
// A program started within about two seconds of lumora.exe's end waits that
// long for its window under Wine (its tray icon's area going): each round
// starts after this pause, so that no round pays for the one before.
const DWORD kSettleMs = 3000;

// Wall-clock seconds, the clock the server's log is written with.
double Now()
{
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return (static_cast<double>(t.QuadPart) - 116444736000000000.0) / 1e7;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s) c = towlower(c);
    return s;
}

bool RunAndWait(const std::wstring& commandLine, DWORD limitMs, DWORD* exitCode = nullptr)
{
    std::wstring line = commandLine;
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    const bool ended = WaitForSingleObject(pi.hProcess, limitMs) == WAIT_OBJECT_0;
    if (exitCode) GetExitCodeProcess(pi.hProcess, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ended;
}

void RemoveFolder(const std::wstring& folder)
{
    std::wstring from = folder + L'\0';
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

// The processes of the update, of any round, and what the setup may start.
void EndTheUpdatePrograms()
{
    static const wchar_t* const kNames[] = { L"lumoraupd.exe", L"lumorasetup.exe", L"uprelay.exe", L"lumora.exe",
                                             L"au_.exe" };
    const DWORD self = GetCurrentProcessId();
    for (int round = 0; round < 20; ++round) {
        bool any = false;
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W e = { sizeof(e) };
        for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e)) {
            if (e.th32ProcessID == self) continue;
            const std::wstring name = Lower(e.szExeFile);
            bool ours = name.find(L"lumoraupd") != std::wstring::npos;
            for (const wchar_t* n : kNames) ours = ours || name == n;
            if (!ours) continue;
            any = true;
            if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, e.th32ProcessID)) {
                TerminateProcess(p, 1);
                WaitForSingleObject(p, 5000);
                CloseHandle(p);
            }
        }
        CloseHandle(snap);
        if (!any) return;
    }
}

struct TProcess
{
    std::wstring name;
    int ordinal = 0; // the how-many-th of its name this round
    double started = 0.0, ended = 0.0;
    double shown = 0.0, painted = 0.0; // its first visible top-level window
    HANDLE handle = nullptr;           // held, so that its id is not handed out again meanwhile
};

// Whether the window and its visible children have nothing left to paint.
bool Painted(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE)) return false;
    return true;
}

// One round's look at the machine: every process that was not there when the
// round began, the windows they show, the wizard and the setup's staging folder.
class CWatch
{
public:
    CWatch()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_temp = temp;
        m_pluginsBefore = PluginsFolders();
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W e = { sizeof(e) };
        for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e))
            m_before.push_back(e.th32ProcessID);
        CloseHandle(snap);
    }

    ~CWatch()
    {
        for (const TProcess& p : m_processes)
            if (p.handle) CloseHandle(p.handle);
    }

    // An id is handed out again as soon as it is free (the newer lumora.exe
    // may get the earlier one's): each process is held open from the look
    // that first sees it, and has ended when its handle says so.
    void Look()
    {
        const double now = Now();
        std::vector<DWORD> alive;
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W e = { sizeof(e) };
        for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e)) {
            const DWORD id = e.th32ProcessID;
            if (std::find(m_before.begin(), m_before.end(), id) != m_before.end()) continue;
            alive.push_back(id);
            auto live = m_live.find(id);
            if (live != m_live.end()) {
                // A process is seen before its program's name is known.
                TProcess& known = m_processes[live->second];
                if (known.name.empty() && e.szExeFile[0]) {
                    known.name = e.szExeFile;
                    known.ordinal = ++m_counts[Lower(known.name)];
                }
                continue;
            }
            TProcess p;
            p.name = e.szExeFile;
            p.ordinal = ++m_counts[Lower(p.name)];
            p.started = now;
            p.handle = OpenProcess(SYNCHRONIZE, FALSE, id);
            m_live[id] = m_processes.size();
            m_processes.push_back(p);
        }
        CloseHandle(snap);
        for (auto it = m_live.begin(); it != m_live.end();) {
            const HANDLE handle = m_processes[it->second].handle;
            if (std::find(alive.begin(), alive.end(), it->first) == alive.end() ||
                (handle && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0)) {
                m_processes[it->second].ended = now;
                it = m_live.erase(it);
            } else {
                ++it;
            }
        }
        HWND wizard = nullptr;
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (!IsWindowVisible(w)) continue;
            if (GetPropW(w, L"lumoravid_UpdateDlg")) wizard = w;
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            auto found = m_live.find(owner);
            if (found == m_live.end() || m_processes[found->second].painted != 0.0) continue;
            TProcess& p = m_processes[found->second];
            if (p.shown == 0.0) p.shown = now;
            if (Painted(w)) p.painted = now;
        }
        m_wizard = wizard;
        if (wizard) {
            if (m_wizardShown == 0.0) m_wizardShown = now;
            if (m_wizardPainted == 0.0 && Painted(wizard)) m_wizardPainted = now;
        } else if (m_wizardShown != 0.0 && m_wizardGone == 0.0) {
            m_wizardGone = now;
        }
        if (m_pluginsMade == 0.0 && AnyPluginsFolder()) m_pluginsMade = now;
        Note(L"\\~lumora.new", m_stagingMade, m_stagingGone, now);
        Note(L"\\~lumora.old", m_backupMade, m_backupGone, now);
    }

    const TProcess* Find(const wchar_t* name, int ordinal) const
    {
        for (const TProcess& p : m_processes)
            if (Lower(p.name) == Lower(name) && p.ordinal == ordinal) return &p;
        return nullptr;
    }

    bool AnyRunning(const wchar_t* name) const
    {
        for (const TProcess& p : m_processes)
            if (Lower(p.name) == Lower(name) && p.ended == 0.0) return true;
        return false;
    }

    std::vector<TProcess> m_processes;
    HWND m_wizard = nullptr;
    double m_wizardShown = 0.0, m_wizardPainted = 0.0, m_wizardGone = 0.0;
    double m_stagingMade = 0.0, m_stagingGone = 0.0;
    double m_backupMade = 0.0, m_backupGone = 0.0; // the replaced files, kept until the swap is done
    // The setup's plug-in folder in %TEMP%: the installer has read its own
    // header and runs its first function.
    double m_pluginsMade = 0.0;

private:
    // The names of the setup's plug-in folders in %TEMP% ("ns*.tmp").
    std::vector<std::wstring> PluginsFolders() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_temp + L"ns*.tmp").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    static void Note(const wchar_t* folder, double& made, double& gone, double now)
    {
        const bool there = GetFileAttributesW((std::wstring(kTarget) + folder).c_str()) != INVALID_FILE_ATTRIBUTES;
        if (there && made == 0.0) made = now;
        if (!there && made != 0.0 && gone == 0.0) gone = now;
    }

    bool AnyPluginsFolder() const
    {
        for (const std::wstring& name : PluginsFolders())
            if (std::find(m_pluginsBefore.begin(), m_pluginsBefore.end(), name) == m_pluginsBefore.end()) return true;
        return false;
    }

    std::wstring m_temp;
    std::vector<std::wstring> m_pluginsBefore;
    std::vector<DWORD> m_before;
    std::map<DWORD, size_t> m_live; // id -> its process in m_processes
    std::map<std::wstring, int> m_counts;
};

// The server's log lines ("path" and "t") for paths holding `part`.
std::vector<double> LoggedTimes(const std::wstring& log, const char* part)
{
    std::vector<double> times;
    FILE* f = _wfopen(log.c_str(), L"rb");
    if (!f) return times;
    char line[4096];
    while (fgets(line, sizeof(line), f)) {
        if (!strstr(line, part)) continue;
        const char* t = strstr(line, "\"t\": ");
        if (t) times.push_back(atof(t + 5));
    }
    fclose(f);
    return times;
}

void PostClickTo(HWND window, POINT at)
{
    LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// One event of a round: its name and when, in seconds from the click.
typedef std::vector<std::pair<std::string, double>> TEvents;

void AddProcessEvents(const CWatch& watch, double click, TEvents& events)
{
    for (const TProcess& p : watch.m_processes) {
        std::string name = (p.name.empty() ? std::string("a process without a name") : Utf8Of(p.name)) + " #" +
            std::to_string(p.ordinal);
        events.push_back({ name + " starts", p.started - click });
        if (p.shown != 0.0) events.push_back({ name + " shows a window", p.shown - click });
        if (p.painted != 0.0) events.push_back({ name + " has painted it", p.painted - click });
        if (p.ended != 0.0) events.push_back({ name + " ends", p.ended - click });
    }
}

class CUpdateBench
{
public:
    CUpdateBench(const std::wstring& installers, const std::wstring& serverRoot)
        : m_installers(installers), m_serverRoot(serverRoot)
    { }

    // The earlier installation, as a user's first install makes it.
    bool InstallEarlier()
    {
        EndTheUpdatePrograms();
        RemoveFolder(kTarget);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKey);
        DWORD code = 1;
        if (!RunAndWait(L"\"" + m_installers + L"\\earlier\\LumoraSetup.exe\" /S /D=" + kTarget, 120000, &code) ||
            code != 0) {
            printf("the earlier installer failed (exit code %lu)\n", code);
            return false;
        }
        return true;
    }

    bool Round(int number)
    {
        if (!InstallEarlier()) return false;
        Sleep(kSettleMs);
        const std::wstring requests = m_serverRoot + L"requests.log", answers = m_serverRoot + L"answered.log";
        const size_t manifestsBefore = LoggedTimes(requests, "newupdate.ini").size();
        const size_t setupsBefore = LoggedTimes(requests, "LumoraSetup.exe").size();
        const size_t answersBefore = LoggedTimes(answers, "LumoraSetup.exe").size();
        CWatch watch;
        const double started = Now();
        std::wstring line = L"\"" + std::wstring(kTarget) + L"\\lumora.exe\"";
        STARTUPINFOW si = { sizeof(si) };
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, kTarget, &si, &pi)) {
            printf("lumora.exe did not start (error %lu)\n", GetLastError());
            return false;
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        double click = 0.0;
        int clicks = 0;
        bool done = false;
        while (!done && Now() - started < kRoundLimit) {
            watch.Look();
            if (click == 0.0 && watch.m_wizardPainted != 0.0) {
                PostClickTo(watch.m_wizard, kUpdateButton);
                click = Now();
                ++clicks;
            }
            // A click the page was not ready for is given again after seconds
            // without a sign of the update; the round says so.
            if (click != 0.0 && Now() - click > 5.0 && watch.m_wizard && !watch.Find(L"LumoraSetup.exe", 1) &&
                LoggedTimes(requests, "LumoraSetup.exe").size() == setupsBefore) {
                PostClickTo(watch.m_wizard, kUpdateButton);
                click = Now();
                ++clicks;
            }
            const TProcess* newer = watch.Find(L"lumora.exe", 2);
            // The updater that installed ends by starting the finisher: between the
            // two, neither runs, and the update has not wound up yet.
            const TProcess* finisher = watch.Find(L"Uprelay.exe", 1);
            done = newer && newer->painted != 0.0 && watch.m_wizardGone != 0.0 && finisher && finisher->ended != 0.0 &&
                !watch.AnyRunning(L"lumoraupd.exe") && !watch.AnyRunning(L"LumoraSetup.exe") &&
                !watch.AnyRunning(L"Uprelay.exe");
            Sleep(1);
        }
        if (!done) {
            const TProcess* newer = watch.Find(L"lumora.exe", 2);
            printf("round %d: the update did not end with the newer program's window within %.0f s: clicks %d, "
                   "newer lumora.exe %s, wizard %s, running:%s%s%s\n",
                   number, kRoundLimit, clicks,
                   !newer                      ? "not started"
                       : newer->painted != 0.0 ? "painted"
                                               : "unpainted",
                   watch.m_wizardGone != 0.0        ? "gone"
                       : watch.m_wizardShown != 0.0 ? "shown"
                                                    : "never shown",
                   watch.AnyRunning(L"lumoraupd.exe") ? " lumoraupd.exe" : "",
                   watch.AnyRunning(L"LumoraSetup.exe") ? " LumoraSetup.exe" : "",
                   watch.AnyRunning(L"Uprelay.exe") ? " Uprelay.exe" : "");
            for (const TProcess& p : watch.m_processes)
                printf("  %ls #%d: started %.0f ms, ended %.0f ms\n", p.name.c_str(), p.ordinal,
                       (p.started - started) * 1000.0, p.ended == 0.0 ? -1.0 : (p.ended - started) * 1000.0);
            EndTheUpdatePrograms();
            return false;
        }
        TEvents events;
        events.push_back({ "lumora.exe (earlier) started by the benchmark", started - click });
        AddProcessEvents(watch, click, events);
        events.push_back({ "wizard shown", watch.m_wizardShown - click });
        events.push_back({ "wizard painted: the click", 0.0 });
        events.push_back({ "wizard gone", watch.m_wizardGone - click });
        if (watch.m_stagingMade != 0.0) events.push_back({ "~lumora.new made", watch.m_stagingMade - click });
        if (watch.m_stagingGone != 0.0) events.push_back({ "~lumora.new gone", watch.m_stagingGone - click });
        if (watch.m_pluginsMade != 0.0)
            events.push_back({ "the setup's plug-in folder made", watch.m_pluginsMade - click });
        if (watch.m_backupMade != 0.0) events.push_back({ "~lumora.old made", watch.m_backupMade - click });
        if (watch.m_backupGone != 0.0) events.push_back({ "~lumora.old gone", watch.m_backupGone - click });
        AddServerEvents(LoggedTimes(requests, "newupdate.ini"), manifestsBefore, "server: manifest asked", click,
                        events);
        AddServerEvents(LoggedTimes(requests, "LumoraSetup.exe"), setupsBefore, "server: setup asked", click, events);
        AddServerEvents(LoggedTimes(answers, "LumoraSetup.exe"), answersBefore, "server: setup answer ended", click,
                        events);
        const std::vector<double> ended = LoggedTimes(answers, "LumoraSetup.exe");
        if (ended.size() > answersBefore)
            events.push_back({ "server: the setup's last answer ended", ended.back() - click });
        const TProcess* newer = watch.Find(L"lumora.exe", 2);
        printf("round %d: click to the newer window painted %.0f ms%s\n", number, (newer->painted - click) * 1000.0,
               clicks > 1 ? " (the click was given again)" : "");
        fflush(stdout);
        m_rounds.push_back(events);
        EndTheUpdatePrograms();
        return true;
    }

    static void AddServerEvents(const std::vector<double>& times, size_t from, const char* name, double click,
                                TEvents& events)
    {
        for (size_t i = from; i < times.size(); ++i)
            events.push_back({ std::string(name) + " #" + std::to_string(i - from + 1), times[i] - click });
    }

    // Each event seen in every round, by its median time from the click, with
    // the gap from the event before it: the step that gap holds.
    void PrintSteps() const
    {
        std::map<std::string, std::vector<double>> all;
        for (const TEvents& round : m_rounds)
            for (const auto& event : round) all[event.first].push_back(event.second);
        std::vector<std::pair<double, std::string>> order;
        for (const auto& entry : all)
            if (entry.second.size() == m_rounds.size()) order.push_back({ Median(entry.second), entry.first });
        std::sort(order.begin(), order.end());
        printf("\nevents of the update, median of %zu rounds, ms from the click on 立即更新 (gap: from the event "
               "above)\n",
               m_rounds.size());
        double before = order.empty() ? 0.0 : order.front().first;
        for (const auto& event : order) {
            printf("  %9.1f  gap %8.1f  %s\n", event.first * 1000.0, (event.first - before) * 1000.0,
                   event.second.c_str());
            before = event.first;
        }
        for (const auto& entry : all)
            if (entry.second.size() != m_rounds.size())
                printf("  (in %zu of %zu rounds, median %.1f ms) %s\n", entry.second.size(), m_rounds.size(),
                       Median(entry.second) * 1000.0, entry.first.c_str());
        fflush(stdout);
    }

    // The steps a user waits through, from the events every round has.
    void PrintStepTable(const std::map<std::string, double>& floors) const
    {
        struct TStep
        {
            const char* name;
            const char* from;
            const char* to;
            const char* floor;
        };
        static const TStep kSteps[] = {
            { "the check: lumora.exe started to the updater started", "lumora.exe (earlier) started by the benchmark",
              "lumoraupd.exe #1 starts", "process start" },
            { "the check: updater started to manifest asked", "lumoraupd.exe #1 starts", "server: manifest asked #1",
              nullptr },
            { "the check: manifest asked to the wizard shown", "server: manifest asked #1", "wizard shown", nullptr },
            { "the wizard shown to painted", "wizard shown", "wizard painted: the click", nullptr },
            { "click to the setup asked (wait)", "wizard painted: the click", "server: setup asked #1", nullptr },
            { "the download (first asked to last answer ended)", "server: setup asked #1",
              "server: the setup's last answer ended", "transfer" },
            { "download to the earlier lumora.exe gone (closing it)", "server: the setup's last answer ended",
              "lumora.exe #1 ends", nullptr },
            { "earlier lumora.exe gone to the setup started (wait)", "lumora.exe #1 ends", "LumoraSetup.exe #1 starts",
              "process start" },
            { "the setup's start (started to ~lumora.new made)", "LumoraSetup.exe #1 starts", "~lumora.new made",
              nullptr },
            { "  of it: started to its plug-in folder made", "LumoraSetup.exe #1 starts",
              "the setup's plug-in folder made", "process start" },
            { "  of it: plug-in folder made to ~lumora.new made", "the setup's plug-in folder made", "~lumora.new made",
              nullptr },
            { "the setup's copy (~lumora.new made to gone)", "~lumora.new made", "~lumora.new gone", "copy" },
            { "  of it: ~lumora.new made to ~lumora.old made (unpacked, program closed)", "~lumora.new made",
              "~lumora.old made", nullptr },
            { "  of it: ~lumora.old made to ~lumora.new gone (the swap)", "~lumora.old made", "~lumora.new gone",
              nullptr },
            { "copy done to the newer lumora.exe started (wait)", "~lumora.new gone", "lumora.exe #2 starts", nullptr },
            { "the newer lumora.exe: started to window shown", "lumora.exe #2 starts", "lumora.exe #2 shows a window",
              nullptr },
            { "the newer lumora.exe: shown to painted", "lumora.exe #2 shows a window", "lumora.exe #2 has painted it",
              nullptr },
            { "the newer program's start and first paint together", "lumora.exe #2 starts",
              "lumora.exe #2 has painted it", "bare window start to paint" },
            { "the setup: started to ended", "LumoraSetup.exe #1 starts", "LumoraSetup.exe #1 ends", nullptr },
            { "the finisher: started to ended", "Uprelay.exe #1 starts", "Uprelay.exe #1 ends", "process start" },
            { "the newer window painted to the wizard gone", "lumora.exe #2 has painted it", "wizard gone", nullptr },
            { "the newer window painted to the finisher ended (the wind-up)", "lumora.exe #2 has painted it",
              "Uprelay.exe #1 ends", nullptr },
            { "WHOLE: click to the newer program's window painted", "wizard painted: the click",
              "lumora.exe #2 has painted it", "whole" },
        };
        printf("\nsteps, median of %zu rounds (ms)                                   step      floor\n",
               m_rounds.size());
        for (const TStep& step : kSteps) {
            std::vector<double> spans;
            for (const TEvents& round : m_rounds) {
                double from = -1e9, to = -1e9;
                for (const auto& event : round) {
                    if (event.first == step.from) from = event.second;
                    if (event.first == step.to) to = event.second;
                }
                if (from > -1e8 && to > -1e8) spans.push_back(to - from);
            }
            char floor[32] = "";
            if (step.floor && floors.count(step.floor)) snprintf(floor, sizeof(floor), "%9.1f", floors.at(step.floor));
            if (spans.empty())
                printf("  %-64s  (not seen)\n", step.name);
            else
                printf("  %-64s %9.1f %s%s\n", step.name, Median(spans) * 1000.0, floor,
                       spans.size() < m_rounds.size() ? " (not every round)" : "");
        }
        fflush(stdout);
    }

private:
    std::wstring m_installers, m_serverRoot;
    std::vector<TEvents> m_rounds;
};

// ---- the floor ----

// Seconds from CreateProcess to the end of a program that ends at once.
double ProcessStart()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const double start = Now();
    if (!RunAndWait(L"\"" + std::wstring(self) + L"\" --noop", 30000)) return -1.0;
    return Now() - start;
}

// Seconds from CreateProcess of the bare window program to its painted window.
double BareStartToPaint(const std::wstring& exe)
{
    Sleep(kSettleMs);
    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    const double start = Now();
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1.0;
    double seconds = -1.0;
    while (seconds < 0.0 && Now() - start < 30.0) {
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == pi.dwProcessId && IsWindowVisible(w) && Painted(w)) seconds = Now() - start;
        }
        if (seconds < 0.0) Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return seconds;
}

// Seconds to copy the newer installation's files with CopyFileW into a fresh folder.
double PlainCopy(const std::wstring& from)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring to = std::wstring(temp) + L"lumora-update-bench-copy";
    RemoveFolder(to);
    const double start = Now();
    CreateDirectoryW(to.c_str(), nullptr);
    CreateDirectoryW((to + L"\\skin").c_str(), nullptr);
    CreateDirectoryW((to + L"\\html").c_str(), nullptr);
    for (const wchar_t* name : kProgramFiles)
        if (!CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE)) return -1.0;
    const double seconds = Now() - start;
    RemoveFolder(to);
    return seconds;
}

// Seconds to fetch the setup with the plainest WinINet loop into a file.
double PlainTransfer(const std::wstring& url)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"lumora-update-bench.part";
    const double start = Now();
    HINTERNET net = InternetOpenW(L"LumoraBench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET request = net
        ? InternetOpenUrlW(net, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
        : nullptr;
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    static char buffer[65536];
    DWORD read = 0, written = 0;
    bool ok = request && out != INVALID_HANDLE_VALUE;
    while (ok && InternetReadFile(request, buffer, sizeof(buffer), &read) && read > 0)
        ok = WriteFile(out, buffer, read, &written, nullptr) != FALSE;
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (request) InternetCloseHandle(request);
    if (net) InternetCloseHandle(net);
    const double seconds = Now() - start;
    DeleteFileW(file.c_str());
    return ok ? seconds : -1.0;
}

double MedianOf(int times, double (*measure)(const std::wstring&), const std::wstring& argument)
{
    std::vector<double> v;
    for (int i = 0; i < times; ++i) {
        const double s = measure(argument);
        if (s >= 0.0) v.push_back(s);
    }
    return Median(v) * 1000.0;
}

double ProcessStartOf(const std::wstring&)
{
    return ProcessStart();
}

} // namespace

// usage: update_bench.exe <rounds> <journey installers folder> <server root, with a trailing \>
//        <setup URL> <bare window program>
int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && wcscmp(argv[1], L"--noop") == 0) return 0;
    if (argc < 6) {
        printf("usage: update_bench.exe rounds installers server-root setup-url bare-window\n");
        return 2;
    }
    const int rounds = _wtoi(argv[1]);
    const std::wstring installers = argv[2], serverRoot = argv[3], setupUrl = argv[4], bare = argv[5];
    CUpdateBench bench(installers, serverRoot);
    int ok = 0;
    for (int i = 1; i <= rounds; ++i) ok += bench.Round(i) ? 1 : 0;
    if (ok == 0) return 1;
    std::map<std::string, double> floors;
    floors["process start"] = MedianOf(rounds, ProcessStartOf, L"");
    floors["bare window start to paint"] = MedianOf(rounds, BareStartToPaint, bare);
    floors["copy"] = MedianOf(rounds, PlainCopy, installers + L"\\newer_bin");
    floors["transfer"] = MedianOf(rounds, PlainTransfer, setupUrl);
    // What the update must do at least: the updater, the setup and the
    // finisher started, the package fetched, the files copied, and the newer
    // program started and painted.
    floors["whole"] =
        3 * floors["process start"] + floors["transfer"] + floors["copy"] + floors["bare window start to paint"];
    bench.PrintSteps();
    bench.PrintStepTable(floors);
    printf("\nthe floor, median of %d each (ms): a process start (a program that ends at once) %.1f; the bare window "
           "program's start to its painted window %.1f; the newer installation's files copied with CopyFileW %.1f; "
           "the setup fetched by a plain WinINet loop %.1f; their sum as the update needs them (3 process starts, "
           "the transfer, the copy, the bare window) %.1f\n",
           rounds, floors["process start"], floors["bare window start to paint"], floors["copy"], floors["transfer"],
           floors["whole"]);
    return ok == rounds ? 0 : 1;
}
