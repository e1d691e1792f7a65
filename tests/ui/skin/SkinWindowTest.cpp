/*
 * Builds skinned popup windows, from the packed test skin's demo.xml or from inline markup, and
 * checks the pixels they paint. CSkinDemoWnd builds its control tree in WM_CREATE through
 * CSkinBuilderUI, with CDemoCallback making the MarkupText controls, and hands every other message
 * to its manager before the base window. The tests paint the client area into a DIB canvas with
 * WM_PRINTCLIENT and compare pixels there; one draws image descriptions straight through
 * CPainterUI. m_pstrMarkup has to be set before Create, because WM_CREATE reads it.
 */
#include <gtest/gtest.h>

#include "DibCanvas.h"
#include "ContainerUI.h"
#include "ControlUI.h"
#include "PainterUI.h"
#include "SkinBuilderUI.h"
#include "SkinTestPaths.h"
#include "WindowManagerUI.h"
#include "WindowWnd.h"

namespace {

// Stands in for the text controls: paints its text as tagged rich text.
class CMarkupTextForTestUI : public CControlUI
{
public:
    void PaintText(HDC hDC) override
    {
        RECT rc = m_rcItem;
        // Set to the arrays' length of four before each paint; the first test reads m_nLinks,
        // m_sLinks and m_rcLinks afterwards to find the link the tagged text drew.
        m_nLinks = 4;
        CPainterUI::DrawMarkupText(hDC, m_pManager, rc, m_sText.GetData(), 0xFFFFFFFF, m_rcLinks, m_sLinks, m_nLinks,
                                   DT_WORDBREAK);
    }
    RECT m_rcLinks[4] = {};
    CStringUI m_sLinks[4];
    int m_nLinks = 0;
};

class CDemoCallback : public IDialogBuilderCallback
{
public:
    CControlUI* CreateControl(LPCWSTR pstrClass) override
    {
        // Returns null for every class name but MarkupText.
        return wcscmp(pstrClass, L"MarkupText") == 0 ? new CMarkupTextForTestUI : nullptr;
    }
};

class CSkinDemoWnd : public CWindowWnd
{
public:
    CWindowManagerUI m_manager;
    CDemoCallback m_callback;
    bool m_bBuilt = false;
    LPCWSTR m_pstrMarkup = nullptr; // the skin's demo.xml when null

protected:
    LPCWSTR GetWindowClassName() const override { return L"LumoraSkinDemoWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == WM_CREATE) {
            // The manager is bound to the window before the builder is given it.
            m_manager.Init(m_hWnd);
            CSkinBuilderUI builder;
            // Only inline markup needs the skin file set here; the demo.xml build passes the skin
            // file to Build itself.
            if (m_pstrMarkup != nullptr) m_manager.SetSkinFile(TestSkinFile().c_str());
            CControlUI* pRoot = m_pstrMarkup != nullptr
                ? builder.Build(nullptr, m_pstrMarkup, nullptr, &m_callback, &m_manager)
                : builder.Build(TestSkinFile().c_str(), L"demo.xml", nullptr, &m_callback, &m_manager);
            // True only when the tree was built and attached; the tests assert on it right after
            // Create.
            m_bBuilt = pRoot != nullptr && m_manager.AttachRoot(pRoot);
            return 0;
        }
        LRESULT lRes = 0;
        // The manager answers first; when it handles the message, lRes is the result and the base
        // window never sees it.
        if (m_manager.HandleWindowMessage(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

void PumpMessages()
{
    MSG msg;
    // Drains the thread's queue without waiting, so pending paints and destruction run before the
    // test goes on.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

TEST(SkinWindow, WindowBuiltFromThePackedSkinPaintsImagesFramesAndText)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CSkinDemoWnd wnd;
    ASSERT_NE(wnd.Create(nullptr, L"skin demo", WS_POPUP | WS_VISIBLE, 0, 40, 40, 320, 200), nullptr);
    ASSERT_TRUE(wnd.m_bBuilt);
    // RDW_UPDATENOW makes the window paint before the call returns.
    RedrawWindow(wnd.GetWindowHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();

    CDibCanvas canvas(320, 200);
    // Black first, so whatever the paint leaves untouched reads as 0x000000.
    canvas.Fill(0x000000);
    // Paints the client area into the memory DIB, so pixels are read from it and not from the
    // screen.
    SendMessageW(wnd.GetWindowHandle(), WM_PRINTCLIENT, (WPARAM)canvas.DC(), PRF_CLIENT);
    canvas.SaveBmp(L"skin_demo.bmp");

    // An unstretched opaque nine-part image, pixel for pixel.
    EXPECT_EQ(canvas.Pixel(290, 170), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(294, 174), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(298, 178), 0x000000u);
    // The panel's frame: opaque borders at the corners and along the edges, stretched.
    EXPECT_EQ(canvas.Pixel(20, 20), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(299, 20), 0x0000FFu);
    EXPECT_EQ(canvas.Pixel(21, 100), 0xFFFF00u);
    EXPECT_EQ(canvas.Pixel(150, 178), 0x808080u);
    // The backdrop behind everything, and the translucent centre lighter than it.
    DWORD backdrop = canvas.Pixel(5, 100), centre = canvas.Pixel(150, 170);
    // The low byte of a canvas pixel is blue: the backdrop must have more than 0x90 of it.
    EXPECT_GT(backdrop & 0xFF, 0x90u);
    EXPECT_GT((centre >> 16) & 0xFF, (backdrop >> 16) & 0xFF);
    // The tagged text: red text and the three inline frames.
    const RECT text = { 32, 32, 288, 170 };
    EXPECT_TRUE(canvas.AnyPixel(text, 0xFF0000));
    EXPECT_TRUE(canvas.AnyPixel(text, 0x00FF00));
    EXPECT_TRUE(canvas.AnyPixel(text, 0x0000FF));
    CMarkupTextForTestUI* pText = static_cast<CMarkupTextForTestUI*>(wnd.m_manager.FindControl(L"text"));
    ASSERT_NE(pText, nullptr);
    ASSERT_GE(pText->m_nLinks, 1);
    EXPECT_STREQ(pText->m_sLinks[0].GetData(), L"page");
    EXPECT_GT(pText->m_rcLinks[0].top, 32) << "the link is on the second line";

    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages();
}

TEST(SkinWindow, ImageDescriptionDestIsRelativeToTheControl)
{
    CWindowManagerUI manager;
    manager.SetSkinFile(TestSkinFile().c_str());
    CDibCanvas canvas(200, 100);
    // 0x000001 tells untouched pixels apart from the image's black ones.
    canvas.Fill(0x000001);
    const RECT item = { 100, 50, 180, 90 };
    // dest is moved by the item's origin: 0,0,9,9 lands on 100,50 to 109,59, so 108,58 is inside
    // the image and 109,59 is not.
    EXPECT_TRUE(
        CPainterUI::DrawImageDesc(canvas.DC(), &manager, item, canvas.Rect(), L"file='frame.png' dest='0,0,9,9'"));
    EXPECT_EQ(canvas.Pixel(100, 50), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(108, 58), 0x000000u);
    EXPECT_EQ(canvas.Pixel(109, 59), 0x000001u);
    EXPECT_EQ(canvas.Pixel(99, 49), 0x000001u);

    canvas.Fill(0x000001);
    // The image and its modifiers are passed apart; dest 10,10,19,19 becomes 110,60 to 119,69, and
    // with corners of 3 the hole leaves 114,64 unpainted.
    EXPECT_TRUE(CPainterUI::DrawImageDesc(canvas.DC(), &manager, item, canvas.Rect(), L"frame.png",
                                          L" dest='10,10,19,19' hole='true' corner='3,3,3,3'"));
    EXPECT_EQ(canvas.Pixel(110, 60), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(114, 64), 0x000001u) << "the hole leaves the centre";

    EXPECT_FALSE(CPainterUI::DrawImageDesc(canvas.DC(), &manager, item, canvas.Rect(), L"nosuch.png"));
    canvas.Fill(0x000001);
    // The paint rect 0,0,50,50 misses the item, so nothing is drawn, yet the call still succeeds.
    EXPECT_TRUE(CPainterUI::DrawImageDesc(canvas.DC(), &manager, item, RECT{ 0, 0, 50, 50 }, L"frame.png"))
        << "an image outside the paint rect still exists";
    EXPECT_TRUE(canvas.AllPixels(canvas.Rect(), 0x000001));
}

// A window's first paint shows the picture a later paint of its tree gives, pixel for
// pixel: the backdrop enlarged straight into the back buffer while the window is shown,
// opaque and translucent frames stretched with their corners, a picture stretched over
// part of the window, and the rest drawn as every later paint draws them.
TEST(SkinWindow, TheFirstPaintShowsWhatALaterPaintOfTheTreeGives)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CSkinDemoWnd wnd;
    wnd.m_pstrMarkup = L"<Window size=\"320,200\"><Container bkimage=\"backdrop.png\">"
                       L"<Container name=\"panel\" float=\"true\" pos=\"20,20,300,180\" "
                       L"bkimage=\"file='framea.png' corner='3,3,3,3'\"/>"
                       L"<Control float=\"true\" pos=\"40,40,90,80\" bkimage=\"file='frame.png' corner='3,3,3,3'\"/>"
                       L"<Control float=\"true\" pos=\"100,40,190,150\" bkimage=\"frames.png\"/>"
                       L"<Control float=\"true\" pos=\"290,170,299,179\" bkimage=\"frame.png\"/>"
                       L"</Container></Window>";
    // Without WS_VISIBLE, the first paint comes from ShowWindow and UpdateWindow below.
    ASSERT_NE(wnd.Create(nullptr, L"skin demo", WS_POPUP, 0, 40, 40, 320, 200), nullptr);
    ASSERT_TRUE(wnd.m_bBuilt);
    ShowWindow(wnd.GetWindowHandle(), SW_SHOWNOACTIVATE);
    UpdateWindow(wnd.GetWindowHandle());
    CDibCanvas shown(320, 200), later(320, 200);
    HDC hDC = GetDC(wnd.GetWindowHandle());
    // Copied from the window's DC before any message is pumped, so this is the first paint's
    // picture.
    BitBlt(shown.DC(), 0, 0, 320, 200, hDC, 0, 0, SRCCOPY);
    ReleaseDC(wnd.GetWindowHandle(), hDC);
    // Flushes batched GDI calls before the canvas bits are read.
    GdiFlush();
    PumpMessages();
    // The later paint of the same tree, drawn into the second canvas.
    SendMessageW(wnd.GetWindowHandle(), WM_PRINTCLIENT, (WPARAM)later.DC(), PRF_CLIENT);
    GdiFlush();
    int nDiffer = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) nDiffer += shown.Pixel(x, y) != later.Pixel(x, y);
    EXPECT_EQ(nDiffer, 0);
    // The control at 40,40 draws frame.png with 3-pixel corners, so its top-left pixel is the
    // opaque frame's corner.
    EXPECT_EQ(shown.Pixel(40, 40), 0xFF0000u) << "the opaque frame's corner";
    DestroyWindow(wnd.GetWindowHandle());
    PumpMessages();
}
