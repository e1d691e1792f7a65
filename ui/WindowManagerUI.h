/*
 * Declares how a window's control tree talks to the window's manager: event and notification
 * kinds, flag sets, the records that carry events to controls and notifications to listeners, and
 * CWindowManagerUI. The manager holds the root and focused controls, and its mouse and keyboard
 * helpers are friends so they can reach the private SendEvent. Every resource getter and setter in
 * the class forwards to the one CWindowResourcesUI member, so whether a value comes from this
 * window or from the top of a parent chain is decided there. Init takes the native window handle.
 */
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "BackBufferUI.h"
#include "KeyboardInputUI.h"
#include "MouseInputUI.h"
#include "PtrArrayUI.h"
#include "SizeUI.h"
#include "StringMapUI.h"
#include "StringUI.h"
#include "TimerTableUI.h"
#include "WindowResourcesUI.h"
#include "uishared/MessageFilterUI.h"

class CControlUI;

// UI events delivered to CControlUI::DoEvent.
enum TEventTypeUI {
    // The values are explicit and have gaps: 0, 1, 6, 7 and others name no event. Code compares
    // them by number, as IsMouseEvent does, so renumbering one changes how it is classed.
    EventKeyDown = 2,
    EventKeyUp = 3,
    EventChar = 4,
    EventSysKey = 5,
    EventMouseMove = 8,
    EventMouseLeave = 9,
    EventMouseEnter = 10,
    EventMouseHover = 11,
    EventButtonDown = 12,
    EventButtonUp = 13,
    EventDoubleClick = 14,
    EventRightButtonDown = 15,
    EventRightButtonUp = 16,
    EventRightDoubleClick = 17,
    EventScrollWheel = 19,
    EventKillFocus = 21,
    EventSetFocus = 22,
    EventWindowSize = 23,
    EventSetCursor = 24,
    EventTimer = 27,
};

// The mouse events run from EventMouseMove to EventScrollWheel.
inline bool IsMouseEvent(TEventTypeUI type)
{
    // The test is numeric, so any event later given a value from 8 to 19 counts as a mouse event,
    // including the unused 18. Keep non-mouse events outside that range.
    return type >= EventMouseMove && type <= EventScrollWheel;
}

// Notifications from controls to the window's INotifyUI listeners.
enum TNotifyTypeUI {
    NotifyClick = 0,
    NotifyItemClick = 1,
    NotifyHeaderClick = 2,
    NotifySelectChanged = 3,
    NotifyLink = 4,
    NotifyValueChanged = 5,
    NotifyTextChanged = 6,
    NotifyItemSelect = 7,
    NotifyDropDown = 8,
    NotifyWindowInit = 9,
    NotifyKillFocus = 10,
    NotifySetFocus = 11,
    NotifyFloatPosChanged = 12,
    NotifyTimer = 13,
    NotifyItemActivate = 14,
    NotifyItemExpand = 15,
    NotifyItemCollapse = 16,
    NotifyValueChanging = 17,
    NotifyHoverValue = 18,
    NotifyContextMenu = 19,
    NotifyItemRightClick = 20,
    NotifyItemRightDown = 21,
};

// Key-state bits of TEventRecUI::keyState.
enum {
    // The bits are ORed together in one WORD, so one keyState can report several buttons and
    // modifiers at once. 0x10 is not used here.
    UIKEYSTATE_LBUTTON = 0x01,
    UIKEYSTATE_RBUTTON = 0x02,
    UIKEYSTATE_SHIFT = 0x04,
    UIKEYSTATE_CONTROL = 0x08,
    UIKEYSTATE_ALT = 0x20,
};

// Control flags (CControlUI::GetControlFlags).
enum {
    UIFLAG_TABSTOP = 0x01,
    UIFLAG_SETCURSOR = 0x02,
    UIFLAG_WANTRETURN = 0x04,
};

