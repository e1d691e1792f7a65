// The update journey with our own installer as the setup package: the
// earlier real installer puts an installation in place, lumora.exe of that
// installation starts the updater as at every start, the loopback server
// offers the newer real installer in a signed manifest, and the user clicks
// "立即更新". The installer runs with the wizard's handle as an update: no page
// of its own, the wizard follows it to the end, and the newer lumora.exe runs
// from the same folder. All along the user sees one window at a time, and
// never none.
#include "AnsiText.h"
#include "AppDirectory.h"
#include "ProcessJob.h"
#include "ProcessRoutines.h"
#include "ScreenWatch.h"
#include "SelfRelocation.h"
#include "SetupDriver.h"
#include "StandInWizard.h"
#include "StringCipher.h"
#include "TestProcesses.h"
#include "UpdateJourneyInstallation.h"
#include "UpdaterCipherKey.h"
#include "UpdaterTestSupport.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <bcrypt.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const DWORD kLimitMs = 90000;
const wchar_t kTarget[] = L"C:\\Lumora 更新";
const wchar_t kInstallTitle[] = L"安装Lumora";
// The exit code of an update run that showed why it failed.
const DWORD kFailureShown = 4;

typedef std::map<std::wstring, std::string> Snapshot;
typedef std::set<std::wstring> Names;

template <typename Condition> bool WaitFor(Condition done, DWORD limitMs = kLimitMs)
{
    return CSetupDriver::WaitUntil(done, limitMs);
}

std::wstring Installers()
{
    return LUMORA_JOURNEY_INSTALLERS;
}

// Read as a virus scanner reads: sharing every kind of access, so that the
// installer can still move the file meanwhile.
std::string ReadShared(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

Snapshot FilesOf(const std::wstring& folder)
{
    Snapshot files;
    for (const wchar_t* name : kProgramFiles) files[name] = ReadShared(WithTrailingSlash(folder) + name);
    return files;
}

std::string Sha256Hex(const std::string& bytes)
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32] = {};
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return std::string();
    bool done = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
        BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(bytes.size()), 0) == 0 &&
        BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0;
    if (hash) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!done) return std::string();
    std::string hex;
    char pair[3];
    for (unsigned char byte : digest) {
        snprintf(pair, sizeof(pair), "%02x", byte);
        hex += pair;
    }
    return hex;
}

HWND FindVisibleWizard()
{
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetPropW(window, L"lumoravid_UpdateDlg") && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// A visible top-level window of a running program of this name that
// `matches` accepts, or null.
HWND FindWindowOfProgram(const wchar_t* program, const std::function<bool(HWND)>& matches)
{
    for (const RunningProcess& process : ProcessesNamed(program)) {
        for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process.id && IsWindowVisible(window) && matches(window)) return window;
        }
    }
    return nullptr;
}

// A visible box of the updater with this title, such as "错误".
HWND FindUpdaterBox(const wchar_t* title)
{
    return FindWindowOfProgram(L"lumoraupd.exe", [title](HWND window) {
        wchar_t text[16] = {};
        GetWindowTextW(window, text, 16);
        return wcscmp(text, title) == 0;
    });
}

