// The installer's pages as a user goes through them: by clicks and by the
// keyboard, closed on every page, before, during and after the copy.
#include "InstallerRunFixture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "TestProcesses.h"

namespace installer_run {

namespace {

// The pages shown before the copy: the link that opens each from the welcome
// page (none for the welcome page itself) and a point of its main button.
struct TChoosingPage
{
    const wchar_t* pstrName;
    TPoint open;
    TPoint shown;
};
const TChoosingPage kChoosingPages[] = {
    { L"welcome", { -1, -1 }, kQuickInstallEdge },
    { L"licence", kLicenceLink, kLicenceBackEdge },
    { L"custom", kCustomLink, kStartEdge },
};

// Walks the window with Tab: each press must move the focus mark, so the
// window looks different after it.
class CTabWalker
{
public:
    explicit CTabWalker(const CSetupDriver& driver) : m_driver(driver) { Look(); }

    void Tab()
    {
        m_driver.PressKey(VK_TAB);
        EXPECT_TRUE(
            CSetupDriver::WaitUntil([&]() { return m_driver.Capture(kClient) != m_shown; }, CSetupDriver::kStateWaitMs))
            << "the focus moved without a mark";
        Look();
    }
    // What the window shows now is the look the next Tab must change.
    void Look() { m_shown = m_driver.Capture(kClient); }

private:
    static constexpr RECT kClient = { 0, 0, 550, 359 };
    const CSetupDriver& m_driver;
    std::vector<COLORREF> m_shown;
};

} // namespace

TEST_F(InstallerRunTest, ClickedThroughEveryPageInstallsStartsAndUninstallsWithNothingLeft)
{
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Shot(L"install-1-welcome");

    // The licence and back.
    driver.Click(kLicenceLink.x, kLicenceLink.y);
    ASSERT_TRUE(WaitForButton(driver, kLicenceBackEdge));
    driver.Shot(L"install-2-licence");
    driver.Click(kLicenceBack.x, kLicenceBack.y);
    ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));

    // Without the agreement neither start nor the custom page are there.
    ASSERT_TRUE(ToggleUntil(driver, kAgree, [&]() {
        return CSetupDriver::ColorNear(driver.PixelAt(kQuickInstallEdge.x, kQuickInstallEdge.y), kButtonDisabled);
    }));
    driver.Shot(L"install-3-not-agreed");
    driver.Click(kCustomLink.x, kCustomLink.y);
    ASSERT_TRUE(ToggleUntil(driver, kAgree, [&]() { return IsButtonAt(driver, kQuickInstallEdge); }));

    driver.Click(kCustomLink.x, kCustomLink.y);
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    driver.Shot(L"install-4-custom");
    // Enter presses the page's main button.
    driver.PressKey(VK_RETURN);
    ASSERT_TRUE(WaitWatchingForStockWindows(
        driver, [&]() { return IsButtonAt(driver, kFinishEdge); }, kInstallWaitMs));
    driver.Shot(L"install-5-finished");
    ExpectCompleteInstallation(Target());
    ExpectEntries(Target());
    driver.Click(kFinish.x, kFinish.y);
    EXPECT_TRUE(WaitWatchingForStockWindows(
        driver, [&]() { return driver.HasExited(); }, kInstallWaitMs));
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    // "after run" was left on: the program starts from its new folder.
    EXPECT_TRUE(MainProgramShowsFrom(Target()));

    KillProcessesNamed(L"lumora.exe");
    LeaveTracesOfUse(Target());
    UninstallByClicks(Target(), L"uninstall", false);
    ExpectNothingOf(Target());
}

