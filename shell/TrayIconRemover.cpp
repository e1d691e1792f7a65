/*
 * Removes the tray icon on a thread made ahead of time. Prepare creates two manual-reset events
 * and a thread parked on the go event. Remove copies the icon and sets go; the thread then deletes
 * the icon and sets done, and WaitUntilRemoved waits on done. Close also sets go, so a thread
 * woken without a Remove deletes nothing and ends.
 */
#include "TrayIconRemover.h"

CTrayIconRemover::~CTrayIconRemover()
{
    Close();
}

void CTrayIconRemover::Prepare()
{
    if (m_thread) return;
    m_go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_go && m_done) m_thread = CreateThread(nullptr, 0, &CTrayIconRemover::Run, this, 0, nullptr);
    // A failed event or thread leaves no handles behind, so a later Remove tries again.
    if (!m_thread) Close();
}

void CTrayIconRemover::Remove(const NOTIFYICONDATAW& icon)
{
    if (m_removing) return;
    Prepare();
    m_icon = icon;
    m_removeStart = GetTickCount();
    m_removing = true;
    if (m_thread) {
        SetEvent(m_go);
        return;
    }
    Shell_NotifyIconW(NIM_DELETE, &m_icon); // no thread to be had: the quit waits for the shell
}

bool CTrayIconRemover::WaitUntilRemoved(DWORD limitMs) const
{
    if (!m_removing || !m_thread) return true;
    // The limit counts from Remove, not from this call. With Remove at tick 100 and limitMs 50, a
    // wait that starts at 130 gets 20 ms and one that starts at 160 gets 0.
    DWORD waited = GetTickCount() - m_removeStart;
    return WaitForSingleObject(m_done, waited < limitMs ? limitMs - waited : 0) == WAIT_OBJECT_0;
}

DWORD WINAPI CTrayIconRemover::Run(LPVOID parameter)
{
    auto* self = static_cast<CTrayIconRemover*>(parameter);
    WaitForSingleObject(self->m_go, INFINITE);
    if (self->m_removing) Shell_NotifyIconW(NIM_DELETE, &self->m_icon);
    SetEvent(self->m_done);
    return 0;
}

void CTrayIconRemover::Close()
{
    if (m_thread) {
        SetEvent(m_go);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_go) CloseHandle(m_go);
    if (m_done) CloseHandle(m_done);
    m_go = m_done = nullptr;
}
