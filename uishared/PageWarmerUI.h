#pragma once
#include <windows.h>

#include <stddef.h>

namespace UIShared {

// Writes once to every page of fresh memory (a new back buffer's pixels) on a worker
// thread. The first write to a page is what costs, the system maps the page then, and
// for a window-sized buffer that was a tenth of a window's first paint. A window makes
// its back buffer while its skin is still being built, so the pages are mapped beside
// the build rather than in the paint ahead of the show.
// The memory is the worker's until Wait() returns: nothing may read or write it before.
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
    // Without a worker (too small, or no thread could start) the pages are left to the
    // first paint, as before.
    void Start(void* pMemory, size_t nBytes);
    // Returns once the worker is done; at once when none runs.
    void Wait();

private:
    static DWORD WINAPI WarmPages(LPVOID pParam);

    HANDLE m_hThread = nullptr;
    volatile BYTE* m_pMemory = nullptr;
    size_t m_nBytes = 0;
};

} // namespace UIShared
