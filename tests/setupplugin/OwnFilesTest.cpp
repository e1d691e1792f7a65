// What the installer takes for its own: the folder an install goes to, the room
// it needs there, the copy into it and, on uninstall, the files that go and
// the ones that stay. Driven in-process on real folders under the temporary
// folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AccessRulesProbe.h"
#include "FolderLink.h"
#include "FolderRules.h"
#include "InstallFolder.h"
#include "InstallationList.h"
#include "ProgramContract.h"
#include "RemoveTree.h"
#include "RoomCheck.h"
#include "StagedCopy.h"
#include "UninstallCleaner.h"

namespace {

std::wstring TempBase()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring base = temp;
    if (base.back() == L'\\') base.pop_back();
    return base + L"\\own files 测试";
}

// A folder outside the installation a link in it leads to, with files that
// must survive whatever is done inside the installation.
std::wstring OutsideBase()
{
    return TempBase() + L" outside";
}

// Removes the test's folders, their links first and as links: a link a failed
// run left is never entered (its target never emptied), and one whose target
// is gone (Wine lists it nowhere) does not keep the folder for every later run.
bool ClearTestFolders()
{
    bool bLinksGone = true;
    for (const std::wstring& folder : { TempBase(), OutsideBase() }) {
        bLinksGone = CFolderLink::RemoveAllUnder(folder) && bLinksGone;
        RemoveTree(folder);
    }
    return bLinksGone;
}

std::wstring ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes the file, making its folders.
void Put(const std::wstring& path, const std::string& bytes)
{
    for (size_t cut = path.find(L'\\', 3); cut != std::wstring::npos; cut = path.find(L'\\', cut + 1))
        ::CreateDirectoryW(path.substr(0, cut).c_str(), nullptr);
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE) << testing::PrintToString(path);
    DWORD written = 0;
    ::WriteFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(hFile);
}

std::string Read(const std::wstring& path)
{
    std::string bytes;
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return "<none>";
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(hFile, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(hFile);
    return bytes;
}

// The list as the installer writes it: UTF-16 with a byte order mark, CRLF lines.
void PutList(const std::wstring& folder, const std::vector<std::wstring>& lines)
{
    std::wstring text = L"\xFEFF";
    for (const std::wstring& line : lines) text += line + L"\r\n";
    Put(folder + L"\\installed.list",
        std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

class OwnFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ClearTestFolders()) << "the links in the test's folders could not be removed";
        ASSERT_TRUE(::CreateDirectoryW(TempBase().c_str(), nullptr))
            << "the test's folder is still there: " << testing::PrintToString(TempBase());
    }
    void TearDown() override { ClearTestFolders(); }
};

