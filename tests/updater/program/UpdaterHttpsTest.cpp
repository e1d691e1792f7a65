// lumoraupd.exe against an HTTPS update server: Debian's nginx, started on
// 127.0.0.1 by run_with_tls_nginx.sh with certificates of a test authority
// that the test trusts in the Wine prefix while it runs. The manifest and
// the setup package come over TLS and the update installs as a user starts
// it; a server whose certificate no trusted authority signed, or that names
// another host, gets no request through and leaves the program folder as it
// was.
#include "StringCipher.h"
#include "TrustedTestAuthority.h"
#include "UpdaterCipherKey.h"
#include "UpdaterRunTest.h"
#include "UpdaterTestSupport.h"
#include "UpdateManifestSigner.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The file the stand-in setup installs from its payload folder.
const char kInstalledFile[] = "fresh.dll";
const std::string kInstalledBytes = "the installed file, fetched over TLS\r\n";

// What an installed update leaves: the main program, the stand-ins' logs,
// the updater's state and the file the setup installed.
const std::set<std::string> kFolderAfterInstall = { "lumora.exe", "lumora_stub.log", "setup_stub.log", "updstate.ini",
                                                    kInstalledFile };
// What a refused update leaves: nothing of the update.
const std::set<std::string> kFolderAfterRefusal = { "lumora.exe", "lumora_stub.log", "updstate.ini" };

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The access log's requests for `uri` (port|host|uri|range|status).
std::vector<std::vector<std::string>> RequestsFor(const std::string& uri)
{
    std::vector<std::vector<std::string>> found;
    for (const std::vector<std::string>& fields : NginxLogLines())
        if (fields.size() == 5 && fields[2] == uri) found.push_back(fields);
    return found;
}

class UpdaterHttpsTest : public UpdaterRunTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Env(L"LUMORA_TEST_TLS_PORT").empty()) << "run through run_with_tls_nginx.sh";
        ASSERT_TRUE(m_authority.Added());
        // The plain port stays unused: the updater is pointed at TLS below.
        PrepareRun(L"lumoraupd_https");
        if (HasFatalFailure()) return;
        m_files = m_serverRoot + L"lumo\\2014\\";
        CreateDirectoryW((m_serverRoot + L"lumo").c_str(), nullptr);
        CreateDirectoryW(m_files.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(LUMORA_TEST_BUILD_DIR L"\\tests\\updater_stub_setup.exe",
                              (m_files + L"setup.exe").c_str(), FALSE));
        m_payload = m_temp + L"lumoraupd_https\\payload\\";
        RemoveTree(m_payload);
        ASSERT_TRUE(CreateDirectoryW(m_payload.c_str(), nullptr));
        WriteWholeFile(m_payload + Wide(kInstalledFile), kInstalledBytes);
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"LUMORA_UPDATE_SERVER", nullptr);
        UpdaterRunTest::TearDown();
    }

    static std::string Port(const wchar_t* variable) { return Utf8Of(Env(variable)); }

    // The updater's test build asks this TLS port for its manifest.
    static void UseServerOn(const wchar_t* portVariable)
    {
        SetEnvironmentVariableW(L"LUMORA_UPDATE_SERVER", Wide("https://127.0.0.1:" + Port(portVariable)).c_str());
    }

    // The signed manifest on every port: version 99.0, its setup at
    // https://127.0.0.1:<setup port>/, run so that it installs the payload.
    void Publish(const wchar_t* setupPortVariable)
    {
        const std::string url = "https://127.0.0.1:" + Port(setupPortVariable) + "/lumo/2014/setup.exe";
        const std::string text = "[RUN]\r\nNAME=setup.exe /payload=" + Utf8Of(m_payload) +
            "\r\n[SETUP]\r\nVERSION=99.0\r\nFILE=99.0\r\nNAME=setup.exe\r\nURL=" +
            StringCipher(url, MakeUpdaterCipherKey(), CipherEncode) + "\r\n" +
            DigestKeysOfFile(m_files + L"setup.exe", "");
        WriteWholeFile(m_files + L"newupdate.ini", SignedManifest(text));
    }

    // The hidden manual check finds the new version; the user starts the
    // update. False when no wizard showed.
    bool StartUpdateAsTheUser()
    {
        StartUpdater(L"S");
        HWND wizard = WaitForUpdaterWindow(L"UpdateDlg", nullptr, true);
        if (!wizard) return false;
        PostClickTo(wizard, kUpdateButton);
        return true;
    }

    TrustedTestAuthority m_authority;
    std::wstring m_files;
    std::wstring m_payload;
};

