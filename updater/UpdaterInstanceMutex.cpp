#include "UpdaterInstanceMutex.h"

#include "UpdaterTestSeams.h"

namespace {

const wchar_t kUpdaterMutexName[] = L"lumoravid_update_mutex";
const wchar_t kFinishingMarkName[] = L"lumoravid_update_finishing";
// How long a copy waits for the run that started it to let the mutex go.
const DWORD kHandOverWaitMs = 10000;
// A finishing run waits at most for the setup it started to end and then
// removes its package: about a second, unless that setup hangs. A check that
// would wait longer than this is dropped, as before.
const DWORD kFinishingWaitMs = 60000;

bool FinishingMarkExists()
{
    HANDLE mark = OpenEventW(SYNCHRONIZE, FALSE, kFinishingMarkName);
    if (!mark) return false;
    CloseHandle(mark);
    return true;
}

} // namespace

UpdaterInstanceMutex::UpdaterInstanceMutex()
{
    m_mutex = CreateMutexW(nullptr, TRUE, kUpdaterMutexName);
    m_owned = m_mutex && GetLastError() != ERROR_ALREADY_EXISTS;
}

UpdaterInstanceMutex::~UpdaterInstanceMutex()
{
    Release();
}

bool UpdaterInstanceMutex::WaitForHolder(DWORD limitMs)
{
    if (!m_mutex) return false;
    const DWORD waited = WaitForSingleObject(m_mutex, limitMs);
    m_owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    m_waited = m_owned;
    return m_owned;
}

bool UpdaterInstanceMutex::TakeOverFromRelocatingRun()
{
    return m_owned || WaitForHolder(kHandOverWaitMs);
}

bool UpdaterInstanceMutex::WaitForFinishingRun()
{
    if (m_owned) return true;
    return FinishingMarkExists() && WaitForHolder(kFinishingWaitMs);
}

void UpdaterInstanceMutex::Release()
{
    if (!m_mutex) return;
    if (m_owned) {
        // The tests hold the mutex longer here, so that the main program a
        // finished update started meets it every time.
        TestSlowPoint("release", 500);
        ReleaseMutex(m_mutex);
    }
    CloseHandle(m_mutex);
    m_mutex = nullptr;
    m_owned = false;
}

void MarkUpdaterRunFinishing()
{
    // Left open on purpose: the system closes it when the process ends, which
    // is after the mutex is released. A run marks itself once or twice.
    CreateEventW(nullptr, TRUE, FALSE, kFinishingMarkName);
}
