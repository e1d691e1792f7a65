/*
 * Builds and tracks the main window's three browser views. The constructor makes one client
 * handler per view, and CreatePages adds the matching pages to the tab layout and records the
 * parent window, so CreatePages must run before StartLoading, OnTvPageSelected or
 * RecreateGoneBrowsers. Browsers are created with no size and turn up later with an id. AttachView
 * and ShowErrorPage map that id back to its view through the handlers and give the browser's
 * window to the page. Every method skips a view whose page slot is null.
 */
#include "BrowserViews.h"

#include <algorithm>

#include "AppPaths.h"
#include "ContainerConUI.h"
#include "PortalAddresses.h"
#include "TabLayoutUI.h"
#include "cef_browser.h"
#include "cef_frame.h"

namespace {

const wchar_t kErrorPage[] = L"html/err.html";
const DWORD kBrowserStyle = 0x56010000; // child, visible, clip children and siblings, tab stop

} // namespace

CBrowserViews::CBrowserViews(CefClientHandler::ProcessMessageDelegate* delegate)
{
    // Every view gets a handler even if its page is later refused, so ViewOfBrowser can ask each
    // handler for its browser id without a null check.
    for (int i = 0; i < kViewCount; ++i) {
        m_handlers[i] = new CefClientHandler(delegate);
        m_handlerList.push_back(m_handlers[i]);
    }
}

void CBrowserViews::CreatePages(CTabLayoutUI* tabView, HWND parent)
{
    m_parent = parent;
    // The origins are read once. IsPortalPage later compares the main frame's address against
    // them.
    m_portalOrigins = PortalAddresses::Origins(ProgramFilePath(L"lumora.exe"));
    m_tvViewPending = true;
    for (int i = 0; i < kViewCount; ++i) {
        CContainerConUI* page = new CContainerConUI();
        // A refused page is deleted here because the layout did not take it, and later views keep
        // null slots. For example, a refusal at TvView leaves TV and now playing without pages, so
        // StartLoading creates only the home browser.
        if (!tabView->Add(page)) {
            delete page;
            break;
        }
        m_pages[i] = page;
    }
}

void CBrowserViews::StartLoading()
{
    for (CContainerConUI* page : m_pages) {
        if (page) page->LoadAnimation();
    }
    if (m_pages[HomeView]) CreateViewBrowser(HomeView);
    if (m_pages[PlayingView]) CreateViewBrowser(PlayingView);
}

void CBrowserViews::OnTvPageSelected()
{
    if (!m_tvViewPending) return;
    // The flag is cleared before the browser is created, so selecting the TV page again never
    // creates a second browser.
    m_tvViewPending = false;
    if (m_pages[TvView]) CreateViewBrowser(TvView);
}

void CBrowserViews::RecreateGoneBrowsers()
{
    for (int view : { HomeView, PlayingView }) {
        if (m_pages[view] && !m_handlers[view]->GetBrowser()) CreateViewBrowser(view);
    }
}

void CBrowserViews::CreateViewBrowser(int view)
{
    CefWindowInfo info;
    info.style = kBrowserStyle;
    info.parent_window = m_parent;
    // The zero size is only a start. The page moves the window over its own rectangle once it is
    // attached.
    info.x = info.y = info.width = info.height = 0;
    CefBrowserSettings settings;
    settings.web_security = STATE_DISABLED;
    std::wstring address = PortalAddresses::StartAddress(view, ProgramFilePath(L"lumora.exe"));
    // The browser is not returned here. Until it reaches the handler, GetBrowser yields null, so
    // the ready and error messages find their view by browser id.
    CefBrowserHost::CreateBrowser(info, m_handlers[view].get(), address, settings);
}

int CBrowserViews::ViewOfBrowser(LPARAM browserId) const
{
    // A zero id maps to no view.
    if (browserId == 0) return -1;
    for (int i = 0; i < kViewCount; ++i) {
        if (m_handlers[i]->GetBrowserId() == browserId) return i;
    }
    return -1;
}

HWND CBrowserViews::BrowserWindowOf(int view) const
{
    CefRefPtr<CefBrowser> browser = m_handlers[view]->GetBrowser();
    CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
    HWND window = host ? host->GetWindowHandle() : nullptr;
    // A handle that no longer names a window gives null, so neither caller attaches a stale
    // handle.
    return IsWindow(window) ? window : nullptr;
}

LRESULT CBrowserViews::AttachView(LPARAM browserId)
{
    int view = ViewOfBrowser(browserId);
    // An attached page keeps its window, so a second ready message for the same browser changes
    // nothing.
    if (view < 0 || !m_pages[view] || m_pages[view]->IsAttached()) return 1;
    if (HWND window = BrowserWindowOf(view)) m_pages[view]->AttachWindow(window);
    return 1;
}

// A page that could not be loaded before its view was shown is replaced by
// the program's own error page.
LRESULT CBrowserViews::ShowErrorPage(LPARAM browserId)
{
    int view = ViewOfBrowser(browserId);
    // A view already covered keeps its page. Only a view still showing its animation gets the
    // error page.
    if (view < 0 || !m_pages[view] || m_pages[view]->IsAttached()) return 0;
    HWND window = BrowserWindowOf(view);
    if (!window) return 0;
    m_pages[view]->AttachWindow(window);
    std::wstring folder = ProgramFilePath(L"");
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    m_handlers[view]->GetBrowser()->GetMainFrame()->LoadURL(L"file:///" + folder + kErrorPage);
    return 0;
}

bool CBrowserViews::LoadHomeAddress(const std::wstring& address)
{
    CefRefPtr<CefBrowser> browser = m_handlers[HomeView]->GetBrowser();
    if (address.empty() || !browser) return false;
    browser->GetMainFrame()->LoadURL(address);
    return true;
}

bool CBrowserViews::IsPortalPage(CefRefPtr<CefBrowser> browser) const
{
    CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
    return frame && PortalAddresses::IsOneOf(frame->GetURL().ToWString(), m_portalOrigins);
}

void CBrowserViews::SetGripColor(DWORD color)
{
    for (CContainerConUI* page : m_pages) {
        if (page) page->SetGripColor(color);
    }
}

void CBrowserViews::SetSideMargin(int margin)
{
    for (CContainerConUI* page : m_pages) {
        if (page) page->SetSideMargin(margin);
    }
}

void CBrowserViews::SetGripCorner(int size)
{
    for (CContainerConUI* page : m_pages) {
        if (page) page->SetGripCorner(size);
    }
}