TEST_F(InstallerRunTest, CloseAsksOnEveryPageNoKeepsGoingYesBeforeTheCopyWritesNothing)
{
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    for (const TChoosingPage& page : kChoosingPages) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(page.pstrName)));
        if (page.open.x >= 0) {
            if (page.open.x == kCustomLink.x) {
                driver.Click(kLicenceBack.x, kLicenceBack.y);
                ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));
            }
            driver.Click(page.open.x, page.open.y);
        }
        ASSERT_TRUE(WaitForButton(driver, page.shown));
        HWND hPrompt = ClickCloseForPrompt(driver);
        ASSERT_NE(hPrompt, nullptr);
        if (page.open.x < 0) driver.Shot(L"install-0-close-prompt");
        driver.AnswerPrompt(hPrompt, IDNO);
        ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hPrompt); }, 10000));
        EXPECT_FALSE(driver.HasExited());
        EXPECT_TRUE(WaitForButton(driver, page.shown));
    }
    // Esc asks as the close button does; Yes ends the installer before any copy.
    driver.PressKey(VK_ESCAPE);
    HWND hPrompt = driver.WaitForPrompt();
    ASSERT_NE(hPrompt, nullptr);
    driver.AnswerPrompt(hPrompt, IDYES);
    EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1));
    EXPECT_FALSE(Exists(Target()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// Keys as in any dialog: the page's main button has the focus, Tab walks the
// window's controls with a visible mark and comes round again, Space presses
// the focused control, Enter the focused button, and Enter anywhere else (a
// check box included) presses the main button.
TEST_F(InstallerRunTest, KeyboardWalksPressesAndAsksToClose)
{
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    CTabWalker walker(driver);
    auto tab = [&]() { walker.Tab(); };
    // On to the agreement: Space unticks and ticks it.
    tab();
    driver.PressKey(VK_SPACE);
    ASSERT_TRUE(driver.WaitForColor(kQuickInstallEdge.x, kQuickInstallEdge.y, kButtonDisabled));
    driver.PressKey(VK_SPACE);
    ASSERT_TRUE(WaitForButton(driver, kQuickInstallEdge));
    walker.Look();
    // On past the licence and the custom install, round to the close button,
    // whose Enter asks; No keeps the installer.
    tab();
    tab();
    tab();
    driver.PressKey(VK_RETURN);
    HWND hPrompt = driver.WaitForPrompt();
    ASSERT_NE(hPrompt, nullptr);
    driver.AnswerPrompt(hPrompt, IDNO);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hPrompt); }, 10000));
    walker.Look();
    // On to the quick install and the agreement again; Enter there installs
    // (the agreement stays ticked); Enter then leaves the finish page.
    tab();
    tab();
    driver.PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    ExpectCompleteInstallation(Target());
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    // "after run" stood: the program comes, through the desktop shell, after
    // the installer has gone; awaited here, it cannot come up over the next
    // test's window.
    EXPECT_TRUE(MainProgramShowsFrom(Target()));
}

// What a key of the licence text must do to its first visible line.
enum TLicenceScroll {
    ScrollsDown,
    ScrollsUp,
    BackAtTheTop,
};

// Keys of the licence text, each from where the one before left it. The
// arrows move the caret a line a press and scroll once it leaves the view.
struct TLicenceKey
{
    const char* pstrName;
    WORD modifier;
    WORD vk;
    int presses;
    TLicenceScroll expected;
};
const TLicenceKey kLicenceKeys[] = {
    { "PgDn", 0, VK_NEXT, 1, ScrollsDown },
    { "PgUp", 0, VK_PRIOR, 1, BackAtTheTop },
    { "Down", 0, VK_DOWN, 60, ScrollsDown },
    { "Ctrl+Home", VK_CONTROL, VK_HOME, 1, BackAtTheTop },
    { "Ctrl+End", VK_CONTROL, VK_END, 1, ScrollsDown },
    { "Up", 0, VK_UP, 60, ScrollsUp },
};

