// Downloads over HTTPS from Debian's nginx, started on 127.0.0.1 by
// run_with_tls_nginx.sh with certificates made for the run. The test adds
// the run's test authority to the trusted roots of the Wine prefix (the
// user's "Root" store, which WinINet's certificate check reads) and removes
// it when it ends. The manifest and the setup are fetched through
// the download manager, as the wizard fetches them.
#include "AnsiText.h"
#include "DownloadManager.h"
#include "FileDigest.h"
#include "TrustedTestAuthority.h"
#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string EnvText(const char* name)
{
    char value[MAX_PATH] = {};
    const DWORD size = GetEnvironmentVariableA(name, value, MAX_PATH);
    return size > 0 && size < MAX_PATH ? std::string(value) : std::string();
}

std::string TlsUrl(const char* portVariable, const std::string& path)
{
    return "https://127.0.0.1:" + EnvText(portVariable) + path;
}

// One line of the access log: port|host|uri|range|status.
struct LoggedRequest
{
    std::string port, host, uri, range, status;
};

std::vector<LoggedRequest> AccessLog()
{
    std::vector<LoggedRequest> found;
    for (const std::vector<std::string>& fields : NginxLogLines()) {
        if (fields.size() == 5) found.push_back({ fields[0], fields[1], fields[2], fields[3], fields[4] });
    }
    return found;
}

class HttpsDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(EnvText("LUMORA_TEST_TLS_PORT").empty()) << "run through run_with_tls_nginx.sh";
        ASSERT_TRUE(m_authority.Added());
        m_folder = FreshFolder(std::string("tls_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_manager.SetOwner(m_recorder.Window());
        m_setup = RandomBytes(3 << 20, 71);
        TestServer::Serve("LumoraSetup.exe", m_setup);
        TestServer::Serve("newupdate.ini", "[SETUP]\r\nVERSION=9.9.9.9\r\n");
        m_digest = DigestOfBytes(m_setup);
    }

    // The manifest download as the wizard runs it: the message that ended it.
    UINT FetchManifest(const std::string& url)
    {
        m_recorder.Clear();
        m_manager.StartInfoDownload(url, std::wstring(m_folder.begin(), m_folder.end()));
        PostedMessage probed = m_recorder.WaitForAny({ WM_MANIFEST_PROBED, WM_MANIFEST_FAILED });
        if (probed.message != WM_MANIFEST_PROBED) return probed.message;
        m_manager.GetInfoDownload()->StartTransfer();
        const UINT ended = m_recorder.WaitForAny({ WM_MANIFEST_DOWNLOADED, WM_MANIFEST_FAILED }).message;
        m_manager.GetInfoDownload()->Stop();
        m_manager.ReleaseInfoDownload();
        return ended;
    }

    // The setup's download, pinned by the manifest's size and SHA-256: the
    // message that ended it.
    UINT FetchSetup(const std::string& url)
    {
        DownloadRequest request;
        request.downloadPath = FromAnsi(m_folder);
        request.url = url;
        request.fileName = L"LumoraSetup.exe";
        m_manager.AddFileDownload(request);
        m_manager.ExpectDigest(url, m_digest);
        m_recorder.Clear();
        m_manager.StartDownload(url);
        PostedMessage probed = m_recorder.WaitForAny({ WM_DOWNLOAD_PROBED, WM_DOWNLOAD_FAILED });
        if (probed.message != WM_DOWNLOAD_PROBED) return probed.message;
        m_manager.StartDownload(url);
        PostedMessage done = m_recorder.WaitForAny({ WM_DOWNLOAD_COMPLETED, WM_DOWNLOAD_FAILED });
        if (done.message == WM_DOWNLOAD_COMPLETED) {
            // What the wizard does with the record.
            m_manager.DecrementPending();
            m_manager.MoveToFinished(done.completed);
            done.completed.download->Stop();
            delete done.completed.download;
        }
        return done.message;
    }

    // Both downloads from the server on that port fail, no request reaches
    // it, and nothing lands in the folder.
    void ExpectRefusedWithNothingKept(const char* portVariable)
    {
        SCOPED_TRACE(portVariable);
        EXPECT_EQ(static_cast<UINT>(WM_MANIFEST_FAILED), FetchManifest(TlsUrl(portVariable, "/newupdate.ini")));
        EXPECT_EQ(static_cast<UINT>(WM_DOWNLOAD_FAILED), FetchSetup(TlsUrl(portVariable, "/LumoraSetup.exe")));
        EXPECT_EQ(std::vector<std::string>{}, FolderEntries(m_folder));
        for (const LoggedRequest& request : AccessLog()) EXPECT_NE(EnvText(portVariable), request.port) << request.uri;
    }

    TrustedTestAuthority m_authority;
    std::string m_folder;
    std::string m_setup;
    FileDigest m_digest;
    MessageRecorder m_recorder;
    CDownloadManager m_manager;
};

