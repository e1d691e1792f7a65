// lumora.exe against what other programs and pages throw at it: megabytes of
// WM_COPYDATA to its main window and to the engine's page channel, and a
// flood of notices. The program keeps running, its page calls keep working,
// and the notice popups on the screen are the newest ones, inside the work
// area. A screenshot of the popups after the flood is kept beside the test
// programs.
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "HeldPageServer.h"
#include "HugeCopyData.h"
#include "LumoraResource.h"
#include "LumoraProcess.h"
#include "LumoraProgramSuite.h"
#include "PageCallClient.h"
#include "ScreenShot.h"
#include "WindowProbes.h"
#include "cef_stand_in.h"

namespace {

// The page's commands have all run once a stay-on-top change made after them is seen.
bool PageCallsWork(const LumoraProcess& process, HWND main)
{
    bool was = TopMost(main);
    if (!process.SendPageMessage("setWindowFront", was ? "[false]" : "[true]")) return false;
    if (!WaitUntil([&] { return TopMost(main) == !was; })) return false;
    if (!process.SendPageMessage("setWindowFront", was ? "[true]" : "[false]")) return false;
    return WaitUntil([&] { return TopMost(main) == was; });
}

// Whether a comes before b in the order of the top-level windows.
bool Above(HWND a, HWND b)
{
    for (HWND wnd = GetWindow(a, GW_HWNDNEXT); wnd; wnd = GetWindow(wnd, GW_HWNDNEXT))
        if (wnd == b) return true;
    return false;
}

HWND PageChannelOf(DWORD processId)
{
    for (HWND wnd = FindWindowExW(nullptr, nullptr, CEF_PAGE_CHANNEL_CLASS, nullptr); wnd;
         wnd = FindWindowExW(nullptr, wnd, CEF_PAGE_CHANNEL_CLASS, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId) return wnd;
    }
    return nullptr;
}

// The settings dialog the process shows, or null.
HWND SettingsDialogOf(DWORD processId)
{
    for (HWND wnd = FindWindowExW(nullptr, nullptr, L"Lumora", L"软件设置"); wnd;
         wnd = FindWindowExW(nullptr, wnd, L"Lumora", L"软件设置")) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        if (owner == processId && IsWindowVisible(wnd)) return wnd;
    }
    return nullptr;
}

class OutsideMessages : public TLumoraProgramSuite<OutsideMessages>
{
public:
    static constexpr const wchar_t* kProgramFolder = L"mainwnd_outside_program";

protected:
    void SetUp() override { SetUpWithHomePage(); }
};

TEST_F(OutsideMessages, MegabytesOfCopyDataToTheMainWindowEndNothing)
{
    ASSERT_TRUE(PageCallsWork(*process_, main_));
    for (ULONG_PTR kind : { ULONG_PTR(0), kCefPageCallRequest }) {
        SendHugeCopyData(main_, kind);
        EXPECT_TRUE(PageCallsWork(*process_, main_)) << "after " << kind;
        EXPECT_TRUE(process_->Running()) << "lumora.exe ended with " << std::hex << process_->WaitExit(0);
    }
    EXPECT_TRUE(IsWindow(main_));
}

// While the settings dialog runs its own loop, the main window's message
// arrives there: the dialog stays open and modal, and closes as usual.
TEST_F(OutsideMessages, MegabytesOfCopyDataWhileTheSettingsDialogIsOpenEndNothing)
{
    PostMessageW(main_, WM_COMMAND, ID_MENU_SETTINGS, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = SettingsDialogOf(process_->ProcessId())) != nullptr; }));
    SendHugeCopyData(main_, 0);
    SendHugeCopyData(dialog, 0);
    EXPECT_TRUE(process_->Running()) << "lumora.exe ended with " << std::hex << process_->WaitExit(0);
    EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog)) << "the dialog went";
    EXPECT_FALSE(IsWindowEnabled(main_)) << "the dialog is no longer modal";
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) && IsWindowEnabled(main_); }));
    EXPECT_TRUE(PageCallsWork(*process_, main_));
}

// The stand-in updaters the program started that still run.
int UpdatersRunningFrom(DWORD parentId)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int running = 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parentId && _wcsicmp(entry.szExeFile, L"lumoraupd.exe") == 0) ++running;
    }
    CloseHandle(snapshot);
    return running;
}

