// The updater's question box with the updater's own skin: buttons by count,
// icons by kind, the results of clicks and keys. Each box runs modally on the
// test thread; a thread timer acts on it from inside its loop.
#include "UpdMessageBox.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

using namespace UpdUI;

namespace {

// Bytes of the skin resource, read once in SetUpTestSuite; the window manager is handed their
// address, so they stay here for the whole suite.
std::vector<BYTE> g_skin;
// The current test's action. RunBox sets it before the box opens, and ActOnBox calls it once the
// box shows. A thread timer's callback gets no user pointer, so the action lives in a global.
std::function<void(CUpdMessageBox&, HWND)> g_action;
std::wstring g_actionError;

// EnumWindows callback. It skips windows of other processes, of another class or not yet visible.
// At the first match it writes the handle through `found` and returns FALSE to end the
// enumeration.
BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (owner != GetCurrentProcessId() || wcscmp(className, L"Joyvale升级程序") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Runs every 20 ms from the box's own modal loop on the test thread. While no box is visible it
// returns and waits for the next tick.
void CALLBACK ActOnBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    // The timer is killed before the action, so each box gets its action once, even when the
    // posted messages take more ticks to end the box.
    KillTimer(nullptr, timer);
    // The box object is read back from GWLP_USERDATA of the found window and cast down to
    // CUpdMessageBox.
    CWindowWnd* window = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(box, GWLP_USERDATA));
    g_action(*static_cast<CUpdMessageBox*>(window), box);
}

// Arms a windowless thread timer before ShowUpdMessageBox blocks. The box's message loop
// dispatches the timer, so the action runs while the box is up. The box's result is returned.
int RunBox(LPCWSTR text, int icon, int buttons, std::function<void(CUpdMessageBox&, HWND)> action)
{
    g_action = std::move(action);
    SetTimer(nullptr, 0, 20, ActOnBox);
    return ShowUpdMessageBox(text, L"错误", L"更新程序", icon, nullptr, buttons);
}

// The buttons are made in code after the layout: look for them among the
// children of their container.
CControlUI* FindButton(CUpdMessageBox& box, const wchar_t* name)
{
    CControlUI* holder = box.Manager().FindControl(L"buttom");
    CContainerUI* buttons = holder ? static_cast<CContainerUI*>(holder->GetInterface(L"Container")) : nullptr;
    // A missing holder or container leaves `buttons` null, the loop never runs and the result is
    // null.
    for (int i = 0; buttons && i < buttons->GetCount(); ++i) {
        if (buttons->GetItemAt(i)->GetName() == name) return buttons->GetItemAt(i);
    }
    return nullptr;
}

void Click(CUpdMessageBox& box, HWND window, const wchar_t* name)
{
    CControlUI* control = FindButton(box, name);
    if (!control) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); // end the box; the test fails on the result
        return;
    }
    UpdateWindow(window); // lays the buttons out if no paint did yet
    RECT pos = control->GetPos();
    // The centre of the control's position, e.g. {100, 200, 168, 224} gives (134, 212).
    LPARAM at = MAKELPARAM((pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2);
    // Move, press and release are posted in order and reach the box after the timer message, as a
    // real click would.
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// One "name=text" entry per child of the button container, in order, e.g. "OK=确定". Empty when the
// container is not found.
std::vector<std::wstring> ButtonNames(CUpdMessageBox& box)
{
    std::vector<std::wstring> names;
    CControlUI* holder = box.Manager().FindControl(L"buttom");
    CContainerUI* buttons = holder ? static_cast<CContainerUI*>(holder->GetInterface(L"Container")) : nullptr;
    for (int i = 0; buttons && i < buttons->GetCount(); ++i)
        names.push_back(std::wstring(buttons->GetItemAt(i)->GetName().GetData()) + L"=" +
                        buttons->GetItemAt(i)->GetText().GetData());
    return names;
}

class UpdMessageBoxTest : public ::testing::Test
{
protected:
    // The updater is loaded as a data and image file only, so none of its code runs. A failed
    // ASSERT returns from this function early and leaves the skin unset.
    static void SetUpTestSuite()
    {
        // The box builds from the skin embedded in the updater program.
        HMODULE updater = LoadLibraryExW(LUMORA_TEST_BIN_DIR L"\\lumoraupd.exe", nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, updater);
        HRSRC resource = FindResourceW(updater, MAKEINTRESOURCEW(110), L"UPX3");
        ASSERT_NE(nullptr, resource);
        const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(updater, resource)));
        g_skin.assign(bytes, bytes + SizeofResource(updater, resource));
        CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CWindowManagerUI::SetSkinZipMemory(g_skin.data(), static_cast<unsigned int>(g_skin.size()));
    }
};

