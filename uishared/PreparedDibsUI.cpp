/*
 * Makes window-sized DIB sections on threads of their own and keeps them per set until claimed. A
 * set registers in one process-wide list under a single critical section. Claim takes the first
 * DIB of the asked size from any set, and its thread is waited for in Finish, outside the lock.
 */
#include "PreparedDibsUI.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "ImageDecoderUI.h"

namespace UIShared {

namespace {

// The live sets, for CImageDecoderUI, which knows no window manager. The sets belong to
// the thread that made them; the lock guards the list and the sets' own lists.
class CLockUI
{
public:
    CLockUI() { InitializeCriticalSection(&m_section); }
    void lock() { EnterCriticalSection(&m_section); }
    void unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

CLockUI& Lock()
{
    // Made at its first use, so the lock exists before any set registers.
    static CLockUI lock;
    return lock;
}

std::vector<CPreparedDibsUI*>& LiveSets()
{
    static std::vector<CPreparedDibsUI*> sets;
    return sets;
}

} // namespace

CPreparedDibsUI::~CPreparedDibsUI()
{
    // Emptied first, so a Claim that reaches this set before Unregister finds nothing.
    DropUnclaimed();
    Unregister();
}

// A fresh DIB section's pages are mapped but not yet written: writing them here, zeroes
// over zeroes, takes the page faults off the window's thread.
DWORD WINAPI CPreparedDibsUI::MakeDib(LPVOID pParam)
{
    TDibUI* pDib = static_cast<TDibUI*>(pParam);
    DWORD* pBits = nullptr;
    HBITMAP hBitmap = CImageDecoderUI::CreateFreshDib(pDib->cx, pDib->cy, &pBits);
    // On failure the struct keeps null bits and bitmap, which ClaimOwn returns as null.
    if (hBitmap != nullptr) memset(pBits, 0, (size_t)pDib->cx * (size_t)pDib->cy * sizeof(DWORD));
    pDib->pBits = pBits;
    pDib->hBitmap = hBitmap;
    return 0;
}

void CPreparedDibsUI::Finish(TDibUI& dib)
{
    if (dib.hThread == nullptr) return;
    WaitForSingleObject(dib.hThread, INFINITE);
    CloseHandle(dib.hThread);
    dib.hThread = nullptr;
}

void CPreparedDibsUI::Prepare(int cx, int cy, int nCount)
{
    if (cx <= 0 || cy <= 0 || nCount <= 0) return;
    {
        std::lock_guard<CLockUI> guard(Lock());
        const bool bSameSize =
            std::all_of(m_dibs.begin(), m_dibs.end(), [cx, cy](const TDibUI* p) { return p->cx == cx && p->cy == cy; });
        // All of this size already: nothing is added, even if fewer than nCount remain; two 800 by
        // 600 prepared and one claimed, Prepare(800, 600, 2) keeps just the one.
        if (!m_dibs.empty() && bSameSize) return;
    }
    DropUnclaimed();
    Register();
    for (int i = 0; i < nCount; i++) {
        TDibUI* pDib = new TDibUI;
        pDib->cx = cx;
        pDib->cy = cy;
        pDib->hThread = CreateThread(nullptr, 0, MakeDib, pDib, 0, nullptr);
        // The struct is the thread's parameter, so it is deleted only when no thread got it.
        if (pDib->hThread == nullptr) {
            delete pDib;
            continue;
        }
        std::lock_guard<CLockUI> guard(Lock());
        m_dibs.push_back(pDib);
    }
}

void CPreparedDibsUI::PrepareFor(HWND hWnd, int nCount)
{
    RECT rcClient = {};
    if (hWnd == nullptr || !GetClientRect(hWnd, &rcClient)) return;
    Prepare(rcClient.right - rcClient.left, rcClient.bottom - rcClient.top, nCount);
}

void CPreparedDibsUI::DropUnclaimed()
{
    std::vector<TDibUI*> dibs;
    {
        std::lock_guard<CLockUI> guard(Lock());
        // Swapped out under the lock and waited for outside it, so slow page writing blocks no
        // other set's Claim.
        dibs.swap(m_dibs);
    }
    for (TDibUI* pDib : dibs) {
        Finish(*pDib);
        if (pDib->hBitmap != nullptr) DeleteObject(pDib->hBitmap);
        delete pDib;
    }
}

HBITMAP CPreparedDibsUI::ClaimOwn(int cx, int cy, DWORD** ppBits)
{
    TDibUI* pDib = nullptr;
    {
        std::lock_guard<CLockUI> guard(Lock());
        auto it = std::find_if(m_dibs.begin(), m_dibs.end(),
                               [cx, cy](const TDibUI* p) { return p->cx == cx && p->cy == cy; });
        if (it == m_dibs.end()) return nullptr;
        pDib = *it;
        m_dibs.erase(it);
    }
    // Removed from the list before the wait, so no other caller claims the same DIB meanwhile.
    Finish(*pDib);
    HBITMAP hBitmap = pDib->hBitmap;
    *ppBits = pDib->pBits;
    delete pDib;
    return hBitmap;
}

HBITMAP CPreparedDibsUI::Claim(int cx, int cy, DWORD** ppBits)
{
    std::vector<CPreparedDibsUI*> sets;
    {
        std::lock_guard<CLockUI> guard(Lock());
        // A copy, so the lock is not held while ClaimOwn waits for a thread.
        sets = LiveSets();
    }
    for (CPreparedDibsUI* pSet : sets) {
        // A set whose thread failed to make its DIB gives nothing: the next is asked.
        HBITMAP hBitmap = pSet->ClaimOwn(cx, cy, ppBits);
        if (hBitmap != nullptr) return hBitmap;
    }
    return nullptr;
}

int CPreparedDibsUI::CountUnclaimed(int cx, int cy)
{
    std::lock_guard<CLockUI> guard(Lock());
    int nCount = 0;
    for (const CPreparedDibsUI* pSet : LiveSets())
        for (const TDibUI* pDib : pSet->m_dibs) nCount += pDib->cx == cx && pDib->cy == cy ? 1 : 0;
    return nCount;
}

void CPreparedDibsUI::Register()
{
    std::lock_guard<CLockUI> guard(Lock());
    // Prepare calls this at every run that makes DIBs; without the flag the set would be listed
    // twice.
    if (m_bRegistered) return;
    LiveSets().push_back(this);
    m_bRegistered = true;
}

void CPreparedDibsUI::Unregister()
{
    std::lock_guard<CLockUI> guard(Lock());
    if (!m_bRegistered) return;
    auto& sets = LiveSets();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
    m_bRegistered = false;
}

} // namespace UIShared
