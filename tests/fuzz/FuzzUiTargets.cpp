// The main program's readers of outside input: its UI library's markup parser, skin
// builder, image descriptions and tagged text, and the argument lists of page commands.
#include <windows.h>

#include <json/json.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ClientAppExtensionHandler.h"
#include "ControlUI.h"
#include "FuzzDrivers.h"
#include "FuzzRunner.h"
#include "LumoraWnd.h"
#include "PageChannel.h"
#include "PageCommands.h"
#include "PainterUI.h"
#include "ProgramGlobals.h"
#include "SkinBuilderUI.h"
#include "StringUI.h"
#include "WindowManagerUI.h"
#include "XmlDocUI.h"
#include "cef_v8.h"

namespace {

HWND g_hHost = nullptr;
std::wstring g_skinFile;

// The main program's packed skin, so that markup finds its images.
void PrepareSkin(const std::wstring& resources)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    g_skinFile = resources + L"\\skin.sk";
    g_hHost = Fuzz::CreateHostWindow(L"UiFuzzHost");
}

void RunMarkup(const BYTE* data, size_t size)
{
    for (int encoding : { CXmlDocUI::ENCODING_UTF8, CXmlDocUI::ENCODING_UTF16 }) {
        CXmlDocUI doc;
        bool bLoaded = doc.LoadFromMem(data, (DWORD)size, encoding);
        if (bLoaded) Fuzz::WalkMarkup(doc.GetRoot(), 15, [](CXmlNodeUI& node) { return wcslen(node.GetName()); });
        doc.GetLastErrorMessage();
        if (encoding != CXmlDocUI::ENCODING_UTF8) continue;
        Fuzz::CompareMarkupTree(bLoaded, doc.GetRoot());
        Fuzz::CompareWithWidenedText(
            bLoaded, doc, Fuzz::Utf8ToWide(data, size),
            [](CXmlDocUI& widened, const std::string& bytes) {
                return widened.LoadFromMem((const BYTE*)bytes.data(), (DWORD)bytes.size(), CXmlDocUI::ENCODING_UTF16);
            },
            [](CXmlDocUI& fromString, LPCWSTR pstrText) { return fromString.LoadFromString(pstrText); },
            [](CXmlNodeUI&) { return std::string(); });
    }
}

// Markup -> controls -> layout -> paint, as the main program builds its windows.
void RunSkin(const BYTE* data, size_t size)
{
    std::wstring markup = Fuzz::Utf8ToWide(data, size);
    size_t start = markup.find(L'<');
    if (start == std::wstring::npos) return; // the builder would take the text for a file name
    CWindowManagerUI manager;
    manager.Init(g_hHost);
    manager.SetSkinFile(g_skinFile.c_str());
    CSkinBuilderUI builder;
    CControlUI* pRoot = builder.Build(nullptr, markup.c_str() + start, nullptr, nullptr, &manager);
    if (pRoot == nullptr) return;
    manager.AttachRoot(pRoot);
    Fuzz::LayOutAndPaint(pRoot);
}

void RunImageDescription(const BYTE* data, size_t size)
{
    std::wstring desc = Fuzz::Utf8ToWide(data, size);
    CWindowManagerUI manager;
    manager.Init(g_hHost);
    manager.SetSkinFile(g_skinFile.c_str());
    Fuzz::DrawImageDescription<CPainterUI>(manager, desc, L"close.png");
}

void RunTaggedText(const BYTE* data, size_t size)
{
    std::wstring text = Fuzz::Utf8ToWide(data, size);
    CWindowManagerUI manager;
    manager.Init(g_hHost);
    manager.SetSkinFile(g_skinFile.c_str());
    Fuzz::DrawTaggedText<CPainterUI, CStringUI>(manager, text);
}

// ---- page commands: ["name", [arguments...]], the arguments of a page's
// app.sendMessage, read as the engine's page channel reads a request from
// outside (its size and nesting limits, JsonCpp under them) and converted as
// the engine gives them to the native function, then the extension handler's
// conversion to the message and the main window's dispatcher.

void DoNothing(CLumoraWnd&) { }

void RunPageCommand(const BYTE* data, size_t size)
{
    std::string request = "{\"browser\":0,\"call\":\"app.sendMessage\",\"args\":";
    request.append(reinterpret_cast<const char*>(data), size);
    request += "}";
    Json::Value call;
    std::string refusal;
    if (!cef_stand_in::PageChannel::ReadRequest(request, call, refusal)) return;
    CefV8ValueList arguments = cef_stand_in::PageChannel::Arguments(call["args"]);
    // ClientAppExtensionHandler::SendPageMessage's checks, up to the page's origin.
    if (arguments.empty() || arguments.size() > 2 || !arguments[0] || !arguments[0]->IsString()) return;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(arguments[0]->GetStringValue());
    if (arguments.size() == 2 && arguments[1] && arguments[1]->IsArray() &&
        !ClientAppExtensionHandler::ConvertArrayToList(arguments[1], message->GetArgumentList()))
        return;
    // The real table with commands that touch no window: the dispatcher's checks decide.
    std::vector<ProcessMessageHandlerEntry> table(ProcessMessageHandlerTable,
                                                  ProcessMessageHandlerTable + kPageCommandCount);
    for (ProcessMessageHandlerEntry& row : table) row.handler = DoNothing;
    static CLumoraWnd window; // never given a native window
    DispatchPageCommand(window, message, table.data(), table.size());
    PendingCommandArguments = nullptr;
}

const Fuzz::Target kTargets[] = {
    { L"ui-markup", nullptr, RunMarkup },
    { L"ui-skin", PrepareSkin, RunSkin },
    { L"ui-imagedesc", PrepareSkin, RunImageDescription },
    { L"ui-text", PrepareSkin, RunTaggedText },
    { L"shell-pagecmd", nullptr, RunPageCommand },
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return Fuzz::Main(argc, argv, kTargets);
}
