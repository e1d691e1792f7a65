/*
 * Tests the label, button, check box, option and text controls inside a host window given by the
 * fixture. Each fixture test places controls at fixed coordinates with Placed and attaches them
 * with Root. It then sends mouse and key messages to the window and reads the notifications back
 * from the fixture's log. The checks cover attributes, class names and interfaces, size estimates,
 * capture and click rules, hover repaint regions, keyboard activation, option groups and state
 * images.
 */
#include "RectAssertions.h"
#include "UpdControlsTestSupport.h"

using namespace UpdControlsTest;

namespace {

// A control placed at fixed coordinates inside a plain root container.
template <class T> T* Placed(LPCWSTR pstrPos, LPCWSTR pstrName = L"")
{
    T* pControl = new T;
    // A floating control keeps the rectangle given by pos. For example, "10,10,110,40" spans x 10
    // to 110 and y 10 to 40, so the presses at (50,20) below land inside it.
    pControl->SetFloat(true);
    pControl->SetAttribute(L"pos", pstrPos);
    // The name defaults to empty; only the click test names its button.
    pControl->SetName(pstrName);
    return pControl;
}

// Adds helpers to the window fixture: one builds and attaches a control tree, the other counts
// logged notifications per sender.
class CUpdButtons : public CControlsFixture
{
protected:
    // Children are added in the order given, and the container is attached last. Option group
    // membership is therefore checked only after this call.
    CContainerUI* Root(std::initializer_list<CControlUI*> children)
    {
        CContainerUI* pRoot = new CContainerUI;
        for (CControlUI* p : children) pRoot->Add(p);
        Attach(pRoot);
        return pRoot;
    }
    // Unlike log.Count, this also requires the record's sender to be pSender. For example, two
    // clicks on one button and one on another give 2 for the first.
    int CountFrom(LPCWSTR pstrType, CControlUI* pSender) const
    {
        int n = 0;
        for (const TNotifyRecUI& r : log.records) n += (r.type == pstrType && r.sender == pSender) ? 1 : 0;
        return n;
    }
};

} // namespace

// Each row starts from a known style, applies one attribute and compares the whole style word.
// "vcenter" from DT_VCENTER also sets DT_CENTER, "top" clears DT_VCENTER and leaves 0, and "left"
// clears only DT_CENTER. "right bottom" combines two words. An endellipsis of "TRUE" clears the
// flag that "true" sets.
TEST(UpdLabel, AlignAndEllipsisAttributes)
{
    struct Case
    {
        UINT uStart;
        LPCWSTR pstrName;
        LPCWSTR pstrValue;
        UINT uExpected;
    } cases[] = {
        { DT_VCENTER, L"align", L"vcenter", DT_CENTER | DT_VCENTER },
        { DT_VCENTER, L"align", L"center", DT_CENTER | DT_VCENTER },
        { DT_CENTER | DT_VCENTER, L"align", L"left", DT_VCENTER },
        { DT_CENTER | DT_VCENTER, L"align", L"right", DT_RIGHT | DT_VCENTER },
        { DT_VCENTER, L"align", L"top", 0 },
        { DT_VCENTER, L"align", L"right bottom", DT_RIGHT | DT_BOTTOM },
        { DT_VCENTER, L"endellipsis", L"true", DT_VCENTER | DT_END_ELLIPSIS },
        { DT_VCENTER | DT_END_ELLIPSIS, L"endellipsis", L"TRUE", DT_VCENTER },
    };
    // A fresh label per row keeps one row's attribute from leaking into the next.
    for (const Case& c : cases) {
        CLabelUI label;
        label.SetTextStyle(c.uStart);
        label.SetAttribute(c.pstrName, c.pstrValue);
        EXPECT_EQ(c.uExpected, label.GetTextStyle()) << c.pstrName << "=" << c.pstrValue;
    }
}

// A button answers to Button, Label and Control but not Option. A check box answers to Option but
// not CheckBox, so callers must ask a check box for Option.
TEST(UpdLabel, ClassNamesAndInterfaces)
{
    CButtonUI button;
    EXPECT_STREQ(L"ButtonUI", button.GetControlClass());
    EXPECT_EQ(&button, button.GetInterface(L"Button"));
    EXPECT_EQ(&button, button.GetInterface(L"Label"));
    EXPECT_EQ(&button, button.GetInterface(L"Control"));
    EXPECT_EQ(nullptr, button.GetInterface(L"Option"));
    // Default styles differ by class: a button is centred on a single line, while a text control
    // word-breaks with 2 pixels of padding on each side.
    EXPECT_EQ(static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE), button.GetTextStyle());

    CCheckBoxUI check;
    EXPECT_STREQ(L"CheckBoxUI", check.GetControlClass());
    EXPECT_EQ(&check, check.GetInterface(L"Option"));
    EXPECT_EQ(nullptr, check.GetInterface(L"CheckBox"));

    CTextUI text;
    EXPECT_STREQ(L"TextUI", text.GetControlClass());
    EXPECT_EQ(static_cast<UINT>(DT_WORDBREAK), text.GetTextStyle());
    EXPECT_EQ(2, text.GetTextPadding().left);
    EXPECT_EQ(2, text.GetTextPadding().right);
}