TEST_F(OwnFilesTest, AFolderWithTheUsersFilesGetsAFolderOfLumorasOwn)
{
    const std::wstring base = TempBase();
    Put(base + L"\\with user files\\Log\\diary.txt", "mine");
    Put(base + L"\\earlier\\lumora.exe", "program");
    Put(base + L"\\listed only\\installed.list", "");
    ::CreateDirectoryW((base + L"\\empty").c_str(), nullptr);
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring profile = ShellFolder(CSIDL_PROFILE);
    ASSERT_FALSE(profile.empty());
    struct Case
    {
        std::wstring chosen;
        std::wstring resolved;
    } cases[] = {
        { base + L"\\with user files", base + L"\\with user files\\Lumora" },
        { base + L"\\with user files\\", base + L"\\with user files\\Lumora" },
        { base + L"\\earlier", base + L"\\earlier" },
        { base + L"\\listed only\\", base + L"\\listed only" },
        { base + L"\\empty", base + L"\\empty" },
        { base + L"\\not there yet\\", base + L"\\not there yet" },
        { L"C:\\", L"C:\\Lumora" },
        { L"D:", L"D:\\Lumora" },
        { windows, std::wstring(windows) + L"\\Lumora" },
        { ShellFolder(CSIDL_PROGRAM_FILES), ShellFolder(CSIDL_PROGRAM_FILES) + L"\\Lumora" },
        { profile, profile + L"\\Lumora" },
        { profile.substr(0, profile.find_last_of(L'\\')) + L"\\another user",
          profile.substr(0, profile.find_last_of(L'\\')) + L"\\another user\\Lumora" },
        { L"", L"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstallFolder::Resolve(c.chosen), c.resolved) << testing::PrintToString(c.chosen);
}

// One rule: the page's verdict and the install's failure text always agree, and
// both ask the volume of the nearest folder that exists.
TEST_F(OwnFilesTest, ThePageAndTheInstallJudgeRoomByOneRule)
{
    const std::wstring target = TempBase() + L"\\not there\\Lumora";
    ULONGLONG freeBytes = 0;
    ASSERT_TRUE(CRoomCheck::QueryFreeBytes(target, freeBytes));
    ASSERT_GT(freeBytes, 2ULL * 1048576);
    const ULONGLONG requirements[] = { 1, freeBytes / 2, freeBytes + (1ULL << 40), 1ULL << 60 };
    for (ULONGLONG required : requirements) {
        bool bEnough = CRoomCheck::Check(target, required).bEnough;
        std::wstring failure = CRoomCheck::FailureText(target, required);
        EXPECT_EQ(bEnough, failure.empty()) << required << " " << testing::PrintToString(failure);
        if (!bEnough) {
            EXPECT_EQ(failure.rfind(L"磁盘空间不足：安装需要 ", 0), 0u) << testing::PrintToString(failure);
        }
    }
    EXPECT_EQ(CRoomCheck::FailureText(L"?:\\nowhere", 1), L"无法安装到 ?:\\nowhere：该位置不存在或无法访问。");
    EXPECT_FALSE(CRoomCheck::Check(L"?:\\nowhere", 1).bEnough);
}

// A volume mounted on a folder of a roomy drive, stood in for without
// mounting: the free-space query answers for the folder's subtree with the
// room of a nearly full volume. A target below that folder that does not
// exist yet is judged by that volume, not by the drive it sits on.
class SmallVolumeFolder
{
public:
    explicit SmallVolumeFolder(const std::wstring& folder)
    {
        s_folder = folder + L"\\";
        s_asked.clear();
        m_previous = CRoomCheck::SetFreeSpaceQuery(&SmallVolumeFolder::Query);
    }
    ~SmallVolumeFolder() { CRoomCheck::SetFreeSpaceQuery(m_previous); }
    static std::vector<std::wstring> s_asked;
    static constexpr ULONGLONG kSmallFree = 1048576ULL;
    static constexpr ULONGLONG kRoomyFree = 1ULL << 40;

private:
    static bool Query(const std::wstring& folder, ULONGLONG& freeBytes)
    {
        s_asked.push_back(folder);
        bool bOnSmall =
            ::CompareStringOrdinal(folder.c_str(), static_cast<int>(std::min(folder.size(), s_folder.size())),
                                   s_folder.c_str(), -1, TRUE) == CSTR_EQUAL;
        freeBytes = bOnSmall ? kSmallFree : kRoomyFree;
        return true;
    }
    static std::wstring s_folder;
    CRoomCheck::TFreeSpaceQuery m_previous;
};
std::vector<std::wstring> SmallVolumeFolder::s_asked;
std::wstring SmallVolumeFolder::s_folder;

TEST_F(OwnFilesTest, TheRoomIsThatOfTheVolumeOfTheNearestExistingFolder)
{
    const std::wstring base = TempBase();
    const std::wstring mount = base + L"\\small volume";
    ::CreateDirectoryW(mount.c_str(), nullptr);
    ::CreateDirectoryW((mount + L"\\existing").c_str(), nullptr);
    SmallVolumeFolder small(mount);
    const ULONGLONG required = 2 * 1048576ULL;
    struct Case
    {
        std::wstring target;
        std::wstring asked;
        bool bEnough;
    } cases[] = {
        { mount + L"\\not there\\Lumora", mount + L"\\", false },
        { mount + L"\\Lumora", mount + L"\\", false },
        { mount + L"\\existing\\Lumora", mount + L"\\existing\\", false },
        { mount, mount + L"\\", false },
        { base + L"\\roomy\\Lumora", base + L"\\", true },
        { base + L"\\small volume 2\\Lumora", base + L"\\", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.target));
        SmallVolumeFolder::s_asked.clear();
        CRoomCheck::TVerdict verdict = CRoomCheck::Check(c.target, required);
        std::wstring failure = CRoomCheck::FailureText(c.target, required);
        EXPECT_EQ(SmallVolumeFolder::s_asked, std::vector<std::wstring>({ c.asked, c.asked }));
        EXPECT_EQ(verdict.bEnough, c.bEnough) << testing::PrintToString(verdict.text);
        EXPECT_EQ(failure.empty(), c.bEnough) << testing::PrintToString(failure);
        if (!c.bEnough) {
            EXPECT_EQ(verdict.text, L"所需空间：2 MB（磁盘剩余空间：1.00 MB）请选择其他目录！");
            EXPECT_EQ(verdict.color, CRoomCheck::kShortColor);
            EXPECT_EQ(failure, L"磁盘空间不足：安装需要 2 MB，所选位置只剩 1.00 MB。请选择其他目录。");
        }
    }
}

TEST_F(OwnFilesTest, ACopyThatCannotWriteSaysWhyAndLeavesNoPart)
{
    const std::wstring source = TempBase() + L"\\source.bin";
    Put(source, std::string(300000, 'x'));
    const std::wstring target = TempBase() + L"\\stage\\source.bin";
    ::CreateDirectoryW((TempBase() + L"\\stage").c_str(), nullptr);
    EXPECT_EQ(CStagedCopy::Copy(source, target), L"");
    EXPECT_EQ(Read(target), Read(source));

    // A file another program holds.
    HANDLE hHeld = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CStagedCopy::Copy(source, target), L"无法写入 " + target + L"：文件正被其他程序使用。");
    ::CloseHandle(hHeld);

    // The target's folder has gone.
    const std::wstring gone = TempBase() + L"\\gone\\source.bin";
    EXPECT_EQ(CStagedCopy::Copy(source, gone), L"无法写入 " + gone + L"：安装目录已不存在或无法访问。");
    EXPECT_FALSE(Exists(gone));
    // What the volume says when it fills in the middle of a file.
    for (DWORD error : { static_cast<DWORD>(ERROR_DISK_FULL), static_cast<DWORD>(ERROR_HANDLE_DISK_FULL) })
        EXPECT_EQ(CStagedCopy::ReasonFor(error, target), L"磁盘空间不足，无法写入 " + target + L"。请选择其他目录。");
    EXPECT_EQ(CStagedCopy::Copy(TempBase() + L"\\no source", target).rfind(L"安装程序的临时文件已丢失", 0), 0u);
}

