#include "HelpWnd.h"

#include <cwchar>
#include <cwctype>

namespace {

const DWORD kPopupStyle = 0x86C80000; // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU
const DWORD kPopupExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
const DWORD kLinkColor = 0xFF001C30;
const DWORD kLinkHoverColor = 0xFFFF6600;

// The address comes from a page: only a web page may replace the home view, never
// a local file, a script or another scheme the engine would act on.
bool IsWebAddress(const std::wstring& address)
{
    std::wstring scheme = address.substr(0, 8);
    for (wchar_t& ch : scheme) ch = static_cast<wchar_t>(std::towlower(ch));
    return scheme.compare(0, 7, L"http://") == 0 || scheme.compare(0, 8, L"https://") == 0;
}

} // namespace

CHelpWnd::CHelpWnd(INoticeAddressTarget* pTarget)
    : m_pTitle(nullptr), m_pText(nullptr), m_pClose(nullptr), m_pShow(nullptr), m_pTarget(pTarget)
{ }

HWND CHelpWnd::Show(const std::wstring& text, const std::wstring& address)
{
    HWND hWnd = Create(nullptr, L"帮助", kPopupStyle, kPopupExStyle, 0, 0, kWidth, kHeight);
    if (hWnd == nullptr) {
        delete this;
        return nullptr;
    }
    m_manager.SetDefaultLinkFont(m_manager.GetDefaultLinkFont(), kLinkColor, kLinkHoverColor);
    MeasureTextCapacity();
    SetNoticeText(text);
    m_address = address;
    MoveToWorkAreaCorner();
    return hWnd;
}

// The title, the text and the address change together: a popup that still
// showed its old notice would open another page than the one it names.
void CHelpWnd::Replace(const std::wstring& text, const std::wstring& address)
{
    SetNoticeText(text);
    m_address = address;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool CHelpWnd::IsEmptyNotice(const std::wstring& text)
{
    size_t bar = text.find(L'|');
    if (bar == std::wstring::npos) return IsBlank(text);
    return IsBlank(text.substr(0, bar)) && IsBlank(text.substr(bar + 1));
}

namespace {

// Characters that draw nothing outside the spaces and controls: zero-width and
// joining marks, direction marks and embeddings, word joiners and invisible
// operators, the byte order mark, the soft hyphen, fillers (Hangul, Khmer,
// Mongolian), variation selectors, and (as surrogate pairs) tags and the
// variation selectors supplement.
bool IsInvisible(unsigned int c)
{
    static const struct
    {
        unsigned int first, last;
    } kRanges[] = {
        { 0x00AD, 0x00AD }, { 0x034F, 0x034F }, { 0x061C, 0x061C }, { 0x115F, 0x1160 },   { 0x17B4, 0x17B5 },
        { 0x180B, 0x180F }, { 0x200B, 0x200F }, { 0x2028, 0x202F }, { 0x205F, 0x206F },   { 0x3164, 0x3164 },
        { 0xFE00, 0xFE0F }, { 0xFEFF, 0xFEFF }, { 0xFFA0, 0xFFA0 }, { 0x1D173, 0x1D17A }, { 0xE0000, 0xE0FFF },
    };
    for (const auto& range : kRanges)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

} // namespace

// Spaces of any script, tabs, line breaks, other controls (NUL among them)
// and characters that draw nothing (IsInvisible) say nothing.
bool CHelpWnd::IsBlank(const std::wstring& text)
{
    if (text.empty()) return true;
    std::vector<WORD> types(text.size());
    if (!::GetStringTypeW(CT_CTYPE1, text.c_str(), static_cast<int>(text.size()), types.data())) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (types[i] & (C1_SPACE | C1_CNTRL)) continue;
        unsigned int c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            if (!IsInvisible(c)) return false;
            ++i;
            continue;
        }
        if (!IsInvisible(c)) return false;
    }
    return true;
}

CHelpWnd* CHelpWnd::FromWindow(HWND hWnd)
{
    wchar_t className[16] = {};
    if (::GetClassNameW(hWnd, className, 16) == 0 || wcscmp(className, kClassName) != 0) return nullptr;
    // The window procedure keeps its object here.
    auto* window = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    return dynamic_cast<CHelpWnd*>(window);
}

// Characters no narrower than half the font's average width, in as many
// lines as the box is high (and one more, partly shown).
void CHelpWnd::MeasureTextCapacity()
{
    const TEXTMETRICW& tm = m_manager.GetFontInfo(kLinkFont);
    const int narrowest = tm.tmAveCharWidth / 2 > 0 ? tm.tmAveCharWidth / 2 : 1;
    const int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 1;
    const int width = kWidth > 0 ? kWidth : 1;
    const int height = m_pText->GetFixedHeight() > 0 ? m_pText->GetFixedHeight() : kHeight;
    m_nMaxTitleChars = static_cast<size_t>(width / narrowest);
    m_nMaxLinkChars = m_nMaxTitleChars * static_cast<size_t>(height / lineHeight + 1);
}

