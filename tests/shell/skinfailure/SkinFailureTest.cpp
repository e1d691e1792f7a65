// lumora.exe whose skin cannot be used: every window is drawn from it, so the
// program says why in the system's plain box (it needs no skin) and ends once
// the box is dismissed, instead of ending without a word.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "TestProgramFolder.h"

namespace {

// Upper bound, in milliseconds, both on waiting for the box to appear and on waiting for the
// process to end after the box is dismissed.
const DWORD kWaitMs = 20000;
// Window class name of a standard dialog, which is what a system message box is created with;
// MatchBox compares class names against it exactly.
const wchar_t kSystemBoxClass[] = L"#32770";

// A function-local static, so the folder is prepared once on first use and shared by both tests;
// SetUp checks it is Ready before anything else.
const TestProgramFolder& ProgramFolder()
{
    static TestProgramFolder folder(L"skinfailure", { L"home.html", L"tv.html", L"playing.html" });
    return folder;
}

std::wstring SkinPath()
{
    return ProgramFolder().File(L"skin\\skin.sk");
}

// In/out block passed through the LPARAM of EnumWindows: processId is the filter, and found starts
// null and receives the first match.
struct BoxSearch
{
    DWORD processId;
    HWND found;
};

// EnumWindows callback: returning TRUE keeps enumerating, and FALSE stops at the first visible
// dialog-class window owned by the process. A class name longer than the 16-character buffer is
// truncated and cannot match.
BOOL CALLBACK MatchBox(HWND window, LPARAM parameter)
{
    BoxSearch* search = reinterpret_cast<BoxSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner != search->processId || wcscmp(className, kSystemBoxClass) != 0 || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

// Walks the top-level windows in z-order from the desktop's first child and recognises the
// program's main window by its "lumora" property, so a copy started from any folder is seen.
bool HasMainWindow()
{
    for (HWND wnd = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(wnd); wnd = GetWindow(wnd, GW_HWNDNEXT))
        if (GetPropW(wnd, L"lumora")) return true;
    return false;
}

// The text of the box's message: its static control (dialog item 0xFFFF).
std::wstring BoxText(HWND box)
{
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

class UnusableSkin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ProgramFolder().Ready());
        ASSERT_FALSE(HasMainWindow()) << "a lumora.exe from elsewhere is running";
        const std::wstring skin = SkinPath();
        // The skin is copied aside before a test spoils it, and TearDown moves the copy back over
        // whatever the test left. FALSE lets a leftover .kept from an earlier run be overwritten.
        ASSERT_TRUE(CopyFileW(skin.c_str(), (skin + L".kept").c_str(), FALSE));
    }