// A folder the installer's own writes could not fill (the uninstaller, the
// list) is described by its real cause: no room is not a lack of rights, a
// read-only volume is said as such.
TEST_F(OwnFilesTest, AnUnwritableFolderIsDescribedByItsRealCause)
{
    const std::wstring folder = TempBase() + L"\\stage";
    EXPECT_EQ(CStagedCopy::WhyUnwritable(folder, 1ULL << 60),
              L"磁盘空间不足，无法写入 " + folder + L"。请选择其他目录。");
    EXPECT_EQ(CStagedCopy::ReasonFor(ERROR_WRITE_PROTECT, folder).find(L"以管理员身份"), std::wstring::npos);
    EXPECT_NE(CStagedCopy::ReasonFor(ERROR_WRITE_PROTECT, folder).find(L"只读"), std::wstring::npos);
    EXPECT_NE(CStagedCopy::ReasonFor(ERROR_ACCESS_DENIED, folder).find(L"权限"), std::wstring::npos);
    EXPECT_EQ(CStagedCopy::ReasonFor(ERROR_DISK_FULL, folder).find(L"管理员"), std::wstring::npos);
}

TEST(OwnFilesRules, ListLinesAndDumpNames)
{
    struct PathCase
    {
        const wchar_t* path;
        bool bSafe;
    } paths[] = {
        { L"lumora.exe", true },
        { L"skin\\skin.sk", true },
        { L"", false },
        { L"\\Windows\\x.dll", false },
        { L"C:\\x.dll", false },
        { L"..\\x.dll", false },
        { L"skin\\..\\..\\x", false },
        { L"skin\\\\x", false },
        { L"skin/x", false },
        { L"*.exe", false },
        { L"skin\\.", false },
    };
    for (const PathCase& c : paths) EXPECT_EQ(CUninstallCleaner::IsSafeRelativePath(c.path), c.bSafe) << c.path;
    struct NameCase
    {
        const wchar_t* name;
        bool bDump;
    } names[] = {
        { L"2026-01-01 000000.dmp", true }, { L"2026-01-01 000000.DMP", true },  { L"diary.dmp", false },
        { L"2026-01-01 00000.dmp", false }, { L"2026-01-01_000000.dmp", false }, { L"2026-01-01 000000.txt", false },
    };
    for (const NameCase& c : names) EXPECT_EQ(CUninstallCleaner::IsCrashDumpName(c.name), c.bDump) << c.name;
}