// Flags of CControlUI::FindControl.
enum : UINT {
    // Zero sets no restricting bit. Testing flags & UIFIND_ALL is therefore always false, so it
    // can only be passed alone.
    UIFIND_ALL = 0x00000000,
    UIFIND_VISIBLE = 0x00000001,
    UIFIND_ENABLED = 0x00000002,
    UIFIND_HITTEST = 0x00000004,
    UIFIND_TOP_FIRST = 0x00000008,
    // The top bit of the UINT base, kept apart from the low filter bits so it can be combined with
    // any of them.
    UIFIND_ME_FIRST = 0x80000000,
};

// Apart from timestamp, the fields match SendEvent's parameters one for one. keyChar and keyState
// are meaningful for keyboard events, and mousePoint for the mouse range.
struct TEventRecUI
{
    TEventTypeUI type;
    CControlUI* sender;
    DWORD timestamp;
    POINT mousePoint;
    WORD keyChar;
    WORD keyState;
    WPARAM wParam;
    LPARAM lParam;
};

// The event record without the key fields. SendNotify takes the control, kind and the two
// parameters. DispatchNotify takes a record that is already filled.
struct TNotifyRecUI
{
    TNotifyTypeUI type;
    CControlUI* sender;
    DWORD timestamp;
    POINT mousePoint;
    WPARAM wParam;
    LPARAM lParam;
};

class INotifyUI
{
public:
    virtual void Notify(TNotifyRecUI& msg) = 0;

protected:
    // The protected non-virtual destructor forbids deleting a listener through an INotifyUI
    // pointer. A listener passed to AddNotifier is still destroyed by whoever created it, and it
    // must outlive its registration.
    ~INotifyUI() = default;
};

using UIShared::IMessageFilterUI;

// Callback type of CControlUI::FindControl: returns a control to stop the search.
typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

// One per native window that shows a control tree: routes the window's messages into
// the tree (the mouse's through CMouseInputUI, the keyboard's through CKeyboardInputUI),
// paints it double-buffered (CBackBufferUI), keeps focus, runs per-control timers and
// keeps the named controls. The window's fonts, images, default colours and attribute
// lists are its resources (CWindowResourcesUI); the manager answers for them.
class CWindowManagerUI
{
public:
    CWindowManagerUI();
    ~CWindowManagerUI();
    // Copying is disabled because a copy would share the window, DC, raw control pointers and
    // registration lists with the original.
    CWindowManagerUI(const CWindowManagerUI&) = delete;
    CWindowManagerUI& operator=(const CWindowManagerUI&) = delete;

    void Init(HWND hWnd);
    HWND GetPaintWindow() const;
    HDC GetPaintDC() const;
    // The back buffer: a top-down 32-bit DIB section, or null before the first paint.
    HBITMAP GetOffscreenBitmap() const { return m_backBuffer.GetBitmap(); }
    CControlUI* GetRoot() const;
    CControlUI* GetFocus() const;
    POINT GetMousePos() const;
    void NeedUpdate();
    void Invalidate(const RECT& rcItem);

    // Static, stored in the static m_hInstance, so one value serves every manager in the process.
    static void SetInstance(HINSTANCE hInst);
    static HINSTANCE GetInstance();

    // Values of the skin's "Window" element; the application window reads them.
    void SetInitSize(int cx, int cy);
    CSizeUI GetInitSize() const;
    void SetSizeBox(const RECT& rcSizeBox);
    RECT GetSizeBox() const;
    void SetCaptionRect(const RECT& rcCaption);
    RECT GetCaptionRect() const;
    void SetRoundCorner(int cx, int cy);
    CSizeUI GetRoundCorner() const;
    void SetMinInfo(int cx, int cy);
    void SetShowUpdateRect(bool bShow);

