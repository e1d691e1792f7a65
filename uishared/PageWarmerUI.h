#pragma once
#include <windows.h>

#include <stddef.h>

namespace UIShared {

// Writes once to every page of fresh memory (a new back buffer's pixels) on worker
// threads, up to four side by side, one processor left to the window's thread. The first
// write to a page is what costs, the system maps the page then, and for a window-sized
// buffer that was a tenth of a window's first paint. A window makes its back buffer while
// its skin is still being built, so the pages are mapped beside the build rather than in
// the paint ahead of the show.
// The memory is the workers' until Wait() returns: nothing may read or write it before.
class CPageWarmerUI
{
public:
    // Smaller buffers are mapped faster than a thread starts.
    static const size_t MIN_BYTES = 512 * 1024;

    CPageWarmerUI() = default;
    ~CPageWarmerUI();
    CPageWarmerUI(const CPageWarmerUI&) = delete;
    CPageWarmerUI& operator=(const CPageWarmerUI&) = delete;

    // The memory must be zeroed (as a new DIB section's is): the worker writes zeros.
    // What no worker takes (too small, or no thread could start) is left to the first
    // paint, as before.
    void Start(void* pMemory, size_t nBytes);
    // Returns once the workers are done; at once when none runs.
    void Wait();

private:
    // One worker's share of the memory.
    struct TShareUI
    {
        volatile BYTE* pMemory;
        size_t nBytes;
        size_t nPage;
    };
    static const int MAX_WORKERS = 4;

    static DWORD WINAPI WarmPages(LPVOID pParam);
    static int WorkerCount(const SYSTEM_INFO& info);

    HANDLE m_hThreads[MAX_WORKERS] = {};
    TShareUI m_shares[MAX_WORKERS] = {};
    int m_nThreads = 0;
};

} // namespace UIShared
