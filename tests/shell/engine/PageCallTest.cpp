// The page's app object in the running engine: page commands reach the main
// window's delegate as process messages with typed arguments; the other
// functions answer the page; tools/pagecall does the same from outside.
#include "EngineFixture.h"

#include <memory>
#include <vector>

#include "PortalAddresses.h"
#include "ShellMessages.h"
#include "cef_stand_in.h"

namespace engine_test {
namespace {

Json::Value Parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder reader;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    std::string errors;
    EXPECT_TRUE(parser->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

// A list value written as JSON-like text with types: b:true i:3 d:1.5 s:x null [..]
std::string Describe(CefRefPtr<CefListValue> list)
{
    std::string out = "[";
    for (size_t i = 0; i < list->GetSize(); ++i) {
        if (i) out += ",";
        switch (list->GetType(i)) {
        case VTYPE_NULL: out += "null"; break;
        case VTYPE_BOOL: out += list->GetBool(i) ? "b:true" : "b:false"; break;
        case VTYPE_INT: out += "i:" + std::to_string(list->GetInt(i)); break;
        case VTYPE_DOUBLE: out += "d:" + std::to_string(list->GetDouble(i)).substr(0, 4); break;
        case VTYPE_STRING: out += "s:" + list->GetString(i).ToString(); break;
        case VTYPE_LIST: out += Describe(list->GetList(i)); break;
        default: out += "?"; break;
        }
    }
    return out + "]";
}

class PageCallTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        browser_ = OpenView(WritePage(L"portal.html", "Portal"));
        ASSERT_TRUE(browser_);
        id_ = browser_->GetIdentifier();
    }
    // Runs app.sendMessage and returns what reached the delegate, or "-" when nothing did.
    std::string Send(const std::string& argsJson, Json::Value* reply = nullptr)
    {
        size_t before = delegate_->messages.size();
        Json::Value answer = CallPage(id_, "app.sendMessage", Parse(argsJson));
        if (reply) *reply = answer;
        CallPage(id_, "list"); // whatever the page sent is queued for this thread by now
        DrainMessages();
        if (delegate_->messages.size() == before) return "-";
        EXPECT_EQ(delegate_->messages.size(), before + 1);
        CefRefPtr<CefProcessMessage> m = delegate_->messages.back();
        return m->GetName().ToString() + Describe(m->GetArgumentList());
    }
    CefRefPtr<CefBrowser> browser_;
    int id_ = 0;
};

TEST_F(PageCallTest, PageCommandsArriveWithTheirArgumentTypes)
{
    struct Case
    {
        const char* args;
        const char* received;
    } cases[] = {
        { R"(["setMini", [true]])", "setMini[b:true]" },
        { R"(["showPlayerWindow"])", "showPlayerWindow[]" },
        { R"(["hidePlayerWindow", 5])", "hidePlayerWindow[]" },
        { R"(["notice", ["标题|正文", null]])", "notice[s:标题|正文,null]" },
        { R"(["movePlayerWindow", [10, 20]])", "movePlayerWindow[i:10,i:20]" },
        { R"(["movePlayerWindow", [10.5, 20]])", "movePlayerWindow[d:10.5,i:20]" },
        { R"(["setFullscreen", [1]])", "setFullscreen[i:1]" },
        { R"(["x", [[1, ["deep"]], {"a": 1}, false]])", "x[[i:1,[s:deep]],null,b:false]" },
    };
    for (const Case& c : cases) {
        Json::Value reply;
        EXPECT_EQ(Send(c.args, &reply), c.received) << c.args;
        EXPECT_EQ(reply, Json::Value(Json::objectValue)) << "sendMessage returns undefined";
    }
}

TEST_F(PageCallTest, BadSendMessageCallsThrowAndSendNothing)
{
    const char* cases[] = {
        R"([])", R"([""])", R"(["", [true]])", R"([5])", R"([null, [1]])", R"(["setMini", [true], 1])",
    };
    for (const char* args : cases) {
        Json::Value reply;
        EXPECT_EQ(Send(args, &reply), "-") << args;
        EXPECT_EQ(reply["exception"].asString(), "Invalid method arguments") << args;
    }
}

// Only the portal page itself drives the program: a frame inside it, of
// another origin or even of the portal's own, gets an exception and sends
// nothing, whichever command it names.
TEST_F(PageCallTest, FramesInsideThePageCannotSendCommands)
{
    const char* frames[] = { "http://127.0.0.1:8791/ad.html", "https://127.0.0.1:8790/",
                             "http://127.0.0.1:8790/in.html", "file:///C:/portal/frame.html" };
    const char* commands[] = {
        R"(["setFullscreen", [true]])",
        R"(["setMini", [true]])",
        R"(["setWindowFront", [true]])",
        R"(["showPlayerWindow"])",
        R"(["hidePlayerWindow", []])",
        R"(["movePlayerWindow", [1, 2]])",
        R"(["notice", ["t|x", "http://127.0.0.1:8791/"]])",
    };
    for (const char* frame : frames) {
        for (const char* command : commands) {
            Json::Value request(Json::objectValue);
            request["browser"] = id_;
            request["call"] = "app.sendMessage";
            request["args"] = Parse(command);
            request["frame"] = frame;
            Json::StreamWriterBuilder writer;
            std::string reply = CefStandInCallPage(Json::writeString(writer, request));
            EXPECT_NE(reply.find("Access denied"), std::string::npos) << frame << " " << command << ": " << reply;
        }
    }
    EXPECT_EQ(Send(R"(["setMini", [true]])"), "setMini[b:true]")
        << "every refused call sent nothing, the page still can";
}

// What counts as the portal's origin: scheme, host and port, nothing more.
TEST(PortalOrigins, OriginsOfAddresses)
{
    const struct
    {
        const wchar_t* address;
        const wchar_t* origin;
    } cases[] = {
        { L"http://127.0.0.1:8790/home.html", L"http://127.0.0.1:8790" },
        { L"HTTP://Portal.Example:80/x?y#z", L"http://portal.example" },
        { L"https://a.b:443", L"https://a.b" },
        { L"https://a.b:8443/", L"https://a.b:8443" },
        { L"http://user@127.0.0.1:8790/", L"http://127.0.0.1:8790" },
        { L"file:///C:/portal/home.html", L"file://" },
        { L"about:blank", L"" },
        { L"http:///nohost", L"" },
        { L"", L"" },
    };
    for (const auto& c : cases) EXPECT_EQ(PortalAddresses::OriginOf(c.address), c.origin) << c.address;
    const std::vector<std::wstring> portal = { L"http://127.0.0.1:8790" };
    EXPECT_TRUE(PortalAddresses::IsOneOf(L"http://127.0.0.1:8790/tv.html", portal));
    EXPECT_FALSE(PortalAddresses::IsOneOf(L"http://127.0.0.1:8791/tv.html", portal));
    EXPECT_FALSE(PortalAddresses::IsOneOf(L"http://127.0.0.1:8790.evil.example/", portal));
    EXPECT_FALSE(PortalAddresses::IsOneOf(L"about:blank", { L"" }));
}

TEST_F(PageCallTest, ClientInfoAndVersionAnswerThePage)
{
    Json::Value abc(Json::arrayValue);
    abc.append("abc");
    Json::Value enciphered = CallPage(id_, "app.setClientInfo", abc)["result"];
    ASSERT_TRUE(enciphered.isString());
    Json::Value back(Json::arrayValue);
    back.append(enciphered);
    EXPECT_EQ(CallPage(id_, "app.getClientInfo", back)["result"].asString(), "abc");
    Json::Value garbage(Json::arrayValue);
    garbage.append("garbage");
    EXPECT_EQ(CallPage(id_, "app.getClientInfo", garbage)["result"], Json::Value(""));
    EXPECT_EQ(CallPage(id_, "app.getClientVersion", Parse("[1, 2]"))["result"].asString(), "2.0.0.1");
    EXPECT_TRUE(CallPage(id_, "app.noSuchFunction")["exception"].isString());
}

// Requests from outside are refused with an error reply whatever their
// nesting or size, and the page goes on answering (1,500 levels of
// arrays ended the program with JsonCpp's "Exceeded stackLimit").
TEST_F(PageCallTest, RequestsNestedOrLargePastTheLimitsGetAnErrorReply)
{
    const std::string head = "{\"browser\":" + std::to_string(id_) + ",\"call\":\"app.getClientVersion\",\"args\":";
    auto repeat = [](const std::string& piece, size_t times) {
        std::string out;
        out.reserve(piece.size() * times);
        for (size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    struct Case
    {
        std::string what;
        std::string request;
    };
    std::vector<Case> cases;
    for (size_t depth : { size_t(1001), size_t(1500), size_t(100000), size_t(500000) }) {
        cases.push_back({ std::to_string(depth) + " arrays", head + repeat("[", depth) + repeat("]", depth) + "}" });
        cases.push_back({ std::to_string(depth) + " open arrays", head + repeat("[", depth) });
        cases.push_back(
            { std::to_string(depth) + " objects", head + repeat("{\"a\":", depth) + "1" + repeat("}", depth) + "}" });
    }
    cases.push_back({ "nesting before the call", repeat("[", 1500) + repeat("]", 1500) });
    cases.push_back({ "a request of more than 1 MiB", head + "[\"" + std::string(1 << 20, 'x') + "\"]}" });
    for (const Case& c : cases) {
        std::string reply = CefStandInCallPage(c.request);
        EXPECT_TRUE(Parse(reply).isMember("error")) << c.what << ": " << reply.substr(0, 200);
    }
    // Nesting within the limit is still a call.
    std::string nested = head + repeat("[", 60) + repeat("]", 60) + "}";
    EXPECT_EQ(Parse(CefStandInCallPage(nested))["result"].asString(), "2.0.0.1");
    EXPECT_EQ(CallPage(id_, "app.getClientVersion")["result"].asString(), "2.0.0.1") << "the page still answers";
}

TEST_F(PageCallTest, DomCompleteFromAPageIsTheHandlersNotACommand)
{
    ASSERT_TRUE(PumpUntil([&] { return handler_->domCompletes == 1; }));
    int readyBefore = root_.Count(WM_LUMORA_PAGE_READY, id_);
    EXPECT_EQ(Send(R"(["DomComplete"])"), "-");
    EXPECT_EQ(root_.Count(WM_LUMORA_PAGE_READY, id_), readyBefore + 1);
}

// pagecall.exe in another process drives this test's engine.
struct ToolRun
{
    DWORD exitCode = 0;
    std::string output;
};

ToolRun RunPagecall(const std::wstring& arguments)
{
    ToolRun run;
    SECURITY_ATTRIBUTES sa = { sizeof(sa), nullptr, TRUE };
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &sa, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring cmd = L"\"" + std::wstring(LUMORA_TEST_BIN_DIR) + L"\\pagecall.exe\" --pid " +
        std::to_wstring(GetCurrentProcessId()) + L" " + arguments;
    BOOL started =
        CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    EXPECT_TRUE(started);
    if (!started) {
        CloseHandle(readEnd);
        return run;
    }
    // The page's messages come to this thread: keep dispatching while it runs.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000));
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0) run.output.append(buffer, read);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(readEnd);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return run;
}

// Another process acts as the page once the page is there, as the page itself
// would: its call reaches the renderer as a sent message, which the renderer
// takes before the tasks still queued for it, the browser's creation and its
// document among them.
TEST_F(PageCallTest, PagecallToolActsAsThePageFromAnotherProcess)
{
    ASSERT_TRUE(PumpUntil([&] { return handler_->domCompletes == 1; })) << "the page never loaded";
    std::wstring browser = L"--browser " + std::to_wstring(id_) + L" ";
    ToolRun version = RunPagecall(browser + L"app.getClientVersion");
    EXPECT_EQ(version.exitCode, 0u) << version.output;
    EXPECT_EQ(version.output.substr(0, 9), "\"2.0.0.1\"");

    ToolRun command = RunPagecall(browser + L"app.sendMessage setMini [true]");
    EXPECT_EQ(command.exitCode, 0u) << command.output;
    EXPECT_EQ(command.output.substr(0, 9), "undefined");
    DrainMessages();
    ASSERT_FALSE(delegate_->messages.empty());
    EXPECT_EQ(delegate_->messages.back()->GetName().ToString() +
                  Describe(delegate_->messages.back()->GetArgumentList()),
              "setMini[b:true]");

    ToolRun framed = RunPagecall(browser + L"--frame http://127.0.0.1:8791/ad.html app.sendMessage setMini [true]");
    EXPECT_EQ(framed.exitCode, 3u) << framed.output;
    EXPECT_NE(framed.output.find("exception: Access denied"), std::string::npos) << framed.output;

    ToolRun bad = RunPagecall(browser + L"app.sendMessage \"\\\"\\\"\"");
    EXPECT_EQ(bad.exitCode, 3u) << bad.output;
    EXPECT_NE(bad.output.find("exception: Invalid method arguments"), std::string::npos) << bad.output;
}

// A page call's answer goes back to the caller's reply window while the
// caller waits for it. Wine takes a thread that has asked for no message for
// five seconds and is not in a wait at that moment for hung (a caller that had
// just spent five seconds sending megabytes elsewhere, say); an answer sent
// with SMTO_ABORTIFHUNG was then dropped at once and the call came back empty.
// Here the reply window's thread is busy for six seconds, the call is made,
// and the thread takes its messages again a second later.
TEST_F(PageCallTest, TheAnswerWaitsForACallerWhoseThreadWasBusyForSeconds)
{
    HWND channel = nullptr;
    for (HWND wnd = FindWindowExW(nullptr, nullptr, CEF_PAGE_CHANNEL_CLASS, nullptr); wnd && !channel;
         wnd = FindWindowExW(nullptr, wnd, CEF_PAGE_CHANNEL_CLASS, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(wnd, &owner);
        if (owner == GetCurrentProcessId()) channel = wnd;
    }
    ASSERT_NE(channel, nullptr) << "the engine has no page channel";

    struct Caller
    {
        HWND window = nullptr;
        HANDLE busyDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::string answer;
        bool answered = false;
        static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
        {
            auto* caller = reinterpret_cast<Caller*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
            if (msg != WM_COPYDATA || !caller) return DefWindowProcW(wnd, msg, wParam, lParam);
            auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data->dwData == kCefPageCallReply && data->lpData)
                caller->answer.assign(static_cast<const char*>(data->lpData), data->cbData);
            caller->answered = true;
            return TRUE;
        }
    } caller;
    ASSERT_NE(caller.busyDone, nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Caller::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumoraBusyCallerReply";
    RegisterClassExW(&wc);
    std::thread callerThread([&caller] {
        caller.window = CreateWindowExW(0, L"LumoraBusyCallerReply", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
        if (caller.window) SetWindowLongPtrW(caller.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&caller));
        // Busy: no message asked for, no wait on the queue.
        Sleep(6000);
        SetEvent(caller.busyDone);
        Sleep(1000);
        const ULONGLONG deadline = GetTickCount64() + 15000;
        MSG msg;
        while (!caller.answered && GetTickCount64() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        if (caller.window) DestroyWindow(caller.window);
    });
    WaitForSingleObject(caller.busyDone, INFINITE);
    ASSERT_NE(caller.window, nullptr);
    const std::string request = R"({"browser":0,"call":"list"})";
    COPYDATASTRUCT data = { kCefPageCallRequest, static_cast<DWORD>(request.size()),
                            const_cast<char*>(request.data()) };
    DWORD_PTR result = 0;
    const LRESULT sent = SendMessageTimeoutW(channel, WM_COPYDATA, reinterpret_cast<WPARAM>(caller.window),
                                             reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 30000, &result);
    callerThread.join();
    CloseHandle(caller.busyDone);
    EXPECT_TRUE(sent && result) << "the channel did not take the call";
    EXPECT_TRUE(caller.answered) << "no answer reached the caller";
    EXPECT_NE(caller.answer.find("\"id\":" + std::to_string(id_)), std::string::npos) << caller.answer;
}

} // namespace
} // namespace engine_test