    // Returns bool so callers can tell whether the control became the root. InitControls may be
    // given no parent, which is its default.
    bool AttachRoot(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    void ReapObjects(CControlUI* pControl);

    bool SetFocus(CControlUI* pControl);
    bool SetNextTabControl(bool bForward = true);

    // KillTimer takes the same control and key pair, so the caller must remember both to stop a
    // timer.
    bool SetTimer(CControlUI* pControl, UINT nTimerKey, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerKey);

    bool AddNotifier(INotifyUI* pNotifier);
    // Filters are kept by pointer in m_aMessageFilters. A filter must be removed with
    // RemoveMessageFilter before it is destroyed.
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddPostPaint(CControlUI* pControl);
    bool RemovePostPaint(CControlUI* pControl);
    bool AddHostedBrowser(CControlUI* pControl);
    bool RemoveHostedBrowser(CControlUI* pControl);

    void SendNotify(CControlUI* pControl, TNotifyTypeUI type, WPARAM wParam = 0, LPARAM lParam = 0);
    void DispatchNotify(TNotifyRecUI& msg);

    bool HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool PreHandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Static, like m_aPreMessages, so a message loop can call it without holding any manager.
    static bool PreTranslateAll(MSG* pMsg);

    // Resources shared by the window's controls.
    CWindowManagerUI* GetTopManager() const;
    // The resource object keeps its own parent chain. Font and colour reads come from the top of
    // that chain, while attribute lists are searched from this window upward.
    bool SetParentManager(CWindowManagerUI* pParent);
    CWindowManagerUI* GetParentManager() const;

    // The window's resources (see CWindowResourcesUI), kept where the controls ask for them.
    DWORD GetDefaultDisabledColor() const { return m_Resources.GetDefaultDisabledColor(); }
    // Stores this window's own value. GetDefaultDisabledColor returns it only when this window is
    // the top of its chain.
    void SetDefaultDisabledColor(DWORD dwColor) { m_Resources.SetDefaultDisabledColor(dwColor); }
    DWORD GetDefaultFontColor() const { return m_Resources.GetDefaultFontColor(); }
    DWORD GetDefaultLinkFontColor() const { return m_Resources.GetDefaultLinkFontColor(); }
    DWORD GetDefaultLinkHoverFontColor() const { return m_Resources.GetDefaultLinkHoverFontColor(); }
    HFONT GetDefaultFont() const { return m_Resources.GetDefaultFont(); }
    HFONT GetDefaultBoldFont() const { return m_Resources.GetDefaultBoldFont(); }
    HFONT GetDefaultLinkFont() const { return m_Resources.GetDefaultLinkFont(); }
    // Non-const, unlike the handle getters. The metrics come from the top window's font table,
    // computed with that window's paint DC.
    const TEXTMETRICW& GetDefaultFontInfo() { return m_Resources.GetDefaultFontInfo(); }
    const TEXTMETRICW& GetDefaultBoldFontInfo() { return m_Resources.GetDefaultBoldFontInfo(); }
    const TEXTMETRICW& GetDefaultLinkFontInfo() { return m_Resources.GetDefaultLinkFontInfo(); }
    void SetDefaultFont(HFONT hFont, DWORD dwColor) { m_Resources.SetDefaultFont(hFont, dwColor); }
    void SetDefaultBoldFont(HFONT hFont, DWORD dwColor) { m_Resources.SetDefaultBoldFont(hFont, dwColor); }
    void SetDefaultLinkFont(HFONT hFont, DWORD dwColor, DWORD dwHoverColor)
    {
        m_Resources.SetDefaultLinkFont(hFont, dwColor, dwHoverColor);
    }

    // The font is created and added to this window's own table. GetFont and IsListedFont read the
    // top window's table. Returns null if creating or adding the font fails, and in the second
    // case the new font is deleted first.
    HFONT AddFont(LPCWSTR pstrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic)
    {
        return m_Resources.AddFont(pstrFontName, nSize, bBold, bUnderline, bItalic);
    }
    // On failure the handle is not taken. AddFont deletes it itself in that case, so other callers
    // must free it themselves.
    bool AddFontHandle(HFONT hFont) { return m_Resources.AddFontHandle(hFont); }
    HFONT GetFont(int iIndex) const { return m_Resources.GetFont(iIndex); }
    const TEXTMETRICW& GetFontInfo(int iIndex) { return m_Resources.GetFontInfo(iIndex); }
    bool IsListedFont(HFONT hFont) const { return m_Resources.IsListedFont(hFont); }

    void SetSkinFile(LPCWSTR pstrSkinFile) { m_Resources.SetSkinFile(pstrSkinFile); }
    LPCWSTR GetSkinFile() const { return m_Resources.GetSkinFile(); }
    TImageRecUI* AddImage(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0)
    {
        return m_Resources.AddImage(bitmap, type, mask);
    }
    // Looks the name up first and builds an image only when none is cached. An image already
    // cached under the name is returned even if type or mask differ.
    TImageRecUI* GetImageEx(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0)
    {
        return m_Resources.GetImageEx(bitmap, type, mask);
    }
    void RemoveAllImages() { m_Resources.RemoveAllImages(); }
    // Changes whenever an image name may stand for another picture than before.
    UINT GetImageGeneration() const { return m_Resources.GetImageGeneration(); }

    void AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList)
    {
        m_Resources.AddDefaultAttributeList(pStrControlName, pStrControlAttrList);
    }
    // Returns null when no window in the chain has a list for the name, or when the name is null.
    LPCWSTR GetDefaultAttributeList(LPCWSTR pStrControlName) const
    {
        return m_Resources.GetDefaultAttributeList(pStrControlName);
    }
    void RemoveAllDefaultAttributeList() { m_Resources.RemoveAllDefaultAttributeList(); }