int FirstVisibleLine(HWND hText)
{
    return static_cast<int>(::SendMessageW(hText, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// The licence is read by keyboard as any read-only text: Tab reaches it
// among the page's buttons, its keys scroll it, Tab goes on to the buttons.
TEST_F(InstallerRunTest, TheLicenceTextIsReachedByTabAndScrolledByItsKeys)
{
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    driver.Click(kLicenceLink.x, kLicenceLink.y);
    ASSERT_TRUE(WaitForButton(driver, kLicenceBackEdge));
    HWND hText = ::FindWindowExW(driver.Window(), nullptr, L"License", nullptr);
    ASSERT_NE(hText, nullptr);
    CTabWalker walker(driver);
    // The page has three stops: the close button, the text and "back".
    // The focus is given to the text before the page paints its mark away.
    for (int i = 0; i < 3 && driver.FocusedWindow() != hText; i++) walker.Tab();
    ASSERT_EQ(driver.FocusedWindow(), hText) << "Tab never reached the licence text";
    driver.Shot(L"install-2b-licence-text-focus");
    ASSERT_EQ(FirstVisibleLine(hText), 0);
    for (const TLicenceKey& key : kLicenceKeys) {
        SCOPED_TRACE(key.pstrName);
        const int before = FirstVisibleLine(hText);
        for (int i = 0; i < key.presses; i++) {
            if (key.modifier != 0)
                driver.PressKeyWith(key.modifier, key.vk);
            else
                driver.PressKey(key.vk);
        }
        const bool bMoved = CSetupDriver::WaitUntil(
            [&]() {
                const int now = FirstVisibleLine(hText);
                switch (key.expected) {
                case ScrollsDown: return now > before;
                case ScrollsUp: return now < before;
                default: return now == 0;
                }
            },
            CSetupDriver::kStateWaitMs);
        EXPECT_TRUE(bMoved) << "first visible line " << before << " before, " << FirstVisibleLine(hText) << " after";
        EXPECT_EQ(driver.FocusedWindow(), hText);
        if (key.vk == VK_END) driver.Shot(L"install-2c-licence-text-end");
    }
    // On to "back", which Enter presses. (The text's caret blinks: the
    // screen alone does not tell that the focus moved.)
    driver.PressKey(VK_TAB);
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return driver.FocusedWindow() == driver.Window(); },
                                        CSetupDriver::kStateWaitMs))
        << "Tab did not leave the licence text";
    driver.PressKey(VK_RETURN);
    EXPECT_TRUE(WaitForButton(driver, kQuickInstallEdge));
    ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
    EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1)) << "the installer did not end";
}

// A path longer than its field shows its end: two paths that differ only in
// their last letter look different.
TEST_F(InstallerRunTest, ALongPathShowsItsEnd)
{
    const std::wstring start = L"C:\\Lumora 测试\\一个很长很长的安装目录名称\\又一个很长很长的安装目录名称\\"
                               L"再一个很长很长的安装目录名称\\Lumora ";
    std::vector<COLORREF> fields[2];
    const wchar_t* const kEnds[] = { L"甲", L"乙" };
    for (int i = 0; i < 2; i++) {
        CSetupDriver driver;
        OpenInstallWindow(driver, start + kEnds[i]);
        driver.Click(kCustomLink.x, kCustomLink.y);
        ASSERT_TRUE(WaitForButton(driver, kStartEdge));
        fields[i] = driver.Capture(kPathField);
        if (i == 0) driver.Shot(L"install-4c-long-path");
        ASSERT_FALSE(fields[i].empty());
        // Closed as a user closes it: a killed installer cannot take its
        // temporary folder with it.
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1)) << "the installer did not end";
    }
    EXPECT_TRUE(fields[0] != fields[1]) << "both fields show only the start of their path";
}

// Closing while the files are written over a running earlier installation: the
// installer does not stop between two files, one complete installation is
// there afterwards and the program runs again. A file held in the folder of
// replaced files keeps the install at its last step until the prompt is answered.
TEST_F(InstallerRunTest, YesDuringTheCopyOverARunningInstallationLeavesItComplete)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    StartMainProgram(Target());
    CHeldFile held = HoldInReplacedFiles();
    ASSERT_TRUE(held.IsHeld());

    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
    ASSERT_TRUE(WaitForProgressPage(driver));
    HWND hPrompt = ClickCloseForPrompt(driver);
    ASSERT_NE(hPrompt, nullptr);
    driver.Shot(L"install-6-close-during-copy");
    driver.AnswerPrompt(hPrompt, IDYES);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hPrompt); }, 10000));
    held.Release();
    // The install goes on to its end, then the installer leaves by itself.
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    ExpectCompleteInstallation(Target());
    ExpectEntries(Target());
    EXPECT_TRUE(MainProgramShowsFrom(Target()));
}