// Every name under the folder, relative to it, folders with a trailing
// backslash.
void AddNamesUnder(const std::wstring& folder, const std::wstring& relative, Names& names)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + relative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            names.insert(relative + name + L"\\");
            AddNamesUnder(folder, relative + name + L"\\", names);
        } else {
            names.insert(relative + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

Names NamesUnder(const std::wstring& folder)
{
    Names names;
    AddNamesUnder(WithTrailingSlash(folder), L"", names);
    return names;
}

// The names of `after` that `before` did not have.
std::string Added(const Names& before, const Names& after)
{
    std::string added;
    for (const std::wstring& name : after) {
        if (!before.count(name)) added += " " + Utf8Of(name);
    }
    return added;
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

// The top-level names of %TEMP%: what a run leaves there shows as one.
Names TempNames()
{
    Names names;
    for (const std::wstring& name : NamesUnder(TempFolder())) {
        if (name.find(L'\\') == std::wstring::npos || name.find(L'\\') == name.size() - 1) names.insert(name);
    }
    return names;
}

// A box (a dialog of the system's) the setup shows.
HWND FindSetupBox()
{
    return FindWindowOfProgram(L"LumoraSetup.exe", [](HWND window) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        return wcscmp(name, L"#32770") == 0;
    });
}

// The text of a system box.
std::wstring BoxText(HWND box)
{
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

// A window of the process, visible on the screen, or null.
HWND VisibleWindowOf(DWORD processId)
{
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// Whether a program file could be started as it stands: there, of the
// installed bytes' size, and not held by a writer.
std::string HowTheProgramFileIs(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "the program file cannot be opened to read alone (error " + std::to_string(GetLastError()) + ")";
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    CloseHandle(file);
    return "the program file opens to read alone, " + std::to_string(size.QuadPart) + " bytes";
}

// Every top-level window of the programs, shown or not, for a failure to
// name.
std::string EveryWindowOfTheUpdate()
{
    std::string out;
    for (const wchar_t* name : { L"lumora.exe", L"lumoraupd.exe", L"LumoraSetup.exe" }) {
        for (const RunningProcess& p : ProcessesNamed(name)) {
            out += "\n  " + Utf8Of(name) + " " + std::to_string(p.id) + " " + Utf8Of(p.image);
            for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner != p.id) continue;
                wchar_t cls[64] = {};
                GetClassNameW(w, cls, 64);
                RECT r = {};
                GetWindowRect(w, &r);
                out += "\n    " + Utf8Of(cls) + " vis " + std::to_string(IsWindowVisible(w)) + " icon " +
                    std::to_string(IsIconic(w)) + " prop " + std::to_string(GetPropW(w, L"lumora") != nullptr) +
                    " owner " + std::to_string(reinterpret_cast<LONG_PTR>(GetWindow(w, GW_OWNER))) + " rect " +
                    std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                    std::to_string(r.bottom) + " enabled " + std::to_string(IsWindowEnabled(w));
            }
        }
    }
    return out;
}

// The ways a user closes a window: Esc, Alt+F4, the taskbar's close (the
// window menu's command) and a close that another program sends.
struct TClose
{
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

const TClose kCloses[] = {
    { "Esc", WM_KEYDOWN, VK_ESCAPE, 0x00010001 },
    { "Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x203E0001 },
    { "the taskbar's close", WM_SYSCOMMAND, SC_CLOSE, 0 },
    { "WM_CLOSE", WM_CLOSE, 0, 0 },
};

void PostClose(HWND window, const TClose& close)
{
    PostMessageW(window, close.message, close.wParam, close.lParam);
}

// Every thread of the process stops where it is, in one call, so the test can
// look at the folder in the middle of the copy before it ends the process.
bool SuspendProcess(HANDLE process)
{
    using SuspendCall = LONG(NTAPI*)(HANDLE);
    const auto suspend =
        reinterpret_cast<SuspendCall>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSuspendProcess"));
    return suspend != nullptr && suspend(process) >= 0;
}

// Whether a window of the update's programs still has something to paint.
bool AnyUpdateWindowUnpainted()
{
    bool unpainted = false;
    for (const wchar_t* name : { L"lumora.exe", L"lumoraupd.exe", L"LumoraSetup.exe" }) {
        for (const RunningProcess& process : ProcessesNamed(name)) {
            for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner != process.id || !IsWindowVisible(w)) continue;
                if (GetUpdateRect(w, nullptr, FALSE)) unpainted = true;
                for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    if (IsWindowVisible(c) && GetUpdateRect(c, nullptr, FALSE)) unpainted = true;
            }
        }
    }
    return unpainted;
}

class InstallerJourneyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseTestUpdateServer(m_port, m_serverRoot)) << "run through run_with_server.sh";
        // The newer program that the setup starts through the desktop shell
        // has the shell's environment: its updater finds the server here.
        WriteWholeFile(ServerNoteForShellStartedPrograms(), "127.0.0.1:" + Utf8Of(m_port));
        m_earlier = FilesOf(Installers() + L"\\earlier_bin");
        m_newer = FilesOf(Installers() + L"\\newer_bin");
        ASSERT_TRUE(m_earlier[L"lumora.exe"] != m_newer[L"lumora.exe"]);
        InstallEarlier();
        ASSERT_TRUE(CopyFileW((Installers() + L"\\newer\\LumoraSetup.exe").c_str(),
                              (m_serverRoot + L"LumoraSetup.exe").c_str(), FALSE));
    }

    // The earlier installation, as a user's first install makes it, and
    // nothing else of Lumora's.
    void InstallEarlier()
    {
        StopEverything();
        RemoveInstallation();
        CSetupDriver installer;
        ASSERT_TRUE(installer.Start(L"\"" + Installers() + L"\\earlier\\LumoraSetup.exe\" /S /D=" + kTarget));
        ASSERT_EQ(0u, installer.WaitForExit(kLimitMs));
        ASSERT_TRUE(FilesOf(kTarget) == m_earlier);
        m_errorShown = false;
        m_screen = CScreenWatch();
    }

    void TearDown() override
    {
        StopEverything();
        // What the programs started under other names, or that had no name yet
        // when its starter was killed, ends with the test as well.
        EXPECT_TRUE(m_started.EndAll()) << "could not be ended: " << ProcessJob::Described(m_started.Running());
        RemoveInstallation();
        DeleteFileW(ServerNoteForShellStartedPrograms().c_str());
    }

    static std::wstring ServerNoteForShellStartedPrograms()
    {
        return TemporaryDirectory() + L"lumora_update_server_for_tests.txt";
    }

    static void StopEverything()
    {
        static const wchar_t* const kRing[] = { L"lumoraupd.exe", L"LumoraSetup.exe", L"Uprelay.exe", L"lumora.exe" };
        for (int round = 0; round < 10; ++round) {
            bool anyLeft = false;
            for (const wchar_t* name : kRing) {
                if (ProcessesNamed(name).empty()) continue;
                anyLeft = true;
                KillProcessesNamed(name);
            }
            if (!anyLeft) return;
        }
    }

    // The folder, its entry and the shortcuts the installer made.
    static void RemoveInstallation()
    {
        RemoveTree(kTarget);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kUninstallKey);
        wchar_t folder[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder)))
            DeleteFileW((std::wstring(folder) + L"\\Lumora.lnk").c_str());
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, folder)))
            RemoveTree(std::wstring(folder) + L"\\Lumora");
    }

    // Every manifest the server gives out goes through here, signed with the
    // test key.
    void Publish(const std::string& text)
    {
        const std::wstring manifest = m_serverRoot + L"newupdate.ini";
        DeleteFileW(manifest.c_str());
        WriteWholeFile(manifest + L".tmp", text);
        ASSERT_TRUE(
            MoveFileExW((manifest + L".tmp").c_str(), (manifest + L".tosign").c_str(), MOVEFILE_REPLACE_EXISTING));
        ASSERT_TRUE(WaitFor([&]() { return PathExists(manifest) && !PathExists(manifest + L".tosign"); }, 30000))
            << "the manifest was not signed";
        ASSERT_NE(std::string::npos, ReadWholeFile(manifest).find("[SIGNATURE]\r\nECDSA="));
    }

    // The newer installer as the setup package, with its size and hash. The
    // manifest's text is in the system's code page, as a file without a
    // byte-order mark is read.
    void PublishManifest(const std::string& runArguments)
    {
        std::string setup = ReadWholeFile(m_serverRoot + L"LumoraSetup.exe");
        std::string url = "http://127.0.0.1:" + Utf8Of(m_port) + "/lumo/2014/LumoraSetup.exe";
        Publish("[RUN]\r\nNAME=LumoraSetup.exe" + runArguments +
                "\r\n[SETUP]\r\nVERSION=" + Utf8Of(LUMORA_JOURNEY_NEWER_VERSION) +
                "\r\nFILE=" + Utf8Of(LUMORA_JOURNEY_NEWER_VERSION) + "\r\nNEWFEATURES=" + ToAnsi(L"新的版本") +
                "\r\nNAME=LumoraSetup.exe\r\nURL=" + StringCipher(url, MakeUpdaterCipherKey(), CipherEncode) +
                "\r\nSIZE=" + std::to_string(setup.size()) + "\r\nSHA256=" + Sha256Hex(setup) + "\r\n");
    }

    void StartLumora()
    {
        std::wstring folder = kTarget;
        PROCESS_INFORMATION process = {};
        ASSERT_TRUE(m_started.Start(L"\"" + folder + L"\\lumora.exe\"", folder, process))
            << m_started.StartFailure() << "; " << HowTheProgramFileIs(folder + L"\\lumora.exe")
            << "; the programs:" << EveryWindowOfTheUpdate();
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    // The new-version page, shot, and what the folder and %TEMP% hold then.
    HWND AwaitNewVersionPage(const std::wstring& shot)
    {
        HWND wizard = nullptr;
        EXPECT_TRUE(WaitFor([&]() { return (wizard = FindVisibleWizard()) != nullptr; }))
            << "no new version offered; manifest requests: " << TestServer::RequestsFor("newupdate.ini").size()
            << "; the programs:" << EveryWindowOfTheUpdate();
        Shot(shot);
        m_folderBefore = NamesUnder(kTarget);
        m_tempBefore = TempNames();
        return wizard;
    }

    // The new-version page, then "立即更新". A click the page was not ready
    // for is given again, only after seconds without any sign of the update.
    // From the click on a window stands on the screen at every look.
    void AcceptUpdate(const std::wstring& shot)
    {
        HWND wizard = AwaitNewVersionPage(shot);
        ASSERT_NE(nullptr, wizard);
        const size_t asked = TestServer::RequestsFor("LumoraSetup.exe").size();
        auto begun = [&]() {
            return TestServer::RequestsFor("LumoraSetup.exe").size() > asked ||
                !ProcessesNamed(L"LumoraSetup.exe").empty();
        };
        PostClickTo(wizard, kUpdateButton);
        m_clicked = GetTickCount64();
        m_screen.ExpectAWindowFromNowOn();
        ULONGLONG clicked = m_clicked;
        ASSERT_TRUE(Await([&]() {
            if (begun()) return true;
            if (GetTickCount64() - clicked > 5000 && IsWindow(wizard)) {
                PostClickTo(wizard, kUpdateButton);
                clicked = GetTickCount64();
            }
            return false;
        })) << "the click started no update";
    }

    // Waits for `done`, looking at the screen and noting whether the
    // updater ever showed its error box. When the limit runs out it says what
    // the update looked like then.
    ::testing::AssertionResult Await(const std::function<bool()>& done, DWORD limitMs = kLimitMs)
    {
        if (WaitFor(
                [&]() {
                    m_screen.Look();
                    if (FindUpdaterBox(L"错误")) m_errorShown = true;
                    return done();
                },
                limitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited " << limitMs / 1000 << " s; last saw: " << Seen();
    }

    // The update's state for a failure to name: its programs and windows,
    // what the installation folder and its "cache" hold, what of the update
    // is left, and every request the server got.
    static std::string Seen()
    {
        const std::wstring folder = WithTrailingSlash(kTarget);
        return "folder: [" + Utf8Of(JoinedNames(folder)) + "]; cache: [" + Utf8Of(JoinedNames(folder + L"cache\\")) +
            "]; left of the update:" + UpdateLeftovers() + "; requests: [" + TestServer::EveryRequest() +
            "]; the programs:" + EveryWindowOfTheUpdate();
    }

    static std::wstring JoinedNames(const std::wstring& folder)
    {
        std::wstring names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                names += std::wstring(found.cFileName) + L" ";
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    // The main program of the installation runs with its window, its file
    // the one given.
    ::testing::AssertionResult MainProgramRuns(const std::string& expectedFile)
    {
        return Await([&]() { return MainProgramShows(expectedFile); });
    }

    static bool MainProgramShows(const std::string& expectedFile)
    {
        const std::wstring image = std::wstring(kTarget) + L"\\lumora.exe";
        if (ReadShared(image) != expectedFile) return false;
        for (const RunningProcess& process : ProcessesNamed(L"lumora.exe")) {
            if (_wcsicmp(process.image.c_str(), image.c_str()) != 0) continue;
            if (FindMainWindowOf(process.id)) return true;
        }
        return false;
    }

    static bool FindMainWindowOf(DWORD processId)
    {
        for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && GetPropW(window, L"lumora") && IsWindowVisible(window) && !IsIconic(window))
                return true;
        }
        return false;
    }

    // What of the update is still running or lying in the folder: empty once it wound up.
    static std::string UpdateLeftovers()
    {
        std::string left;
        for (const wchar_t* name : { L"lumoraupd.exe", L"Uprelay.exe", L"LumoraSetup.exe" }) {
            for (const RunningProcess& process : ProcessesNamed(name)) left += " the process " + Utf8Of(process.image);
        }
        const std::wstring folder = WithTrailingSlash(kTarget);
        for (const wchar_t* name :
             { L"uprelay.ini", L"cache", L"updatefile.list", L"~lumora.new", L"~lumora.old", L"LumoraSetup.exe" }) {
            if (!PathExists(folder + name)) continue;
            left += " " + Utf8Of(name);
            WIN32_FIND_DATAW found;
            HANDLE search = FindFirstFileW((folder + name + L"\\*").c_str(), &found);
            if (search == INVALID_HANDLE_VALUE) continue;
            std::string inside;
            do {
                if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0)
                    inside += (inside.empty() ? "" : ",") + Utf8Of(found.cFileName);
            } while (FindNextFileW(search, &found));
            FindClose(search);
            left += " (holding " + inside + ")";
        }
        return left;
    }

    static bool UpdateWoundUp() { return UpdateLeftovers().empty(); }

    void ExpectNewerInstalled()
    {
        EXPECT_TRUE(FilesOf(kTarget) == m_newer) << "the installation is not the newer one";
        std::wstring version;
        QueryFileVersion(std::wstring(kTarget) + L"\\lumora.exe", version);
        EXPECT_EQ(std::wstring(LUMORA_JOURNEY_NEWER_VERSION), version);
        wchar_t location[MAX_PATH] = {};
        DWORD bytes = sizeof(location) - sizeof(wchar_t);
        EXPECT_EQ(ERROR_SUCCESS,
                  RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", RRF_RT_REG_SZ, nullptr, location,
                               &bytes));
        EXPECT_STREQ(kTarget, location);
    }

    // The newer program's own check finds nothing newer, the update winds up,
    // and the wizard never said the installer ended unexpectedly.
    void ExpectWoundUpWithTheNewerInstalled()
    {
        ExpectWoundUp();
        EXPECT_FALSE(m_errorShown) << "the wizard said the installer ended unexpectedly";
        ExpectNewerInstalled();
    }

    // Nothing of the update runs or lies in the program folder or %TEMP%:
    // the folder holds what it held when the new version was offered, and
    // %TEMP% the same names.
    void ExpectWoundUp()
    {
        EXPECT_TRUE(Await([&]() { return UpdateWoundUp(); }))
            << "left:" << UpdateLeftovers() << "; on the screen:" << CScreenWatch::Describe()
            << EveryWindowOfTheUpdate();
        EXPECT_EQ("", Added(m_folderBefore, NamesUnder(kTarget)))
            << "left in the program folder; the updater's record of failures: "
            << ReadShared(std::wstring(kTarget) + L"\\Log\\update.log");
        EXPECT_EQ("", Added(m_tempBefore, TempNames())) << "left in %TEMP%";
    }

    // One window at a time from the click on, and never none.
    void ExpectOneWindowAtATime()
    {
        EXPECT_EQ(1, m_screen.MostAtOnce()) << "windows at once:" << m_screen.Crowded();
        EXPECT_EQ(0, m_screen.EmptyLooks())
            << "no window on the screen for up to " << m_screen.LongestEmptyMs() << " ms";
    }

    // A screenshot once the windows on the screen have painted what they
    // show (a moment at most), for a step whose time is not measured.
    void Shot(const std::wstring& name)
    {
        WaitFor([]() { return !AnyUpdateWindowUnpainted(); }, 3000);
        m_shots.Shot(name.c_str());
    }

    std::wstring m_port, m_serverRoot;
    Snapshot m_earlier, m_newer;
    CSetupDriver m_shots;
    CScreenWatch m_screen;
    bool m_errorShown = false;
    ULONGLONG m_clicked = 0;
    Names m_folderBefore, m_tempBefore;
    // The main programs the test starts, and all they start in turn.
    ProcessJob m_started;
};

