// The main window's three browser views without the window: their pages in a
// tab layout of their own, their browsers children of a plain window, with the
// engine stand-in and a program folder whose portal names local pages.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BrowserViews.h"
#include "ContainerConUI.h"
#include "EngineFixture.h"
#include "ProgramPathScope.h"
#include "ShellMessages.h"
#include "TabLayoutUI.h"
#include "TestProgramFolder.h"

namespace engine_test {
namespace {

std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(size) - 1);
    return bytes;
}

class BrowserViewsTest : public EngineTest
{
protected:
    // The views of a program in folder, with every page of the tab layout made.
    void MakeViews(const TestProgramFolder& folder)
    {
        program_.reset(new ProgramPathScope(folder.File(L"lumora.exe")));
        views_.reset(new CBrowserViews(delegate_.get()));
        views_->CreatePages(&tab_, root_.Handle());
    }
    std::vector<bool> Attached()
    {
        std::vector<bool> attached;
        for (int view = 0; view < tab_.GetCount(); ++view)
            attached.push_back(static_cast<CContainerConUI*>(tab_.GetItemAt(view))->IsAttached());
        return attached;
    }
    long CountAttached()
    {
        std::vector<bool> attached = Attached();
        return std::count(attached.begin(), attached.end(), true);
    }
    // The browsers root_ was told this message of, once there are count of them.
    std::vector<LPARAM> IdsOf(UINT message, size_t count)
    {
        PumpUntil([&] { return root_.Ids(message).size() >= count; });
        return root_.Ids(message);
    }
    std::string UrlOf(LPARAM id)
    {
        const Json::Value browsers = CallPage(static_cast<int>(id), "list")["result"];
        for (const Json::Value& b : browsers) {
            if (b["id"].asInt() == id) return b["url"].asString();
        }
        return "(no such browser)";
    }
    // Every browser that was asked for before this one exists by the time it does.
    void WaitForABrowserAskedForLater()
    {
        ASSERT_TRUE(OpenView(WritePage(L"views_later.html", "later"))) << "the engine made no browser";
    }

    CTabLayoutUI tab_;
    std::unique_ptr<ProgramPathScope> program_;
    std::unique_ptr<CBrowserViews> views_;
};

TEST_F(BrowserViewsTest, HomeAndPlayingGetTheirPagesAtTheStartAndTvOnceOnItsFirstSelection)
{
    TestProgramFolder folder(L"engine_views", { L"home.html", L"tv.html", L"playing.html" });
    ASSERT_TRUE(folder.Ready());
    MakeViews(folder);
    ASSERT_EQ(tab_.GetCount(), CBrowserViews::kViewCount);

    views_->StartLoading();
    std::vector<LPARAM> ready = IdsOf(WM_LUMORA_PAGE_READY, 2);
    ASSERT_EQ(ready.size(), 2u);
    for (LPARAM id : ready) EXPECT_EQ(views_->AttachView(id), 1);
    EXPECT_EQ(Attached(), (std::vector<bool>{ true, false, true })) << "home and playing, not TV";
    std::vector<std::string> urls = { UrlOf(ready[0]), UrlOf(ready[1]) };
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls,
              (std::vector<std::string>{ Utf8(folder.PageAddress(L"home.html")),
                                         Utf8(folder.PageAddress(L"playing.html")) }));

    views_->OnTvPageSelected();
    views_->OnTvPageSelected();
    views_->RecreateGoneBrowsers(); // none is gone
    WaitForABrowserAskedForLater();
    EXPECT_EQ(root_.Count(WM_LUMORA_BROWSER_CREATED), 4) << "three views' browsers and the later one";
    std::vector<LPARAM> all = IdsOf(WM_LUMORA_PAGE_READY, 4);
    ASSERT_EQ(all.size(), 4u);
    for (LPARAM id : all) {
        if (UrlOf(id) == Utf8(folder.PageAddress(L"tv.html"))) views_->AttachView(id);
    }
    EXPECT_EQ(Attached(), (std::vector<bool>{ true, true, true }));
}

TEST_F(BrowserViewsTest, OnlyAViewsOwnBrowserCoversIt)
{
    TestProgramFolder folder(L"engine_views", { L"home.html", L"tv.html", L"playing.html" });
    ASSERT_TRUE(folder.Ready());
    MakeViews(folder);
    const std::wstring otherPage = WritePage(L"views_other.html", "other");
    CefRefPtr<CefBrowser> other = OpenView(otherPage);
    ASSERT_TRUE(other);
    views_->StartLoading();
    ASSERT_EQ(IdsOf(WM_LUMORA_PAGE_READY, 3).size(), 3u);

    for (LPARAM id : { LPARAM(0), LPARAM(other->GetIdentifier()), LPARAM(-1) }) {
        EXPECT_EQ(views_->AttachView(id), 1) << id;
        EXPECT_EQ(views_->ShowErrorPage(id), 0) << id;
    }
    EXPECT_EQ(Attached(), (std::vector<bool>{ false, false, false }));
    EXPECT_EQ(UrlOf(other->GetIdentifier()), Utf8(otherPage)) << "nothing loaded into it";
}

// The error page takes a view only while its own page has not covered it.
TEST_F(BrowserViewsTest, AViewWhosePageCannotBeLoadedShowsTheErrorPageUnlessItIsCovered)
{
    TestProgramFolder folder(L"engine_views_missing", { L"home.html", L"tv.html", L"playing.html" }, false);
    ASSERT_TRUE(folder.Ready());
    MakeViews(folder);
    views_->StartLoading();
    std::vector<LPARAM> failed = IdsOf(WM_LUMORA_LOAD_ERROR, 2);
    ASSERT_EQ(failed.size(), 2u);
    const std::string errorPage = Utf8(folder.ErrorPageAddress());

    EXPECT_EQ(views_->ShowErrorPage(failed[0]), 0);
    EXPECT_EQ(CountAttached(), 1);
    EXPECT_TRUE(PumpUntil([&] { return UrlOf(failed[0]) == errorPage; }))
        << "the view's browser shows " << UrlOf(failed[0]);

    // The other view was covered by its browser before the failure came.
    EXPECT_EQ(views_->AttachView(failed[1]), 1);
    EXPECT_EQ(CountAttached(), 2);
    EXPECT_EQ(views_->ShowErrorPage(failed[1]), 0);
    WaitForABrowserAskedForLater();
    ASSERT_GE(IdsOf(WM_LUMORA_PAGE_READY, 2).size(), 2u) << "the error page and the later page are ready";
    EXPECT_NE(UrlOf(failed[1]), errorPage);
    EXPECT_EQ(root_.Count(WM_LUMORA_PAGE_READY, failed[1]), 0) << "nothing was loaded into it";
}

} // namespace
} // namespace engine_test