// The settings dialog's own loop takes the program's messages while it is
// open. A message it cannot take (Wine's GetMessage fails on megabytes of
// WM_COPYDATA) leaves the one before in its MSG: run again, an update check
// asked for once starts twice (and a posted task would run after it was
// freed). Each request is followed at once by such a message; a last one
// marks the end, after which every check started has written its line.
TEST_F(OutsideMessages, AMessageTheSettingsLoopCannotTakeDoesNotRunTheOneBeforeAgain)
{
    PostMessageW(main_, WM_COMMAND, ID_MENU_SETTINGS, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = SettingsDialogOf(process_->ProcessId())) != nullptr; }));
    const DWORD program = process_->ProcessId();
    size_t expected = 0;
    auto checksSettle = [&] {
        return WaitUntil(
            [&] { return folder_->UpdaterCalls().size() >= expected && UpdatersRunningFrom(program) == 0; });
    };
    auto seen = [&] {
        return testing::PrintToString(folder_->UpdaterCalls()) + ", " + std::to_string(UpdatersRunningFrom(program)) +
            " stand-in updaters running";
    };
    ASSERT_TRUE(checksSettle()) << seen();
    expected = folder_->UpdaterCalls().size();
    for (int round = 1; round <= 3; ++round) {
        PostMessageW(main_, WM_COMMAND, ID_MENU_CHECK_UPDATE, 0);
        SendHugeCopyData(main_, 0);
        ++expected;
        ASSERT_TRUE(checksSettle()) << "round " << round << ": waited for " << expected << " checks, saw " << seen();
    }
    PostMessageW(main_, WM_COMMAND, ID_MENU_CHECK_UPDATE, 0);
    ++expected;
    ASSERT_TRUE(checksSettle()) << "the last request: waited for " << expected << " checks, saw " << seen();
    EXPECT_EQ(expected, folder_->UpdaterCalls().size()) << "checks asked for and started: " << seen();
    EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog)) << "the dialog went";
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog) && IsWindowEnabled(main_); }));
}

TEST_F(OutsideMessages, MegabytesOfCopyDataToThePageChannelLeaveTheEngineWorking)
{
    HWND channel = PageChannelOf(process_->ProcessId());
    ASSERT_NE(channel, nullptr) << "no page channel";
    for (ULONG_PTR kind : { kCefPageCallRequest, ULONG_PTR(0) }) {
        SendHugeCopyData(channel, kind);
        EXPECT_FALSE(process_->Browsers().empty()) << "the renderer answers no more after " << kind;
        EXPECT_TRUE(PageCallsWork(*process_, main_)) << "after " << kind;
        EXPECT_TRUE(process_->Running());
    }
    EXPECT_EQ(PageChannelOf(process_->ProcessId()), channel) << "the same renderer still runs";
}

// 3 KB to the page channel, a call whose arguments are 1,500
// arrays deep, ended lumora.exe ("Exceeded stackLimit in readValue()"). The
// sender gets an error reply and the program goes on; so for deeper nesting,
// objects and nesting left open.
TEST_F(OutsideMessages, ADeeplyNestedPageCallGetsAnErrorReplyAndTheProgramRuns)
{
    const std::string head = "{\"browser\":0,\"call\":\"app.getClientVersion\",\"args\":";
    std::string objects;
    for (int i = 0; i < 20000; ++i) objects += "{\"a\":";
    const std::string requests[] = {
        head + std::string(1500, '[') + std::string(1500, ']') + "}",
        head + std::string(200000, '[') + std::string(200000, ']') + "}",
        head + std::string(200000, '['),
        head + objects + "1" + std::string(20000, '}') + "}",
    };
    for (const std::string& request : requests) {
        PageCallClient client;
        ASSERT_TRUE(client.Connect(process_->ProcessId())) << "no page channel";
        std::string reply;
        EXPECT_TRUE(client.Call(request, reply)) << "no answer to " << request.size() << " bytes";
        EXPECT_NE(reply.find("\"error\""), std::string::npos) << request.size() << " bytes: " << reply;
        ASSERT_TRUE(process_->Running()) << "lumora.exe ended with " << std::hex << process_->WaitExit(0);
    }
    EXPECT_FALSE(process_->Browsers().empty()) << "the renderer answers no more";
    EXPECT_TRUE(PageCallsWork(*process_, main_));
}

// ---------------------------------------------------------------------------

class NoticeFlood : public TLumoraProgramSuite<NoticeFlood>
{
public:
    static constexpr const wchar_t* kProgramFolder = L"mainwnd_notice_flood_program";

protected:
    void SetUp() override { SetUpWithHomePage(); }
    void TearDown() override
    {
        for (HWND popup : NoticePopups(process_->ProcessId())) PostMessageW(popup, WM_CLOSE, 0, 0);
        WaitUntil([&] { return NoticePopups(process_->ProcessId()).empty(); });
    }
};