bool CHelpWnd::InitControls()
{
    m_pTitle = Find<CControlUI>(L"txtTitle");
    m_pText = Find<CControlUI>(L"txt");
    m_pClose = Find<CControlUI>(L"close");
    m_pShow = Find<CControlUI>(L"show");
    return m_pTitle != nullptr && m_pText != nullptr && m_pClose != nullptr && m_pShow != nullptr;
}

void CHelpWnd::ApplyWindowRegion()
{
    ApplyRoundCornerRegion();
}

void CHelpWnd::SplitNoticeText(const std::wstring& text, std::wstring& title, std::wstring& linkMarkup)
{
    size_t bar = text.find(L'|');
    title = bar == std::wstring::npos ? std::wstring() : text.substr(0, bar);
    std::wstring link = bar == std::wstring::npos ? text : text.substr(bar + 1);
    linkMarkup = L"<f 3><a>" + EscapeMarkup(link) + L"</a></f>";
}

// Tags open with either kind of bracket; each bracket is written as the
// escape the tagged-text renderer draws as that bracket: "{<}", "{>}",
// "<{>", "<}>".
std::wstring CHelpWnd::EscapeMarkup(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t ch : text) {
        if (ch == L'<' || ch == L'>') {
            escaped += L'{';
            escaped += ch;
            escaped += L'}';
        } else if (ch == L'{' || ch == L'}') {
            escaped += L'<';
            escaped += ch;
            escaped += L'>';
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

void CHelpWnd::SetNoticeText(const std::wstring& text)
{
    size_t bar = text.find(L'|');
    std::wstring shown;
    if (bar == std::wstring::npos) {
        shown = text.substr(0, m_nMaxLinkChars);
    } else {
        shown = text.substr(0, bar < m_nMaxTitleChars ? bar : m_nMaxTitleChars) + L'|' +
            text.substr(bar + 1, m_nMaxLinkChars);
    }
    std::wstring title;
    std::wstring linkMarkup;
    SplitNoticeText(shown, title, linkMarkup);
    m_pTitle->SetText(title.c_str());
    m_pText->SetText(linkMarkup.c_str());
}

// The corner of the monitor the popup is on, so a taskbar there is not covered.
// Popups already open stay where they are: a new one takes the lowest free
// place in the column above the corner, and on a screen too low for the
// column the next column to its left, so none hides another and all stay
// inside the work area.
void CHelpWnd::MoveToWorkAreaCorner()
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info);
    RECT rcWindow = {};
    ::GetWindowRect(m_hWnd, &rcWindow);
    const SIZE size = { rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top };
    POINT place = FreePlace(info.rcWork, size, OtherPopupRects());
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, place.x, place.y, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
}

// Columns from the right edge leftwards, each filled from the bottom up; the
// corner itself when every place is taken.
POINT CHelpWnd::FreePlace(const RECT& work, SIZE size, const std::vector<RECT>& taken)
{
    const POINT corner = { work.right - size.cx, work.bottom - size.cy };
    for (int x = corner.x; x >= work.left; x -= size.cx) {
        for (int y = corner.y; y >= work.top; y -= size.cy) {
            if (!Overlaps(taken, x, y, size.cx, size.cy)) return POINT{ x, y };
        }
    }
    return corner;
}

namespace {

struct PopupSearch
{
    HWND self;
    std::vector<RECT>* rects;
};

BOOL CALLBACK CollectPopup(HWND hWnd, LPARAM lParam)
{
    PopupSearch* search = reinterpret_cast<PopupSearch*>(lParam);
    if (hWnd == search->self || !::IsWindowVisible(hWnd) || !CHelpWnd::FromWindow(hWnd)) return TRUE;
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    search->rects->push_back(rc);
    return TRUE;
}

} // namespace

std::vector<RECT> CHelpWnd::OtherPopupRects() const
{
    std::vector<RECT> rects;
    PopupSearch search = { m_hWnd, &rects };
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectPopup, reinterpret_cast<LPARAM>(&search));
    return rects;
}

bool CHelpWnd::Overlaps(const std::vector<RECT>& rects, int x, int y, int width, int height)
{
    const RECT place = { x, y, x + width, y + height };
    for (const RECT& rc : rects) {
        RECT common = {};
        if (::IntersectRect(&common, &place, &rc)) return true;
    }
    return false;
}

void CHelpWnd::Notify(TNotifyRecUI& msg)
{
    if (msg.type == NotifyLink) {
        OpenAddress();
    } else if (msg.type == NotifyClick && msg.sender == m_pClose) {
        CloseBySysCommand();
    } else if (msg.type == NotifyClick && msg.sender == m_pShow) {
        OpenAddress();
    }
}

void CHelpWnd::OpenAddress()
{
    if (m_pTarget == nullptr) return;
    if (IsWebAddress(m_address)) m_pTarget->OpenNoticeAddress(m_address);
    CloseBySysCommand();
}