BOOL CALLBACK CollectStaticText(HWND hWnd, LPARAM lParam)
{
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    if (_wcsicmp(className, L"Static") != 0) return TRUE;
    wchar_t text[512] = {};
    ::GetWindowTextW(hWnd, text, 512);
    *reinterpret_cast<std::wstring*>(lParam) += text;
    return TRUE;
}

// The text of a prompt's box, once it shows one.
std::wstring PromptText(HWND hPrompt)
{
    std::wstring text;
    CSetupDriver::WaitUntil(
        [&]() {
            text.clear();
            ::EnumChildWindows(hPrompt, &CollectStaticText, reinterpret_cast<LPARAM>(&text));
            return !text.empty();
        },
        CSetupDriver::kStateWaitMs);
    return text;
}

// Esc during the copy asks as the close button does, whether to close once the
// install is done (it cannot be stopped between two files). A prompt still
// open when the install ends stays until it is answered, and its answer
// counts: No shows the finish page ("after run" stands), Yes ends the
// installer with nothing started.
TEST_F(InstallerRunTest, APromptOpenWhenTheInstallEndsStaysAndItsAnswerCounts)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    for (int answer : { IDNO, IDYES }) {
        SCOPED_TRACE(answer == IDNO ? "no" : "yes");
        // The program "after run" started, and the updater it starts from the
        // folder, would hold their replaced files in the folder of those.
        ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));
        CHeldFile held = HoldInReplacedFiles();
        ASSERT_TRUE(held.IsHeld());
        // The list comes with the new files, whose copy is written afresh.
        const ULONGLONG earlierList = LastWriteOfFile(Target() + L"\\installed.list");
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
        ASSERT_TRUE(WaitForProgressPage(driver));
        // The keys a user presses now reach the window, not the installer's
        // hidden one.
        EXPECT_TRUE(CSetupDriver::WaitUntil(
            [&]() {
                HWND hFocus = driver.FocusedWindow();
                return hFocus == driver.Window() || ::IsChild(driver.Window(), hFocus);
            },
            3000))
            << "the focus is on a window of the installer's own";
        driver.PressKey(VK_ESCAPE);
        HWND hPrompt = driver.WaitForPrompt();
        ASSERT_NE(hPrompt, nullptr);
        // It offers what the installer does: the copy goes on either way.
        const std::wstring question = PromptText(hPrompt);
        EXPECT_NE(question.find(L"无法中途停止"), std::wstring::npos) << testing::PrintToString(question);
        EXPECT_NE(question.find(L"安装完成后直接关闭"), std::wstring::npos) << testing::PrintToString(question);
        held.Release();
        // The install finishes behind the prompt, which stays: the new list is
        // in and both work folders are gone (the replaced files' one may go
        // before the new files are even unpacked, as the file in it is let go).
        ASSERT_TRUE(CSetupDriver::WaitUntil(
            [&]() {
                return LastWriteOfFile(Target() + L"\\installed.list") != earlierList &&
                    !Exists(Target() + L"\\~lumora.old") && !Exists(Target() + L"\\~lumora.new");
            },
            kInstallWaitMs));
        ExpectCompleteInstallation(Target());
        EXPECT_FALSE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hPrompt); }, 3000))
            << "the prompt went away unanswered";
        driver.Shot(answer == IDNO ? L"install-6b-prompt-after-copy" : L"install-6c-prompt-after-copy-yes");
        driver.AnswerPrompt(hPrompt, answer);
        if (answer == IDNO) {
            ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
            driver.Click(kFinish.x, kFinish.y);
            EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
            // Nobody asked to leave: "after run" stands.
            EXPECT_TRUE(MainProgramShowsFrom(Target()));
        } else {
            EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
            EXPECT_TRUE(ProcessesNamed(L"lumora.exe").empty());
        }
    }
}

