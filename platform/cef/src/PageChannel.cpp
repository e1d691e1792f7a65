/*
 * Answers page calls written as UTF-8 JSON. They come either in-process through
 * CefStandInCallPage, which posts them to the renderer thread, or from another process as
 * WM_COPYDATA to a hidden window that the renderer thread owns. Handle reads a request under size
 * and nesting limits, then HandleRequest dispatches it: "list" enumerates the browsers, "app.*"
 * runs a native function in the page or a subframe, and the remaining calls are page actions.
 * Dialogs are run on the UI thread and waited for; popups, fullscreen and crash are only posted
 * there. Every reply is an object holding "result", "exception" or "error", or "{}" for an
 * undefined outcome.
 */
#include "PageChannel.h"

#include <json/json.h>

#include <memory>

#include "BrowserImpl.h"
#include "EngineInternal.h"
#include "RendererThread.h"
#include "cef_jsdialog_handler.h"
#include "cef_stand_in.h"
#include "cef_v8.h"

namespace cef_stand_in {

namespace {

// 1 << 20 = 1,048,576 bytes. This limit is checked on the WM_COPYDATA size before copying and
// again in ReadRequest.
const DWORD kMaxRequestBytes = 1 << 20;
// A request is an object whose arguments nest: deeper than the values a
// page can be given (kMaxValueDepth) is never a call.
const int kMaxRequestDepth = 100;
// Bounds how long a reply may block the renderer thread when the caller is slow to take it.
const DWORD kReplyTimeoutMs = 5000;
// The longest an in-process caller waits for the renderer thread to answer.
const DWORD kCallTimeoutMs = 30000;
const int kMaxValueDepth = 64;

// An empty indentation makes the writer emit compact JSON on a single line.
std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

std::string Error(const std::string& text)
{
    Json::Value reply(Json::objectValue);
    reply["error"] = text;
    return Write(reply);
}

std::string Exception(const std::wstring& text)
{
    Json::Value reply(Json::objectValue);
    reply["exception"] = WideToUtf8(text);
    return Write(reply);
}

std::string Result(const Json::Value& value)
{
    Json::Value reply(Json::objectValue);
    reply["result"] = value;
    return Write(reply);
}

// Having no "result" key tells undefined apart from Result(null), which writes {"result":null}.
std::string Undefined()
{
    return "{}";
}

// Every JSON number becomes a double, so 3 arrives in the page as 3.0. Beyond 64 levels of arrays,
// a value turns into undefined instead of recursing further.
CefRefPtr<CefV8Value> FromJson(const Json::Value& value, int depth)
{
    if (depth > kMaxValueDepth) return CefV8Value::CreateUndefined();
    switch (value.type()) {
    case Json::nullValue: return CefV8Value::CreateNull();
    case Json::booleanValue: return CefV8Value::CreateBool(value.asBool());
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: return CefV8Value::CreateDouble(value.asDouble());
    case Json::stringValue: return CefV8Value::CreateString(Utf8ToWide(value.asString()));
    case Json::arrayValue: {
        CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(static_cast<int>(value.size()));
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            array->SetValue(static_cast<int>(i), FromJson(value[i], depth + 1));
        return array;
    }
    case Json::objectValue: return CefV8Value::CreateObject();
    }
    return CefV8Value::CreateUndefined();
}

// IsInt is tested before IsDouble so that integers stay JSON integers. Undefined, null, values
// nested too deeply and absent values all become JSON null; anything that is not a scalar or an
// array becomes {}.
Json::Value ToJson(CefRefPtr<CefV8Value> value, int depth)
{
    if (!value || depth > kMaxValueDepth || value->IsUndefined() || value->IsNull()) return Json::Value();
    if (value->IsBool()) return Json::Value(value->GetBoolValue());
    if (value->IsInt()) return Json::Value(value->GetIntValue());
    if (value->IsDouble()) return Json::Value(value->GetDoubleValue());
    if (value->IsString()) return Json::Value(WideToUtf8(value->GetStringValue().ToWString()));
    if (value->IsArray()) {
        Json::Value array(Json::arrayValue);
        for (int i = 0; i < value->GetArrayLength(); ++i) array.append(ToJson(value->GetValue(i), depth + 1));
        return array;
    }
    return Json::Value(Json::objectValue);
}

// Returns "" when args is not an array, the index is past its end, or the element is not a string.
// For example, with ["hi", 3], index 1 gives "".
std::string StringArg(const Json::Value& args, Json::ArrayIndex index)
{
    return args.isArray() && index < args.size() && args[index].isString() ? args[index].asString() : std::string();
}

// Looks up the native handler registered under "app". A string frame selects that subframe's
// context, and a null frame selects the main one. An exception takes precedence over "not
// handled", and an undefined return value gives "{}".
std::string CallAppFunction(CefRefPtr<RendererBrowser> browser, const std::string& function, const Json::Value& args,
                            const Json::Value& frame)
{
    std::wstring name = Utf8ToWide(function);
    CefRefPtr<CefV8Handler> handler = FindNativeFunction(L"app", name);
    if (!handler) return Exception(L"TypeError: app." + name + L" is not a function");
    CefRefPtr<CefV8Context> context =
        frame.isString() ? browser->SubFrameContext(Utf8ToWide(frame.asString())) : browser->Context();
    if (!context) return Error("the browser has no document");
    CefV8ValueList arguments = PageChannel::Arguments(args);
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    // The context is entered only around Execute, so the handler sees this page as the current
    // context.
    context->Enter();
    bool handled = handler->Execute(name, CefV8Value::CreateObject(), arguments, retval, exception);
    context->Exit();
    if (!exception.empty()) return Exception(exception.ToWString());
    if (!handled) return Exception(L"Error: native function " + name + L"() is not handled");
    if (!retval || retval->IsUndefined()) return Undefined();
    return Result(ToJson(retval, 0));
}

// Runs a task on the UI thread and waits for it, as a page waits for a
// dialog. The event is set when the task has run or was dropped unrun.
bool RunOnUiAndWait(std::function<void()> task)
{
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) return false;
    // The pointer is null and only the deleter matters: it sets the event once the last copy is
    // destroyed. That happens after the posted task has run, or when the task is dropped without
    // running.
    std::shared_ptr<void> signal(nullptr, [done](void*) { SetEvent(done); });
    bool posted = PostToUi([task, signal] { task(); });
    // This thread's copy is released now, so afterwards only the posted task's copy keeps the
    // event unset.
    signal.reset();
    if (posted) WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
    return posted;
}

std::string RunDialog(int id, cef_jsdialog_type_t type, const std::string& text)
{
    // The answer is shared so that the task running on the UI thread and this thread read and
    // write the same flag.
    auto answer = std::make_shared<bool>(false);
    std::wstring message = Utf8ToWide(text);
    bool ran = RunOnUiAndWait([id, type, message, answer] {
        // If the browser has gone by the time the task runs, the answer stays false.
        if (CefRefPtr<BrowserImpl> b = BrowserImpl::Find(id)) *answer = b->RunDialog(type, message);
    });
    if (!ran) return Error("the browser process is gone");
    // Only confirm reports a boolean; alert always answers "{}".
    return type == JSDIALOGTYPE_CONFIRM ? Result(Json::Value(*answer)) : Undefined();
}

std::string ListBrowsers()
{
    Json::Value list(Json::arrayValue);
    for (const CefRefPtr<RendererBrowser>& b : RendererThread::Current()->Browsers()) {
        Json::Value entry(Json::objectValue);
        entry["id"] = b->GetIdentifier();
        entry["url"] = WideToUtf8(b->Url());
        entry["popup"] = b->IsPopup();
        list.append(entry);
    }
    return Result(list);
}

// Apart from the dialogs, actions are posted to the UI thread and answered with "{}" at once,
// without waiting for them to take effect.
std::string RunPageAction(CefRefPtr<RendererBrowser> browser, const std::string& call, const Json::Value& args)
{
    int id = browser->GetIdentifier();
    if (call == "alert") return RunDialog(id, JSDIALOGTYPE_ALERT, StringArg(args, 0));
    if (call == "confirm") return RunDialog(id, JSDIALOGTYPE_CONFIRM, StringArg(args, 0));
    if (call == "window.open") {
        std::wstring url = Utf8ToWide(StringArg(args, 0));
        std::wstring target = Utf8ToWide(StringArg(args, 1));
        PostToUi([id, url, target] {
            if (CefRefPtr<BrowserImpl> b = BrowserImpl::Find(id)) b->OpenPopup(url, target);
        });
        return Undefined();
    }
    if (call == "requestFullscreen" || call == "exitFullscreen") {
        bool on = call == "requestFullscreen";
        PostToUi([id, on] {
            if (CefRefPtr<BrowserImpl> b = BrowserImpl::Find(id)) b->SetFullscreen(on);
        });
        return Undefined();
    }
    if (call == "crash") {
        // The document is dropped on the renderer thread before the UI thread hears of the crash.
        browser->DropDocument();
        PostToUi([id] {
            if (CefRefPtr<BrowserImpl> b = BrowserImpl::Find(id)) b->RendererCrashed();
        });
        return Undefined();
    }
    return Error("unknown call: " + call);
}

// The request's nesting, counted outside strings, before JsonCpp sees it:
// JsonCpp throws past its own stack limit and recurses once a level.
bool NestingWithin(const std::string& text, int maxDepth)
{
    // Worked example: for {"a":"[["}, the brackets inside the string are skipped, so the depth
    // peaks at 1. A backslash skips the next character, so \" does not end a string. With a
    // maximum of 100, the 101st opener fails.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth; // a closer without its opener counts nothing away
        }
    }
    return true;
}