struct TJourneyKind
{
    const char* name;
    // What the manifest gives the setup before the wizard's handle.
    const char* arguments;
};

class InstallerUpdateJourneyTest : public InstallerJourneyTest, public ::testing::WithParamInterface<TJourneyKind>
{ };

// The manifest runs the installer as it is, or with "/S": either way it is an
// update, with no page of its own (no welcome, licence or folder), no window
// beside the wizard, which follows the copy and stays until the newer
// program's window stands in its place. The time from the click to that
// window is printed.
TEST_P(InstallerUpdateJourneyTest, OneWindowAtATimeFromTheClickToTheNewerProgram)
{
    const std::wstring shot = L"journey-" + std::wstring(GetParam().name, GetParam().name + strlen(GetParam().name));
    PublishManifest(GetParam().arguments);
    StartLumora();
    AcceptUpdate(shot + L"-1-new-version");
    const std::wstring staging = std::wstring(kTarget) + L"\\~lumora.new";
    std::string setupWindow;
    bool installingShot = false, installedShot = false;
    ASSERT_TRUE(Await([&]() {
        for (const RunningProcess& setup : ProcessesNamed(L"LumoraSetup.exe")) {
            if (HWND window = VisibleWindowOf(setup.id)) {
                wchar_t title[64] = {};
                GetWindowTextW(window, title, 64);
                if (setupWindow.empty()) setupWindow = Utf8Of(title) + " " + CScreenWatch::Describe();
            }
        }
        if (!installingShot && FindVisibleWizard() && PathExists(staging)) {
            m_shots.Shot((shot + L"-2-installing").c_str());
            installingShot = true;
        }
        if (!installedShot && FindVisibleWizard() && FilesOf(kTarget) == m_newer) {
            m_shots.Shot((shot + L"-3-installed").c_str());
            installedShot = true;
        }
        return MainProgramShows(m_newer[L"lumora.exe"]);
    })) << "the newer program does not run; on the screen:"
        << CScreenWatch::Describe();
    const ULONGLONG figure = GetTickCount64() - m_clicked;
    m_shots.Shot((shot + L"-4-restarted").c_str());
    std::cout << "[ figure ] " << GetParam().name
              << ": from the click on 立即更新 to the newer program's window: " << figure << " ms" << std::endl;
    // The wizard goes once the newer program's window stands: how long the
    // two stood together is the hand-over.
    ASSERT_TRUE(Await([&]() { return FindVisibleWizard() == nullptr; })) << "the wizard stays";
    std::cout << "[ figure ] " << GetParam().name << ": the wizard and the newer program's window stood together for "
              << m_screen.LongestHandOverMs() << " ms" << std::endl;
    m_screen.StopExpecting();
    EXPECT_EQ("", setupWindow) << "the installer showed a window";
    ExpectWoundUpWithTheNewerInstalled();
    ExpectOneWindowAtATime();
}