// WM_CLOSE, as a task manager sends it, ends the installer on every page,
// before, during and after the copy; the uninstaller too.
TEST_F(InstallerRunTest, WmCloseEndsTheInstallerOnEveryPage)
{
    for (const TChoosingPage& page : kChoosingPages) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(page.pstrName)));
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        if (page.open.x >= 0) driver.Click(page.open.x, page.open.y);
        ASSERT_TRUE(WaitForButton(driver, page.shown));
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1)) << "the installer did not end";
        EXPECT_FALSE(Exists(Target()));
    }
    {
        SCOPED_TRACE("finish page");
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
        ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        ExpectCompleteInstallation(Target());
        KillProcessesNamed(L"lumora.exe");
    }
    {
        SCOPED_TRACE("during the copy");
        CHeldFile held = HoldInReplacedFiles();
        ASSERT_TRUE(held.IsHeld());
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
        ASSERT_TRUE(WaitForProgressPage(driver));
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        held.Release();
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
        ExpectCompleteInstallation(Target());
        // Whoever closed it wanted out: nothing was started.
        EXPECT_TRUE(ProcessesNamed(L"lumora.exe").empty());
    }
    {
        SCOPED_TRACE("failure page");
        CHeldFile held(Target() + L"\\html\\err.html");
        ASSERT_TRUE(held.IsHeld());
        CSetupDriver driver;
        OpenInstallWindow(driver, Target());
        ASSERT_TRUE(PressButton(driver, kQuickInstall, kQuickInstallEdge));
        ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), kFailureExitCode);
    }
    for (bool bFinished : { false, true }) {
        SCOPED_TRACE(bFinished ? "uninstall finished" : "uninstall confirm");
        CSetupDriver driver;
        ASSERT_TRUE(driver.Start(L"\"" + Target() + L"\\uninst.exe\""));
        ASSERT_NE(driver.WaitForWindow(kUninstallTitle), nullptr);
        ASSERT_TRUE(WaitForButton(driver, kUninstallButtonEdge));
        if (bFinished) {
            driver.Click(kUninstallButton.x, kUninstallButton.y);
            ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(Target()); }, kInstallWaitMs));
            ASSERT_TRUE(WaitForButton(driver, kUninstallButtonEdge));
        }
        ::PostMessageW(driver.Window(), WM_CLOSE, 0, 0);
        EXPECT_NE(driver.WaitForExit(kUninstallEndMs), static_cast<DWORD>(-1)) << "the uninstaller did not end";
        EXPECT_EQ(Exists(Target() + L"\\lumora.exe"), !bFinished);
    }
}