// A zero height in pos makes the estimate follow the default font: the font height plus 4 for a
// label and plus 8 for a button. A non-zero height such as 30 is kept, and the width comes from
// pos (50), not from the 300 available.
TEST_F(CUpdButtons, LabelAndButtonHeightsFollowTheFont)
{
    CLabelUI* pLabel = Placed<CLabelUI>(L"0,0,50,0");
    CButtonUI* pButton = Placed<CButtonUI>(L"0,0,50,0");
    CLabelUI* pFixed = Placed<CLabelUI>(L"0,0,50,30");
    Root({ pLabel, pButton, pFixed });
    int cyFont = manager->GetDefaultFontInfo()->tm.tmHeight;
    SIZE szAvailable = { 300, 300 };
    EXPECT_EQ(cyFont + 4, pLabel->EstimateSize(szAvailable).cy);
    EXPECT_EQ(cyFont + 8, pButton->EstimateSize(szAvailable).cy);
    EXPECT_EQ(30, pFixed->EstimateSize(szAvailable).cy);
    EXPECT_EQ(50, pLabel->EstimateSize(szAvailable).cx);
}

// Pressing sets PUSHED and CAPTURED. Dragging out clears PUSHED while capture stays, and releasing
// outside drops capture without a click. In the second round, dragging back in restores PUSHED, so
// the release inside clicks.
TEST_F(CUpdButtons, ReleaseOutsideDoesNotClickButComingBackDoes)
{
    CButtonUI* pButton = Placed<CButtonUI>(L"10,10,110,40", L"ok");
    Root({ pButton });

    Send(WM_MOUSEMOVE, 0, 50, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 20);
    EXPECT_EQ(static_cast<UINT>(UISTATE_PUSHED | UISTATE_CAPTURED),
              pButton->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));
    Send(WM_MOUSEMOVE, MK_LBUTTON, 200, 200);
    EXPECT_EQ(0u, pButton->GetButtonState() & UISTATE_PUSHED);
    Send(WM_LBUTTONUP, 0, 200, 200);
    // log.Count ignores the sender, so no click was reported from any control.
    EXPECT_EQ(0, log.Count(L"click"));
    EXPECT_EQ(0u, pButton->GetButtonState() & UISTATE_CAPTURED);

    Send(WM_MOUSEMOVE, 0, 50, 20);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 20);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 200, 200);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 60, 25);
    EXPECT_NE(0u, pButton->GetButtonState() & UISTATE_PUSHED);
    Send(WM_LBUTTONUP, 0, 60, 25);
    // The log still holds the first round, which gave no click, so this single click is the second
    // release.
    EXPECT_EQ(1, CountFrom(L"click", pButton));
}

// Entering and leaving a button repaints that button, not the rest of the window;
// going straight from one button to another repaints both.
TEST_F(CUpdButtons, HoverInvalidatesTheButtonsOnly)
{
    CButtonUI* pFirst = Placed<CButtonUI>(L"10,10,110,40");
    CButtonUI* pSecond = Placed<CButtonUI>(L"110,10,210,40");
    Root({ pFirst, pSecond });
    // The pointer is parked outside both buttons, and the window is painted and validated, so each
    // step below starts from an empty update region.
    Send(WM_MOUSEMOVE, 0, 300, 200);
    ::UpdateWindow(hWnd);
    ::ValidateRect(hWnd, nullptr);

    Send(WM_MOUSEMOVE, 0, 50, 20);
    ASSERT_NE(0u, pFirst->GetButtonState() & UISTATE_HOT);
    EXPECT_TRUE(UpdateRegionIs(hWnd, { pFirst->GetPos() })) << "entering a button";
    ::ValidateRect(hWnd, nullptr);

    Send(WM_MOUSEMOVE, 0, 150, 20);
    ASSERT_NE(0u, pSecond->GetButtonState() & UISTATE_HOT);
    EXPECT_TRUE(UpdateRegionIs(hWnd, { pFirst->GetPos(), pSecond->GetPos() })) << "from one button to the next";
    ::ValidateRect(hWnd, nullptr);

    Send(WM_MOUSEMOVE, 0, 300, 200);
    ASSERT_EQ(0u, pSecond->GetButtonState() & UISTATE_HOT);
    EXPECT_TRUE(UpdateRegionIs(hWnd, { pSecond->GetPos() })) << "leaving a button";
    ::UpdateWindow(hWnd);
}

