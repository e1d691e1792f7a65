// The updater's single-instance mutex. One run of the updater works on a
// program folder at a time; a second run that meets the mutex ends at once,
// with two exceptions: the copy that a first run starts takes the mutex over
// from it, and a run started while the holder has only its own clean-up left
// (it has given the main program back, which starts its own check at once)
// waits for the holder to end instead of losing that check.
#pragma once

#include <windows.h>

class UpdaterInstanceMutex
{
public:
    UpdaterInstanceMutex();
    ~UpdaterInstanceMutex();
    UpdaterInstanceMutex(const UpdaterInstanceMutex&) = delete;
    UpdaterInstanceMutex& operator=(const UpdaterInstanceMutex&) = delete;

    // True when this run owns the mutex, at once or after a wait below.
    bool Owned() const { return m_owned; }
    // The copy a first run started: the first run lets the mutex go as soon as
    // the copy has started.
    bool TakeOverFromRelocatingRun();
    // Any other run: waits only for a holder that marked itself finishing.
    bool WaitForFinishingRun();
    bool Waited() const { return m_waited; }
    // Lets the mutex go; a handle that was never owned is closed alone.
    void Release();

private:
    bool WaitForHolder(DWORD limitMs);

    HANDLE m_mutex = nullptr;
    bool m_owned = false;
    bool m_waited = false;
};

// Marks this run as one that has only its own clean-up left: called before
// the run gives the main program back, or starts a setup that will. The mark lives until the process ends, after the mutex is
// gone, so a run that meets the mutex always sees it.
void MarkUpdaterRunFinishing();
