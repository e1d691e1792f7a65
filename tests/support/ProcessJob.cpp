#include "ProcessJob.h"

#include <algorithm>
#include <cstdio>

#include "Utf8Text.h"

namespace {

const DWORD kPollMs = 20;

// Wine starts its desktop process from the first process that needs the
// desktop, and ends it once no window is left there. Started by a process of a
// job it would join that job: a process of the platform's counted as the
// test's leftover and ended with it. A hidden window of the test program's own
// has the desktop process started by the test program and kept while it runs.
void KeepTheDesktopOutsideJobs()
{
    static const HWND anchor =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    (void)anchor;
}

} // namespace

ProcessJob::ProcessJob() : m_job(CreateJobObjectW(nullptr, nullptr))
{
    KeepTheDesktopOutsideJobs();
    // Should the test program itself end first, its handle closes and takes
    // the whole job with it.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (m_job) SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
}

ProcessJob::~ProcessJob()
{
    if (!m_job) return;
    EndAll();
    CloseHandle(m_job);
}

bool ProcessJob::Start(const std::wstring& commandLine, const std::wstring& folder, PROCESS_INFORMATION& process)
{
    m_startFailure.clear();
    if (!m_job) {
        m_startFailure = "no job object";
        return false;
    }
    std::wstring line = commandLine;
    STARTUPINFOW startup = { sizeof(startup) };
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        m_startFailure = "CreateProcessW failed with error " + std::to_string(GetLastError());
        return false;
    }
    if (!AssignProcessToJobObject(m_job, process.hProcess)) {
        const DWORD error = GetLastError();
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        char text[128];
        snprintf(text, sizeof(text), "the process could not join the job (error %lu, its exit code %#lx)",
                 static_cast<unsigned long>(error), static_cast<unsigned long>(code));
        m_startFailure = text;
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        process = PROCESS_INFORMATION();
        return false;
    }
    ResumeThread(process.hThread);
    return true;
}

std::vector<RunningProcess> ProcessJob::Running() const
{
    std::vector<RunningProcess> running;
    if (!m_job) return running;
    // The list is asked for again, larger, while it does not fit.
    for (size_t capacity = 64;; capacity *= 2) {
        std::vector<ULONG_PTR> buffer(capacity + 2);
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(ULONG_PTR));
        if (!QueryInformationJobObject(m_job, JobObjectBasicProcessIdList, list, bytes, nullptr) &&
            GetLastError() != ERROR_MORE_DATA)
            return running;
        if (list->NumberOfProcessIdsInList < list->NumberOfAssignedProcesses) continue;
        for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
            const DWORD id = static_cast<DWORD>(list->ProcessIdList[i]);
            running.push_back({ id, ProcessImage(id) });
        }
        return running;
    }
}

std::vector<RunningProcess> ProcessJob::StillRunningBesides(const std::function<bool(const RunningProcess&)>& kept,
                                                            DWORD limitMs) const
{
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    for (;;) {
        std::vector<RunningProcess> others = Running();
        others.erase(std::remove_if(others.begin(), others.end(), kept), others.end());
        if (others.empty() || GetTickCount64() >= deadline) return others;
        Sleep(kPollMs);
    }
}

bool ProcessJob::EndAll(DWORD limitMs)
{
    if (!m_job) return true;
    TerminateJobObject(m_job, 1);
    return StillRunningBesides([](const RunningProcess&) { return false; }, limitMs).empty();
}

std::string ProcessJob::Described(const std::vector<RunningProcess>& processes)
{
    std::string text;
    for (const RunningProcess& process : processes) {
        if (!text.empty()) text += ", ";
        text += (process.image.empty() ? std::string("(a process without an image yet)") : Utf8Of(process.image)) +
            " [" + std::to_string(process.id) + "]";
    }
    return text;
}