TEST_F(UpdaterHttpsTest, AnUpdateServedOverTlsInstalls)
{
    StartMainStub();
    UseServerOn(L"LUMORA_TEST_TLS_PORT");
    Publish(L"LUMORA_TEST_TLS_PORT");
    ASSERT_TRUE(StartUpdateAsTheUser());
    ASSERT_TRUE(UpdaterEnds());
    EXPECT_TRUE(WaitForLog(m_program + L"setup_stub.log", "arguments"));
    EXPECT_EQ(kInstalledBytes, ReadWholeFile(m_program + Wide(kInstalledFile)));
    EXPECT_EQ(Listed(kFolderAfterInstall), Listed(NamesIn(m_program)));

    // Each request of both files, the setup's ranges included, was answered
    // on the TLS port: one in clear text there gets 400 and no file.
    for (const char* uri : { "/lumo/2014/newupdate.ini", "/lumo/2014/setup.exe" }) {
        SCOPED_TRACE(uri);
        const std::vector<std::vector<std::string>> requests = RequestsFor(uri);
        EXPECT_FALSE(requests.empty());
        for (const std::vector<std::string>& request : requests) {
            EXPECT_EQ(Port(L"LUMORA_TEST_TLS_PORT"), request[0]);
            EXPECT_EQ(request[3].empty() ? "200" : "206", request[4]) << request[3];
        }
    }
}

// The check's server, or only the setup's, shows a certificate of an
// authority nobody trusts or one made out to another host: the check ends
// quietly, or the download fails and is given up; the main program runs on
// and the program folder holds nothing of the update.
TEST_F(UpdaterHttpsTest, AnUntrustedOrMisnamedServerMovesNothing)
{
    const struct
    {
        const char* what;
        const wchar_t* manifestPort;
        const wchar_t* setupPort;
        // The Windows error the failure record gives for the handshake.
        const char* error;
    } cases[] = {
        // Failed checks first: an accepted manifest leaves updstate.ini for the cases after it.
        { "the check's server is unknown to the trusted authorities", L"LUMORA_TEST_TLS_UNTRUSTED_PORT",
          L"LUMORA_TEST_TLS_PORT", "Windows error " },
        { "the check's server names another host", L"LUMORA_TEST_TLS_OTHER_NAME_PORT", L"LUMORA_TEST_TLS_PORT",
          "Windows error " },
        // The whole chain sent: the unknown root is its only fault.
        { "the check's server's root is unknown", L"LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT", L"LUMORA_TEST_TLS_PORT",
          "Windows error " },
        { "the setup's server is unknown to the trusted authorities", L"LUMORA_TEST_TLS_PORT",
          L"LUMORA_TEST_TLS_UNTRUSTED_PORT", "Windows error " },
        { "the setup's server names another host", L"LUMORA_TEST_TLS_PORT", L"LUMORA_TEST_TLS_OTHER_NAME_PORT",
          "Windows error " },
        { "the setup's server's root is unknown", L"LUMORA_TEST_TLS_PORT", L"LUMORA_TEST_TLS_UNKNOWN_ROOT_PORT",
          "Windows error " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetFailureRecords();
        DeleteFileW((m_program + L"lumora_stub.log").c_str());
        StartMainStub();
        UseServerOn(c.manifestPort);
        Publish(c.setupPort);
        const bool checkTrusted = c.manifestPort == std::wstring(L"LUMORA_TEST_TLS_PORT");
        if (checkTrusted) {
            ASSERT_TRUE(StartUpdateAsTheUser());
            HWND box = WaitForUpdaterWindow(L"Joyvale升级程序", nullptr, true);
            ASSERT_NE(nullptr, box) << "the failed download is told";
            SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0); // "取消": given up
        } else {
            StartUpdater(L"S");
            EXPECT_EQ(nullptr, WaitForUpdaterWindow(nullptr, nullptr, true)) << "a failed hidden check shows nothing";
        }
        ASSERT_TRUE(UpdaterEnds());
        const std::string failed = checkTrusted ? "setup.exe" : "newupdate.ini";
        ExpectOneFailureRecord("https://127.0.0.1:" + Port(checkTrusted ? c.setupPort : c.manifestPort) +
                                   "/lumo/2014/" + failed,
                               { "the request got no answer", c.error });
        std::set<std::string> expected = kFolderAfterRefusal;
        expected.insert("Log");
        if (!checkTrusted) expected.erase("updstate.ini"); // no manifest was accepted
        EXPECT_EQ(Listed(expected), Listed(NamesIn(m_program)));
        EXPECT_EQ("", ReadWholeFile(m_program + L"setup_stub.log")) << "no setup ran";
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_mainStub.hProcess, 0)) << "the main program was not closed";
        // The handshake failed before any request was sent.
        for (const std::vector<std::string>& request : NginxLogLines())
            if (request.size() == 5) EXPECT_NE(Port(checkTrusted ? c.setupPort : c.manifestPort), request[0]);
        EndProcess(m_mainStub);
    }
}

} // namespace
