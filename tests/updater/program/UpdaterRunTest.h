// The frame of the tests that run lumoraupd.exe end to end: the loopback
// update server named by run_with_server.sh, a fresh program folder, the
// temporary run folder the updater is started from, and the processes a test
// caused, ended with it. Every process the updater or the main program starts,
// wherever it runs from, belongs to the test: one still running at the test's
// end, other than a main program given back to the user, fails the test, as a
// user would find it left behind.
#pragma once

#include "ProcessJob.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

// The names a folder (with trailing backslash) holds, folders included; and
// such names as one line, for a comparison that shows them.
std::set<std::string> NamesIn(const std::wstring& folder);
std::string Listed(const std::set<std::string>& names);

// The starts of the ranged requests for `name` in the server's request log,
// oldest first, without the probe's one byte ("bytes=0-0").
std::vector<DWORD> DataRangeStarts(const std::string& log, const std::string& name);

// Asks `done` every 50 ms until it holds or `limitMs` have passed; true when
// it held.
template <typename Condition> bool WaitFor(Condition done, DWORD limitMs)
{
    for (DWORD waited = 0; waited < limitMs; waited += 50) {
        if (done()) return true;
        Sleep(50);
    }
    return done();
}

class UpdaterRunTest : public ::testing::Test
{
protected:
    static const DWORD kRunLimitMs = 40000;
    // The client point of the wizard's "update" button (update.xml: a 450 x
    // 360 window, a 1-px frame, a 36-px title strip and a 32-px footer; the
    // pages' button rows end 20 px above the footer and are right-aligned 30
    // px from the edge).
    static const POINT kUpdateButton;

    // Points the updater at the test server and makes the program folder
    // `<temp>\<baseName>\program\` anew.
    void PrepareRun(const wchar_t* baseName);
    void TearDown() override;

    static void EndProcess(PROCESS_INFORMATION& process);
    // A main program other than the test's own runs from the program folder:
    // one the run started again, wherever from it was started.
    bool AnotherMainProgramRuns() const;
    // What the updater's process came to, and what it asked the server, for
    // a failure's message.
    std::string UpdaterState() const;
    std::string ServerUrl(const std::string& name) const;
    // Starts the updater with `arguments` from its run folder, made on the
    // first start; an updater of an earlier start is ended first.
    void StartUpdater(const std::wstring& arguments);
    bool UpdaterEnds(DWORD limitMs = kRunLimitMs);
    // Starts the "lumora.exe" of the program folder and waits for its main
    // window.
    void LaunchMainStub();
    // The same with the stand-in main program copied there first.
    void StartMainStub();
    // The title of a window, as a box of the updater shows it.
    static std::wstring WindowTitle(HWND window);
    // Waits until the file holds `text`.
    static bool WaitForLog(const std::wstring& path, const std::string& text, DWORD limitMs = kRunLimitMs);

    // The updater's record of failed checks and downloads (Log\update.log in
    // the program folder), gone, so that a case reads only its own lines.
    void ForgetFailureRecords() const;
    // Expects exactly one record since then: for `address` (without its
    // query, as every record gives it), its cause holding each of `causeParts`.
    void ExpectOneFailureRecord(const std::string& address, const std::vector<std::string>& causeParts) const;

    // The first top-level window of the process (0: any process) with this
    // class and this window property (null: any), visible when asked.
    static HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* property, bool visibleOnly);
    // Waits for such a window of the updater; null when the updater ends
    // first or the time is up.
    HWND WaitForUpdaterWindow(const wchar_t* className, const wchar_t* property, bool visibleOnly,
                              DWORD limitMs = kRunLimitMs);

    std::wstring m_port;
    std::wstring m_serverRoot;
    std::wstring m_temp;
    std::wstring m_program;
    std::wstring m_runFolder;
    // The build of lumoraupd.exe a test runs: the tests' one, or one with its
    // pause and kill points live where the test program names it.
    std::wstring m_updaterDir = LUMORA_TEST_UPDATER_DIR;
    PROCESS_INFORMATION m_updater = {};
    PROCESS_INFORMATION m_mainStub = {};
    ProcessJob m_started;
    size_t m_requestsBefore = 0;

private:
    // The paths the server was asked for since the last start of the updater.
    std::string RequestsSinceStart() const;
    bool IsMainProgram(const RunningProcess& process) const;
    // Fails the test for every process it caused that does not end by itself
    // (a main program may run on), then ends them all.
    void EndWhatTheTestCaused();
};
