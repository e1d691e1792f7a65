// The installer's question boxes and the folder browser as the user sees
// them come and go over the setup window.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace installer_run {

namespace {

const RECT kClient = { 0, 0, 550, 359 };
// The window's own picture must be back where a box stood well before Wine,
// without a window manager, would have let a thread go on that waits for one
// (two seconds): the picture must not wait for the box's thread.
const DWORD kRepaintLimitMs = 1500;

// The part of the window's client area a box covers.
RECT AreaUnder(const CSetupDriver& driver, HWND hBox)
{
    RECT rc = {};
    ::GetWindowRect(hBox, &rc);
    ::MapWindowPoints(HWND_DESKTOP, driver.Window(), reinterpret_cast<POINT*>(&rc), 2);
    RECT rcArea = {};
    ::IntersectRect(&rcArea, &rc, &kClient);
    return rcArea;
}

std::vector<COLORREF> Cut(const std::vector<COLORREF>& client, const RECT& rc)
{
    std::vector<COLORREF> part;
    for (LONG y = rc.top; y < rc.bottom; y++) {
        for (LONG x = rc.left; x < rc.right; x++) part.push_back(client[static_cast<size_t>(y) * kClient.right + x]);
    }
    return part;
}

// Of the pixels where the box's picture differs from the window's, how many
// (per cent) still show the box.
int BoxShare(const std::vector<COLORREF>& now, const std::vector<COLORREF>& box, const std::vector<COLORREF>& under)
{
    size_t differing = 0;
    size_t shown = 0;
    for (size_t i = 0; i < box.size() && i < now.size() && i < under.size(); i++) {
        if (box[i] == under[i]) continue;
        differing++;
        if (now[i] == box[i]) shown++;
    }
    return differing == 0 ? 0 : static_cast<int>(shown * 100 / differing);
}

// A box on the screen over the window, once it has painted itself.
struct TShownBox
{
    HWND hBox = nullptr;
    RECT rcArea = {};
    std::vector<COLORREF> picture;
    std::vector<COLORREF> under;
};

// The window's picture is taken before the box is asked for.
TShownBox WaitForBoxOver(const CSetupDriver& driver, const std::vector<COLORREF>& windowBefore)
{
    TShownBox shown;
    shown.hBox = driver.WaitForPrompt();
    if (shown.hBox == nullptr) return shown;
    shown.rcArea = AreaUnder(driver, shown.hBox);
    shown.under = Cut(windowBefore, shown.rcArea);
    std::vector<COLORREF> last;
    CSetupDriver::WaitUntil(
        [&]() {
            std::vector<COLORREF> now = driver.Capture(shown.rcArea);
            bool bSettled = now == last && BoxShare(now, now, shown.under) > 0 &&
                std::count(now.begin(), now.end(), now.front()) != static_cast<long>(now.size());
            last = now;
            return bSettled && BoxShare(now, now, shown.under) == 100;
        },
        CSetupDriver::kStateWaitMs);
    shown.picture = last;
    return shown;
}

// Answers the box, then waits (within the limit) for the window's picture
// where the box stood; what was seen is said on failure.
void ExpectAreaRepaintedAfterAnswer(const CSetupDriver& driver, const TShownBox& shown, int answer)
{
    ASSERT_NE(shown.hBox, nullptr);
    ASSERT_FALSE(shown.picture.empty());
    driver.AnswerPrompt(shown.hBox, answer);
    // The box leaves the screen: from then on, the area is the window's.
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(shown.hBox) || !::IsWindowVisible(shown.hBox); },
                                        CSetupDriver::kStateWaitMs));
    const ULONGLONG hidden = ::GetTickCount64();
    int share = 100;
    const bool bRepainted = CSetupDriver::WaitUntil(
        [&]() {
            share = BoxShare(driver.Capture(shown.rcArea), shown.picture, shown.under);
            return share <= 5;
        },
        kRepaintLimitMs);
    const ULONGLONG took = ::GetTickCount64() - hidden;
    EXPECT_TRUE(bRepainted) << share << "% of the box's picture still on the screen " << took
                            << " ms after it went; the box window " << (::IsWindow(shown.hBox) ? "exists" : "is gone");
    if (!bRepainted) driver.Shot(L"box-still-painted");
}