std::string HandleRequest(const Json::Value& req)
{
    // A missing "browser" is null, and it selects id 0, which FindBrowser takes to mean the first
    // browser it holds.
    const Json::Value& browserId = req["browser"];
    const Json::Value& call = req["call"];
    if (!call.isString()) return Error("the request names no call");
    if (!browserId.isNull() && !browserId.isInt()) return Error("the browser identifier is not a number");
    // "list" is answered before any browser lookup, so it succeeds even when no browser exists.
    if (call.asString() == "list") return ListBrowsers();
    CefRefPtr<RendererBrowser> browser =
        RendererThread::Current()->FindBrowser(browserId.isInt() ? browserId.asInt() : 0);
    if (!browser) return Error("no such browser");
    const std::string name = call.asString();
    const Json::Value& frame = req["frame"];
    if (!frame.isNull() && !frame.isString()) return Error("the frame address is not a string");
    // For example, "app.setTitle" calls the native function named setTitle.
    if (name.compare(0, 4, "app.") == 0) return CallAppFunction(browser, name.substr(4), req["args"], frame);
    return RunPageAction(browser, name, req["args"]);
}

} // namespace

bool PageChannel::ReadRequest(const std::string& text, Json::Value& request, std::string& refusal)
{
    // Cleared first, so a refused request never leaves a partly parsed value behind.
    request = Json::Value();
    if (text.size() > kMaxRequestBytes) {
        refusal = "the request is larger than 1 MiB";
        return false;
    }
    if (!NestingWithin(text, kMaxRequestDepth)) {
        refusal = "the request nests deeper than " + std::to_string(kMaxRequestDepth) + " levels";
        return false;
    }
    try {
        Json::CharReaderBuilder reader;
        // The limit is one above the pre-check, so NestingWithin does the refusing. JsonCpp
        // throwing is caught below.
        reader["stackLimit"] = kMaxRequestDepth + 1;
        std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
        std::string errors;
        // Valid JSON whose top level is an array, a string or a number is still refused.
        if (parser->parse(text.data(), text.data() + text.size(), &request, &errors) && request.isObject()) return true;
    } catch (...) { }
    request = Json::Value();
    refusal = "the request is not a JSON object";
    return false;
}