    void TearDown() override
    {
        // hProcess is null when the program was never started, or when the loop test has already
        // closed and reset it.
        if (process_.hProcess) {
            // A zero-timeout wait tells whether the program still runs, and only then is it killed
            // with code 99. The following wait lets it end before the skin file is moved back.
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, 5000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        const std::wstring skin = SkinPath();
        // MOVEFILE_REPLACE_EXISTING is needed because the spoilt or rewritten skin is still there;
        // after the missing case there is nothing to replace and the move only renames.
        MoveFileExW((skin + L".kept").c_str(), skin.c_str(), MOVEFILE_REPLACE_EXISTING);
    }

    void StartLumora()
    {
        // The path is quoted so a folder with spaces stays one argument. CreateProcessW may write
        // into the command line, so it gets &line[0] rather than c_str().
        std::wstring line = L"\"" + ProgramFolder().File(L"lumora.exe") + L"\"";
        STARTUPINFOW startup = { sizeof(startup) };
        ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   ProgramFolder().Path().c_str(), &startup, &process_));
    }

    // The box of the started program; null when the program ends first or
    // the time is up.
    HWND WaitForBox()
    {
        // Polls until kWaitMs: each round enumerates windows, then waits up to 50 ms on the
        // process handle. A program that ends early returns null at once rather than after the
        // full wait.
        for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
            BoxSearch search = { process_.dwProcessId, nullptr };
            EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
            if (search.found) return search.found;
            if (WaitForSingleObject(process_.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
        }
        return nullptr;
    }

    // Starts the program on the spoilt skin: the box names the skin file and
    // why, no main window shows, and "OK" ends the program.
    void ExpectTheBoxThenTheEnd(const wchar_t* reason)
    {
        StartLumora();
        // An ASSERT inside StartLumora returns only from that helper, so HasFatalFailure stops
        // this method too when the launch failed.
        if (HasFatalFailure()) return;
        HWND box = WaitForBox();
        ASSERT_NE(nullptr, box) << "the program ended, or waits, without a word";
        const std::wstring text = BoxText(box);
        EXPECT_NE(std::wstring::npos, text.find(L"skin\\skin.sk")) << "the box names the file";
        EXPECT_NE(std::wstring::npos, text.find(L"Lumora 无法启动")) << "the box says what it means";
        if (reason) EXPECT_NE(std::wstring::npos, text.find(reason)) << "the box says why";
        wchar_t title[64] = {};
        GetWindowTextW(box, title, 64);
        EXPECT_STREQ(L"Lumora", title);
        EXPECT_FALSE(HasMainWindow());
        // The user's click on "OK", as the button reports it.
        HWND ok = GetDlgItem(box, IDOK);
        ASSERT_NE(nullptr, ok);
        // WM_COMMAND with IDOK, BN_CLICKED and the button's handle is the notification a real
        // click sends, so the box closes through its own handling.
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process_.hProcess, kWaitMs)) << "the program ends after the box";
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        // Ending after the box counts as a failed start, so the exit code must be non-zero.
        EXPECT_NE(0u, code) << "a start without a window is not a clean run";
    }

    static std::wstring SystemText(DWORD error)
    {
        wchar_t text[512] = {};
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, 512,
                       nullptr);
        std::wstring result = text;
        // System messages end in a line break, sometimes after a space; trimming them lets the
        // wording be found inside the box's longer message.
        while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
            result.pop_back();
        return result;
    }

    PROCESS_INFORMATION process_ = {};
};

TEST_F(UnusableSkin, ASkinHeldOpenWithoutSharingIsNamedInAPlainBox)
{
    // Share mode 0 opens the skin exclusively, so the program's own open fails with a sharing
    // violation. The handle is closed only after the program has ended.
    HANDLE held = CreateFileW(SkinPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ExpectTheBoxThenTheEnd(SystemText(ERROR_SHARING_VIOLATION).c_str());
    CloseHandle(held);
}

TEST_F(UnusableSkin, AMissingOrSpoiltSkinIsNamedInAPlainBox)
{
    // Each case spoils the skin and names the system error the box must report; the .kept copy is
    // not restored between cases.
    const struct
    {
        const char* what;
        DWORD reason;
        std::function<bool()> spoil;
    } cases[] = {
        { "missing", ERROR_FILE_NOT_FOUND, []() { return DeleteFileW(SkinPath().c_str()) != FALSE; } },
        { "not a skin", ERROR_FILE_CORRUPT,
          []() {
              // CREATE_ALWAYS creates the file or truncates it, so after the missing case the skin
              // exists again, holding only a short text.
              HANDLE file = CreateFileW(SkinPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
              if (file == INVALID_HANDLE_VALUE) return false;
              DWORD written = 0;
              const char junk[] = "this is not a compound file";
              WriteFile(file, junk, sizeof(junk), &written, nullptr);
              CloseHandle(file);
              // Succeeds only if every byte was written, including the terminating zero that
              // sizeof counts.
              return written == sizeof(junk);
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.spoil());
        ExpectTheBoxThenTheEnd(SystemText(c.reason).c_str());
        // The handles are closed and process_ reset, so the next case starts fresh and TearDown,
        // seeing a null hProcess, does not close them a second time.
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        process_ = PROCESS_INFORMATION();
    }
}

} // namespace
