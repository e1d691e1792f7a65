#include "PageWarmerUI.h"

namespace UIShared {

CPageWarmerUI::~CPageWarmerUI()
{
    Wait();
}

// The pages are mapped side by side where the processors allow, one processor left to
// the window's thread.
int CPageWarmerUI::WorkerCount(const SYSTEM_INFO& info)
{
    const int nSpare = static_cast<int>(info.dwNumberOfProcessors) - 1;
    return nSpare < 1 ? 1 : (nSpare > MAX_WORKERS ? MAX_WORKERS : nSpare);
}

void CPageWarmerUI::Start(void* pMemory, size_t nBytes)
{
    Wait();
    if (pMemory == nullptr || nBytes < MIN_BYTES) return;
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    const size_t nPage = info.dwPageSize != 0 ? info.dwPageSize : 4096;
    const int nWorkers = WorkerCount(info);
    // Each share a whole number of pages, the last one what is left.
    const size_t nPages = (nBytes + nPage - 1) / nPage;
    const size_t nShareBytes = (nPages + nWorkers - 1) / nWorkers * nPage;
    BYTE* const pBytes = static_cast<BYTE*>(pMemory);
    for (size_t nOffset = 0; nOffset < nBytes && m_nThreads < nWorkers; nOffset += nShareBytes) {
        TShareUI& share = m_shares[m_nThreads];
        share = TShareUI{ pBytes + nOffset, nBytes - nOffset < nShareBytes ? nBytes - nOffset : nShareBytes, nPage };
        HANDLE hThread =
            ::CreateThread(nullptr, 64 * 1024, WarmPages, &share, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (hThread == nullptr) break; // the rest is left to the first paint
        m_hThreads[m_nThreads++] = hThread;
    }
}

void CPageWarmerUI::Wait()
{
    if (m_nThreads == 0) return;
    ::WaitForMultipleObjects(static_cast<DWORD>(m_nThreads), m_hThreads, TRUE, INFINITE);
    for (int i = 0; i < m_nThreads; i++) ::CloseHandle(m_hThreads[i]);
    m_nThreads = 0;
}

DWORD WINAPI CPageWarmerUI::WarmPages(LPVOID pParam)
{
    const TShareUI* pShare = static_cast<const TShareUI*>(pParam);
    // A write, not a read: a read maps a shared zero page, and the paint's first write
    // would fault again.
    for (size_t i = 0; i < pShare->nBytes; i += pShare->nPage) pShare->pMemory[i] = 0;
    return 0;
}

} // namespace UIShared