CefV8ValueList PageChannel::Arguments(const Json::Value& args)
{
    CefV8ValueList arguments;
    if (args.isArray()) {
        // When "args" is missing or is not an array, the function receives an empty argument list.
        for (const Json::Value& arg : args) arguments.push_back(FromJson(arg, 0));
    }
    return arguments;
}

// Any request from outside gets an answer: what cannot be read, and anything
// thrown while it runs, is an error reply, never the end of the program.
std::string PageChannel::Handle(const std::string& request)
{
    try {
        Json::Value req;
        std::string refusal;
        if (!ReadRequest(request, req, refusal)) return Error(refusal);
        return HandleRequest(req);
    } catch (const std::exception& e) {
        return Error(std::string("the request failed: ") + e.what());
    } catch (...) {
        return Error("the request failed");
    }
}

bool PageChannel::Create()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = CEF_PAGE_CHANNEL_CLASS;
    // An already registered class is accepted, so Create works again after Destroy, or in a second
    // channel.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    // A zero-sized tool popup with no parent. Its messages are delivered to the creating thread,
    // so Handle runs on the renderer thread.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, CEF_PAGE_CHANNEL_CLASS, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    return window_ != nullptr;
}

void PageChannel::Destroy()
{
    // Safe to call more than once, because the handle is cleared; the destructor relies on this.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

LRESULT CALLBACK PageChannel::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA)
        return OnCopyData(wnd, reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT PageChannel::OnCopyData(HWND wnd, HWND replyTo, const COPYDATASTRUCT* data)
{
    // FALSE tells the sender the data was not taken. This happens when the tag is wrong, the data
    // is absent, or it exceeds 1 MiB.
    if (!data || data->dwData != kCefPageCallRequest || !data->lpData || data->cbData > kMaxRequestBytes) return FALSE;
    // The data is copied by cbData, since a request need not end in a null byte.
    std::string reply = Handle(std::string(static_cast<const char*>(data->lpData), data->cbData));
    // The sender's window arrives in wParam. If it is gone, the request has still run but no reply
    // is sent.
    if (!IsWindow(replyTo)) return TRUE;
    COPYDATASTRUCT answer = {};
    answer.dwData = kCefPageCallReply;
    answer.cbData = static_cast<DWORD>(reply.size());
    answer.lpData = reply.empty() ? nullptr : &reply[0];
    DWORD_PTR result = 0;
    // Not SMTO_ABORTIFHUNG: the caller waits for this very reply, but Wine
    // takes a thread for hung that has asked for no message for five seconds
    // (one that sent megabytes of WM_COPYDATA before, say) and is not yet in
    // its wait, and then drops the reply at once. The time limit alone bounds
    // a caller that does not answer.
    SendMessageTimeoutW(replyTo, WM_COPYDATA, reinterpret_cast<WPARAM>(wnd), reinterpret_cast<LPARAM>(&answer),
                        SMTO_NORMAL, kReplyTimeoutMs, &result);
    return TRUE;
}

} // namespace cef_stand_in