    CControlUI* FindControl(LPCWSTR pstrName) const;
    CControlUI* FindControlAt(POINT pt) const;

    static WORD GetMouseKeyFlags();

private:
    // They send their events through SendEvent.
    friend class CKeyboardInputUI;
    friend class CMouseInputUI;

    // Message handling, one job each.
    void OnPaint();
    void PaintAhead();
    void LayoutTree();
    void LayOutWhole(const RECT& rcClient);
    void InvalidateWhole();
    void PaintTree(HDC hDC, const RECT& rcPaint);
    bool PaintOffscreen(const PAINTSTRUCT& ps);
    void MoveFocusIfNeeded();
    void OnPrintClient(HDC hDC, LPARAM lParam);
    void OnClose();
    void OnTimer(WPARAM wParam);
    bool ReflectMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    void DeleteQueuedRoots();
    void ForgetHostedControls();

    void SendEvent(CControlUI* pControl, TEventTypeUI type, CControlUI* pSender, POINT pt, WORD keyChar, WORD keyState,
                   WPARAM wParam, LPARAM lParam);
    // Fills m_mNameHash, which FindControl(LPCWSTR) and the static __FindControlFromNameHash
    // callback work against.
    void RegisterNames(CControlUI* pControl);

    static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* pThis, LPVOID pData);

    HWND m_hWndPaint;
    HDC m_hDcPaint;
    CBackBufferUI m_backBuffer;
    CMouseInputUI m_mouse;
    CKeyboardInputUI m_keyboard;

    CControlUI* m_pRoot;
    CControlUI* m_pFocus;

    SIZE m_szMinWindow;
    SIZE m_szInitWindowSize;
    RECT m_rcSizeBox;
    SIZE m_szRoundCorner;
    RECT m_rcCaption;

    bool m_bFirstLayout;
    bool m_bLayingOutWhole = false; // a full relayout, invalidated as a whole after it
    bool m_bUpdateNeeded;
    bool m_bFocusNeeded;
    bool m_bOffscreenPaint;

    CPtrArrayUI m_aNotifiers;
    CTimerTableUI m_Timers;
    CPtrArrayUI m_aMessageFilters;
    CPtrArrayUI m_aPostPaintControls;
    CPtrArrayUI m_aDelayedCleanup;
    CPtrArrayUI m_aHostedBrowsers;

    CStringMapUI m_mNameHash;

    // Kept in step with the resource object's own parent by SetParentManager.
    CWindowManagerUI* m_pParentManager;
    CWindowResourcesUI m_Resources;

    static HINSTANCE m_hInstance;
    // Static, so it holds one list shared by every manager, which PreTranslateAll reaches without
    // an instance.
    static CPtrArrayUI m_aPreMessages;
};