INSTANTIATE_TEST_SUITE_P(Manifests, InstallerUpdateJourneyTest,
                         ::testing::Values(TJourneyKind{ "interactive", "" }, TJourneyKind{ "silent", " /S" }),
                         [](const ::testing::TestParamInfo<TJourneyKind>& info) { return info.param.name; });

// Every close (Esc, Alt+F4, the taskbar's, another program's) at each step of
// an update: on the new-version page it ends the update and gives the earlier
// program back; once the installation runs, and while the wizard waits for
// the newer program, the wizard holds, as its disabled close button says,
// and the update ends with the newer program: there all four are sent at
// every look from the step on. Each round ends with Lumora running and
// nothing left.
TEST_F(InstallerJourneyTest, EveryCloseAtEveryStepEndsWithARunningLumora)
{
    const std::wstring staging = std::wstring(kTarget) + L"\\~lumora.new";
    const struct
    {
        const char* step;
        std::function<bool()> reached;
    } steps[] = {
        { "the installing page", [&]() { return PathExists(staging); } },
        { "the installed files", [&]() { return FilesOf(kTarget) == m_newer; } },
    };
    int round = 0;
    for (const TClose& close : kCloses) {
        SCOPED_TRACE(std::string("the new-version page, ") + close.name);
        if (round++ > 0) InstallEarlier();
        ASSERT_FALSE(HasFatalFailure());
        PublishManifest("");
        StartLumora();
        const std::wstring shot = L"journey-close-" + std::to_wstring(round);
        HWND wizard = AwaitNewVersionPage(shot + L"-new-version");
        ASSERT_NE(nullptr, wizard);
        m_screen.ExpectAWindowFromNowOn();
        PostClose(wizard, close);
        EXPECT_TRUE(MainProgramRuns(m_earlier[L"lumora.exe"])) << "the earlier program is not back";
        EXPECT_TRUE(Await([&]() { return FindVisibleWizard() == nullptr; }));
        Shot(shot + L"-closed");
        m_screen.StopExpecting();
        ExpectWoundUp();
        EXPECT_TRUE(FilesOf(kTarget) == m_earlier);
        ExpectOneWindowAtATime();
    }
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        InstallEarlier();
        ASSERT_FALSE(HasFatalFailure());
        PublishManifest("");
        StartLumora();
        const std::wstring shot = L"journey-close-" + std::to_wstring(++round);
        AcceptUpdate(shot + L"-new-version");
        ASSERT_TRUE(Await(step.reached)) << "the update never reached the step";
        m_shots.Shot((shot + L"-closes").c_str());
        int looks = 0;
        EXPECT_TRUE(Await([&]() {
            if (HWND wizard = FindVisibleWizard()) {
                for (const TClose& close : kCloses) PostClose(wizard, close);
                ++looks;
            }
            return MainProgramShows(m_newer[L"lumora.exe"]);
        })) << "the newer program does not run";
        Shot(shot + L"-restarted");
        m_screen.StopExpecting();
        EXPECT_GT(looks, 0) << "no close reached the wizard";
        ExpectWoundUpWithTheNewerInstalled();
        ExpectOneWindowAtATime();
    }
}