// "http://127.0.0.1:<port>/": the notices' pages, answered at once by the loopback server.
std::string SiteOf(const HeldPageServer& server)
{
    std::wstring held = server.HeldAddress();
    return std::string(held.begin(), held.begin() + held.rfind(L'/') + 1);
}

std::string NoticeAddress(const std::string& site, int n)
{
    return site + "notice" + std::to_string(n) + ".html";
}

std::string NoticeArgs(const std::string& site, int n)
{
    return "[\"通知" + std::to_string(n) + "|第" + std::to_string(n) + "条消息\",\"" + NoticeAddress(site, n) + "\"]";
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// After two hundred notices the five popups on the screen are the five
// newest; each opens the notice it holds (read back from the home view's
// address after its "show" button), and all lie inside the work area,
// none over another. The screenshot shows what they say.
TEST_F(NoticeFlood, TheNewestNoticesShowInsideTheWorkArea)
{
    HeldPageServer server;
    ASSERT_TRUE(server.Start());
    const std::string site = SiteOf(server);
    const int kNotices = 200;
    for (int n = 1; n <= kNotices; ++n) ASSERT_TRUE(process_->SendPageMessage("notice", NoticeArgs(site, n))) << n;
    ASSERT_TRUE(PageCallsWork(*process_, main_));
    std::vector<HWND> popups;
    ASSERT_TRUE(WaitUntil([&] {
        popups = NoticePopups(process_->ProcessId());
        return popups.size() == 5;
    })) << popups.size()
        << " popups";

    RECT work = MonitorArea(popups[0], true);
    RECT all = WindowRect(popups[0]);
    for (size_t i = 0; i < popups.size(); ++i) {
        RECT a = WindowRect(popups[i]);
        UnionRect(&all, &all, &a);
        RECT inside = {};
        IntersectRect(&inside, &a, &work);
        EXPECT_TRUE(EqualRect(&inside, &a)) << "popup " << i << " leaves the work area";
        for (size_t j = i + 1; j < popups.size(); ++j) {
            RECT b = WindowRect(popups[j]);
            RECT common = {};
            EXPECT_FALSE(IntersectRect(&common, &a, &b)) << i << " and " << j << " overlap";
        }
    }
    for (HWND popup : popups) EXPECT_TRUE(Above(popup, main_)) << "a popup lies under the main window";
    // The stay-on-top changes of the barrier leave the main window raised on
    // the display under Wine without a window manager, whatever the order of
    // the windows says: the shot is taken with it minimised.
    PostMessageW(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(main_) != FALSE; }));
    ScreenShot(all).Save(std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\notice_flood.bmp");
    PostMessageW(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsIconic(main_); }));

    std::set<std::wstring> opened;
    for (HWND popup : popups) {
        RECT rc = WindowRect(popup);
        ClickAt({ rc.right - 14 - 42, rc.bottom - 12 - 14 }); // its "show" button (helpwnd.xml)
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(popup); }, 5000)) << "the popup closes";
        std::wstring url;
        EXPECT_TRUE(WaitUntil([&] {
            for (const LumoraProcess::Browser& b : process_->Browsers())
                if (b.url.find(Wide(site + "notice")) == 0 && !opened.count(b.url)) url = b.url;
            return !url.empty();
        })) << "the home view did not go to the popup's address";
        opened.insert(url);
    }
    std::set<std::wstring> newest;
    for (int n = kNotices - 4; n <= kNotices; ++n) newest.insert(Wide(NoticeAddress(site, n)));
    EXPECT_EQ(opened, newest);
}

// A notice with neither title nor text opens no popup, whatever its address.
TEST_F(NoticeFlood, AnEmptyNoticeShowsNothing)
{
    for (const char* args : { R"(["",""])", R"(["","http://127.0.0.1:1/empty.html"])", R"(["|",""])" })
        ASSERT_TRUE(process_->SendPageMessage("notice", args)) << args;
    ASSERT_TRUE(process_->SendPageMessage("notice", R"(["标题|正文",""])"));
    ASSERT_TRUE(PageCallsWork(*process_, main_));
    EXPECT_TRUE(WaitUntil([&] { return NoticePopups(process_->ProcessId()).size() == 1; }));
    EXPECT_EQ(NoticePopups(process_->ProcessId()).size(), 1u) << "only the notice with words shows";
}

} // namespace