// Closing before the install, over an installation already there: the
// prompt says that installation stays, not that Lumora is not installed.
TEST_F(InstallerRunTest, TheClosePromptOverAnInstallationSaysItStays)
{
    ASSERT_EQ(RunSilent(L"/D=" + Target()), 0u);
    const TFolderSnapshot before = SnapshotOf(Target());
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    HWND hPrompt = ClickCloseForPrompt(driver);
    ASSERT_NE(hPrompt, nullptr);
    const std::wstring text = PromptText(hPrompt);
    EXPECT_NE(text.find(L"已安装的 Lumora 保持不变"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_EQ(text.find(L"尚未安装"), std::wstring::npos) << testing::PrintToString(text);
    driver.Shot(L"install-0b-close-prompt-over-installation");
    driver.AnswerPrompt(hPrompt, IDYES);
    EXPECT_NE(driver.WaitForExit(kInstallWaitMs), static_cast<DWORD>(-1));
    ExpectSameFiles(before, SnapshotOf(Target()));
}

// The whole install, the folder browser included, and the uninstall, with
// the keyboard alone; every Tab moves a visible mark.
TEST_F(InstallerRunTest, InstallAndUninstallByKeyboardAlone)
{
    ::CreateDirectoryW(kOtherFolder, nullptr);
    CSetupDriver driver;
    OpenInstallWindow(driver, Target());
    CTabWalker walker(driver);
    auto tab = [&]() { walker.Tab(); };
    // From the quick install: the agreement, the licence, the custom install.
    driver.Shot(L"install-13-keyboard-quick-install-focus");
    tab();
    driver.Shot(L"install-13-keyboard-agree-focus");
    tab();
    driver.Shot(L"install-13-keyboard-licence-focus");
    tab();
    driver.Shot(L"install-13-keyboard-custom-focus");
    driver.PressKey(VK_SPACE);
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    walker.Look();
    // The custom page: its main button has the focus; round to the browse button.
    tab();
    driver.Shot(L"install-13-keyboard-close-focus");
    tab();
    driver.Shot(L"install-13-keyboard-browse-focus");
    driver.PressKey(VK_SPACE);
    HWND hBrowser = driver.WaitForPrompt();
    ASSERT_NE(hBrowser, nullptr);
    ASSERT_TRUE(
        CSetupDriver::WaitUntil([&]() { return SelectInBrowser(hBrowser, L"LumoraRun"); }, CSetupDriver::kStateWaitMs));
    driver.PressKey(VK_RETURN, hBrowser);
    ASSERT_TRUE(CSetupDriver::WaitUntil([&]() { return !::IsWindow(hBrowser); }, 10000));
    ASSERT_TRUE(WaitForButton(driver, kStartEdge));
    // The browse button keeps the focus: on past "after run" and "return" to
    // the install button.
    walker.Look();
    tab();
    driver.Shot(L"install-13-keyboard-after-run-focus");
    tab();
    driver.Shot(L"install-13-keyboard-return-focus");
    tab();
    driver.Shot(L"install-13-keyboard-start-focus");
    driver.PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForButton(driver, kFinishEdge));
    driver.Shot(L"install-13-keyboard-finish-focus");
    ExpectCompleteInstallation(kOtherFolder);
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(driver.WaitForExit(kInstallWaitMs), 0u);
    EXPECT_TRUE(MainProgramShowsFrom(kOtherFolder));
    // The program started the updater, which runs from the folder: both go
    // before the uninstall, the updater perhaps only on its way when the
    // program is killed.
    ASSERT_TRUE(CSetupDriver::WaitUntil([]() { return KillStartedPrograms(); }, kInstallWaitMs));

    CSetupDriver uninstaller;
    ASSERT_TRUE(uninstaller.Start(UninstallCommand(kOtherFolder)));
    ASSERT_NE(uninstaller.WaitForWindow(kUninstallTitle), nullptr);
    ASSERT_TRUE(WaitForButton(uninstaller, kUninstallButtonEdge));
    // Round its two buttons: the close button, then the uninstall button again.
    CTabWalker unwalker(uninstaller);
    uninstaller.Shot(L"uninstall-keyboard-uninstall-focus");
    unwalker.Tab();
    uninstaller.Shot(L"uninstall-keyboard-close-focus");
    unwalker.Tab();
    uninstaller.PressKey(VK_RETURN);
    ASSERT_TRUE(CSetupDriver::WaitUntil(
        [&]() {
            return !Exists(std::wstring(kOtherFolder) + L"\\lumora.exe") &&
                IsButtonAt(uninstaller, kUninstallButtonEdge);
        },
        kInstallWaitMs));
    uninstaller.Shot(L"uninstall-keyboard-finish-focus");
    uninstaller.PressKey(VK_RETURN);
    EXPECT_NE(uninstaller.WaitForExit(kUninstallEndMs), static_cast<DWORD>(-1));
    EXPECT_TRUE(CSetupDriver::WaitUntil([&]() { return !Exists(kOtherFolder); }, kUninstallEndMs));
}

} // namespace installer_run