// A program file held open by another program stops the installation: the
// installer says which file and why in a box on the wizard, once (the wizard
// adds no box of its own), and once it is read the earlier program, whose
// files are all in place, runs again.
TEST_F(InstallerJourneyTest, AHeldFileFailsTheUpdateWithItsReasonOnTheWizard)
{
    PublishManifest("");
    StartLumora();
    const std::wstring heldPath = std::wstring(kTarget) + L"\\html\\err.html";
    HANDLE held = CreateFileW(heldPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    AcceptUpdate(L"journey-held-1-new-version");
    HWND box = nullptr;
    const bool shown = Await([&]() { return (box = FindSetupBox()) != nullptr; });
    CloseHandle(held);
    ASSERT_TRUE(shown) << "the installer said nothing; on the screen:" << CScreenWatch::Describe();
    Shot(L"journey-held-2-reason");
    // The earlier program's check at its restart would offer the update
    // again (and rightly so): here it finds nothing newer, so the update's
    // end can be seen.
    Publish("[SETUP]\r\nVERSION=0.0\r\n");
    const std::wstring text = BoxText(box);
    EXPECT_NE(std::wstring::npos, text.find(heldPath)) << Utf8Of(text);
    EXPECT_NE(std::wstring::npos, text.find(L"正被使用")) << Utf8Of(text);
    EXPECT_NE(std::wstring::npos, text.find(L"原有文件保持不变")) << Utf8Of(text);
    HWND wizard = FindVisibleWizard();
    EXPECT_NE(nullptr, wizard) << "the box does not stand on the wizard";
    EXPECT_EQ(wizard, GetWindow(box, GW_OWNER));
    // Read for a while: nothing moves on meanwhile.
    EXPECT_FALSE(Await([&]() { return !IsWindow(box) || ProcessesNamed(L"LumoraSetup.exe").empty(); }, 2000));
    // Dismissed with Esc, as any other step.
    PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_TRUE(MainProgramRuns(m_earlier[L"lumora.exe"])) << "the earlier program is not back";
    Shot(L"journey-held-3-earlier-back");
    m_screen.StopExpecting();
    ExpectWoundUp();
    EXPECT_FALSE(m_errorShown) << "the wizard told the failure again";
    EXPECT_TRUE(FilesOf(kTarget) == m_earlier);
    ExpectOneWindowAtATime();
}

// The installer is ended in the middle of its copy: the earlier installation
// stays whole and runs again, and the next start of the program brings the
// update again (the new-version page, or the recorded setup run again: the
// screenshot tells which) and completes it.
TEST_F(InstallerJourneyTest, InstallerKilledMidCopyLeavesTheEarlierInstallationAndTheNextStartUpdates)
{
    PublishManifest(" /S");
    StartLumora();
    AcceptUpdate(L"journey-k1-new-version");
    const std::wstring staging = std::wstring(kTarget) + L"\\~lumora.new";
    // Looked for as often as the system lets a thread run: the unpacking
    // takes a moment only. The setup is held from its start, so that it stops
    // in one call the moment its work folder shows: looking it up and walking
    // its threads only then took long enough under load for the unpacking to
    // end and the swap to begin.
    HANDLE setup = nullptr;
    bool caught = false;
    for (ULONGLONG deadline = GetTickCount64() + kLimitMs; !caught && GetTickCount64() < deadline; Sleep(1)) {
        if (setup == nullptr) {
            for (const RunningProcess& found : ProcessesNamed(L"LumoraSetup.exe")) {
                setup = OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, found.id);
                break;
            }
            continue;
        }
        if (GetFileAttributesW(staging.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        caught = SuspendProcess(setup);
    }
    if (setup != nullptr) CloseHandle(setup);
    ASSERT_TRUE(caught) << "the installer never began its copy";
    // Stopped while unpacking: nothing of the installation is replaced yet.
    EXPECT_TRUE(FilesOf(kTarget) == m_earlier) << "the copy had got past the unpacking";
    KillProcessesNamed(L"LumoraSetup.exe");
    // The wizard says the update did not happen and gives the program back.
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&]() { return (box = FindUpdaterBox(L"错误")) != nullptr; }));
    Shot(L"journey-k2-installer-ended");
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(MainProgramRuns(m_earlier[L"lumora.exe"])) << "the earlier program does not run again";
    EXPECT_TRUE(FilesOf(kTarget) == m_earlier);

    // Next start: the same update comes again and goes through.
    StopEverything();
    StartLumora();
    AcceptUpdate(L"journey-k3-next-start");
    EXPECT_TRUE(MainProgramRuns(m_newer[L"lumora.exe"])) << "the update offered again did not install";
    EXPECT_TRUE(WaitFor([&]() { return UpdateWoundUp(); })) << "left:" << UpdateLeftovers();
    ExpectNewerInstalled();
}