// A focused button clicks once for space and once for Enter, giving 2, while 'A' does nothing. A
// button with keyboard input disabled ignores space.
TEST_F(CUpdButtons, SpaceAndEnterActivateAFocusedKeyboardButton)
{
    CButtonUI* pButton = Placed<CButtonUI>(L"10,10,110,40");
    CButtonUI* pNoKeys = Placed<CButtonUI>(L"10,50,110,80");
    pNoKeys->SetKeyboardEnabled(false);
    Root({ pButton, pNoKeys });

    pButton->SetFocus();
    ::SendMessageW(hWnd, WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageW(hWnd, WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(hWnd, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(2, CountFrom(L"click", pButton));

    pNoKeys->SetFocus();
    ::SendMessageW(hWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(0, CountFrom(L"click", pNoKeys));
    // With keyboard input off, the flags hold only UIFLAG_SETCURSOR.
    EXPECT_EQ(static_cast<UINT>(UIFLAG_SETCURSOR), pNoKeys->GetControlFlags());
    pButton->SetEnabled(false);
    // Disabling leaves only UIFLAG_TABSTOP, so a disabled button no longer asks for the cursor.
    EXPECT_EQ(static_cast<UINT>(UIFLAG_TABSTOP), pButton->GetControlFlags());
}

TEST_F(CUpdButtons, RightClickAndDisabledButtons)
{
    CButtonUI* pButton = Placed<CButtonUI>(L"10,10,110,40");
    Root({ pButton });
    Send(WM_MOUSEMOVE, 0, 50, 20);
    EXPECT_NE(0u, pButton->GetButtonState() & UISTATE_HOT);
    // A right press reports rclick at once; no release is sent.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 50, 20);
    EXPECT_EQ(1, CountFrom(L"rclick", pButton));

    pButton->SetEnabled(false);
    // Disabling clears the whole state word, HOT included, and afterwards neither click nor rclick
    // is reported, so rclick stays at 1.
    EXPECT_EQ(0u, pButton->GetButtonState());
    Click(50, 20);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 50, 20);
    EXPECT_EQ(0, CountFrom(L"click", pButton));
    EXPECT_EQ(1, CountFrom(L"rclick", pButton));
}

// All three controls join group g, the check box included, so the manager's group holds 3 members.
TEST_F(CUpdButtons, GroupSelectionIsExclusiveAndReportedOnce)
{
    COptionUI* pA = Placed<COptionUI>(L"10,10,60,30");
    COptionUI* pB = Placed<COptionUI>(L"70,10,120,30");
    CCheckBoxUI* pC = Placed<CCheckBoxUI>(L"130,10,180,30");
    pA->SetGroup(L"g");
    pB->SetGroup(L"g");
    pC->SetGroup(L"g");
    Root({ pA, pB, pC });
    ASSERT_NE(nullptr, manager->GetOptionGroup(L"g"));
    EXPECT_EQ(3, manager->GetOptionGroup(L"g")->GetCount());

    pA->Select(true);
    pB->Select(true);
    // This drops the notifications from the two Select calls so that only the click's
    // notifications are counted.
    log.records.clear();

    Click(150, 20);
    EXPECT_TRUE(pC->IsSelected());
    EXPECT_FALSE(pA->IsSelected());
    EXPECT_FALSE(pB->IsSelected());
    // Clicking C deselects A and B, yet only C reports selectchanged, once, alongside its one
    // click.
    EXPECT_EQ(1, log.Count(L"selectchanged"));
    EXPECT_EQ(1, CountFrom(L"selectchanged", pC));
    EXPECT_EQ(1, CountFrom(L"click", pC));

    // The selected option of a group stays selected when clicked again.
    log.records.clear();
    Click(150, 20);
    EXPECT_TRUE(pC->IsSelected());
    EXPECT_EQ(1, CountFrom(L"click", pC));
    EXPECT_EQ(0, log.Count(L"selectchanged"));
}

// Without a group, each click toggles the option, and both clicks report selectchanged and click.
TEST_F(CUpdButtons, OptionWithoutGroupTogglesAndDisablingKeepsTheSelectedBit)
{
    COptionUI* pOption = Placed<COptionUI>(L"10,10,60,30");
    Root({ pOption });
    Click(30, 20);
    EXPECT_TRUE(pOption->IsSelected());
    Click(30, 20);
    EXPECT_FALSE(pOption->IsSelected());
    EXPECT_EQ(2, CountFrom(L"selectchanged", pOption));
    EXPECT_EQ(2, CountFrom(L"click", pOption));

    pOption->Select(true);
    Send(WM_MOUSEMOVE, 0, 30, 20);
    pOption->SetEnabled(false);
    // The pointer made the option hot before disabling. Afterwards exactly UISTATE_SELECTED is
    // left: hot is cleared and the selection is kept.
    EXPECT_EQ(static_cast<UINT>(UISTATE_SELECTED), pOption->GetButtonState());
}

// The skin builder lends its manager while it applies attributes; an option that
// joined a group then must not stay in it once the manager is taken back.
TEST_F(CUpdButtons, OptionBuiltButNeverAttachedLeavesNoStaleGroupEntry)
{
    CSkinBuilderUI builder;
    CControlUI* pBuilt =
        builder.Build(L"<Window><Option group=\"g\" selected=\"true\" /></Window>", nullptr, nullptr, manager);
    ASSERT_NE(nullptr, pBuilt);
    EXPECT_EQ(nullptr, manager->GetOptionGroup(L"g"));
    delete pBuilt;

    // A built option that is attached later through Root joins the group like a plain one, so the
    // group counts 2.
    COptionUI* pLive = Placed<COptionUI>(L"10,10,60,30");
    CSkinBuilderUI builder2;
    CControlUI* pSecond = builder2.Build(L"<Window><Option group=\"g\" /></Window>", nullptr, nullptr, manager);
    ASSERT_NE(nullptr, pSecond);
    pSecond->SetFloat(true);
    pLive->SetGroup(L"g");
    Root({ pLive, pSecond });
    ASSERT_NE(nullptr, manager->GetOptionGroup(L"g"));
    EXPECT_EQ(2, manager->GetOptionGroup(L"g")->GetCount());
    pLive->Select(true);
    static_cast<COptionUI*>(pSecond)->Select(true);
    // Selecting the built option deselects pLive, which shows that both share the same group.
    EXPECT_FALSE(pLive->IsSelected());
}

// The first state image that applies wins: disabled, then pushed, then hot, else normal.
TEST_F(CUpdButtons, StateImagesFollowHoverAndEnabledState)
{
    // Three 8 x 8 solid bitmaps go to a temporary folder that is made the resource path, so the
    // image attributes resolve as file names there.
    std::wstring sFolder = MakeTempFolder(L"updbuttons");
    ASSERT_TRUE(WriteBmp(sFolder + L"red.bmp", 8, 8, [](int, int) { return 0xFF0000u; }));
    ASSERT_TRUE(WriteBmp(sFolder + L"blue.bmp", 8, 8, [](int, int) { return 0x0000FFu; }));
    ASSERT_TRUE(WriteBmp(sFolder + L"green.bmp", 8, 8, [](int, int) { return 0x00FF00u; }));
    CWindowManagerUI::SetResourcePath(sFolder.c_str());

    CButtonUI* pButton = Placed<CButtonUI>(L"10,10,60,30");
    pButton->SetAttribute(L"normalimage", L"red.bmp");
    pButton->SetAttribute(L"hotimage", L"blue.bmp");
    pButton->SetAttribute(L"disabledimage", L"green.bmp");
    CContainerUI* pRoot = Root({ pButton });
    RECT rc = { 0, 0, 200, 100 };

    CDibCanvas normal(200, 100);
    normal.Paint(pRoot, rc);
    // The point (30,20) lies inside the button's 10..60 x 10..30 box.
    EXPECT_EQ(0xFF0000u, normal.Pixel(30, 20));

    Send(WM_MOUSEMOVE, 0, 30, 20);
    ASSERT_NE(0u, pButton->GetButtonState() & UISTATE_HOT);
    CDibCanvas hot(200, 100);
    hot.Paint(pRoot, rc);
    EXPECT_EQ(0x0000FFu, hot.Pixel(30, 20));

    // The pointer is still over the button, so green here shows that disabled is chosen ahead of
    // hot.
    pButton->SetEnabled(false);
    CDibCanvas disabled(200, 100);
    disabled.Paint(pRoot, rc);
    EXPECT_EQ(0x00FF00u, disabled.Pixel(30, 20));
    // The resource path is reset so later tests do not resolve images from this folder.
    CWindowManagerUI::SetResourcePath(L"");
}