// Wine's own way with windows, which the other tests switch off: a window
// that takes the focus is handed to a window manager, and Wine waits (two
// seconds at most) for one to confirm each change of its state. A user's Wine
// does so, and a screen without a manager is where boxes stayed painted.
// Wine reads the setting as a program starts: the installers started while
// this is alive have it.
class CWindowsHandedToAManager
{
public:
    CWindowsHandedToAManager()
    {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_hKey,
                          nullptr);
        if (m_hKey == nullptr) return;
        DWORD size = sizeof(m_earlier);
        m_bHadValue = ::RegQueryValueExW(m_hKey, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(m_earlier), &size) ==
            ERROR_SUCCESS;
        Set(L"Y");
    }
    ~CWindowsHandedToAManager()
    {
        if (m_hKey == nullptr) return;
        if (m_bHadValue)
            Set(m_earlier);
        else
            ::RegDeleteValueW(m_hKey, kValue);
        ::RegCloseKey(m_hKey);
    }
    CWindowsHandedToAManager(const CWindowsHandedToAManager&) = delete;
    CWindowsHandedToAManager& operator=(const CWindowsHandedToAManager&) = delete;

private:
    static constexpr const wchar_t* kKey = L"Software\\Wine\\X11 Driver";
    static constexpr const wchar_t* kValue = L"Managed";
    void Set(const wchar_t* pstrValue)
    {
        ::RegSetValueExW(m_hKey, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pstrValue),
                         static_cast<DWORD>((wcslen(pstrValue) + 1) * sizeof(wchar_t)));
    }

    HKEY m_hKey = nullptr;
    bool m_bHadValue = false;
    wchar_t m_earlier[8] = {};
};

} // namespace

// Each question box, answered, leaves the window's own picture where it stood
// at once: the close question on the first page (by the close button) and
// during the copy (by Esc), the folder browser, the question about an
// installation elsewhere, and the uninstaller's close question.
TEST_F(InstallerRunTest, AnAnsweredBoxLeavesTheWindowsPictureAtOnce)
{
    CWindowsHandedToAManager asAUsersWine;
    {
        SCOPED_TRACE("close question on the first page");
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        const std::vector<COLORREF> before = driver.Capture(kClient);
        driver.Click(kCloseButton.x, kCloseButton.y);
        TShownBox shown = WaitForBoxOver(driver, before);
        driver.Shot(L"box-1-close-question");
        ExpectAreaRepaintedAfterAnswer(driver, shown, IDNO);
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1));
    }
    {
        SCOPED_TRACE("folder browser");
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        driver.Click(kCustomLink.x, kCustomLink.y);
        ASSERT_TRUE(WaitForButton(driver, kStartEdge));
        const std::vector<COLORREF> before = driver.Capture(kClient);
        driver.Click(kChangePath.x, kChangePath.y);
        TShownBox shown = WaitForBoxOver(driver, before);
        ExpectAreaRepaintedAfterAnswer(driver, shown, IDCANCEL);
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1));
    }
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));
    {
        SCOPED_TRACE("close question during the copy");
        // The install waits at its end for this file: the page stands still.
        CHeldFile held = HoldInReplacedFiles();
        ASSERT_TRUE(held.IsHeld());
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
        ASSERT_TRUE(WaitForProgressPage(driver));
        const std::vector<COLORREF> before = driver.Capture(kClient);
        driver.PressKey(VK_ESCAPE);
        TShownBox shown = WaitForBoxOver(driver, before);
        driver.Shot(L"box-2-close-question-during-copy");
        ExpectAreaRepaintedAfterAnswer(driver, shown, IDNO);
        held.Release();
        ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
        driver.Click(kFinish.x, kFinish.y);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));
    }
    {
        SCOPED_TRACE("installation elsewhere");
        CSetupDriver driver;
        OpenInstallWindow(driver, kOtherFolder);
        const std::vector<COLORREF> before = driver.Capture(kClient);
        driver.Click(kQuickInstall.x, kQuickInstall.y);
        TShownBox shown = WaitForBoxOver(driver, before);
        driver.Shot(L"box-3-installation-elsewhere");
        // "No" leaves the page as it was and installs beside: the first page
        // is what the area shows until the installing page comes.
        ExpectAreaRepaintedAfterAnswer(driver, shown, IDNO);
        ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
        driver.Click(kFinish.x, kFinish.y);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));
    }
    {
        SCOPED_TRACE("uninstaller's close question");
        CSetupDriver driver;
        ASSERT_TRUE(driver.Start(UninstallCommand(Target())));
        ASSERT_NE(driver.WaitForWindow(kUninstallTitle), nullptr);
        ASSERT_TRUE(WaitForButton(driver, kUninstallButtonEdge));
        const std::vector<COLORREF> before = driver.Capture(kClient);
        driver.Click(kCloseButton.x, kCloseButton.y);
        TShownBox shown = WaitForBoxOver(driver, before);
        driver.Shot(L"box-4-uninstall-close-question");
        ExpectAreaRepaintedAfterAnswer(driver, shown, IDNO);
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_NE(driver.WaitForExit(kUninstallEndMs), static_cast<DWORD>(-1));
    }
}

