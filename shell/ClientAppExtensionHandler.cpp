/*
 * Serves the calls a page makes on its native "app" object. Execute picks the work by function
 * name and always reports the call as handled, with problems returned as exception text.
 * sendMessage checks its arguments and that the calling frame is the portal's, then builds a
 * process message named by the first argument. It turns an optional array into the message's
 * argument list under one shared depth limit and one element budget, and sends it to the browser
 * process. The cipher functions take a single string and run it through StringCipher with the
 * client-info key.
 */
#include "ClientAppExtensionHandler.h"

#include "CefClientApp.h"
#include "ClientVersion.h"
#include "ProgramGlobals.h"
#include "StringCipher.h"
#include "cef_browser.h"
#include "cef_process_message.h"

namespace {
// This one text covers every argument problem and also any unknown function name.
const wchar_t kInvalidArguments[] = L"Invalid method arguments";
const wchar_t kNotPortalFrame[] = L"Access denied: only the portal page may use this function";
} // namespace

ClientAppExtensionHandler::ClientAppExtensionHandler(CefRefPtr<CefClientApp> app) : m_app(app) { }

bool ClientAppExtensionHandler::Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                                        CefString& exception)
{
    const std::wstring function = name.ToWString();
    // Names are matched exactly, so case differs counts as an unknown function.
    if (function == L"sendMessage") {
        if (const wchar_t* thrown = SendPageMessage(arguments)) exception = thrown;
    } else if (function == L"setClientInfo" || function == L"getClientInfo") {
        if (const wchar_t* thrown = RunClientInfo(function, arguments, retval)) exception = thrown;
    } else if (function == L"getClientVersion") {
        // getClientVersion checks neither the caller nor the arguments.
        retval = CefV8Value::CreateString(ClientVersion());
    } else {
        exception = kInvalidArguments;
    }
    return true;
}

// sendMessage(name[, array]): the message is named after the command and
// carries the array's elements; a second argument that is no array sends
// no arguments.
const wchar_t* ClientAppExtensionHandler::SendPageMessage(const CefV8ValueList& arguments)
{
    // Zero arguments, more than two, or a first argument that is not a string are all rejected.
    if (arguments.empty() || arguments.size() > 2 || !arguments[0] || !arguments[0]->IsString())
        return kInvalidArguments;
    CefString name = arguments[0]->GetStringValue();
    if (name.empty()) return kInvalidArguments;
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
    if (!browser) return kInvalidArguments;
    // Arguments are checked first, so a foreign frame passing bad arguments is told about the
    // arguments, not about access.
    if (!CalledByPortal(context)) return kNotPortalFrame;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    // If the array cannot be converted, the message is dropped unsent. A non-array second argument
    // sends an empty list.
    if (arguments.size() == 2 && arguments[1] && arguments[1]->IsArray() &&
        !ConvertArrayToList(arguments[1], message->GetArgumentList()))
        return kInvalidArguments;
    browser->SendProcessMessage(PID_BROWSER, message);
    return nullptr;
}

// The client-info cipher guards what the portal keeps on the user's machine:
// a frame or a page a link or a popup led to must neither read nor forge it.
const wchar_t* ClientAppExtensionHandler::RunClientInfo(const std::wstring& function, const CefV8ValueList& arguments,
                                                        CefRefPtr<CefV8Value>& retval)
{
    // One string argument and nothing more. The argument check again comes before the caller
    // check.
    if (!IsOneString(arguments)) return kInvalidArguments;
    if (!CalledByPortal(CefV8Context::GetCurrentContext())) return kNotPortalFrame;
    // setClientInfo enciphers and getClientInfo deciphers, both with the same key.
    int mode = function == L"setClientInfo" ? CipherEncode : CipherDecode;
    retval = ClientInfo(arguments[0]->GetStringValue(), mode);
    return nullptr;
}

bool ClientAppExtensionHandler::CalledByPortal(CefRefPtr<CefV8Context> context) const
{
    // A missing context, app or frame counts as not the portal, so the call is refused.
    return context && m_app && m_app->IsPortalFrame(context->GetFrame());
}

bool ClientAppExtensionHandler::IsOneString(const CefV8ValueList& arguments)
{
    return arguments.size() == 1 && arguments[0] && arguments[0]->IsString();
}

CefRefPtr<CefV8Value> ClientAppExtensionHandler::ClientInfo(const CefString& text, int mode)
{
    return CefV8Value::CreateString(CefString(StringCipher(text.ToString(), ClientInfoKey, mode)));
}

bool ClientAppExtensionHandler::ConvertArrayToList(CefRefPtr<CefV8Value> array, CefRefPtr<CefListValue> list)
{
    // One budget serves the whole nested tree, and the top array counts as depth 1.
    size_t budget = kMaxListElements;
    return array && list && ConvertArray(array, list, 1, budget);
}

bool ClientAppExtensionHandler::ConvertArray(CefRefPtr<CefV8Value> array, CefRefPtr<CefListValue> list, int depth,
                                             size_t& budget)
{
    // Depth 1 is the top array, so 16 levels pass and a 17th nested array fails the whole
    // conversion.
    if (depth > kMaxArrayDepth) return false;
    int length = array->GetArrayLength();
    // A nested array counts once as an element of its parent and again for its own elements. For
    // example, ten elements with one nested array of 4000 use 4010 of the 4096.
    if (length < 0 || static_cast<size_t>(length) > budget) return false;
    budget -= static_cast<size_t>(length);
    // The list is sized first, so any element that ConvertElement does not set stays null.
    list->SetSize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        CefRefPtr<CefV8Value> value = array->GetValue(i);
        size_t index = static_cast<size_t>(i);
        if (value && value->IsArray()) {
            CefRefPtr<CefListValue> nested = CefListValue::Create();
            // A failure deep in the tree ends the whole conversion, leaving the lists partly
            // filled.
            if (!ConvertArray(value, nested, depth + 1, budget)) return false;
            list->SetList(index, nested);
        } else {
            ConvertElement(value, list, index);
        }
    }
    return true;
}

// Strings, booleans and numbers keep their type (a whole number in 32-bit
// range is an int); null, undefined, objects and functions stay null.
void ClientAppExtensionHandler::ConvertElement(CefRefPtr<CefV8Value> value, CefRefPtr<CefListValue> list, size_t index)
{
    // A missing value leaves its slot null.
    if (!value) return;
    if (value->IsString())
        list->SetString(index, value->GetStringValue());
    else if (value->IsBool())
        list->SetBool(index, value->GetBoolValue());
    else if (value->IsInt())
        list->SetInt(index, value->GetIntValue());
    else if (value->IsDouble())
        list->SetDouble(index, value->GetDoubleValue());
}
