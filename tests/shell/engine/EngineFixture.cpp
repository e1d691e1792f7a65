/*
 * Starts the engine once for the whole test program and gives each engine test a hidden top-level
 * root window, a recording delegate and a test handler, plus helpers that act as the page. A page
 * call is built as a JSON object with "browser", "call", "args" and, from a frame, "frame", handed
 * to CefStandInCallPage, and its reply parsed back. The root window records every message in the
 * WM_APP to 0xBFFF range with its lParam, so tests can count them or list the distinct browser
 * ids. Tests progress only while PumpUntil or DrainMessages dispatch this thread's messages.
 */
#include "EngineFixture.h"

#include <algorithm>
#include <memory>

#include "CefClientApp.h"
#include "ShellMessages.h"
#include "cef_app.h"
#include "cef_stand_in.h"

namespace engine_test {

namespace {

// RootWindow::Create registers this class in every test; the result is not checked, so a repeat
// registration failing does no harm as long as the class exists.
const wchar_t kRootClass[] = L"LumoraEngineTestRoot";

// The engine runs once for the whole program, as in lumora.exe.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        CefSettings settings;
        // The ASSERT returns from SetUp if the engine fails to start; the app is given two address
        // prefixes, the local files and the loopback server on port 8790.
        ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                                  new CefClientApp({ L"file://", L"http://127.0.0.1:8790" })));
    }
    void TearDown() override { CefShutdown(); }
};

// Runs during static initialization, before any test; gtest takes ownership of the environment,
// and the variable exists only to make the call.
[[maybe_unused]] ::testing::Environment* const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Called for every page written; CreateDirectoryW simply fails once the folder exists, and that
// result is ignored.
std::wstring TestFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"lumora_engine_test\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wraparound.
        if (GetTickCount() - start > timeoutMs) return false;
        // Wakes on any input or after 20 ms, so done() is rechecked at least that often even when
        // nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        DrainMessages();
    }
    return true;
}

void DrainMessages()
{
    MSG msg;
    // Runs until the queue is empty, so messages posted by the ones dispatched here are handled
    // too.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

namespace {

Json::Value Ask(const Json::Value& request)
{
    Json::StreamWriterBuilder writer;
    std::string reply = CefStandInCallPage(Json::writeString(writer, request));
    Json::Value answer;
    Json::CharReaderBuilder reader;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    std::string errors;
    // These are EXPECTs: a bad reply fails the test but returns a null answer and the test goes
    // on.
    EXPECT_TRUE(parser->parse(reply.data(), reply.data() + reply.size(), &answer, &errors)) << reply;
    // An "error" member is the reply to a refused request; tests that expect one call
    // CefStandInCallPage directly.
    EXPECT_FALSE(answer.isMember("error")) << request["call"] << ": " << reply;
    return answer;
}

Json::Value Request(int browserId, const std::string& call, const Json::Value& args)
{
    Json::Value request(Json::objectValue);
    request["browser"] = browserId;
    request["call"] = call;
    request["args"] = args;
    return request;
}

} // namespace

Json::Value CallPage(int browserId, const std::string& call, const Json::Value& args)
{
    return Ask(Request(browserId, call, args));
}

Json::Value CallPageFromFrame(int browserId, const std::string& frame, const std::string& call, const Json::Value& args)
{
    Json::Value request = Request(browserId, call, args);
    // Only this path adds "frame"; without it the call counts as coming from the main frame.
    request["frame"] = frame;
    return Ask(request);
}

std::wstring WritePage(const std::wstring& name, const std::string& title)
{
    std::wstring path = TestFolder() + name;
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
        "</title></head><body>page</body></html>";
    // CREATE_ALWAYS overwrites a page of the same name; if the file cannot be opened the address
    // is still returned.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
        WriteFile(file, html.data(), static_cast<DWORD>(html.size()), &written, nullptr);
        CloseHandle(file);
    }
    std::wstring url = L"file:///" + path;
    for (wchar_t& c : url) {
        if (c == L'\\') c = L'/';
    }
    return url;
}

std::thread AnswerMessageBox(const std::wstring& title, int button)
{
    // Captures by value because the thread outlives the call; it polls every 50 ms, 300 times, and
    // gives up silently if no dialog of class #32770 with this title appears. The caller must join
    // it.
    return std::thread([title, button] {
        for (int i = 0; i < 300; ++i) {
            if (HWND box = FindWindowW(L"#32770", title.c_str())) {
                PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
                return;
            }
            Sleep(50);
        }
    });
}

// Hidden: without a window manager, Wine waits about two seconds whenever a
// visible top-level window goes away.
bool RootWindow::Create()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kRootClass;
    RegisterClassExW(&wc);
    // Not WS_VISIBLE; this is passed as the create parameter so WindowProc can store it at
    // WM_NCCREATE.
    window_ = CreateWindowExW(0, kRootClass, L"engine test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50, 640, 480,
                              nullptr, nullptr, GetModuleHandleW(nullptr), this);
    return window_ != nullptr;
}

void RootWindow::Destroy()
{
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

int RootWindow::Count(UINT message, LPARAM lParam) const
{
    int n = 0;
    // The comparison adds 0 or 1 for each recorded message.
    for (const auto& m : received_) n += m.first == message && m.second == lParam;
    return n;
}

int RootWindow::Count(UINT message) const
{
    int n = 0;
    for (const auto& m : received_) n += m.first == message;
    return n;
}

std::vector<LPARAM> RootWindow::Ids(UINT message) const
{
    std::vector<LPARAM> ids;
    for (const auto& m : received_) {
        // Keeps the first occurrence of each lParam, so the order is that of first arrival.
        if (m.first == message && std::find(ids.begin(), ids.end(), m.second) == ids.end()) ids.push_back(m.second);
    }
    return ids;
}

LRESULT CALLBACK RootWindow::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrW(wnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    // Messages before WM_NCCREATE find no pointer and go straight to DefWindowProcW.
    auto* self = reinterpret_cast<RootWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    // Application messages are recorded with their lParam only, answered with 1 and never passed
    // on; wParam is dropped.
    if (self && msg >= WM_APP && msg <= 0xBFFF) {
        self->received_.push_back({ msg, lParam });
        return 1;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

void EngineTest::SetUp()
{
    ASSERT_TRUE(root_.Create());
    // The delegate is made first because the handler's constructor takes it.
    delegate_ = new RecordingDelegate();
    handler_ = new TestHandler(delegate_.get());
}

void EngineTest::TearDown()
{
    // A null handler means SetUp stopped before making it, and nothing was created.
    if (!handler_) return;
    for (CefRefPtr<CefBrowser>& browser : handler_->created) {
        // Only popups are force-closed; views that are children of root_ are not closed before
        // root_ is destroyed.
        if (browser->IsPopup()) browser->GetHost()->CloseBrowser(true);
    }
    root_.Destroy();
    // Dispatches what the closing and destroying queued, before the next test starts.
    DrainMessages();
}

CefRefPtr<CefBrowser> EngineTest::OpenView(const std::wstring& url, RECT rect)
{
    CefWindowInfo info;
    info.SetAsChild(root_.Handle(), rect);
    CefBrowserSettings settings;
    settings.web_security = STATE_DISABLED;
    size_t before = handler_->created.size();
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, handler_.get(), url, settings));
    // TestHandler::OnAfterCreated appends to created; on timeout nullptr is returned and the
    // EXPECTs let the test go on.
    EXPECT_TRUE(PumpUntil([&] { return handler_->created.size() > before; }));
    return handler_->created.size() > before ? handler_->created.back() : nullptr;
}

} // namespace engine_test