TEST_F(HttpsDownloadTest, ManifestAndSetupArriveOverTls)
{
    EXPECT_EQ(static_cast<UINT>(WM_MANIFEST_DOWNLOADED),
              FetchManifest(TlsUrl("LUMORA_TEST_TLS_PORT", "/newupdate.ini")));
    EXPECT_EQ("[SETUP]\r\nVERSION=9.9.9.9\r\n", ReadWholeFile(m_folder + "newupdate.ini"));

    ASSERT_EQ(static_cast<UINT>(WM_DOWNLOAD_COMPLETED), FetchSetup(TlsUrl("LUMORA_TEST_TLS_PORT", "/LumoraSetup.exe")));
    EXPECT_TRUE(m_setup == ReadWholeFile(m_folder + "LumoraSetup.exe"));

    // Every request, the ranges included, was answered on the TLS port: a
    // request in clear text there gets 400 and no file.
    std::vector<LoggedRequest> setupRequests;
    for (const LoggedRequest& request : AccessLog()) {
        if (request.uri == "/LumoraSetup.exe") setupRequests.push_back(request);
    }
    ASSERT_GE(setupRequests.size(), 2u); // the probe and the ranges
    for (const LoggedRequest& request : setupRequests) {
        SCOPED_TRACE(request.range);
        EXPECT_EQ(EnvText("LUMORA_TEST_TLS_PORT"), request.port);
        EXPECT_EQ("206", request.status);
    }
}

// A server whose certificate no trusted authority signed, or that names
// another host, gets no request through: both downloads fail, and nothing
// lands in the folder.
TEST_F(HttpsDownloadTest, AnUntrustedOrMisnamedCertificateFailsWithNothingKept)
{
    for (const char* port : { "LUMORA_TEST_TLS_UNTRUSTED_PORT", "LUMORA_TEST_TLS_OTHER_NAME_PORT" })
        ExpectRefusedWithNothingKept(port);
}

// A server that sends its whole chain up to a root nobody trusts: the chain
// is complete and its revocation can be checked, so the unknown root is the
// only fault (a server sending its certificate alone also fails the
// revocation check, which hid a client that let unknown roots through).
TEST_F(HttpsDownloadTest, ACertificateWhoseOnlyFaultIsItsUnknownRootFails)
{
    ASSERT_FALSE(EnvText("LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT").empty()) << "run through run_with_tls_nginx.sh";
    ExpectRefusedWithNothingKept("LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT");
}

// A redirect may keep the host and TLS (followed), but neither leave TLS nor
// go to another host: those fail before the new address is asked anything.
TEST_F(HttpsDownloadTest, RedirectsStayOnTheHostAndOnTls)
{
    ASSERT_EQ(static_cast<UINT>(WM_DOWNLOAD_COMPLETED),
              FetchSetup(TlsUrl("LUMORA_TEST_TLS_PORT", "/samehost/LumoraSetup.exe")));
    EXPECT_TRUE(m_setup == ReadWholeFile(m_folder + "LumoraSetup.exe"));
    DeleteFileA((m_folder + "LumoraSetup.exe").c_str());

    for (const char* path : { "/tohttp/LumoraSetup.exe", "/tohost/LumoraSetup.exe" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(static_cast<UINT>(WM_DOWNLOAD_FAILED), FetchSetup(TlsUrl("LUMORA_TEST_TLS_PORT", path)));
        EXPECT_EQ(std::vector<std::string>{}, FolderEntries(m_folder));
    }
    for (const LoggedRequest& request : AccessLog()) {
        SCOPED_TRACE(request.uri);
        if (request.uri.find("LumoraSetup") == std::string::npos) continue; // the script's start-up check
        EXPECT_NE(EnvText("LUMORA_TEST_HTTP_PORT"), request.port);          // nothing in clear text
        EXPECT_NE("localhost", request.host);                               // nothing to the other host
    }
}

} // namespace
