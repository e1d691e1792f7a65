// The notices a page opens, more than fit: the oldest popup takes the newest
// notice, and what it shows on the screen (title and text) is that notice,
// whose address its link opens. Also: an empty notice opens nothing, and the
// popups stay inside the work area without covering each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HelpWnd.h"
#include "NoticeStack.h"
#include "ProgramGlobals.h"
#include "ScreenShot.h"
#include "ViewsTestSupport.h"

namespace {

class CAddressRecorder : public INoticeAddressTarget
{
public:
    void OpenNoticeAddress(const std::wstring& address) override { addresses.push_back(address); }
    std::vector<std::wstring> addresses;
};

BOOL CALLBACK CollectPopup(HWND hWnd, LPARAM lParam)
{
    if (::IsWindowVisible(hWnd) && CHelpWnd::FromWindow(hWnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// The popups this thread shows.
std::vector<HWND> ShownPopups()
{
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectPopup, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring Title(int n)
{
    return L"通知" + std::to_wstring(n);
}

std::wstring Text(int n)
{
    return Title(n) + L"|第" + std::to_wstring(n) + L"条消息的内容";
}

std::wstring Address(int n)
{
    return L"http://127.0.0.1:1/notice" + std::to_wstring(n) + L".html";
}

// Which notice a popup holds, by its title control; 0 when none of ours.
int NoticeOf(HWND popup)
{
    CHelpWnd* wnd = CHelpWnd::FromWindow(popup);
    if (!wnd) return 0;
    std::wstring title = wnd->GetManager().FindControl(L"txtTitle")->GetText().GetData();
    return title.compare(0, 2, L"通知") == 0 ? std::stoi(title.substr(2)) : 0;
}

// How many pixels of two shots of the same size differ.
int DifferentPixels(const ScreenShot& a, const ScreenShot& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0) return -1;
    int different = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) different += Near(a.Pixel(x, y), b.Pixel(x, y)) ? 0 : 1;
    return different;
}

class NoticeStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWindowManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        UseProgramFolder(ViewsProgramFolder());
        ::SetCursorPos(0, 0); // no popup under the pointer, none drawn hot
    }
    void TearDown() override
    {
        for (HWND popup : ShownPopups()) ::DestroyWindow(popup);
        PumpMessages();
    }

    // Shows the notice and lets the popups paint.
    void Notice(CNoticeStack& stack, int n)
    {
        stack.Show(Text(n), Address(n));
        PumpMessages(1);
    }

    // A popup of its own showing notice n, as it looks when new.
    std::unique_ptr<ScreenShot> FreshImage(int n)
    {
        CHelpWnd* popup = new CHelpWnd(&m_target);
        HWND hWnd = popup->Show(Text(n), Address(n));
        if (!hWnd) return nullptr;
        ::UpdateWindow(hWnd);
        PumpMessages();
        std::unique_ptr<ScreenShot> shot(new ScreenShot(hWnd, ScreenShot::FromWindow));
        ::DestroyWindow(hWnd);
        PumpMessages(1);
        return shot;
    }

    // Each text, with an address and without, opens no popup and is kept
    // as no notice.
    template <typename Texts> void ExpectNoNoticeFrom(CNoticeStack& stack, const Texts& texts)
    {
        for (const auto& text : texts) {
            stack.Show(text, Address(1));
            stack.Show(text, L"");
        }
        PumpMessages(1);
        EXPECT_TRUE(ShownPopups().empty());
        EXPECT_EQ(0u, stack.Count());
    }

    CAddressRecorder m_target;
};

TEST_F(NoticeStackTest, AReusedPopupShowsTheNewNoticeWholeAndItsLinkOpensIt)
{
    const int kNotices = 8; // three popups are reused
    CNoticeStack stack(&m_target);
    for (int n = 1; n <= kNotices; ++n) Notice(stack, n);
    std::vector<HWND> popups = ShownPopups();
    ASSERT_EQ(CNoticeStack::kMaxShown, popups.size());
    ASSERT_EQ(CNoticeStack::kMaxShown, stack.Count());

    // What each popup shows, and the notices the newest five are. The pixels
    // come from the popups' own windows: a stale part stays stale there, and
    // no window of a test that ran before can cover them.
    std::vector<int> shown;
    std::vector<std::unique_ptr<ScreenShot>> shots;
    for (HWND popup : popups) {
        shown.push_back(NoticeOf(popup));
        shots.emplace_back(new ScreenShot(popup, ScreenShot::FromWindow));
    }
    std::vector<int> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<int>{ 4, 5, 6, 7, 8 }), sorted) << "the oldest notices gave their popups away";

    // The link of each popup opens the notice it holds.
    for (size_t i = 0; i < popups.size(); ++i) {
        CControlUI* text = CHelpWnd::FromWindow(popups[i])->GetManager().FindControl(L"txt");
        const RECT& rc = text->GetPos();
        m_target.addresses.clear();
        PostClick(popups[i], POINT{ rc.left + 22, rc.top + 24 });
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(popups[i]); })) << "the link closes the popup";
        ASSERT_EQ(1u, m_target.addresses.size());
        EXPECT_EQ(Address(shown[i]), m_target.addresses[0]) << "popup " << i;
    }
    // Each popup showed its notice as a new popup shows it: the title and
    // the text of the notice it holds.
    for (size_t i = 0; i < popups.size(); ++i) {
        std::unique_ptr<ScreenShot> fresh = FreshImage(shown[i]);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(0, DifferentPixels(*shots[i], *fresh)) << "popup " << i << " does not show notice " << shown[i];
    }
}

