// "Start with Windows" when the registry refuses, with the real message box:
// the box is owned by the settings dialog, says whether setting or removing
// failed, and further clicks on the dialog while it is up (Apply, OK) neither
// stack another box nor close the dialog under it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ProgramGlobals.h"
#include "SettingDialog.h"
#include "SettingsStore.h"
#include "SettingsTestSupport.h"

namespace {

const wchar_t kMissingKey[] = L"Software\\Lumora\\NoSuchKey\\Run";
const wchar_t kBoxTitle[] = L"失败提示";

// A Run key that does not exist: nothing can be written there, and a value
// the test says is there cannot be removed.
class RefusedRegistryDialog : public CSettingDialog
{
public:
    explicit RefusedRegistryDialog(bool valuePresent) : m_valuePresent(valuePresent) { }

protected:
    std::wstring RunKeyPath() const override { return kMissingKey; }
    bool RunValuePresent() const override { return m_valuePresent; }

private:
    bool m_valuePresent;
};

struct BoxSearch
{
    DWORD processId;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND hWnd, LPARAM lParam)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(hWnd, &owner);
    wchar_t title[32] = {};
    ::GetWindowTextW(hWnd, title, 32);
    if (owner == search->processId && ::IsWindowVisible(hWnd) && wcscmp(title, kBoxTitle) == 0)
        search->boxes.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> FailureBoxes()
{
    BoxSearch search = { ::GetCurrentProcessId(), {} };
    ::EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}

BOOL CALLBACK CollectText(HWND hWnd, LPARAM lParam)
{
    wchar_t text[128] = {};
    ::GetWindowTextW(hWnd, text, 128);
    *reinterpret_cast<std::wstring*>(lParam) += std::wstring(text) + L"\n";
    return TRUE;
}

std::wstring TextsOf(HWND box)
{
    std::wstring texts;
    ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

LPARAM ClientPoint(POINT pt)
{
    return MAKELPARAM(pt.x, pt.y);
}

// What the watcher saw while the test thread sat in the box's loop.
struct BoxWatch
{
    HWND box = nullptr;
    HWND owner = nullptr;
    std::wstring texts;
    size_t mostBoxes = 0;
    bool barrierPassed = false;
};

// Once the box shows: posts these clicks to the dialog, waits until the test
// thread has dispatched them (a message to the barrier window, posted after
// them, has run), counts the boxes and closes the box.
void WatchTheBox(BoxWatch& watch, HWND dialog, std::vector<POINT> clicks, HWND barrier,
                 const std::atomic<bool>& barrierRan)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 15000) {
        std::vector<HWND> boxes = FailureBoxes();
        if (!boxes.empty()) {
            watch.box = boxes[0];
            break;
        }
        ::Sleep(20);
    }
    if (!watch.box) return;
    watch.owner = ::GetWindow(watch.box, GW_OWNER);
    watch.texts = TextsOf(watch.box);
    for (POINT pt : clicks) {
        ::PostMessageW(dialog, WM_MOUSEMOVE, 0, ClientPoint(pt));
        ::PostMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(pt));
        ::PostMessageW(dialog, WM_LBUTTONUP, 0, ClientPoint(pt));
    }
    ::PostMessageW(barrier, WM_APP, 0, 0);
    while (!barrierRan && ::GetTickCount() - start < 15000) ::Sleep(20);
    watch.barrierPassed = barrierRan;
    // Whatever the clicks started has had its turn: a second box would be up by now.
    for (int round = 0; round < 10; ++round) {
        size_t count = FailureBoxes().size();
        if (count > watch.mostBoxes) watch.mostBoxes = count;
        ::Sleep(20);
    }
    for (HWND box : FailureBoxes()) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

std::atomic<bool>* barrierFlag = nullptr;

LRESULT CALLBACK BarrierProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_APP && barrierFlag) *barrierFlag = true;
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

class AutorunFailureBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWindowManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        UseSettingsProgramFolder();
        GlobalSettings = &m_settings;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = BarrierProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LumoraAutorunBoxBarrier";
        ::RegisterClassW(&wc);
        m_barrier =
            ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_barrier);
        barrierFlag = &m_barrierRan;
    }
    void TearDown() override
    {
        if (::IsWindow(m_dialog)) ::DestroyWindow(m_dialog);
        ::DestroyWindow(m_barrier);
        PumpMessages();
        barrierFlag = nullptr;
        GlobalSettings = nullptr;
    }

    void OpenDialog(bool valuePresent)
    {
        m_object = new RefusedRegistryDialog(valuePresent);
        m_dialog = m_object->Create(nullptr);
        if (!m_dialog) delete m_object;
        ASSERT_NE(nullptr, m_dialog) << "no dialog: is there a display, and the packed skin?";
        ::UpdateWindow(m_dialog);
        PumpMessages();
    }
    CControlUI* Control(LPCWSTR name) { return m_object->GetManager().FindControl(name); }
    COptionUI* Autorun() { return static_cast<COptionUI*>(Control(L"autorun")); }

    // Presses Apply with the box's watcher running; returns what it saw.
    BoxWatch ApplyAndWatch()
    {
        BoxWatch watch;
        std::vector<POINT> clicks = { CentreOf(Control(L"apply")), CentreOf(Control(L"apply")),
                                      CentreOf(Control(L"sure")) };
        std::thread watcher(WatchTheBox, std::ref(watch), m_dialog, clicks, m_barrier, std::cref(m_barrierRan));
        PostClick(m_dialog, CentreOf(Control(L"apply")));
        PumpUntil([&] { return m_barrierRan.load(); });
        watcher.join();
        PumpMessages();
        return watch;
    }

    void ExpectOneOwnedBox(const BoxWatch& watch, const wchar_t* text)
    {
        ASSERT_NE(nullptr, watch.box) << "no failure box";
        EXPECT_EQ(m_dialog, watch.owner) << "the box is owned by the dialog";
        EXPECT_NE(std::wstring::npos, watch.texts.find(text));
        EXPECT_TRUE(watch.barrierPassed);
        EXPECT_EQ(1u, watch.mostBoxes) << "further clicks stacked boxes";
        EXPECT_TRUE(::IsWindow(m_dialog)) << "OK while the box was up closed the dialog under it";
        EXPECT_TRUE(FailureBoxes().empty());
    }

    SettingsStore m_settings{ L"" };
    RefusedRegistryDialog* m_object = nullptr;
    HWND m_dialog = nullptr;
    HWND m_barrier = nullptr;
    std::atomic<bool> m_barrierRan{ false };
};

TEST_F(AutorunFailureBoxTest, SettingFailsInOneBoxOwnedByTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog(false));
    PostClick(m_dialog, CentreOf(Control(L"autorun")));
    ASSERT_TRUE(Autorun()->IsSelected());
    BoxWatch watch = ApplyAndWatch();
    ExpectOneOwnedBox(watch, L"设置开机自动运行失败!");
    EXPECT_FALSE(Autorun()->IsSelected()) << "the box shows what the registry holds";
}

TEST_F(AutorunFailureBoxTest, RemovingFailsInOneBoxAsClearly)
{
    ASSERT_NO_FATAL_FAILURE(OpenDialog(true));
    ASSERT_TRUE(Autorun()->IsSelected()) << "the registry holds the value";
    PostClick(m_dialog, CentreOf(Control(L"autorun")));
    ASSERT_FALSE(Autorun()->IsSelected());
    BoxWatch watch = ApplyAndWatch();
    ExpectOneOwnedBox(watch, L"取消开机自动运行失败!");
    EXPECT_TRUE(Autorun()->IsSelected()) << "the program still starts with Windows, and the box says so";
}

} // namespace