// The stand-in wizard that also notes the windows the run shows, and reads
// and dismisses its boxes.
class CWatchingWizard : public CStandInWizard
{
public:
    using CStandInWizard::CStandInWizard;

    // The titles of the windows the run showed, and the texts of its boxes,
    // each once.
    std::set<std::wstring> windows;
    std::vector<std::wstring> boxes;

protected:
    void OnWaiting(DWORD processId) override
    {
        while (HWND window = VisibleWindowOf(processId)) {
            wchar_t title[64] = {};
            GetWindowTextW(window, title, 64);
            windows.insert(title);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (wcscmp(name, L"#32770") != 0) return;
            const std::wstring text = BoxText(window);
            // Not filled in yet, or dismissed and not yet gone.
            if (text.empty() || (!boxes.empty() && boxes.back() == text)) return;
            boxes.push_back(text);
            PostMessageW(window, WM_COMMAND, IDOK, 0);
            return;
        }
    }
};

// The installer started as the updater starts it, with a window of this test
// as the wizard.
class InstallerUpdateRunTest : public InstallerJourneyTest
{
protected:
    void SetUp() override
    {
        InstallerJourneyTest::SetUp();
        if (HasFatalFailure()) return;
        // The program the update run starts checks for updates: nothing newer.
        Publish("[SETUP]\r\nVERSION=0.0\r\n");
        // A damaged file shows whether the run replaced the installation.
        WriteWholeFile(std::wstring(kTarget) + L"\\html\\err.html", "damaged");
    }

