// The power-off countdown and the settings dialog on the screen together, in
// either order: both open in the middle of the screen, and neither may cover
// the controls of the other (a click meant for the dialog's minute box once
// landed on the countdown). The countdown is opened by the main window's
// once-a-second check against a clock the test sets; the shutdown is a
// recorder. Screenshots are kept beside the test programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PowerOffWatch.h"
#include "ProgramGlobals.h"
#include "ScreenShot.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "ViewsTestSupport.h"
#include "WaitPoweroff.h"
#include "WindowsApart.h"

namespace {

SYSTEMTIME clockNow = {};

void WINAPI TestClock(SYSTEMTIME* now)
{
    *now = clockNow;
}

void SetClock(WORD hour, WORD minute)
{
    clockNow = {};
    clockNow.wYear = 2026;
    clockNow.wMonth = 12;
    clockNow.wDay = 11;
    clockNow.wHour = hour;
    clockNow.wMinute = minute;
}

RECT ScreenRectOf(HWND hWnd, const CControlUI* control)
{
    RECT rc = control->GetPos();
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT WindowRectOf(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

std::string Describe(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) + "," +
        std::to_string(rc.bottom) + ")";
}

class CountdownBesideDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWindowManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        UseProgramFolder(ViewsProgramFolder());
        m_settings.powerOffArmed = true;
        m_settings.poweroffhour = 21;
        m_settings.poweroffminute = 30;
        GlobalSettings = &m_settings;
    }
    void TearDown() override
    {
        if (::IsWindow(m_countdown)) ::DestroyWindow(m_countdown);
        if (::IsWindow(m_dialog)) ::DestroyWindow(m_dialog);
        PumpMessages();
        GlobalSettings = nullptr;
    }

    void OpenDialog()
    {
        m_dialogObject = new CSettingDialog(false);
        m_dialog = m_dialogObject->Create(nullptr);
        if (!m_dialog) delete m_dialogObject;
        ASSERT_NE(nullptr, m_dialog) << "no dialog: is there a display, and the packed skin?";
        ::UpdateWindow(m_dialog);
        PumpMessages();
        // On the power-off page, where the time boxes are.
        CControlUI* page = m_dialogObject->GetManager().FindControl(L"timeauto");
        PostClick(m_dialog, CentreOf(page));
        CControlUI* hour = m_dialogObject->GetManager().FindControl(L"hour");
        ASSERT_TRUE(PumpUntil([&] { return hour->IsVisible() && hour->GetWidth() > 0; }));
    }
    // The watch finds the power-off time come, as at 21:30 it would.
    void OpenCountdown()
    {
        SetClock(21, 29);
        ASSERT_TRUE(m_watch.Check(&m_settings));
        SetClock(21, 30);
        ASSERT_TRUE(m_watch.Check(&m_settings));
        m_countdown = CWaitPoweroff::ShownCountdown();
        ASSERT_NE(nullptr, m_countdown) << "the countdown did not open";
        PumpMessages();
    }

    // The controls of each window lie outside the other window.
    void ExpectApart()
    {
        CWindowManagerUI& dialog = m_dialogObject->GetManager();
        auto* countdownWnd = dynamic_cast<CWaitPoweroff*>(
            reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(m_countdown, GWLP_USERDATA)));
        ASSERT_NE(nullptr, countdownWnd);
        CWindowManagerUI* countdown = &countdownWnd->GetManager();
        const RECT countdownRect = WindowRectOf(m_countdown);
        const RECT dialogRect = WindowRectOf(m_dialog);
        for (LPCWSTR name : { L"hour", L"minute", L"sure", L"giveup", L"apply", L"close", L"autoshotdown" }) {
            RECT control = ScreenRectOf(m_dialog, dialog.FindControl(name));
            RECT common = {};
            EXPECT_FALSE(::IntersectRect(&common, &control, &countdownRect))
                << "the countdown " << Describe(countdownRect) << " covers the dialog's " << name << " "
                << Describe(control);
        }
        for (LPCWSTR name : { L"rn", L"cancel", L"close", L"time" }) {
            RECT control = ScreenRectOf(m_countdown, countdown->FindControl(name));
            RECT common = {};
            EXPECT_FALSE(::IntersectRect(&common, &control, &dialogRect))
                << "the dialog " << Describe(dialogRect) << " covers the countdown's " << name << " "
                << Describe(control);
        }
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        ::GetMonitorInfoW(::MonitorFromWindow(m_dialog, MONITOR_DEFAULTTOPRIMARY), &info);
        for (const RECT& rc : { countdownRect, dialogRect }) {
            RECT inside = {};
            ::IntersectRect(&inside, &rc, &info.rcWork);
            EXPECT_TRUE(::EqualRect(&inside, &rc)) << Describe(rc) << " leaves the work area";
        }
    }

    void SaveScreen(const wchar_t* name)
    {
        RECT both = {};
        RECT countdownRect = WindowRectOf(m_countdown);
        RECT dialogRect = WindowRectOf(m_dialog);
        ::UnionRect(&both, &countdownRect, &dialogRect);
        ScreenShot(both).Save(std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\" + name + L".bmp");
    }

    SettingsStore m_settings{ L"" };
    CShutdownRecorder m_shutdown;
    CPowerOffWatch m_watch{ m_shutdown, &TestClock };
    CSettingDialog* m_dialogObject = nullptr;
    HWND m_dialog = nullptr;
    HWND m_countdown = nullptr;
};

TEST_F(CountdownBesideDialogTest, ACountdownOpenedOverTheDialogGoesBesideIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    ASSERT_NO_FATAL_FAILURE(OpenCountdown());
    ExpectApart();
    SaveScreen(L"countdown_beside_dialog");
    EXPECT_EQ(0, m_shutdown.calls);
}

// The dialog is too big for any side of a centred countdown on this screen:
// the countdown makes way.
TEST_F(CountdownBesideDialogTest, ADialogOpenedDuringTheCountdownStaysClearOfIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenCountdown());
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    ExpectApart();
    SaveScreen(L"dialog_beside_countdown");
    EXPECT_EQ(0, m_shutdown.calls);
}

// Beside the other window, the nearest place that fits the work area; where
// none does, nothing moves and the caller is told.
TEST(WindowsApart, PlacesBesideTheOtherWindowInsideTheWorkArea)
{
    const RECT work = { 0, 0, 1280, 800 };
    const RECT dialog = { 380, 210, 900, 590 }; // 520 x 380, centred
    struct
    {
        const char* what;
        RECT wnd;
        bool fits;
        RECT placed;
    } cases[] = {
        { "centred countdown: below", { 460, 320, 820, 480 }, true, { 460, 598, 820, 758 } },
        { "clear already", { 0, 0, 100, 100 }, true, { 0, 0, 100, 100 } },
        { "too high for above and below: the nearer side", { 380, 300, 700, 700 }, true, { 52, 300, 372, 700 } },
        { "too high again, the right side nearer", { 600, 400, 960, 650 }, true, { 908, 400, 1268, 650 } },
        { "nowhere", { 100, 100, 1200, 700 }, false, { 100, 100, 1200, 700 } },
    };
    for (const auto& c : cases) {
        RECT placed = {};
        EXPECT_EQ(c.fits, CWindowsApart::PlaceApart(c.wnd, dialog, work, &placed)) << c.what;
        EXPECT_TRUE(::EqualRect(&placed, &c.placed)) << c.what << ": " << Describe(placed);
    }
}

} // namespace
