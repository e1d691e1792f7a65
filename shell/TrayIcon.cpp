#include "TrayIcon.h"

#include "ClientVersion.h"
#include "LumoraResource.h"

// The system reads these records by size: on 32-bit Windows they must have
// the sizes the system expects there.
static_assert(sizeof(void*) != 4 || sizeof(NOTIFYICONDATAW) == 956, "the tray record the shell reads");

CTrayIcon::~CTrayIcon()
{
    Delete();
    if (m_data.hIcon) DestroyIcon(m_data.hIcon);
}

bool CTrayIcon::Add(HWND owner, UINT callbackMessage)
{
    if (m_added) return true;
    m_data.cbSize = sizeof(m_data);
    m_data.hWnd = owner;
    m_data.uID = IDI_LUMORA;
    m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_data.uCallbackMessage = callbackMessage;
    LoadProgramIcon();
    lstrcpynW(m_data.szTip, TrayTipText().c_str(), ARRAYSIZE(m_data.szTip));
    m_added = Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
    // The thread that takes the icon away at the quit is made now, while
    // nobody waits for it.
    if (m_added) m_remover.Prepare();
    return m_added;
}

// The small size of the program's icon, loaded once for every later Add.
void CTrayIcon::LoadProgramIcon()
{
    if (m_data.hIcon) return;
    m_data.hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_LUMORA), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

void CTrayIcon::Delete()
{
    if (!m_added) return;
    Shell_NotifyIconW(NIM_DELETE, &m_data);
    m_added = false;
}

// The icon goes beside the engine's shutdown (WaitUntilDeleted comes after
// it), so the quit waits for the longer of the two, not for both.
void CTrayIcon::DeleteOnQuit()
{
    if (!m_added) return;
    m_added = false;
    m_remover.Remove(m_data);
}

bool CTrayIcon::WaitUntilDeleted(DWORD limitMs) const
{
    return m_remover.WaitUntilRemoved(limitMs);
}