// The user's files in folders of the names the programs use stay byte for byte,
// with the folders that hold them; ours go; the folder stays and says so.
TEST_F(OwnFilesTest, UninstallRemovesOnlyWhatIsOurs)
{
    const std::wstring folder = TempBase() + L"\\Lumora";
    const std::vector<std::wstring> listed = {
        L"lumora.exe",    L"skin\\skin.sk", L"html\\err.html", L"uninst.exe", L"extra\\added by an update.dll",
        L"installed.list"
    };
    for (const std::wstring& file : listed) Put(folder + L"\\" + file, "ours");
    PutList(folder, listed);
    const std::vector<std::wstring> programMade = {
        L"cfg.db",
        L"updatefile.list",
        L"uprelay.ini",
        L"newupdate.ini",
        L"Log\\2026-01-01 000000.dmp",
        L"Log\\update.log",
        L"cache\\setup.exe",
        L"cache\\setup.exe.Cfg",
        L"updstate.ini",
        // An interrupted download: its record and the part it had.
        L"cache\\patch.zip.Cfg",
        L"cache\\patch.zip_tmp",
        L"lumora_cookies_and_storge\\Local Storage\\leveldb",
        L"~lumora.new\\skin\\skin.sk",
        L"~lumora.old\\lumora.exe",
    };
    for (const std::wstring& file : programMade) Put(folder + L"\\" + file, "ours");
    const std::map<std::wstring, std::string> users = {
        { L"notes.txt", "my notes" },           { L"Log\\diary.txt", "dear diary" },
        { L"cache\\keep.txt", "keep" },         { L"cache\\video.mp4_tmp", "no record of the updater's names it" },
        { L"plugins\\myplugin.txt", "plug" },   { L"html\\index.html", "<p>mine</p>" },
        { L"skin\\myskin.txt", "skin" },        { L"Log\\old.dmp", "not a dump of ours" },
        { L"~lumora.old\\photo.jpg", "photo" }, { L"extra\\mine.txt", "also mine" },
    };
    for (const auto& file : users) Put(folder + L"\\" + file.first, file.second);
    // The list names only files inside the folder: a line that points outside is ignored.
    const std::wstring outside = TempBase() + L"\\outside.txt";
    Put(outside, "outside");
    PutList(folder,
            { L"lumora.exe", L"..\\outside.txt", L"skin\\skin.sk", L"html\\err.html", L"uninst.exe",
              L"extra\\added by an update.dll", L"installed.list" });

    CUninstallCleaner cleaner(folder + L"\\");
    cleaner.Run();
    EXPECT_EQ(cleaner.StuckFile(), L"");
    EXPECT_TRUE(cleaner.FolderKept());
    for (const auto& file : users)
        EXPECT_EQ(Read(folder + L"\\" + file.first), file.second) << testing::PrintToString(file.first);
    for (const std::wstring& file : listed) EXPECT_FALSE(Exists(folder + L"\\" + file)) << testing::PrintToString(file);
    for (const std::wstring& file : programMade)
        EXPECT_FALSE(Exists(folder + L"\\" + file)) << testing::PrintToString(file);
    EXPECT_EQ(Read(outside), "outside");
    EXPECT_FALSE(Exists(folder + L"\\~lumora.new"));
    EXPECT_FALSE(Exists(folder + L"\\lumora_cookies_and_storge"));

    // With the user's files moved away, a second run leaves nothing.
    RemoveTree(folder);
    for (const std::wstring& file : listed) Put(folder + L"\\" + file, "ours");
    PutList(folder, listed);
    CUninstallCleaner again(folder);
    again.Run();
    EXPECT_FALSE(again.FolderKept());
    EXPECT_FALSE(Exists(folder));
}

// Every file the programs make at its place, with a crash dump, a download cut
// short, the engine's profile and an interrupted install's work folder beside
// them: an installation of nothing else goes whole.
TEST_F(OwnFilesTest, EveryFileTheProgramsMakeGoesWithTheInstallation)
{
    const std::wstring folder = TempBase() + L"\\Lumora";
    const std::vector<std::wstring> listed = { L"lumora.exe", L"uninst.exe", L"installed.list" };
    std::vector<std::wstring> made = ProgramContract::StateFiles();
    ASSERT_FALSE(made.empty());
    for (const wchar_t* extra :
         { L"Log\\2026-12-13 010203.dmp", L"cache\\LumoraSetup.exe.Cfg", L"cache\\LumoraSetup.exe_tmp",
           L"lumora_cookies_and_storge\\Cookies", L"~lumora.new\\lumora.exe" })
        made.push_back(extra);
    for (const std::wstring& file : listed) Put(folder + L"\\" + file, "ours");
    for (const std::wstring& file : made) Put(folder + L"\\" + file, "made by a program");
    PutList(folder, listed);

    CUninstallCleaner cleaner(folder);
    cleaner.Run();
    for (const std::wstring& file : made)
        EXPECT_FALSE(Exists(folder + L"\\" + file)) << testing::PrintToString(file) << " stayed";
    EXPECT_EQ(cleaner.StuckFile(), L"");
    EXPECT_FALSE(cleaner.FolderKept());
    EXPECT_FALSE(Exists(folder));
}

