#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "CefClientHandler.h"

class CContainerConUI;
class CTabLayoutUI;

// The main window's three browser views (home, TV, now playing): their pages
// in the window's tab layout, one client handler each, and their browsers.
// Home and now playing get their browsers once the window's start is over,
// TV when its page is first selected. A page that is ready covers its view;
// one that could not be loaded before that shows the program's error page.
class CBrowserViews
{
public:
    static constexpr int kViewCount = 3;
    enum View { HomeView = 0, TvView = 1, PlayingView = 2 };

    // The handlers report the pages' messages to delegate.
    explicit CBrowserViews(CefClientHandler::ProcessMessageDelegate* delegate);
    CBrowserViews(const CBrowserViews&) = delete;
    CBrowserViews& operator=(const CBrowserViews&) = delete;

    // Adds one page per view to tabView, in view order, stopping at the first
    // it refuses; the browsers become children of parent. The portal's
    // addresses are read here, beside the program.
    void CreatePages(CTabLayoutUI* tabView, HWND parent);
    // The loading animations, then the browsers of home and now playing.
    void StartLoading();
    // The TV page was selected: its view gets its browser the first time.
    void OnTvPageSelected();
    // Home and now playing get a new browser where theirs is gone.
    void RecreateGoneBrowsers();
    // The page of this browser is ready: its window covers its view. Returns 1.
    LRESULT AttachView(LPARAM browserId);
    // The page of this browser could not be loaded: a view not yet covered
    // shows the error page instead. Returns 0.
    LRESULT ShowErrorPage(LPARAM browserId);
    // Loads address into the home view; false when it is empty or the view
    // has no browser.
    bool LoadHomeAddress(const std::wstring& address);
    // The browser shows a page of the portal: pages of other sites (a link
    // followed, a redirect) never drive the window.
    bool IsPortalPage(CefRefPtr<CefBrowser> browser) const;

    // The frame round the pages: see CContainerConUI.
    void SetGripColor(DWORD color);
    void SetSideMargin(int margin);
    void SetGripCorner(int size);

private:
    void CreateViewBrowser(int view);
    int ViewOfBrowser(LPARAM browserId) const;
    HWND BrowserWindowOf(int view) const;

    CefRefPtr<CefClientHandler> m_handlers[kViewCount];
    std::vector<CefRefPtr<CefClientHandler>> m_handlerList;
    CContainerConUI* m_pages[kViewCount] = {}; // owned by the tab layout
    HWND m_parent = nullptr;
    std::vector<std::wstring> m_portalOrigins;
    bool m_tvViewPending = true;
};