// Around the browse button, where its focus frame is drawn; the button itself
// looks different under the pointer.
const RECT kChangePathMarked = { 440, 66, 516, 106 };
const RECT kChangePathButton = { 446, 72, 510, 100 };

std::vector<COLORREF> AroundBrowseButton(const CSetupDriver& driver)
{
    const std::vector<COLORREF> all = driver.Capture(kChangePathMarked);
    std::vector<COLORREF> ring;
    const LONG width = kChangePathMarked.right - kChangePathMarked.left;
    for (size_t i = 0; i < all.size(); i++) {
        POINT pt = { kChangePathMarked.left + static_cast<LONG>(i) % width,
                     kChangePathMarked.top + static_cast<LONG>(i) / width };
        if (!::PtInRect(&kChangePathButton, pt)) ring.push_back(all[i]);
    }
    return ring;
}

// The folder browser, opened by the keyboard and by a click, closed by
// either of its buttons: the browse button has the focus again, with its
// frame.
TEST_F(InstallerRunTest, TheBrowseButtonHasItsFocusMarkAgainOnceTheFolderBrowserCloses)
{
    ::CreateDirectoryW(kOtherFolder, nullptr);
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Click(kCustomLink.x, kCustomLink.y);
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    const std::vector<COLORREF> unmarked = AroundBrowseButton(driver);
    // From the start button round to the browse button: the close button, then it.
    driver.PressKey(VK_TAB);
    driver.PressKey(VK_TAB);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return AroundBrowseButton(driver) != unmarked; }, kInstallWaitMs))
        << "the browse button never showed the focus";
    const std::vector<COLORREF> marked = AroundBrowseButton(driver);
    for (bool bByClick : { false, true }) {
        for (int button : { IDCANCEL, IDOK }) {
            SCOPED_TRACE(std::string(bByClick ? "clicked, " : "by keyboard, ") +
                         (button == IDOK ? "chosen" : "cancelled"));
            if (bByClick)
                driver.Click(kChangePath.x, kChangePath.y);
            else
                driver.PressKey(VK_SPACE);
            HWND hBrowser = driver.WaitForPrompt();
            ASSERT_NE(hBrowser, nullptr);
            if (button == IDOK) {
                ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return SelectInBrowser(hBrowser, L"LumoraRun"); },
                                                    CSetupDriver::kStateWaitMs));
                if (!bByClick) driver.Shot(L"box-5-folder-browser");
            }
            driver.AnswerPrompt(hBrowser, button);
            ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hBrowser); }, CSetupDriver::kStateWaitMs));
            EXPECT_TRUE(CSetupDriver::WaitUntil(
                [&]() { return driver.FocusedWindow() == driver.Window() && AroundBrowseButton(driver) == marked; },
                CSetupDriver::kStateWaitMs))
                << "focus on " << driver.FocusedWindow() << " (the window is " << driver.Window() << "), the button "
                << (AroundBrowseButton(driver) == unmarked ? "without its frame" : "looks neither way");
        }
    }
    driver.Shot(L"box-6-after-folder-browser");
    ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
    EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1));
}

} // namespace installer_run