// Counts outside 1 to 3 (0, 5 and -1) fall back to the single OK button.
TEST_F(UpdMessageBoxTest, ButtonCountsGiveTheirButtons)
{
    struct Case
    {
        int count;
        std::vector<std::wstring> names;
    } cases[] = {
        { 0, { L"OK=确定" } },
        { 1, { L"OK=确定" } },
        { 2, { L"Retry=重试", L"CANCEL=取消" } },
        { 3, { L"YES=是", L"NO=否", L"CANCEL=取消" } },
        { 5, { L"OK=确定" } },
        { -1, { L"OK=确定" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<std::wstring> seen;
        // Escape ends each box once the names are read; its result is not checked here.
        RunBox(L"text", UpdIconInformation, c.count, [&seen](CUpdMessageBox& box, HWND window) {
            seen = ButtonNames(box);
            PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        EXPECT_EQ(c.names, seen);
    }
}

// Kinds 0, 3 and 7 all show the information picture; only kind 1 turns the text red.
TEST_F(UpdMessageBoxTest, IconKindsPickTheirPictureAndErrorsShowRed)
{
    struct Case
    {
        int kind;
        const wchar_t* image;
        bool red;
    } cases[] = {
        { 0, L"down\\information2.png", false }, { 1, L"down\\error2.png", true },
        { 2, L"down\\warning2.png", false },     { 3, L"down\\information2.png", false },
        { 4, L"down\\question2.png", false },    { 7, L"down\\information2.png", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::wstring image;
        DWORD color = 0;
        std::wstring cue, text;
        RunBox(L"下载更新失败！", c.kind, 1, [&](CUpdMessageBox& box, HWND window) {
            CControlUI* type = box.Manager().FindControl(L"TypeImage");
            image = type && type->GetBkImage() ? type->GetBkImage() : L"";
            CLabelUI* information = static_cast<CLabelUI*>(box.Manager().FindControl(L"Information"));
            color = information ? information->GetTextColor() : 0;
            text = information ? information->GetText().GetData() : L"";
            CControlUI* cueLabel = box.Manager().FindControl(L"Cue");
            cue = cueLabel ? cueLabel->GetText().GetData() : L"";
            PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        });
        EXPECT_EQ(c.image, image);
        // The mask drops the top byte, so only the colour is compared: 0xFFFF0000 becomes 0xFF0000
        // and counts as red.
        EXPECT_EQ(c.red, (color & 0xFFFFFF) == 0xFF0000) << std::hex << color;
        EXPECT_EQ(L"下载更新失败！", text);
        EXPECT_EQ(L"{b}{f 0}更新程序{/f}{/b}", cue);
    }
}

TEST_F(UpdMessageBoxTest, ClicksAndKeysGiveTheirResults)
{
    struct Case
    {
        int buttons;
        // With a null click, `message` and `key` are posted as the message's wParam instead.
        const wchar_t* click; // a control name, or null for the key below
        UINT message;
        WPARAM key;
        int result;
    } cases[] = {
        { 2, L"Retry", 0, 0, UpdResultRetry },
        { 2, L"CANCEL", 0, 0, UpdResultCancel },
        { 3, L"YES", 0, 0, UpdResultOk },
        { 3, L"NO", 0, 0, UpdResultCancel },
        { 1, L"OK", 0, 0, UpdResultOk },
        { 3, nullptr, WM_KEYDOWN, VK_RETURN, UpdResultOk },
        { 2, nullptr, WM_KEYDOWN, VK_RETURN, UpdResultRetry },
        { 1, nullptr, WM_KEYDOWN, VK_RETURN, UpdResultOk },
        { 3, nullptr, WM_KEYDOWN, VK_ESCAPE, UpdResultCancel },
        { 2, nullptr, WM_SYSCOMMAND, SC_CLOSE, UpdResultCancel },
    };
    for (const Case& c : cases) {
        // Key rows are labelled Enter, or Esc/SC_CLOSE for the rest, so a failing row can be told
        // apart in the output.
        SCOPED_TRACE(c.click ? c.click : (c.key == VK_RETURN ? L"Enter" : L"Esc/SC_CLOSE"));
        SCOPED_TRACE(c.buttons);
        int result = RunBox(L"question", UpdIconQuestion, c.buttons, [&c](CUpdMessageBox& box, HWND window) {
            if (c.click)
                Click(box, window, c.click);
            else
                PostMessageW(window, c.message, c.key, 0);
        });
        EXPECT_EQ(c.result, result);
    }
}

// Called directly, without RunBox, so no timer acts on any box. The call must return UpdResultOk
// by itself for both null and empty text.
TEST_F(UpdMessageBoxTest, NoTextClosesWithOk)
{
    EXPECT_EQ(UpdResultOk, ShowUpdMessageBox(nullptr, L"错误", nullptr, 1, nullptr, 2));
    EXPECT_EQ(UpdResultOk, ShowUpdMessageBox(L"", L"错误", nullptr, 1, nullptr, 2));
}

} // namespace
