// The stand-in's automation channel: runs page calls (see cef_stand_in.h) on
// the renderer thread, for tests in the process and, through a hidden window
// that takes WM_COPYDATA, for tools/pagecall in another process.
#pragma once
#include <windows.h>

#include <string>

#include "cef_v8.h"

namespace Json {
class Value;
}

namespace cef_stand_in {

class PageChannel
{
public:
    PageChannel() = default;
    PageChannel(const PageChannel&) = delete;
    PageChannel& operator=(const PageChannel&) = delete;
    ~PageChannel() { Destroy(); }

    // Renderer thread.
    bool Create();
    void Destroy();
    // Runs one request and returns the answer (both UTF-8 JSON); whatever the
    // request holds, an error answer when it cannot run, never an exception.
    static std::string Handle(const std::string& request);
    // Reads a request as Handle does: false, with the reason, for text that is
    // no JSON object, larger than 1 MiB or nested deeper than 100 levels;
    // never throws.
    static bool ReadRequest(const std::string& text, Json::Value& request, std::string& refusal);
    // A request's "args" as the page's native functions are given them.
    static CefV8ValueList Arguments(const Json::Value& args);

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT OnCopyData(HWND wnd, HWND replyTo, const COPYDATASTRUCT* data);
    HWND window_ = nullptr;
};

} // namespace cef_stand_in
