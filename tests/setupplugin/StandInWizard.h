#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A window of a test standing in for the updater's wizard: it records the
// values the installer's WM_COPYDATA brings, and carries the updater's
// property when asked to, so that an installer started with its option runs
// as an update.
class CStandInWizard
{
public:
    explicit CStandInWizard(bool bMarked);
    virtual ~CStandInWizard();
    CStandInWizard(const CStandInWizard&) = delete;
    CStandInWizard& operator=(const CStandInWizard&) = delete;

    // " /updateDlg=" and this window's handle, as the updater appends it.
    std::wstring Option() const;

    // Runs the command line to its end, answering the values it sends
    // meanwhile; its exit code, or -1 when it did not start or end in time.
    DWORD Run(const std::wstring& commandLine, DWORD limitMs = 90000);

    std::vector<DWORD> values;

protected:
    // Called about ten times a second while the run goes on, with its process.
    virtual void OnWaiting(DWORD /*processId*/) { }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};
