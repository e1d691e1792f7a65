#include "ScreenWatch.h"

#include "TestProcesses.h"
#include "UpdaterTestSupport.h"

#include <cwchar>
#include <set>

namespace {

const wchar_t* const kPrograms[] = { L"lumora.exe", L"lumoraupd.exe", L"LumoraSetup.exe", L"Uprelay.exe" };

std::set<DWORD> ProgramIds()
{
    std::set<DWORD> ids;
    for (const wchar_t* name : kPrograms) {
        for (const RunningProcess& process : ProcessesNamed(name)) ids.insert(process.id);
    }
    return ids;
}

bool StandsOnItsOwn(HWND window)
{
    if (!IsWindowVisible(window) || IsIconic(window) || GetWindow(window, GW_OWNER)) return false;
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.right > rect.left && rect.bottom > rect.top;
}

// The wizard lets go of its property as it begins to close, before it
// hides: its class still names it then.
bool IsWizard(HWND window)
{
    if (GetPropW(window, L"lumoravid_UpdateDlg")) return true;
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return wcscmp(name, L"UpdateDlg") == 0;
}

std::string Description(HWND window, DWORD processId)
{
    wchar_t name[64] = {};
    wchar_t title[64] = {};
    GetClassNameW(window, name, 64);
    GetWindowTextW(window, title, 64);
    return " [process " + std::to_string(processId) + " window " + std::to_string(reinterpret_cast<ULONG_PTR>(window)) +
        " class " + Utf8Of(name) + " \"" + Utf8Of(title) + "\"]";
}

} // namespace

int CScreenWatch::CountShown(std::string* description, bool* handOver)
{
    const std::set<DWORD> ids = ProgramIds();
    int shown = 0, mainWindows = 0, wizards = 0;
    // A window raised while the walk goes down the z-order is met again
    // further down: the newer program's window, coming to the front as the
    // wizard hid, once counted as two.
    std::set<HWND> seen;
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!seen.insert(window).second) continue;
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (!ids.count(owner) || !StandsOnItsOwn(window)) continue;
        ++shown;
        if (GetPropW(window, L"lumora")) ++mainWindows;
        if (IsWizard(window)) ++wizards;
        if (description) *description += Description(window, owner);
    }
    if (handOver) *handOver = shown == 2 && mainWindows == 1 && wizards == 1;
    return shown;
}

std::string CScreenWatch::Describe()
{
    std::string description;
    CountShown(&description);
    return description;
}

void CScreenWatch::Look()
{
    std::string description;
    bool handOver = false;
    int shown = CountShown(&description, &handOver);
    const ULONGLONG now = GetTickCount64();
    // The main program's window has come; the wizard goes by itself.
    if (m_expecting && handOver) {
        ++m_handOverLooks;
        shown = 1;
        if (m_handOverSince == 0) m_handOverSince = now;
    }
    if (m_handOverSince != 0 && now - m_handOverSince > m_longestHandOverMs)
        m_longestHandOverMs = now - m_handOverSince;
    if (!handOver) m_handOverSince = 0;
    if (shown > m_mostAtOnce) m_mostAtOnce = shown;
    if (shown > 1 && m_crowded.empty()) m_crowded = description;
    if (!m_expecting) return;
    if (shown == 0) {
        ++m_emptyLooks;
        if (m_emptySince == 0) m_emptySince = now;
    }
    // An empty moment lasts from the first look that found it empty to the
    // first that found a window again.
    if (m_emptySince != 0 && now - m_emptySince > m_longestEmptyMs) m_longestEmptyMs = now - m_emptySince;
    if (shown > 0) m_emptySince = 0;
}

void CScreenWatch::ExpectAWindowFromNowOn()
{
    m_expecting = true;
    m_emptySince = 0;
}

void CScreenWatch::StopExpecting()
{
    m_expecting = false;
}
