/*
 * Drives the power-off countdown window through its tick timer, its buttons and its colour
 * message, and checks the time text, how often the recorder was called, and whether the window is
 * hidden, closed or still listed. Each test opens the window through Open, which starts a
 * ten-second countdown. Ticks come either from FireControlTimer on the close control with
 * kTickTimer, or from the window's own timer while messages are pumped. Two tests check that a
 * failed creation returns no handle and leaves the object for the test to delete.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProgramGlobals.h"
#include "SettingsStore.h"
#include "ViewsTestSupport.h"
#include "WaitPoweroff.h"

// The power-off countdown, created the way the main window creates it, with a
// recorder in place of the real shutdown (which under Wine would end every
// process of the prefix, this test included).
namespace {

class WaitPoweroffTest : public ::testing::Test
{
protected:
    // Sets the module instance and program folder before each test so the window finds its skin
    // there; the missing-skin test overrides the folder afterwards.
    void SetUp() override
    {
        CWindowManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        UseProgramFolder(ViewsProgramFolder());
    }
    // Destroys any window a test left open and pumps its messages before the next test;
    // GlobalSettings is reset because the colour test points it at a store local to that test.
    void TearDown() override
    {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        PumpMessages();
        GlobalSettings = nullptr;
    }

    void Open()
    {
        m_wnd = new CWaitPoweroff(m_shutdown);
        m_hWnd = m_wnd->Create(nullptr, L"自动关机程序", 0x86C80000, 0x188);
        if (m_hWnd == nullptr) delete m_wnd; // a failed creation leaves the object to its creator
        ASSERT_NE(nullptr, m_hWnd) << "no window: is there a display?";
        // A fixed size and centring give the controls on-screen positions that PostClick can
        // reach.
        m_wnd->MoveWindow(0, 0, 360, 160);
        m_wnd->CenterWindow();
        ASSERT_TRUE(m_wnd->StartCountdown(10));
        m_wnd->Show(true, false);
        ::UpdateWindow(m_hWnd);
        PumpMessages();
    }

    // EXPECT_NE records a failure without stopping the test, and the lookup result is returned
    // either way.
    CControlUI* Control(LPCWSTR name)
    {
        CControlUI* pControl = m_wnd->GetManager().FindControl(name);
        EXPECT_NE(nullptr, pControl);
        return pControl;
    }

    std::wstring TimeText() { return Control(L"time")->GetText().GetData(); }
    // One hand-fired tick: the timer is keyed to the close control under kTickTimer, the same pair
    // the first test later tries to kill.
    void Tick() { FireControlTimer(Control(L"close"), CWaitPoweroff::kTickTimer); }
    // True only once the handle no longer names a window; a hidden window still counts as open.
    bool Closed() const { return !::IsWindow(m_hWnd); }

    CShutdownRecorder m_shutdown;
    CWaitPoweroff* m_wnd = nullptr;
    HWND m_hWnd = nullptr;
};

// Ten seconds are ten ticks: " 10 " from the start, one less at each tick,
// and the power-off at the tick that shows " 0 ".
TEST_F(WaitPoweroffTest, CountsTenSecondsDownAndSwitchesOffAtZero)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(L" 10 ", TimeText());
    // Starting from 10, nine ticks show 9 down to 1 with no shutdown, and the tenth shows 0 and
    // calls PowerOff once.
    for (int left = 9; left >= 1; left--) {
        Tick();
        EXPECT_EQ(L" " + std::to_wstring(left) + L" ", TimeText());
        EXPECT_EQ(0, m_shutdown.calls) << "switched off with " << left << " seconds left";
    }
    Tick();
    EXPECT_EQ(L" 0 ", TimeText());
    EXPECT_EQ(1, m_shutdown.calls);
    EXPECT_FALSE(::IsWindowVisible(m_hWnd));
    EXPECT_FALSE(Closed()) << "after the shutdown call the window stays, hidden";
    // KillTimer returning false shows the timer was already gone after the shutdown tick.
    EXPECT_FALSE(m_wnd->GetManager().KillTimer(Control(L"close"), CWaitPoweroff::kTickTimer))
        << "no more ticks after the shutdown";
}

TEST_F(WaitPoweroffTest, PowerOffNowSwitchesOffAtTheNextTick)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // One tick, then the click; the shutdown and the " 0 " are expected at the tick that follows
    // the click.
    Tick();
    PostClick(m_hWnd, CentreOf(Control(L"rn")));
    Tick();
    EXPECT_EQ(1, m_shutdown.calls);
    EXPECT_EQ(L" 0 ", TimeText());
    EXPECT_FALSE(::IsWindowVisible(m_hWnd));
}

TEST_F(WaitPoweroffTest, CancelAfterTheFirstRealTickClosesTheWindowAndNothingIsSwitchedOff)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // This first tick comes from the window's own timer rather than from Tick, taking the text
    // from 10 to 9.
    ASSERT_TRUE(PumpUntil([&] { return TimeText() == L" 9 "; })) << "the window's own timer ticks";
    // While open, the window's manager is in ApplicationWindowList; after the cancel the list must
    // be empty.
    ASSERT_NE(-1, ApplicationWindowList.Find(&m_wnd->GetManager()));
    PostClick(m_hWnd, CentreOf(Control(L"cancel")));
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
    EXPECT_EQ(0, m_shutdown.calls);
    EXPECT_EQ(0, ApplicationWindowList.GetSize());
}

TEST_F(WaitPoweroffTest, CloseButtonClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    PostClick(m_hWnd, CentreOf(Control(L"close")));
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }));
    EXPECT_EQ(0, m_shutdown.calls);
}

TEST_F(WaitPoweroffTest, RefusedShutdownClosesTheHiddenWindow)
{
    // With the recorder refusing, PowerOff is still called once and the hidden window then has to
    // close by itself.
    m_shutdown.accept = false;
    ASSERT_NO_FATAL_FAILURE(Open());
    PostClick(m_hWnd, CentreOf(Control(L"rn")));
    Tick();
    EXPECT_EQ(1, m_shutdown.calls);
    EXPECT_TRUE(PumpUntil([&] { return Closed(); }));
    EXPECT_EQ(0, ApplicationWindowList.GetSize());
}

TEST_F(WaitPoweroffTest, ColourSchemesOfTheMainWindow)
{
    // skincolor 2 selects the scheme the window must show at creation, before any colour message
    // arrives.
    SettingsStore settings(L"");
    settings.skincolor = 2;
    GlobalSettings = &settings;
    ASSERT_NO_FATAL_FAILURE(Open());
    CControlUI* main = Control(L"main");
    CControlUI* caption = Control(L"caption");
    EXPECT_EQ(0xFF2CA726u, main->GetBkColor()) << "the settings' scheme at creation";
    EXPECT_EQ(0xFF118F2Bu, caption->GetBkColor());

    struct
    {
        WPARAM index;
        DWORD window;
        DWORD caption;
    } schemes[] = {
        { 0, 0xFF1685C3, 0xFF017ABE }, { 1, 0xFF404040, 0xFF1A1A1A }, { 2, 0xFF2CA726, 0xFF118F2B },
        { 3, 0xFFAE0000, 0xFFC80000 }, { 4, 0xFFC900FB, 0xFFB21FC7 }, { 5, 0xFF996666, 0xFF964C41 },
    };
    // Each index from 0 to 5 gives the window its background and border colour and the caption its
    // own colour.
    for (const auto& s : schemes) {
        ::SendMessageW(m_hWnd, CWaitPoweroff::kMsgColorScheme, s.index, 0);
        EXPECT_EQ(s.window, main->GetBkColor()) << "scheme " << s.index;
        EXPECT_EQ(s.window, main->GetBorderColor()) << "scheme " << s.index;
        EXPECT_EQ(s.caption, caption->GetBkColor()) << "scheme " << s.index;
    }
    // Indices from outside the table change nothing.
    for (WPARAM index : { static_cast<WPARAM>(6), static_cast<WPARAM>(-1), static_cast<WPARAM>(0x7FFFFFFF) }) {
        ::SendMessageW(m_hWnd, CWaitPoweroff::kMsgColorScheme, index, 0);
        // Index 6, an all-bits-set index and a large positive one all leave scheme 5, the last one
        // applied, in place.
        EXPECT_EQ(0xFF996666u, main->GetBkColor());
        EXPECT_EQ(0xFF964C41u, caption->GetBkColor());
    }
}

TEST_F(WaitPoweroffTest, WithoutItsSkinTheWindowIsNotCreated)
{
    // A folder with no skin: Create returns nullptr and registers no manager.
    UseProgramFolder(ViewsProgramFolder() + L"missing\\");
    CWaitPoweroff* wnd = new CWaitPoweroff(m_shutdown);
    EXPECT_EQ(nullptr, wnd->Create(nullptr, L"自动关机程序", 0x86C80000, 0x188));
    EXPECT_EQ(0, ApplicationWindowList.GetSize());
    delete wnd; // a failed creation leaves the object to its creator
}

} // namespace

namespace {

// Destroys the countdown window right after its WM_CREATE succeeded, the way a
// window can be lost inside CreateWindowEx.
LRESULT CALLBACK DestroyAfterCreate(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    wchar_t className[32] = {};
    // Acts only on a WM_CREATE that returned 0 for a window of the countdown's class; every other
    // message passes through untouched.
    if (code == HC_ACTION && pMsg->message == WM_CREATE && pMsg->lResult == 0 &&
        ::GetClassNameW(pMsg->hwnd, className, 32) > 0 && wcscmp(className, L"自动关机") == 0)
        ::DestroyWindow(pMsg->hwnd);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WaitPoweroffTest, WindowLostDuringCreationLeavesTheObjectToItsCreator)
{
    // The hook covers this thread only and is removed right after Create, so only this one
    // creation is affected.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, DestroyAfterCreate, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    CWaitPoweroff* wnd = new CWaitPoweroff(m_shutdown);
    HWND hWnd = wnd->Create(nullptr, L"自动关机程序", 0x86C80000, 0x188);
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(nullptr, hWnd);
    EXPECT_EQ(0, ApplicationWindowList.GetSize());
    // The object keeps no handle to the window that was destroyed during its creation.
    EXPECT_EQ(nullptr, wnd->GetWindowHandle());
    delete wnd; // still alive: freeing it here must be the only free
}

} // namespace