    static std::wstring Newer() { return L"\"" + Installers() + L"\\newer\\LumoraSetup.exe\""; }
};

class InstallerUpdateRunArgumentsTest : public InstallerUpdateRunTest,
                                        public ::testing::WithParamInterface<const wchar_t*>
{ };

INSTANTIATE_TEST_SUITE_P(Arguments, InstallerUpdateRunArgumentsTest, ::testing::Values(L" /S", L""),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.param[0] ? "Silent" : "AsTheManifestGivesIt");
                         });

// Rising values while the files are copied, 30000 once at the end; the
// installation replaced where its entry says, not in the default folder; the
// newer program started from there. No window of the installer, with "/S"
// or without: an update has nothing to ask.
TEST_P(InstallerUpdateRunArgumentsTest, ReportsToTheWizardInstallsInPlaceAndStartsTheProgram)
{
    CWatchingWizard wizard(true);
    ASSERT_EQ(0u, wizard.Run(Newer() + GetParam() + wizard.Option()));
    EXPECT_TRUE(wizard.windows.empty()) << "the installer showed a window: " << Utf8Of(*wizard.windows.begin());
    ASSERT_GE(wizard.values.size(), 3u);
    for (size_t i = 0; i < wizard.values.size(); ++i) {
        EXPECT_GE(wizard.values[i], 1u);
        if (i > 0) {
            EXPECT_GT(wizard.values[i], wizard.values[i - 1]);
        }
    }
    EXPECT_EQ(30000u, wizard.values.back());
    EXPECT_TRUE(FilesOf(kTarget) == m_newer);
    wchar_t programs[MAX_PATH] = {};
    ExpandEnvironmentStringsW(L"%ProgramFiles%\\Lumora", programs, MAX_PATH);
    EXPECT_FALSE(PathExists(std::wstring(programs))) << "installed into the default folder";
    EXPECT_TRUE(MainProgramRuns(m_newer[L"lumora.exe"]));
}

