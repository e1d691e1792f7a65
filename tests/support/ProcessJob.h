// The processes a test starts, and every process those start in turn, held
// together in a job object. What a test caused can then be listed and ended at
// its end wherever it runs from, even when the process that started it is
// gone, and nothing of it outlives the test program: a leftover would hold the
// test runner's output pipe open (under Wine it inherits the test's Unix
// output) and the run would never end.
#pragma once

#include "TestProcesses.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ProcessJob
{
public:
    ProcessJob();
    ~ProcessJob();
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    // CreateProcessW in `folder` (empty: the test's own), the process put into
    // the job before it runs a single instruction.
    bool Start(const std::wstring& commandLine, const std::wstring& folder, PROCESS_INFORMATION& process);
    // Why the last Start failed, for a failure's message.
    const std::string& StartFailure() const { return m_startFailure; }
    // The processes of the job that still run.
    std::vector<RunningProcess> Running() const;
    // Gives the processes `kept` does not accept until the limit to end by
    // themselves, and hands back those that still run then.
    std::vector<RunningProcess> StillRunningBesides(const std::function<bool(const RunningProcess&)>& kept,
                                                    DWORD limitMs) const;
    // Ends every process of the job and waits until they are gone; false when
    // one is still there at the limit.
    bool EndAll(DWORD limitMs = 10000);

    // The processes as one line: image and id of each.
    static std::string Described(const std::vector<RunningProcess>& processes);

private:
    HANDLE m_job = nullptr;
    std::string m_startFailure;
};