// A file of ours in use stays, is named, and the list stays for a second try.
TEST_F(OwnFilesTest, AnOwnFileInUseIsNamedAndTheListKept)
{
    const std::wstring folder = TempBase() + L"\\Lumora";
    const std::vector<std::wstring> listed = { L"lumora.exe", L"uninst.exe", L"installed.list" };
    for (const std::wstring& file : listed) Put(folder + L"\\" + file, "ours");
    PutList(folder, listed);
    HANDLE hHeld = ::CreateFileW((folder + L"\\lumora.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    CUninstallCleaner cleaner(folder);
    cleaner.Run();
    ::CloseHandle(hHeld);
    EXPECT_EQ(cleaner.StuckFile(), folder + L"\\lumora.exe");
    EXPECT_TRUE(Exists(folder + L"\\installed.list"));
    EXPECT_FALSE(Exists(folder + L"\\uninst.exe"));
}

} // namespace

// The uninstaller running from the folder is left for later, not named as
// stuck; the folder counts as kept only when something else is still in it.
TEST_F(OwnFilesTest, TheRunningUninstallerIsLeftForLater)
{
    const std::wstring folder = TempBase() + L"\\Lumora";
    const std::vector<std::wstring> listed = { L"lumora.exe", L"uninst.exe", L"installed.list" };
    for (bool bUserFile : { false, true }) {
        SCOPED_TRACE(bUserFile ? "with a user's file" : "nothing else");
        for (const std::wstring& file : listed) Put(folder + L"\\" + file, "ours");
        PutList(folder, listed);
        if (bUserFile) Put(folder + L"\\notes.txt", "mine");
        HANDLE hRunning = ::CreateFileW((folder + L"\\uninst.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(hRunning, INVALID_HANDLE_VALUE);
        CUninstallCleaner cleaner(folder, L"uninst.exe");
        cleaner.Run();
        ::CloseHandle(hRunning);
        EXPECT_EQ(cleaner.StuckFile(), L"");
        EXPECT_EQ(cleaner.FolderKept(), bUserFile);
        EXPECT_TRUE(Exists(folder + L"\\uninst.exe"));
        EXPECT_FALSE(Exists(folder + L"\\lumora.exe"));
        EXPECT_FALSE(Exists(folder + L"\\installed.list"));
        RemoveTree(folder);
    }
}

// A chosen folder whose "Lumora" child holds the user's files gets the next
// free child; a folder that only what our uninstall keeps (portal.ini) is an
// earlier installation's and is used again; a folder of the user's that is
// named is never used as it is.
TEST_F(OwnFilesTest, AFolderIsOursOnlyWhenNewEmptyAnInstallationOrWhatItsUninstallLeft)
{
    const std::wstring base = TempBase();
    Put(base + L"\\docs\\report.txt", "mine");
    Put(base + L"\\docs\\Lumora\\skin\\skin.sk", "my own skin");
    Put(base + L"\\docs\\Lumora 2\\cfg.db", "my settings");
    Put(base + L"\\two taken\\a.txt", "mine");
    Put(base + L"\\two taken\\Lumora\\a.txt", "mine");
    Put(base + L"\\child installed\\a.txt", "mine");
    Put(base + L"\\child installed\\Lumora\\installed.list", "");
    Put(base + L"\\child uninstalled\\a.txt", "mine");
    Put(base + L"\\child uninstalled\\Lumora\\portal.ini", "[portal]");
    Put(base + L"\\uninstalled\\portal.ini", "[portal]");
    Put(base + L"\\portal and more\\portal.ini", "[portal]");
    Put(base + L"\\portal and more\\notes.txt", "mine");
    Put(base + L"\\a file", "not a folder");
    struct Case
    {
        std::wstring chosen;
        std::wstring resolved;
    } cases[] = {
        { base + L"\\docs", base + L"\\docs\\Lumora 3" },
        { base + L"\\docs\\Lumora", base + L"\\docs\\Lumora\\Lumora" },
        { base + L"\\two taken", base + L"\\two taken\\Lumora 2" },
        { base + L"\\child installed", base + L"\\child installed\\Lumora" },
        { base + L"\\child uninstalled", base + L"\\child uninstalled\\Lumora" },
        { base + L"\\uninstalled", base + L"\\uninstalled" },
        { base + L"\\portal and more", base + L"\\portal and more\\Lumora" },
    };
    for (const Case& c : cases) {
        const std::wstring resolved = CInstallFolder::Resolve(c.chosen);
        EXPECT_EQ(resolved, c.resolved) << testing::PrintToString(c.chosen);
        EXPECT_EQ(CInstallFolder::Refusal(resolved), L"") << testing::PrintToString(resolved);
    }
    // Named as it is (a restarted installer, a caller of the section), a
    // folder of the user's is refused with the reason.
    for (const wchar_t* pstrName : { L"\\docs", L"\\docs\\Lumora", L"\\a file" })
        EXPECT_NE(CInstallFolder::Refusal(base + pstrName).find(L"已有其他文件"), std::wstring::npos)
            << testing::PrintToString(std::wstring(pstrName));
    EXPECT_FALSE(CInstallFolder::Refusal(L"").empty());
}

// Every child name taken: the folder named comes back, and is refused.
TEST_F(OwnFilesTest, AFolderWithoutAFreeChildIsRefused)
{
    const std::wstring base = TempBase() + L"\\full";
    Put(base + L"\\a.txt", "mine");
    for (int i = 1; i <= CInstallFolder::kMaxOwnChildren; i++)
        Put(base + L"\\Lumora" + (i > 1 ? L" " + std::to_wstring(i) : L"") + L"\\a.txt", "mine");
    EXPECT_EQ(CInstallFolder::Resolve(base), base);
    EXPECT_FALSE(CInstallFolder::Refusal(base).empty());
}

// The user made the engine's profile, the cache, the dumps' folder and a
// folder of the program's files links to folders of their own elsewhere: the
// uninstall removes what is ours inside the installation and enters none of
// them; every file behind them stays byte for byte.
TEST_F(OwnFilesTest, UninstallNeverFollowsALinkOutOfTheFolder)
{
    const std::wstring folder = TempBase() + L"\\install";
    const std::wstring outside = OutsideBase();
    RemoveTree(outside);
    const std::map<std::wstring, std::string> precious = {
        { L"store\\Cookies", "my cookies" },          { L"store\\deep\\video.mp4", "my video" },
        { L"cache\\setup.exe", "my download" },       { L"cache\\setup.exe.Cfg", "my record" },
        { L"log\\2026-01-01 000000.dmp", "my dump" }, { L"skin\\skin.sk", "my skin" },
    };
    for (const auto& file : precious) Put(outside + L"\\" + file.first, file.second);
    PutList(folder, { L"lumora.exe", L"skin\\skin.sk", L"installed.list" });
    Put(folder + L"\\lumora.exe", "program");
    const std::pair<const wchar_t*, const wchar_t*> links[] = {
        { L"lumora_cookies_and_storge", L"store" }, { L"cache", L"cache" }, { L"Log", L"log" }, { L"skin", L"skin" }
    };
    for (const auto& link : links) {
        if (!CFolderLink::Make(folder + L"\\" + link.first, outside + L"\\" + link.second)) {
            RemoveTree(outside);
            GTEST_SKIP() << "no folder links can be made here";
        }
    }

    CUninstallCleaner cleaner(folder);
    cleaner.Run();

    for (const auto& file : precious)
        EXPECT_EQ(Read(outside + L"\\" + file.first), file.second) << testing::PrintToString(file.first);
    EXPECT_FALSE(Exists(folder + L"\\lumora.exe"));
    EXPECT_FALSE(Exists(folder + L"\\installed.list"));
    EXPECT_EQ(cleaner.StuckFile(), L"");
    // Windows removes each link as a link; Wine cannot remove a Unix link,
    // which then keeps the folder.
    for (const auto& link : links) CFolderLink::Remove(folder + L"\\" + link.first);
    RemoveTree(outside);
}

// A run that fails between planting links and removing them leaves them in
// the test's folder, one of them perhaps leading nowhere once its target went
// (Wine lists such a link nowhere, and nothing of Windows removes it). The
// next run's SetUp removes them as links, leaves what a live one leads to as
// it was, and starts from a fresh folder.
TEST_F(OwnFilesTest, LinksAFailedRunLeftDoNotFailTheNextSetUp)
{
    const std::wstring folder = TempBase() + L"\\install";
    const std::wstring outside = OutsideBase();
    Put(outside + L"\\skin\\skin.sk", "my skin");
    Put(outside + L"\\gone\\setup.exe", "a download");
    Put(folder + L"\\lumora.exe", "program");
    if (!CFolderLink::Make(folder + L"\\skin", outside + L"\\skin") ||
        !CFolderLink::Make(folder + L"\\cache", outside + L"\\gone"))
        GTEST_SKIP() << "no folder links can be made here";
    RemoveTree(outside + L"\\gone");
    ASSERT_FALSE(Exists(outside + L"\\gone")) << "the target of the link to leave dangling is still there";

    ASSERT_TRUE(CFolderLink::RemoveAllUnder(TempBase()));
    EXPECT_EQ(Read(outside + L"\\skin\\skin.sk"), "my skin") << "a link was entered";
    RemoveTree(TempBase());
    EXPECT_FALSE(Exists(TempBase())) << "a link keeps the test's folder";
    SetUp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Exists(folder));
    EXPECT_FALSE(Exists(outside));
}

// The installer's work folders go with all they hold, a link in them as a link.
TEST_F(OwnFilesTest, AWorkFolderGoesWithoutEnteringALinkInIt)
{
    const std::wstring work = TempBase() + L"\\~lumora.old";
    const std::wstring outside = OutsideBase();
    RemoveTree(outside);
    Put(outside + L"\\photo.jpg", "my photo");
    Put(work + L"\\skin\\skin.sk", "replaced skin");
    if (!CFolderLink::Make(work + L"\\html", outside)) {
        RemoveTree(outside);
        GTEST_SKIP() << "no folder links can be made here";
    }
    CUninstallCleaner::RemoveTree(work);
    EXPECT_EQ(Read(outside + L"\\photo.jpg"), "my photo");
    EXPECT_FALSE(Exists(work + L"\\skin"));
    CFolderLink::Remove(work + L"\\html");
    CUninstallCleaner::RemoveTree(work);
    EXPECT_FALSE(Exists(work));
    RemoveTree(outside);
}

// Every folder made for a deep target gets the rules of Program Files, read
// back from the folder; a folder that was there keeps its own. What is read
// back is compared with what the file system keeps of those rules when they
// are set on a folder of its own: the rules themselves on Windows, the Unix
// mode they become under Wine (there a folder left with the rules of the
// folder above reads back with a rule for everyone, its umask's mode). Either
// way no one else may change the folders.
TEST_F(OwnFilesTest, FoldersTheInstallMakesGetTheRulesOfProgramFiles)
{
    const std::wstring existing = TempBase() + L"\\there";
    ASSERT_TRUE(::CreateDirectoryW(existing.c_str(), nullptr));
    const std::wstring kept = RulesKeptFor(TempBase() + L"\\probe", CFolderRules::kProgramRules);
    ASSERT_NE(kept, L"") << "the rules could not be set on a folder made for the test";
    const std::wstring before = CFolderRules::RulesOf(existing);
    const std::wstring target = existing + L"\\made\\deeper\\Lumora";
    std::wstring createdTop;
    ASSERT_EQ(CFolderRules::CreateWithRules(target, createdTop), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(createdTop, existing + L"\\made");
    for (const std::wstring& made : { existing + L"\\made", existing + L"\\made\\deeper", target }) {
        SCOPED_TRACE(testing::PrintToString(made));
        EXPECT_EQ(CFolderRules::RulesOf(made), kept);
        EXPECT_FALSE(OthersMayChange(made)) << testing::PrintToString(CFolderRules::RulesOf(made));
    }
    EXPECT_EQ(CFolderRules::RulesOf(existing), before);
    // Made again: nothing is made, nothing changes.
    ASSERT_EQ(CFolderRules::CreateWithRules(target, createdTop), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(createdTop, L"");
    if (kept != CFolderRules::kProgramRules)
        std::printf("this file system keeps the rules as %ls: that was read back\n", kept.c_str());
}

class InstallationListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, CInstallationList::kUninstallKey);
        ClearTestFolders();
        ::CreateDirectoryW(TempBase().c_str(), nullptr);
    }
    void TearDown() override
    {
        ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, CInstallationList::kUninstallKey);
        ClearTestFolders();
    }
    static std::wstring Installed(const wchar_t* pstrName)
    {
        const std::wstring folder = TempBase() + L"\\" + pstrName;
        Put(folder + L"\\uninst.exe", "u");
        Put(folder + L"\\lumora.exe", "p");
        return folder;
    }
};