// The updater runs the setup package from the program folder it updates.
TEST_F(InstallerUpdateRunTest, SilentRunFromTheProgramFolderItself)
{
    const std::wstring inside = std::wstring(kTarget) + L"\\LumoraSetup.exe";
    ASSERT_TRUE(CopyFileW((Installers() + L"\\newer\\LumoraSetup.exe").c_str(), inside.c_str(), FALSE));
    CWatchingWizard wizard(true);
    EXPECT_EQ(0u, wizard.Run(L"\"" + inside + L"\" /S" + wizard.Option()));
    ASSERT_FALSE(wizard.values.empty());
    EXPECT_EQ(30000u, wizard.values.back());
    EXPECT_TRUE(FilesOf(kTarget) == m_newer);
}

// With two installations the uninstall entry names the one installed last;
// the updater of the other runs the package from its own folder, and that
// installation is the one replaced.
TEST_F(InstallerUpdateRunTest, ARunFromOneOfTwoInstallationsReplacesThatOne)
{
    const std::wstring second = L"C:\\Lumora 第二";
    RemoveTree(second);
    CSetupDriver installer;
    ASSERT_TRUE(installer.Start(L"\"" + Installers() + L"\\earlier\\LumoraSetup.exe\" /S /D=" + second));
    ASSERT_EQ(0u, installer.WaitForExit(kLimitMs));
    ASSERT_TRUE(FilesOf(second) == m_earlier);
    WriteWholeFile(second + L"\\html\\err.html", "damaged too");

    const std::wstring inside = std::wstring(kTarget) + L"\\LumoraSetup.exe";
    ASSERT_TRUE(CopyFileW((Installers() + L"\\newer\\LumoraSetup.exe").c_str(), inside.c_str(), FALSE));
    CWatchingWizard wizard(true);
    EXPECT_EQ(0u, wizard.Run(L"\"" + inside + L"\" /S" + wizard.Option()));
    EXPECT_TRUE(FilesOf(kTarget) == m_newer) << "the installation the package ran from was not replaced";
    EXPECT_EQ("damaged too", ReadWholeFile(second + L"\\html\\err.html")) << "the other installation was replaced";
    EXPECT_TRUE(MainProgramRuns(m_newer[L"lumora.exe"]));
    StopEverything();
    RemoveTree(second);
}

// A file in use stops the copy: the values stop short of the end, the
// installer says which file in one box on the wizard, its exit code says it
// did, and the installation is the earlier one.
TEST_F(InstallerUpdateRunTest, FailedRunNeverReportsTheEnd)
{
    WriteWholeFile(std::wstring(kTarget) + L"\\html\\err.html", m_earlier[L"html\\err.html"]);
    const std::wstring staged = std::wstring(kTarget) + L"\\~lumora.new\\html";
    CreateDirectoryW((std::wstring(kTarget) + L"\\~lumora.new").c_str(), nullptr);
    CreateDirectoryW(staged.c_str(), nullptr);
    HANDLE held =
        CreateFileW((staged + L"\\err.html").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    CWatchingWizard wizard(true);
    EXPECT_EQ(kFailureShown, wizard.Run(Newer() + L" /S" + wizard.Option()));
    CloseHandle(held);
    for (DWORD value : wizard.values) EXPECT_LT(value, 30000u);
    std::string texts;
    for (const std::wstring& text : wizard.boxes) texts += " [" + Utf8Of(text) + "]";
    ASSERT_EQ(1u, wizard.boxes.size()) << texts;
    EXPECT_NE(std::wstring::npos, wizard.boxes[0].find(L"err.html")) << Utf8Of(wizard.boxes[0]);
    EXPECT_TRUE(FilesOf(kTarget) == m_earlier);
}

// A handle that names no wizard is not an update run: an ordinary silent
// install into the folder given, nothing sent, nothing started.
TEST_F(InstallerUpdateRunTest, AWindowWithoutTheUpdatersPropertyIsIgnored)
{
    const std::wstring other = L"C:\\Lumora 其他";
    RemoveTree(other);
    CWatchingWizard stranger(false);
    EXPECT_EQ(0u, stranger.Run(Newer() + L" /S" + stranger.Option() + L" /D=" + other));
    EXPECT_TRUE(stranger.values.empty());
    EXPECT_TRUE(FilesOf(other) == m_newer);
    EXPECT_EQ("damaged", ReadWholeFile(std::wstring(kTarget) + L"\\html\\err.html"));
    EXPECT_TRUE(ProcessesNamed(L"lumora.exe").empty());
    RemoveTree(other);
}

} // namespace
