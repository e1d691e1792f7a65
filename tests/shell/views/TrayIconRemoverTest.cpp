// The quit's removal of the notification-area icon, against the real shell
// under Wine: the icon is gone once the removal is waited for, whether the
// removing thread was made ahead or not; a remover that removed nothing leaves
// the icon alone and still ends its thread.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "TrayIconRemover.h"
#include "ViewsTestSupport.h"

namespace {

const UINT kIconId = 4242;

class TrayIconRemoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window_ = CreateIconOwnerWindow();
        ASSERT_NE(window_, nullptr);
        icon_.cbSize = sizeof(icon_);
        icon_.hWnd = window_;
        icon_.uID = kIconId;
        icon_.uFlags = NIF_ICON | NIF_TIP;
        icon_.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        lstrcpynW(icon_.szTip, L"Lumora", ARRAYSIZE(icon_.szTip));
        ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon_)) << "the shell took no icon";
    }
    void TearDown() override
    {
        Shell_NotifyIconW(NIM_DELETE, &icon_);
        if (window_) DestroyWindow(window_);
    }
    bool ShellHoldsIcon() const { return ::ShellHoldsIcon(window_, kIconId); }

    HWND window_ = nullptr;
    NOTIFYICONDATAW icon_ = {};
};

TEST_F(TrayIconRemoverTest, TheIconIsGoneOnceTheRemovalIsWaitedFor)
{
    for (bool prepared : { true, false }) {
        if (!ShellHoldsIcon()) {
            ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon_));
        }
        ASSERT_TRUE(ShellHoldsIcon());
        CTrayIconRemover remover;
        if (prepared) remover.Prepare();
        remover.Remove(icon_);
        EXPECT_TRUE(remover.WaitUntilRemoved(10000)) << "no answer from the shell in 10 s; prepared " << prepared;
        EXPECT_FALSE(ShellHoldsIcon()) << "prepared " << prepared;
    }
}

TEST_F(TrayIconRemoverTest, ARemoverThatRemovedNothingLeavesTheIconAndEndsItsThread)
{
    {
        CTrayIconRemover remover;
        remover.Prepare();
        EXPECT_TRUE(remover.WaitUntilRemoved(0)) << "nothing to wait for";
    } // the destructor waits for its thread, which must end without a removal
    EXPECT_TRUE(ShellHoldsIcon());
}

} // namespace
