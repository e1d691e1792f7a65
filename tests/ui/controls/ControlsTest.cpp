/*
 * gtest tests of the label, button, option and text controls. Each test drives a control directly
 * with synthetic DoEvent events or paints it into a DIB canvas, then checks its state, its pixels
 * or the notifications a recorder collected. The fixture binds a window manager to a hidden popup,
 * attaches the recorder and a vertical root, and AddControl places each new control in that root
 * at a fixed rectangle. TearDown empties the root and the records, and the destructor destroys the
 * window. Tests built on plain TEST use standalone controls with no manager or parent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ButtonUI.h"
#include "ControlStateUI.h"
#include "DibCanvas.h"
#include "HorizontalLayoutUI.h"
#include "LabelUI.h"
#include "OptionUI.h"
#include "TextUI.h"
#include "VerticalLayoutUI.h"

namespace {

// Only type and mousePoint are set; every other field is zero.
TEventRecUI MouseEvent(TEventTypeUI type, int x, int y)
{
    TEventRecUI e = {};
    e.type = type;
    e.mousePoint = POINT{ x, y };
    return e;
}

class CNotifyRecorder : public INotifyUI
{
public:
    // Keeps each notification in order. Tests clear records to count only what comes after.
    void Notify(TNotifyRecUI& msg) override { records.push_back(msg); }
    // A null sender counts every sender: two clicks from one button and one from another give 3
    // for NotifyClick alone, and 2 when the first button is named.
    int Count(TNotifyTypeUI type, CControlUI* sender = nullptr) const
    {
        int n = 0;
        for (const TNotifyRecUI& r : records) n += r.type == type && (sender == nullptr || r.sender == sender) ? 1 : 0;
        return n;
    }
    std::vector<TNotifyRecUI> records;
};

// Controls in a container whose manager sits on a hidden window, so notifications
// are delivered and invalidation has a real window to go to.
class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The STATIC class needs no registration; without WS_VISIBLE the 300×200 popup is never
        // shown.
        m_hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_manager.Init(m_hWnd);
        m_manager.AddNotifier(&m_recorder);
        m_root = new CVerticalLayoutUI;
        m_manager.AttachRoot(m_root);
    }
    void TearDown() override
    {
        m_root->RemoveAll();
        m_recorder.records.clear();
    }
    ~ControlsTest() override
    {
        // Runs after TearDown, so the window goes only after the root has been emptied.
        if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
    }

    // Every control spans x 10..110 and is placed at the given top: AddControl<CButtonUI>(20, 20)
    // gives (10,20)-(110,40). The position is set after Add.
    template <class T> T* AddControl(int top, int height)
    {
        T* p = new T;
        m_root->Add(p);
        p->SetPos(RECT{ 10, top, 110, top + height });
        return p;
    }

    // Press and release; the release point may lie elsewhere.
    static void Click(CControlUI* p, POINT down, POINT up)
    {
        TEventRecUI d = MouseEvent(EventButtonDown, down.x, down.y);
        p->DoEvent(d);
        TEventRecUI u = MouseEvent(EventButtonUp, up.x, up.y);
        p->DoEvent(u);
    }
    static void Click(CControlUI* p)
    {
        // The middle of the rectangle: (10,0)-(110,30) gives (60,15).
        const RECT& rc = p->GetPos();
        POINT pt = { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
        Click(p, pt, pt);
    }

    HWND m_hWnd = nullptr;
    CWindowManagerUI m_manager;
    CNotifyRecorder m_recorder;
    CVerticalLayoutUI* m_root = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------------
// Label

TEST(LabelUI, AlignWordsSetTheTextStyle)
{
    // The button's style is the label's plus DT_SINGLELINE; "left top" sets no alignment bits at
    // all on the label.
    struct Case
    {
        LPCWSTR align;
        UINT labelStyle;
        UINT buttonStyle;
    } const cases[] = {
        { L"right bottom", DT_RIGHT | DT_BOTTOM, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE },
        { L"center", DT_CENTER | DT_VCENTER, DT_CENTER | DT_VCENTER | DT_SINGLELINE },
        { L"left top", 0, DT_SINGLELINE },
        { L"left", DT_VCENTER, DT_VCENTER | DT_SINGLELINE },
        { L"centerright", DT_RIGHT | DT_VCENTER, DT_RIGHT | DT_VCENTER | DT_SINGLELINE }, // later words win
    };
    for (const Case& c : cases) {
        CLabelUI label;
        CButtonUI button;
        label.SetAttribute(L"align", c.align);
        button.SetAttribute(L"align", c.align);
        // Streaming c.align names the failing case.
        EXPECT_EQ(c.labelStyle, label.GetTextStyle()) << c.align;
        EXPECT_EQ(c.buttonStyle, button.GetTextStyle()) << c.align;
    }
}

TEST(LabelUI, Attributes)
{
    CLabelUI label;
    label.SetAttribute(L"textcolor", L"#FF112233");
    // A colour is read as ARGB hex with or without the leading '#'.
    label.SetAttribute(L"disabledtextcolor", L"80445566");
    label.SetAttribute(L"font", L"2");
    label.SetAttribute(L"textpadding", L"1,2,3,4");
    label.SetAttribute(L"showhtml", L"true");
    EXPECT_EQ(0xFF112233u, label.GetTextColor());
    EXPECT_EQ(0x80445566u, label.GetDisabledTextColor());
    EXPECT_EQ(2, label.GetFont());
    const RECT pad = label.GetTextPadding();
    EXPECT_EQ(1, pad.left);
    EXPECT_EQ(4, pad.bottom);
    EXPECT_TRUE(label.IsShowHtml());
    // Only lowercase "true" turns it on; "TRUE" turns it off.
    label.SetAttribute(L"showhtml", L"TRUE");
    EXPECT_FALSE(label.IsShowHtml());
    label.SetAttribute(L"width", L"40"); // to the base class
    EXPECT_EQ(40, label.GetFixedWidth());

    EXPECT_NE(nullptr, label.GetInterface(L"Label"));
    EXPECT_EQ(nullptr, label.GetInterface(L"Button"));
    // A label takes no tab stop and claims no cursor; the button later reports UIFLAG_TABSTOP |
    // UIFLAG_SETCURSOR.
    EXPECT_EQ(0u, label.GetControlFlags());
}

TEST_F(ControlsTest, EstimatedHeightsFollowTheDefaultFont)
{
    // Estimated heights come from the default font's tmHeight: a label is cyFont + 4, a button
    // cyFont + 8, and a fixed height overrides the estimate.
    const int cyFont = m_manager.GetDefaultFontInfo().tmHeight;
    ASSERT_GT(cyFont, 0);
    CLabelUI* label = AddControl<CLabelUI>(0, 20);
    CButtonUI* button = AddControl<CButtonUI>(20, 20);
    label->SetFixedWidth(50);
    EXPECT_EQ(50, label->EstimateSize(SIZE{ 300, 300 }).cx);
    EXPECT_EQ(cyFont + 4, label->EstimateSize(SIZE{ 300, 300 }).cy);
    EXPECT_EQ(cyFont + 8, button->EstimateSize(SIZE{ 300, 300 }).cy);
    button->SetFixedHeight(33);
    EXPECT_EQ(33, button->EstimateSize(SIZE{ 300, 300 }).cy);

    // Word-wrapped text grows with the lines it needs.
    CTextUI* text = AddControl<CTextUI>(40, 20);
    text->SetText(L"one two three four five six seven eight nine ten");
    // At 2000 pixels the text fits on one line; at 60 it needs several, and the width stays within
    // the 60 offered.
    const SIZE wide = text->EstimateSize(SIZE{ 2000, 300 });
    const SIZE narrow = text->EstimateSize(SIZE{ 60, 300 });
    EXPECT_GT(narrow.cy, wide.cy);
    EXPECT_LE(narrow.cx, 60);
}

// "right bottom" draws in the bottom-right corner: one line, in the default colour.
TEST_F(ControlsTest, LabelPaintsItsTextWhereItIsAligned)
{
    CLabelUI* label = AddControl<CLabelUI>(0, 60);
    // Overrides AddControl's rectangle so the label fills the whole 200×60 canvas.
    label->SetPos(RECT{ 0, 0, 200, 60 });
    label->SetText(L"WWWW");
    label->SetAttribute(L"align", L"right bottom");
    CDibCanvas canvas(200, 60, RGB(255, 255, 255));
    label->DoPaint(canvas.DC(), canvas.Rect());
    // The top-left quarter stays white while the bottom-right quarter gets ink.
    EXPECT_EQ(0, canvas.CountOtherThan(RECT{ 0, 0, 100, 30 }, 0xFFFFFF));
    EXPECT_GT(canvas.CountOtherThan(RECT{ 100, 30, 200, 60 }, 0xFFFFFF), 0);
    EXPECT_EQ(0xFF000000u, label->GetTextColor()); // the default colour was filled in
}

// ---------------------------------------------------------------------------------
// Button

TEST_F(ControlsTest, ButtonClicksOnlyWhenReleasedOverItself)
{
    // The press at (50,15) is inside the button and the release at (200,15) is outside it.
    CButtonUI* button = AddControl<CButtonUI>(0, 30); // (10,0)-(110,30)
    Click(button, POINT{ 50, 15 }, POINT{ 200, 15 });
    EXPECT_EQ(0, m_recorder.Count(NotifyClick));
    EXPECT_EQ(0u, button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));

    // Leaving while held drops the pushed look, coming back restores it.
    TEventRecUI down = MouseEvent(EventButtonDown, 50, 15);
    button->DoEvent(down);
    // A press sets both pushed and captured.
    EXPECT_EQ(UISTATE_PUSHED | UISTATE_CAPTURED, button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));
    TEventRecUI out = MouseEvent(EventMouseMove, 200, 15);
    button->DoEvent(out);
    // Only the pushed bit follows the pointer here; captured is not checked while the button is
    // held.
    EXPECT_EQ(0u, button->GetButtonState() & UISTATE_PUSHED);
    TEventRecUI back = MouseEvent(EventMouseMove, 60, 15);
    button->DoEvent(back);
    EXPECT_NE(0u, button->GetButtonState() & UISTATE_PUSHED);
    TEventRecUI up = MouseEvent(EventButtonUp, 60, 15);
    button->DoEvent(up);
    EXPECT_EQ(1, m_recorder.Count(NotifyClick, button));
    EXPECT_EQ(0u, button->GetButtonState() & (UISTATE_PUSHED | UISTATE_CAPTURED));

    // A double click presses as well; a release without a press clicks nothing.
    TEventRecUI dbl = MouseEvent(EventDoubleClick, 50, 15);
    // The double click counts as a press, so the next release is the second click.
    button->DoEvent(dbl);
    button->DoEvent(up);
    EXPECT_EQ(2, m_recorder.Count(NotifyClick, button));
    // This release has no press before it, so the count stays at 2.
    button->DoEvent(up);
    EXPECT_EQ(2, m_recorder.Count(NotifyClick, button));

    TEventRecUI enter = MouseEvent(EventMouseEnter, 50, 15);
    button->DoEvent(enter);
    EXPECT_NE(0u, button->GetButtonState() & UISTATE_HOT);
    // Leaving clears HOT whatever the point.
    TEventRecUI leave = MouseEvent(EventMouseLeave, 500, 15);
    button->DoEvent(leave);
    EXPECT_EQ(0u, button->GetButtonState() & UISTATE_HOT);
}

TEST_F(ControlsTest, DisabledButtonClearsItsStateAndNeverClicks)
{
    CButtonUI* button = AddControl<CButtonUI>(0, 30);
    // Enabled, the button reports TABSTOP and SETCURSOR. Disabling drops SETCURSOR and clears the
    // hot and pushed state set just above.
    EXPECT_EQ(static_cast<UINT>(UIFLAG_TABSTOP | UIFLAG_SETCURSOR), button->GetControlFlags());
    TEventRecUI enter = MouseEvent(EventMouseEnter, 50, 15);
    button->DoEvent(enter);
    TEventRecUI down = MouseEvent(EventButtonDown, 50, 15);
    button->DoEvent(down);
    button->SetEnabled(false);
    EXPECT_EQ(0u, button->GetButtonState());
    EXPECT_EQ(static_cast<UINT>(UIFLAG_TABSTOP), button->GetControlFlags());
    // Neither a release, a full click nor an enter changes a disabled button or sends a click.
    TEventRecUI up = MouseEvent(EventButtonUp, 50, 15);
    button->DoEvent(up);
    Click(button);
    button->DoEvent(enter);
    EXPECT_EQ(0u, button->GetButtonState());
    EXPECT_FALSE(button->Activate());
    EXPECT_EQ(0, m_recorder.Count(NotifyClick));
}

// A state image that cannot be drawn is emptied once; the normal image then stands in.
TEST_F(ControlsTest, BrokenStateImageIsForgotten)
{
    CButtonUI* button = AddControl<CButtonUI>(0, 30);
    // Both images name files that do not exist. Entering makes the button hot, so painting tries
    // the hot image first.
    button->SetAttribute(L"hotimage", L"missing-hot.png");
    button->SetAttribute(L"normalimage", L"missing-normal.png");
    TEventRecUI enter = MouseEvent(EventMouseEnter, 50, 15);
    button->DoEvent(enter);
    CDibCanvas canvas(200, 60, RGB(255, 255, 255));
    button->DoPaint(canvas.DC(), canvas.Rect());
    // One paint empties both: the hot image fails, and the normal image, then used in its place,
    // fails too.
    EXPECT_STREQ(L"", button->GetHotImage());
    EXPECT_STREQ(L"", button->GetNormalImage());
}

// ---------------------------------------------------------------------------------
// Option

TEST_F(ControlsTest, GroupedOptionsNotifyOnceAndStaySelected)
{
    // a, b and locked are grouped; loose is not. The four are stacked at tops 0, 20, 40 and 60.
    COptionUI* a = AddControl<COptionUI>(0, 20);
    COptionUI* b = AddControl<COptionUI>(20, 20);
    COptionUI* locked = AddControl<COptionUI>(40, 20);
    COptionUI* loose = AddControl<COptionUI>(60, 20); // not grouped
    for (COptionUI* p : { a, b, locked }) p->SetAttribute(L"group", L"true");
    locked->Select(true);
    locked->SetEnabled(false);
    a->Select(true);
    loose->Select(true);
    // Only notifications caused by the click are counted from here on.
    m_recorder.records.clear();

    Click(b);
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(locked->IsSelected()); // disabled siblings are left alone
    EXPECT_TRUE(loose->IsSelected());  // ungrouped siblings too
    // Exactly one record, b's change; a's deselection sends nothing.
    EXPECT_EQ(1u, m_recorder.records.size());
    EXPECT_EQ(1, m_recorder.Count(NotifySelectChanged, b));
    EXPECT_NE(0u, b->GetButtonState() & UISTATE_SELECTED);
    EXPECT_EQ(0u, a->GetButtonState() & UISTATE_SELECTED);

    // A second click on an already selected grouped option changes nothing and sends nothing.
    Click(b); // already selected: stays, says nothing
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(1u, m_recorder.records.size());
}

// The main window's page tabs live in its caption, which full screen
// hides. An option selected meanwhile left its hidden sibling selected, and a
// click on that sibling once the bar was back did nothing.
TEST_F(ControlsTest, GroupedOptionsInAHiddenContainerStillDeselectEachOther)
{
    // The three options share the bar as their container and form one group there.
    CHorizontalLayoutUI* bar = new CHorizontalLayoutUI;
    m_root->Add(bar);
    bar->SetPos(RECT{ 10, 0, 110, 20 });
    COptionUI* options[3];
    for (int i = 0; i < 3; ++i) {
        options[i] = new COptionUI;
        bar->Add(options[i]);
        options[i]->SetAttribute(L"group", L"true");
    }
    options[0]->Select(true);
    // Hiding the bar makes its options report not visible as well.
    bar->SetVisible(false);
    ASSERT_FALSE(options[0]->IsVisible());
    // Selecting while the bar is hidden still deselects options[0].
    options[2]->Select(true);
    bar->SetVisible(true);
    EXPECT_FALSE(options[0]->IsSelected());
    EXPECT_TRUE(options[2]->IsSelected());
    EXPECT_EQ(0u, options[0]->GetButtonState() & UISTATE_SELECTED);

    // An option hidden on its own is deselected too: one option of the group is selected.
    options[1]->SetVisible(false);
    options[1]->Select(true);
    EXPECT_FALSE(options[2]->IsSelected());
    options[1]->SetVisible(true);
    // The bar's rectangle is set again after the visibility changes, before Click aims at the
    // middle of options[0].
    bar->SetPos(RECT{ 10, 0, 110, 20 });
    m_recorder.records.clear();
    Click(options[0]);
    EXPECT_TRUE(options[0]->IsSelected()) << "the option takes a click again";
    EXPECT_FALSE(options[1]->IsSelected());
    EXPECT_EQ(1, m_recorder.Count(NotifySelectChanged, options[0]));
}

TEST_F(ControlsTest, UngroupedOptionToggles)
{
    // An ungrouped option flips on every click and sends NotifySelectChanged each time, never
    // NotifyClick.
    COptionUI* option = AddControl<COptionUI>(0, 20);
    Click(option);
    EXPECT_TRUE(option->IsSelected());
    Click(option);
    EXPECT_FALSE(option->IsSelected());
    EXPECT_EQ(2, m_recorder.Count(NotifySelectChanged, option));
    EXPECT_EQ(0, m_recorder.Count(NotifyClick));
}

// With no parent, activating a selected grouped option keeps it selected and returns true.
TEST(OptionUI, GroupedOptionWithoutParent)
{
    COptionUI option;
    option.SetAttribute(L"group", L"true");
    option.SetAttribute(L"selected", L"true");
    EXPECT_TRUE(option.IsSelected());
    EXPECT_TRUE(option.Activate());
    EXPECT_TRUE(option.IsSelected());
    // "Option" gives the object itself, and the Button and Label interfaces answer too.
    EXPECT_EQ(&option, option.GetInterface(L"Option"));
    EXPECT_NE(nullptr, option.GetInterface(L"Button"));
    EXPECT_NE(nullptr, option.GetInterface(L"Label"));
    EXPECT_STREQ(L"OptionUI", option.GetControlClass());
}

TEST_F(ControlsTest, SelectedOptionPaintsItsSelectedBackground)
{
    COptionUI* option = AddControl<COptionUI>(0, 20);
    // Colours are given as ARGB; canvas.Pixel returns 0xRRGGBB. Point (50,10) lies inside
    // (10,0)-(110,20).
    option->SetAttribute(L"selectedbkcolor", L"FF00FF00");
    option->SetAttribute(L"bkcolor", L"FFFF0000");
    CDibCanvas canvas(200, 60, RGB(255, 255, 255));
    option->DoPaint(canvas.DC(), canvas.Rect());
    EXPECT_EQ(0xFF0000u, canvas.Pixel(50, 10));
    option->Select(true);
    // Painting again over the same canvas shows the selected background in place of the normal
    // one.
    option->DoPaint(canvas.DC(), canvas.Rect());
    EXPECT_EQ(0x00FF00u, canvas.Pixel(50, 10));
}

// ---------------------------------------------------------------------------------
// Text with links

namespace {

// Finds the x of the first point on row y that is over link 0, by moving the mouse.
int FindLinkX(CTextUI* text, int y)
{
    // Moves the mouse one pixel at a time along row y and returns the first x where link 0 becomes
    // hot, or -1 if none does. Both callers paint the text before scanning.
    const RECT rc = text->GetPos();
    for (int x = rc.left; x < rc.right; x++) {
        TEventRecUI move = MouseEvent(EventMouseMove, x, y);
        text->DoEvent(move);
        if (text->GetHotLink() == 0) return x;
    }
    return -1;
}

} // namespace

TEST_F(ControlsTest, TextLinksNotifyTheirIndexWhenEnabled)
{
    CTextUI* text = AddControl<CTextUI>(0, 40);
    // 280 pixels wide, so the sentence stays on one line.
    text->SetPos(RECT{ 10, 0, 290, 40 }); // wide enough for one line
    text->SetShowHtml(true);
    text->SetText(L"go to <a page>this place</a> now");
    CDibCanvas canvas(300, 60, RGB(255, 255, 255));
    text->DoPaint(canvas.DC(), canvas.Rect());

    // The link count is read after painting, which has parsed the HTML.
    ASSERT_EQ(1, text->GetLinkCount());
    EXPECT_STREQ(L"page", text->GetLinkContent(0));
    // Indexes out of range, above or below, give null.
    EXPECT_EQ(nullptr, text->GetLinkContent(1));
    EXPECT_EQ(nullptr, text->GetLinkContent(-1));
    // With a link the text claims the cursor but takes no tab stop.
    EXPECT_EQ(static_cast<UINT>(UIFLAG_SETCURSOR), text->GetControlFlags());

    const int y = 5;
    const int x = FindLinkX(text, y);
    // The link follows "go to ", so it starts right of the control's left edge at 10.
    ASSERT_GT(x, 10);
    // x + 2 is inside the link. The notification's wParam carries the link index, 0.
    Click(text, POINT{ x + 2, y }, POINT{ x + 2, y });
    ASSERT_EQ(1, m_recorder.Count(NotifyLink, text));
    EXPECT_EQ(0u, m_recorder.records.back().wParam);
    // x = 11 is over "go", which is not part of a link, so the count stays at 1.
    Click(text, POINT{ 11, y }, POINT{ 11, y }); // before the link
    EXPECT_EQ(1, m_recorder.Count(NotifyLink));

    TEventRecUI leave = MouseEvent(EventMouseLeave, 500, 500);
    text->DoEvent(leave);
    // Leaving resets the hot link to -1.
    EXPECT_EQ(-1, text->GetHotLink());

    text->SetEnabled(false);
    Click(text, POINT{ x + 2, y }, POINT{ x + 2, y });
    EXPECT_EQ(1, m_recorder.Count(NotifyLink));
    // Once disabled, the text sends no link notification and reports no flags.
    EXPECT_EQ(0u, text->GetControlFlags());
}

// Drawn as plain text (or empty), the control has no links: it claims no cursor and
// hands out no stale link texts.
TEST_F(ControlsTest, PlainTextForgetsEarlierLinks)
{
    CTextUI* text = AddControl<CTextUI>(0, 40);
    text->SetShowHtml(true);
    text->SetText(L"<a page>link</a>");
    CDibCanvas canvas(200, 60, RGB(255, 255, 255));
    text->DoPaint(canvas.DC(), canvas.Rect());
    ASSERT_EQ(1, text->GetLinkCount());
    const int x = FindLinkX(text, 5);
    ASSERT_GE(x, 0);

    // Painting as plain text drops the links: count 0, no content, no cursor flag, and a click
    // where the link was sends nothing.
    text->SetShowHtml(false);
    text->DoPaint(canvas.DC(), canvas.Rect());
    EXPECT_EQ(0, text->GetLinkCount());
    EXPECT_EQ(nullptr, text->GetLinkContent(0));
    EXPECT_EQ(0u, text->GetControlFlags());
    Click(text, POINT{ x + 1, 5 }, POINT{ x + 1, 5 });
    EXPECT_EQ(0, m_recorder.Count(NotifyLink));

    text->SetShowHtml(true);
    text->DoPaint(canvas.DC(), canvas.Rect());
    ASSERT_EQ(1, text->GetLinkCount());
    // Empty text with HTML on also leaves no links after a paint.
    text->SetText(L"");
    text->DoPaint(canvas.DC(), canvas.Rect());
    EXPECT_EQ(0, text->GetLinkCount());
}