TEST_F(NoticeStackTest, AnEmptyNoticeOpensNothing)
{
    CNoticeStack stack(&m_target);
    // Blanks say nothing either: a popup of them would open an address it does not name.
    const std::wstring blanks[] = { L"", L"|", L" ", L" | ", L"\t|\r\n", L"\u3000|\u00a0" };
    ExpectNoNoticeFrom(stack, blanks);
    // Only a title, or only a text, is a notice.
    stack.Show(L"标题|", L"");
    stack.Show(L"|正文", L"");
    stack.Show(L" |x", L"");
    EXPECT_EQ(3u, stack.Count());
}

// "\u200b|\u200b" and "\u0000|\u0000" opened an empty popup. Characters
// that draw nothing (zero-width and joining marks, direction marks, controls,
// fillers, variation selectors, tags) say nothing either.
TEST_F(NoticeStackTest, ANoticeOfInvisibleCharactersOpensNothing)
{
    CNoticeStack stack(&m_target);
    const std::wstring texts[] = {
        L"\u200b|\u200b",
        std::wstring(L"\0|\0", 3),
        std::wstring(L"\0", 1),
        L"\u200b\u200c\u200d\u2060\ufeff|\u00ad",
        L"\u200e\u200f\u202a\u202e\u2066\u2069|\u061c",
        L"\x01\x1f\x7f|\x85\x9f",
        L"\u3164\uffa0\u115f\u1160|\u180e",
        L"\ufe0f\ufe00|\u034f",
        L"\U000E0041\U000E007F|\U000E0100", // tags and a variation selector, as surrogate pairs
        L"\u200b \u3000\u200b|\t\u200b",
    };
    ExpectNoNoticeFrom(stack, texts);
    // A visible character beside them is a notice.
    stack.Show(L"\u200bA\u200b|\u200b", L"");
    stack.Show(std::wstring(L"\0|x", 3), L"");
    stack.Show(L"|\u200b\u4e00", L"");
    EXPECT_EQ(3u, stack.Count());
}

// The work area of this display is 800 pixels high: four popups fill the
// column above the corner, the fifth starts the next one to its left.
TEST_F(NoticeStackTest, PopupsStayInsideTheWorkAreaWithoutCoveringEachOther)
{
    CNoticeStack stack(&m_target);
    for (int n = 1; n <= static_cast<int>(CNoticeStack::kMaxShown); ++n) Notice(stack, n);
    std::vector<HWND> popups = ShownPopups();
    ASSERT_EQ(CNoticeStack::kMaxShown, popups.size());
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(popups[0], MONITOR_DEFAULTTOPRIMARY), &info);
    for (size_t i = 0; i < popups.size(); ++i) {
        RECT a = {};
        ::GetWindowRect(popups[i], &a);
        RECT inside = {};
        ::IntersectRect(&inside, &a, &info.rcWork);
        EXPECT_TRUE(::EqualRect(&inside, &a)) << "popup " << i << " leaves the work area";
        for (size_t j = i + 1; j < popups.size(); ++j) {
            RECT b = {};
            ::GetWindowRect(popups[j], &b);
            RECT common = {};
            EXPECT_FALSE(::IntersectRect(&common, &a, &b)) << i << " and " << j << " overlap";
        }
    }
}

} // namespace