// Four installations, of three versions; the entries' holder is uninstalled
// each time: the next holder is the one installed last of those left, with
// its own version, and one whose files went by hand is passed over.
TEST_F(InstallationListTest, TheEntriesGoToTheInstallationInstalledLastOfThoseLeft)
{
    const std::wstring a = Installed(L"a");
    const std::wstring b = Installed(L"b");
    const std::wstring c = Installed(L"c");
    const std::wstring d = Installed(L"d");
    ASSERT_TRUE(CInstallationList::Remember({ a, L"1.0.0.1", L"" }, L"", L""));
    ASSERT_TRUE(CInstallationList::Remember({ b, L"1.0.0.2", L"" }, a, L"1.0.0.1"));
    ASSERT_TRUE(CInstallationList::Remember({ c, L"1.0.0.3", TempBase() + L"\\c" }, b, L"1.0.0.2"));
    ASSERT_TRUE(CInstallationList::Remember({ d, L"1.0.0.2", L"" }, c, L"1.0.0.3"));
    // A reinstall of b moves it to the end, with its new version.
    ASSERT_TRUE(CInstallationList::Remember({ b, L"1.0.0.4", L"" }, d, L"1.0.0.2"));
    EXPECT_EQ(CInstallationList::VersionOf(b), L"1.0.0.4");
    EXPECT_EQ(CInstallationList::VersionOf(c), L"1.0.0.3");
    // A folder whose program or uninstaller went by hand has no version,
    // whatever the note says.
    for (const wchar_t* pstrName : { L"\\lumora.exe", L"\\uninst.exe" }) {
        ::DeleteFileW((a + pstrName).c_str());
        EXPECT_EQ(CInstallationList::VersionOf(a), L"") << testing::PrintToString(std::wstring(pstrName));
        Put(a + pstrName, "p");
    }

    std::wstring made;
    CInstallationList::TInstallation next = CInstallationList::Forget(b, made);
    EXPECT_EQ(next.folder, d);
    EXPECT_EQ(next.version, L"1.0.0.2");
    EXPECT_EQ(made, L"");
    RemoveTree(d);
    next = CInstallationList::Forget(a, made);
    EXPECT_EQ(next.folder, c) << "d's files are gone";
    EXPECT_EQ(next.version, L"1.0.0.3");
    next = CInstallationList::Forget(c, made);
    EXPECT_EQ(made, TempBase() + L"\\c");
    EXPECT_EQ(next.folder, L"");
    EXPECT_TRUE(CInstallationList::Read().empty());
}

