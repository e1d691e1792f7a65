#pragma once
#include <windows.h>
#include <shellapi.h>

#include "TrayIconRemover.h"

// The program's icon in the notification area: the product and version as
// its tip, the mouse on it reported to its owner window by the callback
// message. The boss key takes it away and brings it back; the quit hands its
// removal to a CTrayIconRemover, which runs beside the engine's shutdown.
class CTrayIcon
{
public:
    CTrayIcon() = default;
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;
    // Takes away an icon still shown (the window went without a quit).
    ~CTrayIcon();

    // Shows the icon for owner; nothing when it is shown already. True when
    // the shell holds it.
    bool Add(HWND owner, UINT callbackMessage);
    // Takes the icon away and waits for the shell.
    void Delete();
    // The quit: the icon goes on the remover's thread; returns at once.
    void DeleteOnQuit();
    // Until the shell took the icon away after DeleteOnQuit, and until limitMs
    // after it at most; true when it did (or there was nothing to take away).
    bool WaitUntilDeleted(DWORD limitMs) const;
    bool IsAdded() const { return m_added; }

private:
    void LoadProgramIcon();

    NOTIFYICONDATAW m_data = {};
    bool m_added = false;
    CTrayIconRemover m_remover;
};