// Posts the request to the renderer thread and waits up to 30 s for the reply. While waiting it
// keeps dispatching this thread's own messages.
std::string CefStandInCallPage(const std::string& requestJson)
{
    using namespace cef_stand_in;
    // Shared with the posted task so that, after a timeout, the renderer can still write the reply
    // and set the event. The event is closed only when the last owner releases it.
    struct CallState
    {
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::string reply;
        ~CallState()
        {
            if (done) CloseHandle(done);
        }
    };
    auto state = std::make_shared<CallState>();
    if (!state->done) return Error("no event");
    std::string request = requestJson;
    if (!PostToRenderer([state, request] {
            state->reply = PageChannel::Handle(request);
            SetEvent(state->done);
        }))
        return Error("the renderer is not running");
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the tick count wrapping: a start of 0xFFFFFF00 and a
        // current tick of 0x100 give 0x200 ms.
        DWORD waited = GetTickCount() - start;
        if (waited >= kCallTimeoutMs) return Error("the page call timed out");
        // Wakes when the reply event is set, when any message arrives, or after the remaining
        // time. The loop then measures the elapsed time again.
        DWORD r = MsgWaitForMultipleObjects(1, &state->done, FALSE, kCallTimeoutMs - waited, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return state->reply;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The caller's loop must still see it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return Error("the calling thread is quitting");
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
