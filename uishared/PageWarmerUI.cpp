#include "PageWarmerUI.h"

namespace UIShared {

CPageWarmerUI::~CPageWarmerUI()
{
    Wait();
}

void CPageWarmerUI::Start(void* pMemory, size_t nBytes)
{
    Wait();
    if (pMemory == nullptr || nBytes < MIN_BYTES) return;
    m_pMemory = static_cast<volatile BYTE*>(pMemory);
    m_nBytes = nBytes;
    m_hThread = ::CreateThread(nullptr, 64 * 1024, WarmPages, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
}

void CPageWarmerUI::Wait()
{
    if (m_hThread == nullptr) return;
    ::WaitForSingleObject(m_hThread, INFINITE);
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
}

DWORD WINAPI CPageWarmerUI::WarmPages(LPVOID pParam)
{
    const CPageWarmerUI* pThis = static_cast<const CPageWarmerUI*>(pParam);
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    const size_t nPage = info.dwPageSize != 0 ? info.dwPageSize : 4096;
    // A write, not a read: a read maps a shared zero page, and the paint's first write
    // would fault again.
    for (size_t i = 0; i < pThis->m_nBytes; i += nPage) pThis->m_pMemory[i] = 0;
    return 0;
}

} // namespace UIShared
