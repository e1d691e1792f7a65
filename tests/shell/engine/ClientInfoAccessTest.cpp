// The client-info cipher of the page's app object in the running engine: the
// portal's own main frame enciphers and deciphers with it; a frame inside the
// page, a view a link took to another site and a popup of another site can
// neither read what the portal keeps nor forge it.
#include "EngineFixture.h"

#include "HeldPageServer.h"

namespace engine_test {
namespace {

const char kRefused[] = "Access denied: only the portal page may use this function";

Json::Value OneString(const std::string& text)
{
    Json::Value args(Json::arrayValue);
    args.append(text);
    return args;
}

std::string Utf8(const std::wstring& text)
{
    return CefString(text).ToString();
}

class ClientInfoAccessTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        portal_ = OpenView(WritePage(L"clientinfo_portal.html", "Portal"));
        ASSERT_TRUE(portal_);
        ASSERT_TRUE(server_.Start());
        // An address of the loopback server: another origin than the portal's pages.
        std::wstring held = server_.HeldAddress();
        otherSite_ = Utf8(held.substr(0, held.rfind(L'/')) + L"/other.html");
        secret_ = CallPage(portal_->GetIdentifier(), "app.setClientInfo", OneString(kSecret))["result"].asString();
        ASSERT_FALSE(secret_.empty());
    }
    // Both functions, from a page that is not the portal, each with the
    // refusal and no text.
    void ExpectRefused(const std::function<Json::Value(const std::string&, const Json::Value&)>& call,
                       const std::string& where)
    {
        for (const char* function : { "app.getClientInfo", "app.setClientInfo" }) {
            Json::Value answer = call(function, OneString(function[4] == 'g' ? secret_ : kSecret));
            EXPECT_EQ(answer["exception"].asString(), kRefused) << where << " " << function;
            EXPECT_FALSE(answer.isMember("result")) << where << " " << function << ": " << answer["result"];
        }
    }

    static constexpr const char* kSecret = "user=alice;token=42";
    CefRefPtr<CefBrowser> portal_;
    HeldPageServer server_;
    std::string otherSite_;
    std::string secret_;
};

TEST_F(ClientInfoAccessTest, ThePortalsMainFrameEnciphersAndDeciphers)
{
    int id = portal_->GetIdentifier();
    EXPECT_NE(secret_, kSecret);
    EXPECT_EQ(CallPage(id, "app.getClientInfo", OneString(secret_))["result"].asString(), kSecret);
    EXPECT_EQ(CallPage(id, "app.getClientInfo", OneString("this was never enciphered"))["result"].asString(), "");
    // Not ASCII: the cipher works on UTF-8 bytes and comes back as the same text.
    const std::string chinese = "用户信息";
    std::string enciphered = CallPage(id, "app.setClientInfo", OneString(chinese))["result"].asString();
    EXPECT_EQ(CallPage(id, "app.getClientInfo", OneString(enciphered))["result"].asString(), chinese);
}

// Whatever the frame's address, the portal's own included: only the main frame is the portal.
TEST_F(ClientInfoAccessTest, FramesInsideThePortalAreRefused)
{
    const std::string frames[] = { "http://evil.example/", otherSite_, "http://127.0.0.1:8790/in.html",
                                   "file:///C:/portal/frame.html" };
    for (const std::string& frame : frames) {
        ExpectRefused(
            [&](const std::string& call, const Json::Value& args) {
                return CallPageFromFrame(portal_->GetIdentifier(), frame, call, args);
            },
            frame);
    }
    EXPECT_EQ(CallPage(portal_->GetIdentifier(), "app.getClientInfo", OneString(secret_))["result"].asString(), kSecret)
        << "the portal still can";
}

// A link took the portal's view to another site: its main frame is no portal's.
TEST_F(ClientInfoAccessTest, AViewALinkTookToAnotherSiteIsRefused)
{
    int id = portal_->GetIdentifier();
    portal_->GetMainFrame()->LoadURL(otherSite_);
    ASSERT_TRUE(PumpUntil([&] {
        const Json::Value browsers = CallPage(id, "list")["result"];
        for (const Json::Value& b : browsers)
            if (b["id"].asInt() == id) return b["url"].asString() == otherSite_;
        return false;
    })) << "the view did not load "
        << otherSite_;
    ExpectRefused([&](const std::string& call, const Json::Value& args) { return CallPage(id, call, args); },
                  otherSite_);
    // Its version is no secret.
    EXPECT_EQ(CallPage(id, "app.getClientVersion")["result"].asString(), "2.0.0.1");
}

TEST_F(ClientInfoAccessTest, APopupOfAnotherSiteIsRefused)
{
    Json::Value open(Json::arrayValue);
    open.append(otherSite_);
    open.append("lumora");
    size_t before = handler_->created.size();
    CallPage(portal_->GetIdentifier(), "window.open", open);
    ASSERT_TRUE(PumpUntil([&] { return handler_->created.size() == before + 1; }));
    CefRefPtr<CefBrowser> popup = handler_->created.back();
    ASSERT_TRUE(popup->IsPopup());
    int id = popup->GetIdentifier();
    ExpectRefused([&](const std::string& call, const Json::Value& args) { return CallPage(id, call, args); },
                  "popup of " + otherSite_);
}

} // namespace
} // namespace engine_test