// An entry written before the list existed: its installation joins the list
// with the entry's version when another install takes the entries.
TEST_F(InstallationListTest, AnEntryFromBeforeTheListKeepsItsInstallation)
{
    const std::wstring earlier = Installed(L"earlier");
    const std::wstring later = Installed(L"later");
    ASSERT_TRUE(CInstallationList::Remember({ later, L"2.0.0.0", L"" }, earlier, L"1.5.0.0"));
    std::wstring made;
    CInstallationList::TInstallation next = CInstallationList::Forget(later, made);
    EXPECT_EQ(next.folder, earlier);
    EXPECT_EQ(next.version, L"1.5.0.0");
}

TEST(InstallationVersions, CompareByNumbersNotLetters)
{
    struct Case
    {
        const wchar_t* pstrA;
        const wchar_t* pstrB;
        int sign;
    } cases[] = {
        { L"1.2.3.4", L"1.2.3.4", 0 },  { L"1.2.3.10", L"1.2.3.9", 1 },  { L"1.2", L"1.2.0.0", 0 },
        { L"0.9.9.9", L"1.0.0.0", -1 }, { L"2.0.0.0", L"10.0.0.0", -1 }, { L"1.0.0.1", L"1.0.0", 1 },
    };
    for (const Case& c : cases) {
        int result = CInstallationList::CompareVersions(c.pstrA, c.pstrB);
        EXPECT_EQ((result > 0) - (result < 0), c.sign)
            << testing::PrintToString(std::wstring(c.pstrA)) << " " << testing::PrintToString(std::wstring(c.pstrB));
    }
}
