/*
 * Hashes bytes in order on a worker thread started by the constructor: Add copies the caller's
 * bytes into a queued buffer, the worker takes buffers off m_queue under m_lock and hashes them
 * with the lock let go, and Finish waits for the queue to empty. The one condition variable
 * m_changed wakes both sides: the worker when bytes arrive or closing is asked, Add when the
 * queued total falls below kMaxQueuedBytes or hashing fails. Hashed buffers return to m_spare for
 * reuse.
 */
#include "BackgroundSha256.h"

#include "SectionLock.h"

#include <process.h>

BackgroundSha256::BackgroundSha256()
{
    InitializeCriticalSection(&m_lock);
    InitializeConditionVariable(&m_changed);
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr));
}

BackgroundSha256::~BackgroundSha256()
{
    {
        SectionLock hold(m_lock);
        EndThread(false);
    }
    DeleteCriticalSection(&m_lock);
}

unsigned __stdcall BackgroundSha256::ThreadProc(void* self)
{
    static_cast<BackgroundSha256*>(self)->HashQueued();
    return 0;
}

void BackgroundSha256::HashQueued()
{
    SectionLock hold(m_lock);
    for (;;) {
        while (m_queue.empty() && !m_closing) SleepConditionVariableCS(&m_changed, &m_lock, INFINITE);
        // The thread ends on an empty queue after closing, or at once when the rest is to be
        // dropped.
        if (m_queue.empty() || m_dropRest) return;
        std::vector<char> bytes = std::move(m_queue.front());
        m_queue.pop_front();
        // After a failure the remaining buffers are still taken off unhashed, so the queued total
        // keeps falling.
        bool hashed = !m_failed;
        if (hashed) {
            // Add can queue further bytes meanwhile; while unlocked only this thread touches
            // m_sha.
            SectionUnlock release(m_lock);
            hashed = m_sha.Add(bytes.data(), static_cast<ULONG>(bytes.size()));
        }
        if (!hashed) m_failed = true;
        m_queuedBytes -= bytes.size();
        m_spare.push_back(std::move(bytes));
        WakeAllConditionVariable(&m_changed);
    }
}

void BackgroundSha256::EndThread(bool hashRest)
{
    if (!m_thread) return;
    m_closing = true;
    m_dropRest = !hashRest;
    WakeAllConditionVariable(&m_changed);
    {
        SectionUnlock release(m_lock);
        WaitForSingleObject(m_thread, INFINITE);
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
}

bool BackgroundSha256::Add(const void* data, DWORD size)
{
    SectionLock hold(m_lock);
    // No thread could be started: the bytes are hashed here, on the caller's thread.
    if (!m_thread) {
        if (!m_failed && !m_sha.Add(data, size)) m_failed = true;
        return !m_failed;
    }
    while (m_queuedBytes >= kMaxQueuedBytes && !m_failed) SleepConditionVariableCS(&m_changed, &m_lock, INFINITE);
    if (m_failed) return false;
    std::vector<char> bytes;
    if (!m_spare.empty()) {
        bytes = std::move(m_spare.back());
        m_spare.pop_back();
    }
    const char* first = static_cast<const char*>(data);
    // A spare buffer keeps its capacity, so the copy usually allocates nothing.
    bytes.assign(first, first + size);
    m_queue.push_back(std::move(bytes));
    m_queuedBytes += size;
    WakeAllConditionVariable(&m_changed);
    return true;
}

std::string BackgroundSha256::Finish()
{
    {
        SectionLock hold(m_lock);
        // Waits until the worker has hashed every queued byte before the digest is taken.
        EndThread(true);
        if (m_failed) return std::string();
    }
    return m_sha.Finish();
}
