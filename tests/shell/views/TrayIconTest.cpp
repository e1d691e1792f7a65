// The main window's notification-area icon against the real shell under
// Wine: shown once however often it is added, taken away and brought back as
// the boss key does, taken away on the remover's thread at the quit, and
// taken away with its object when the window goes without a quit.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include "LumoraResource.h"
#include "TrayIcon.h"
#include "ViewsTestSupport.h"

namespace {

const UINT kCallbackMessage = WM_USER + 1;

class TrayIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner_ = CreateIconOwnerWindow();
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override
    {
        NOTIFYICONDATAW left = {};
        left.cbSize = sizeof(left);
        left.hWnd = owner_;
        left.uID = IDI_LUMORA;
        Shell_NotifyIconW(NIM_DELETE, &left); // whatever a failed test left behind
        if (owner_) DestroyWindow(owner_);
    }
    bool ShellHoldsIcon() const { return ::ShellHoldsIcon(owner_, IDI_LUMORA); }

    HWND owner_ = nullptr;
};

TEST_F(TrayIconTest, ShownOnceAndTakenAwayAndBroughtBackAsTheBossKeyDoes)
{
    CTrayIcon icon;
    ASSERT_TRUE(icon.Add(owner_, kCallbackMessage)) << "the shell took no icon";
    EXPECT_TRUE(ShellHoldsIcon());
    // The start adds it after a boss key brought it back: still one icon.
    EXPECT_TRUE(icon.Add(owner_, kCallbackMessage));
    for (int round = 1; round <= 2; ++round) {
        icon.Delete();
        EXPECT_FALSE(icon.IsAdded());
        EXPECT_FALSE(ShellHoldsIcon()) << "still there after Delete, round " << round;
        ASSERT_TRUE(icon.Add(owner_, kCallbackMessage)) << "round " << round;
        EXPECT_TRUE(ShellHoldsIcon()) << "not back after Add, round " << round;
    }
    icon.Delete();
    EXPECT_FALSE(ShellHoldsIcon()) << "one Delete takes away what any number of Adds showed";
}

TEST_F(TrayIconTest, TheQuitTakesTheIconAwayOnTheRemoversThread)
{
    CTrayIcon icon;
    ASSERT_TRUE(icon.Add(owner_, kCallbackMessage)) << "the shell took no icon";
    icon.DeleteOnQuit();
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_TRUE(icon.WaitUntilDeleted(10000)) << "no answer from the shell in 10 s";
    EXPECT_FALSE(ShellHoldsIcon());
}

TEST_F(TrayIconTest, NothingToWaitForWhenTheQuitFindsNoIcon)
{
    CTrayIcon icon; // hidden by the boss key, or the shell never took it
    icon.DeleteOnQuit();
    EXPECT_TRUE(icon.WaitUntilDeleted(0));
}

TEST_F(TrayIconTest, AnIconStillShownGoesWithItsObject)
{
    {
        CTrayIcon icon;
        ASSERT_TRUE(icon.Add(owner_, kCallbackMessage)) << "the shell took no icon";
        ASSERT_TRUE(ShellHoldsIcon());
    }
    EXPECT_FALSE(ShellHoldsIcon());
}

} // namespace
