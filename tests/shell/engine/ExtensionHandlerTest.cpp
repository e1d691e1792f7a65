// The native functions of the page's app object, called as the renderer
// calls them (no page context: what needs none).
#include <gtest/gtest.h>

#include "CefClientApp.h"
#include "ClientAppExtensionHandler.h"

namespace {

// What one Execute produced: whether it was handled, the return value (null when none was set) and
// the exception text (empty when none).
struct CallResult
{
    bool handled;
    CefRefPtr<CefV8Value> retval;
    std::wstring exception;
};

CallResult Call(const wchar_t* function, const CefV8ValueList& args)
{
    // A fresh handler and app for every call, so nothing carries over, and the receiver is a new
    // empty object with no page behind it.
    CefRefPtr<ClientAppExtensionHandler> handler = new ClientAppExtensionHandler(new CefClientApp());
    CallResult r;
    CefString exception;
    r.handled = handler->Execute(function, CefV8Value::CreateObject(), args, r.retval, exception);
    r.exception = exception.ToWString();
    return r;
}

CefRefPtr<CefV8Value> Str(const std::wstring& v)
{
    return CefV8Value::CreateString(v);
}

std::wstring StringResult(const CallResult& r)
{
    EXPECT_TRUE(r.retval && r.retval->IsString());
    return r.retval && r.retval->IsString() ? r.retval->GetStringValue().ToWString() : L"<none>";
}

// The cipher answers the portal's main frame only (ClientInfoAccessTest, in
// the running engine); a call from no page at all is no portal's either.
TEST(ExtensionHandler, ClientInfoOutsideAPageIsRefused)
{
    // Each function gets one valid string argument, so the refusal comes from the missing page,
    // not from the arguments.
    for (const wchar_t* function : { L"setClientInfo", L"getClientInfo" }) {
        CallResult r = Call(function, { Str(L"abc") });
        EXPECT_TRUE(r.handled);
        EXPECT_EQ(r.exception, L"Access denied: only the portal page may use this function") << function;
        EXPECT_FALSE(r.retval) << function;
    }
}

TEST(ExtensionHandler, VersionIgnoresItsArguments)
{
    EXPECT_EQ(StringResult(Call(L"getClientVersion", {})), L"2.0.0.1");
    EXPECT_EQ(StringResult(Call(L"getClientVersion", { CefV8Value::CreateInt(1), CefV8Value::CreateInt(2) })),
              L"2.0.0.1");
}

TEST(ExtensionHandler, BadCallsThrowInvalidMethodArguments)
{
    // Each case is wrong in count, type or name, and all must end in the same exception.
    struct Case
    {
        const wchar_t* function;
        CefV8ValueList args;
    } cases[] = {
        { L"sendMessage", {} },
        { L"sendMessage", { Str(L"") } },
        { L"sendMessage", { Str(L""), CefV8Value::CreateArray(0) } },
        { L"sendMessage", { CefV8Value::CreateInt(5) } },
        { L"sendMessage", { Str(L"setMini"), CefV8Value::CreateArray(0), CefV8Value::CreateInt(1) } },
        { L"setClientInfo", {} },
        { L"setClientInfo", { CefV8Value::CreateInt(1) } },
        { L"setClientInfo", { Str(L"a"), Str(L"b") } },
        { L"getClientInfo", { CefV8Value::CreateNull() } },
        { L"noSuchFunction", {} },
    };
    for (const Case& c : cases) {
        CallResult r = Call(c.function, c.args);
        // An unknown function name is still reported as handled, with the argument exception.
        EXPECT_TRUE(r.handled) << "the handler answers every call";
        EXPECT_EQ(r.exception, L"Invalid method arguments") << c.function << " with " << c.args.size() << " arguments";
        EXPECT_FALSE(r.retval);
    }
}

TEST(ExtensionHandler, SendMessageOutsideAPageThrows)
{
    // A well-formed command with one string argument still throws when no page is there.
    CallResult r = Call(L"sendMessage", { Str(L"setMini") });
    EXPECT_EQ(r.exception, L"Invalid method arguments");
}

} // namespace
