// The manifest check run against a stand-in for the wizard dialog, in a
// folder of its own per test case, with the tests' signing key.
#pragma once

#include "AnsiText.h"
#include "UpdateManifest.h"
#include "UpdateManifestSigner.h"
#include "UpdaterCipherKey.h"
#include "UpdaterTestSupport.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

// Stands in for the wizard dialog: each getter returns a public field, and each setter stores into
// one, so a test can read what the manifest check reported after RunCheck.
class FakeUpdateDialog : public IUpdateCheckHost
{
public:
    WORD GetUpdateMode() override { return mode; }
    void SetUpdateMode(WORD value) override { mode = value; }
    std::wstring GetInstallFolder() override { return installFolder; }
    std::wstring GetManifestPath() override { return manifestPath; }
    std::string GetManifestUrl() override { return manifestUrl; }
    CDownloadManager& GetDownloadManager() override { return manager; }
    HWND GetWindow() override { return window; }
    void SetFoundVersionText(const std::wstring& text) override { foundVersion = text; }
    void SetNewFeatures(const std::wstring& text) override { newFeatures = text; }
    void SetSetupFileName(const std::wstring& name) override { setupName = name; }
    void SetSetupUrl(const std::string& url) override { setupUrl = url; }
    // Closes the timer handle it is given and starts no thread, so the handle does not leak; the
    // only trace left is timerStarted.
    void StartProgressTimerThread(HANDLE timer) override
    {
        timerStarted = true;
        CloseHandle(timer);
    }

    WORD mode = UpdateModeInteractive;
    std::wstring installFolder, manifestPath;
    std::string manifestUrl = "http://127.0.0.1/lumo/2014/newupdate.ini?123";
    CDownloadManager manager;
    HWND window = nullptr;
    std::wstring foundVersion, newFeatures, setupName;
    std::string setupUrl;
    bool timerStarted = false;
};

class UpdateManifestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_folder ends in a backslash, since file names such as "newupdate.ini" are appended to
        // it directly.
        m_folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The previous directory is saved before switching into the test's folder, and TearDown
        // switches back to it.
        GetCurrentDirectoryA(MAX_PATH, m_previous);
        SetCurrentDirectoryA(m_folder.c_str());
        m_dialog.installFolder = FromAnsi(m_folder);
        m_dialog.manifestPath = FromAnsi(m_folder + "newupdate.ini");
        m_dialog.window = m_recorder.Window();
        m_dialog.manager.SetOwner(m_recorder.Window());
        // The installed main program: a copy of a system file with a version.
        wchar_t system[MAX_PATH];
        GetSystemDirectoryW(system, MAX_PATH);
        // A copy of a system file stands in for the installed main program because it carries a
        // version resource; without one, m_installedVersion would stay empty and SetUp would fail.
        CopyFileW((std::wstring(system) + L"\\kernel32.dll").c_str(), (m_dialog.installFolder + L"lumora.exe").c_str(),
                  FALSE);
        QueryFileVersion(m_dialog.installFolder + L"lumora.exe", m_installedVersion);
        ASSERT_FALSE(m_installedVersion.empty());
    }
    void TearDown() override { SetCurrentDirectoryA(m_previous); }

    // As the update server publishes it: signed with the tests' key.
    void WriteManifest(const std::string& text) { WriteWholeFile(m_folder + "newupdate.ini", SignedManifest(text)); }

    // SIZE and SHA256 keys for an entry (suffix "" for SETUP); these tests
    // fetch nothing, so any bytes do.
    static std::string Digest(const std::string& suffix) { return DigestKeys("bytes of " + suffix, suffix); }

    static std::string Encipher(const std::string& text)
    {
        return StringCipher(text, MakeUpdaterCipherKey(), CipherEncode);
    }

    // The recorder is cleared first so that a message left over from an earlier check in the same
    // test is not taken as this check's result.
    UINT RunCheck()
    {
        m_recorder.Clear();
        ParseUpdateManifest(&m_dialog);
        return m_recorder.WaitForAny({ WM_UPDATE_NEW_VERSION, WM_UPDATE_ALREADY_NEWEST, WM_MANIFEST_FAILED }).message;
    }

    // The manager's task list is read only while it is locked. The addresses are sorted so that
    // tests can compare against a fixed vector whatever order the tasks are kept in.
    std::vector<std::string> QueuedUrls()
    {
        std::vector<std::string> urls;
        m_dialog.manager.Lock();
        for (const auto& entry : m_dialog.manager.Tasks()) urls.push_back(entry.first);
        m_dialog.manager.Unlock();
        std::sort(urls.begin(), urls.end());
        return urls;
    }

    std::string m_folder;
    char m_previous[MAX_PATH] = {};
    MessageRecorder m_recorder;
    FakeUpdateDialog m_dialog;
    std::wstring m_installedVersion;
};
