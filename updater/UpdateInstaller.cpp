#include "UpdateInstaller.h"
#include "ProgramContract.h"

#include "AppDirectory.h"
#include "UpdateFailureLog.h"
#include "DownloadManager.h"
#include "ManagerLock.h"
#include "FileDigest.h"
#include "HeldFile.h"
#include "ManifestCheck.h"
#include "ManifestEntries.h"
#include "ManifestRules.h"
#include "ManifestSignature.h"
#include "OwnCacheFiles.h"
#include "PendingInstall.h"
#include "PlainFolderChain.h"
#include "ProcessRoutines.h"
#include "UpdaterInstanceMutex.h"
#include "SafeFileName.h"
#include "SetupProgressTimer.h"
#include "UpdMessageBox.h"
#include "UpdateCleanup.h"
#include "UpdateInstallHost.h"
#include "UpdateManifest.h"
#include "UpdaterTestSeams.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

namespace {

void Write(const std::wstring& file, const wchar_t* section, const std::wstring& key, const std::wstring& value)
{
    WritePrivateProfileStringW(section, key.c_str(), value.c_str(), file.c_str());
}

void Open(const std::wstring& file, const std::wstring& arguments)
{
    ShellExecuteW(nullptr, L"open", file.c_str(), arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                  SW_SHOWNORMAL);
}

// The main program comes back as the run's last act: it starts its own
// check at once, which waits for this run to end instead of finding the
// updater busy.
void StartMainProgramLast(const std::wstring& installFolder)
{
    MarkUpdaterRunFinishing();
    Open(installFolder + ProgramContract::kMainProgram, std::wstring());
}

// Starts a program as Open does and hands back its process, or null.
HANDLE OpenWatched(const std::wstring& file, const std::wstring& arguments)
{
    SHELLEXECUTEINFOW info = { sizeof(info) };
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) ? info.hProcess : nullptr;
}

std::wstring FileNamePart(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The updater's log, as for refused manifest entries: the debug output.
void LogUpdateFailure(const std::wstring& text)
{
    OutputDebugStringW((L"lumoraupd: " + text + L"\n").c_str());
}

std::wstring Lowered(std::wstring text)
{
    for (wchar_t& ch : text) ch = towlower(ch);
    return text;
}

// The entries of the manifest a record keeps, when its signature verifies
// again and its serial is still the highest accepted; expiry does not
// count, the installation was accepted in its time.
bool ReadRecordedManifest(const CPendingInstall& pending, const std::wstring& installFolder, std::string& bytes,
                          CManifestEntries& entries)
{
    if (!pending.ReadManifest(bytes)) return false;
    CManifestCheck check(bytes, installFolder);
    check.AllowExpired();
    if (!check.Accept()) return false;
    entries = check.Entries();
    return true;
}

// The setup package a verified manifest names: its plain name, never a
// program file of ours (the check refuses those).
std::wstring ManifestSetupFile(const CManifestEntries& entries)
{
    std::wstring file, arguments;
    SplitSetupEntry(entries.Run().Value(L"NAME", MAX_PATH), L' ', file, arguments);
    return IsSafeSetupName(file) && !IsProgramFileName(file) ? file : std::wstring();
}

// The setup a record names, as its verified manifest names it; empty when
// the record's manifest does not verify.
std::wstring RecordedSetupPath(const std::wstring& folder)
{
    CPendingInstall pending(folder + ProgramContract::kPendingInstallFile);
    std::string bytes;
    CManifestEntries entries;
    if (!ReadRecordedManifest(pending, folder, bytes, entries)) return std::wstring();
    std::wstring file = ManifestSetupFile(entries);
    return file.empty() ? file : folder + file;
}

} // namespace

ProgramList ReadProgramList(const CManifestEntries& manifest)
{
    ProgramList programs;
    for (int i = 1; i <= manifest.RunCount(); ++i) {
        std::wstring value = manifest.RunValue(L"FILE", i);
        if (value.empty()) continue;
        std::wstring name, arguments;
        SplitSetupEntry(value, L' ', name, arguments);
        programs[name] = arguments;
    }
    return programs;
}

void SplitSetupEntry(const std::wstring& entry, wchar_t separator, std::wstring& file, std::wstring& arguments)
{
    size_t at = entry.find(separator);
    file = entry.substr(0, at);
    arguments = at == std::wstring::npos ? std::wstring() : entry.substr(at + 1);
}

std::wstring BuildSetupCommandLine(const std::wstring& arguments, HWND window)
{
    return arguments + L" /updateDlg=" + std::to_wstring(reinterpret_cast<LONG_PTR>(window));
}

bool IsFileDirectlyIn(const std::wstring& path, const std::wstring& folder)
{
    size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || !IsSafeFileName(path.substr(slash + 1))) return false;
    return _wcsicmp(path.substr(0, slash + 1).c_str(), WithTrailingSlash(folder).c_str()) == 0;
}

CUpdateInstaller::CUpdateInstaller(IUpdateInstallHost& dialog)
    : m_dialog(dialog), m_installFolder(WithTrailingSlash(dialog.GetInstallFolder())),
      m_pendingPath(m_installFolder + ProgramContract::kPendingInstallFile),
      m_forced(dialog.GetUpdateMode() == UpdateModeForced), m_fromDownload(dialog.IsInstallFromDownload())
{ }

std::wstring CUpdateInstaller::CacheFolder() const
{
    return m_installFolder + ProgramContract::kCacheFolder + L"\\";
}

// Every move comes from the verified manifest: a FILE entry's file goes from
// "cache" to its entry's folder, the setup package into the install folder.
// Only files present in "cache" are moved; the list's folders count for
// nothing.
std::vector<PendingMove> CUpdateInstaller::ManifestMoves(const ProgramList& programs) const
{
    std::vector<PendingMove> moves;
    auto add = [&](const std::wstring& name, const std::wstring& folder, const FileDigest& digest) {
        PendingMove move;
        move.source = CacheFolder() + name;
        move.target = folder + name;
        move.digest = digest;
        auto program = programs.find(name);
        if (program != programs.end()) {
            move.run = true;
            move.arguments = program->second;
        }
        if (GetFileAttributesW(move.source.c_str()) != INVALID_FILE_ATTRIBUTES) moves.push_back(move);
    };
    for (int i = 1; i <= m_manifest.FileCount(); ++i) {
        std::wstring name = m_manifest.FileValue(L"NAME", i);
        FileDigest digest;
        if (!IsSafeFileName(name) || !m_manifest.EntryDigest(i, digest)) continue;
        std::wstring folder = ResolveTargetFolder(m_manifest.FileValue(L"PATH", i), m_installFolder);
        if (!IsTargetInsideInstallFolder(folder, m_installFolder)) continue;
        add(name, folder, digest);
    }
    std::wstring setup = m_manifest.Setup().Value(L"NAME", MAX_PATH);
    FileDigest digest;
    if (IsSafeSetupName(setup) && !IsProgramFileName(setup) && m_manifest.EntryDigest(0, digest))
        add(setup, m_installFolder, digest);
    return moves;
}

// The file is held from its check on: checked now unless it is held already.
CHeldFile& CUpdateInstaller::HeldFor(const PendingMove& move)
{
    CHeldFile& held = m_held[Lowered(FileNamePart(move.source))];
    if (!held.IsHeld() || _wcsicmp(held.Path().c_str(), move.source.c_str()) != 0)
        held.OpenMatching(move.source, move.digest);
    return held;
}

// The target folder and every folder above it up to the installation's are
// plain folders, held so while the move runs; a missing target folder is
// made inside such a chain.
bool CUpdateInstaller::HoldTargetFolder(const std::wstring& folder, CPlainFolderChain& chain) const
{
    if (chain.Hold(m_installFolder, folder)) return true;
    if (PathFileExistsW(folder.c_str())) return false;
    std::wstring parent = folder.substr(0, folder.find_last_of(L'\\', folder.size() - 2) + 1);
    if (!chain.Hold(m_installFolder, parent)) return false;
    CreateDirectoryW(folder.c_str(), nullptr);
    return chain.Hold(m_installFolder, folder);
}

// Moves the file into place; a program marked to run is started, and only
// then let go.
bool CUpdateInstaller::MoveHeld(const PendingMove& move)
{
    CHeldFile& held = HeldFor(move);
    if (!held.IsHeld()) {
        LogManifestRefusal(L"download that does not match the manifest", move.source);
        return false;
    }
    std::wstring folder = move.target.substr(0, move.target.size() - FileNamePart(move.target).size());
    CPlainFolderChain source, target;
    if (!source.Hold(m_installFolder, CacheFolder()) || !HoldTargetFolder(folder, target)) {
        LogManifestRefusal(L"move through a folder that is not a plain folder of the installation", move.target);
        // Never to be installed there: a copy kept in "cache" would make
        // every later start replay the record and close the main program.
        held.Delete();
        return false;
    }
    if (!held.MoveTo(move.target)) {
        held.Close();
        return false;
    }
    if (move.run) Open(move.target, move.arguments);
    // The setup package stays held until its own start.
    if (_wcsicmp(FileNamePart(move.target).c_str(), ManifestSetupFile(m_manifest).c_str()) != 0) held.Close();
    return true;
}

// Every move is recorded before the first is made; a file that cannot be
// moved now (in use) stays in "cache" and in the record for the next run. A
// forced run only records the programs to run, as the replay starts them.
void CUpdateInstaller::InstallFinishedDownloads(const ProgramList& programs)
{
    std::vector<PendingMove> moves = ManifestMoves(programs);
    if (moves.empty()) return;
    CPendingInstall pending(m_pendingPath);
    pending.RecordManifest(m_manifestBytes);
    pending.RecordMoves(moves);
    bool movedOne = false;
    for (const PendingMove& move : moves) {
        if (m_forced && move.run) continue;
        if (movedOne) TestKillPoint("move");
        // Only the bytes the manifest names go into the program folder.
        if (MoveHeld(move)) movedOne = true;
    }
}

// "Not now" in a forced run: nothing is moved and the main program keeps
// running; the record holds the whole installation for the next run.
void CUpdateInstaller::PostponeInstallation(const ProgramList& programs, const std::wstring& setupEntry)
{
    CPendingInstall pending(m_pendingPath);
    pending.RecordManifest(m_manifestBytes);
    pending.RecordMoves(ManifestMoves(programs));
    std::wstring file, arguments;
    SplitSetupEntry(setupEntry, L' ', file, arguments);
    pending.RecordSetup(m_installFolder + file + L"|" + arguments);
    RecordSetupDigest(pending);
    m_dialog.CloseWizard();
}

// A record that runs have begun to replay kMaxReplays times without getting
// through is dropped: the main program, not yet closed by this run, stays.
void CUpdateInstaller::GiveUpReplay()
{
    CPendingInstall pending(m_pendingPath);
    std::wstring setupFile, arguments;
    SplitSetupEntry(pending.ReadSetup(), L'|', setupFile, arguments);
    LogUpdateFailure(L"the recorded installation was begun " + std::to_wstring(pending.ReplaysBegun()) +
                     L" times and never finished; its record is dropped (setup \"" + setupFile + L"\")");
    // Only the package its verified manifest names goes, never what the
    // record alone says.
    const std::wstring package = RecordedSetupPath(m_installFolder);
    pending.Delete();
    if (!package.empty() && FindProcessIdInFolder(FileNamePart(package).c_str(), m_installFolder) == kNoProcessId)
        DeleteFileW(package.c_str());
    m_dialog.RunOnDialog([this]() { m_dialog.CleanupUpdateFiles(); });
    m_dialog.CloseWizard();
}

void CUpdateInstaller::RecordSetupDigest(CPendingInstall& pending)
{
    FileDigest digest;
    if (m_manifest.EntryDigest(0, digest)) pending.RecordSetupDigest(digest);
}

// Before anything is closed or moved: the manifest is the one this run's
// check verified (its bytes, never the file again), and every finished
// download has the bytes it names. Each is held from this check on.
bool CUpdateInstaller::DownloadsStillVerified()
{
    TestPausePoint("install");
    CManifestCheck check(m_dialog.GetVerifiedManifest(), m_installFolder);
    // Just accepted by this run: its time may have run out during the downloads.
    check.AllowExpired();
    if (!check.Accept()) {
        LogManifestRefusal(L"no verified manifest to install", m_dialog.GetManifestPath());
        return false;
    }
    m_manifestBytes = check.Bytes();
    m_manifest = check.Entries();
    CDownloadManager& manager = m_dialog.GetDownloadManager();
    std::vector<PendingMove> finished;
    {
        ManagerLock hold(manager);
        for (const auto& entry : manager.Finished()) {
            PendingMove move;
            // A download this manifest does not ask for (one an earlier, stopped
            // run left in the list) has no digest here and is never moved: it
            // must not refuse the downloads that count.
            if (!manager.ExpectedDigest(entry.first, move.digest)) continue;
            if (!IsSafeFileName(entry.second.listName)) return false;
            move.source = CacheFolder() + entry.second.listName;
            finished.push_back(move);
        }
    }
    for (const PendingMove& move : finished) {
        if (!HeldFor(move).IsHeld()) {
            LogManifestRefusal(L"download that does not match the manifest", move.source);
            return false;
        }
    }
    return true;
}

// What does not match is not installed, nor kept for a later run; the main
// program was not touched.
void CUpdateInstaller::RefuseUnverifiedDownloads()
{
    CDownloadManager& manager = m_dialog.GetDownloadManager();
    // Only our own downloads in "cache": under a name the verified manifest
    // gives, whatever the list file says.
    const std::vector<std::wstring> ownNames = ManifestCacheNames(m_manifest);
    std::vector<std::wstring> files;
    manager.Lock();
    for (const auto& entry : manager.Finished()) {
        if (IsOwnCacheName(ownNames, entry.second.listName) &&
            _wcsicmp(entry.second.downloadPath.c_str(), CacheFolder().c_str()) == 0)
            files.push_back(entry.second.listName);
    }
    manager.Unlock();
    m_held.clear();
    DeleteOwnCacheFiles(CacheFolder(), files, false);
    manager.ClearAllDownloads();
    CDownloadManager::DeleteListFile();
    CPendingInstall(m_pendingPath).DeleteWhenDone();
    if (!m_forced) {
        HWND owner = m_dialog.GetWindow();
        m_dialog.RunOnDialog([owner]() { ShowUpdMessageBox(L"下载更新失败！", L"错误", L"更新程序", 1, owner, 1); });
        m_dialog.SetUpdateStarted(0);
    }
    m_dialog.CloseWizard();
}

// The package is held from its check until its process has started.
bool CUpdateInstaller::SetupStillVerified(const std::wstring& setupPath)
{
    PendingMove package;
    package.source = setupPath;
    if (m_manifest.EntryDigest(0, package.digest) && HeldFor(package).IsHeld()) return true;
    LogManifestRefusal(L"setup that does not match the manifest", setupPath);
    return false;
}

// Nothing of the record is acted on before the manifest it keeps verifies
// again: a record that fails goes, and the main program is not touched.
bool CUpdateInstaller::ReplayPendingInstall()
{
    CPendingInstall pending(m_pendingPath);
    // The replay takes its files out of "cache" and deletes those that
    // changed: never through a link into another folder.
    const std::wstring cache = CacheFolder();
    if (PathFileExistsW(cache.c_str()) && !IsPlainFolder(cache)) {
        LogManifestRefusal(L"pending installation with a cache folder that is a link", cache);
        CUpdateFailureLog::Record("recorded installation", L"refused: the cache folder is a link");
        pending.Delete();
        m_dialog.CloseWizard();
        return false;
    }
    if (!ReadRecordedManifest(pending, m_installFolder, m_manifestBytes, m_manifest)) {
        LogManifestRefusal(L"pending installation without a verified manifest", m_pendingPath);
        pending.Delete();
        m_dialog.CloseWizard();
        return false;
    }
    if (pending.ReplaysBegun() >= CPendingInstall::kMaxReplays) {
        GiveUpReplay();
        return false;
    }
    pending.NoteReplayBegun();
    m_dialog.NoteMainProgramClosed();
    CloseMainProgram(m_installFolder);
    for (const PendingMove& move : ManifestMoves(ReadProgramList(m_manifest))) {
        if (MoveHeld(move)) continue;
        // Never installed, and not kept either: a file left in "cache" would
        // make every later start replay the record again.
        if (GetFileAttributesW(move.source.c_str()) != INVALID_FILE_ATTRIBUTES &&
            !FileMatchesDigest(move.source, move.digest)) {
            LogManifestRefusal(L"recorded move whose bytes changed", move.source);
            DeleteFileW(move.source.c_str());
        }
    }
    if (!pending.ReadSetup().empty()) return true;
    pending.DeleteWhenDone();
    m_dialog.RunOnDialog([this]() { m_dialog.CleanupUpdateFiles(); });
    StartMainProgramLast(m_installFolder);
    m_dialog.CloseWizard();
    return false;
}

void CUpdateInstaller::ArmProgressTimer()
{
    HANDLE timer = CreateSetupProgressTimer();
    if (!timer) return;
    m_dialog.StartProgressTimerThread(timer);
    ArmSetupProgressTimer(timer);
}

bool CUpdateInstaller::AskRestartNow()
{
    int answer = 0;
    HWND owner = m_dialog.GetWindow();
    m_dialog.RunOnDialog([&answer, owner]() {
        answer = ShowUpdMessageBox(L"程序功能模块更新，需要重新启动软件！", L"提示", L"更新", 2, owner, 3);
    });
    return answer == 1;
}

// A lost setup package is a failed update, not "already newest", and not a
// silent one in any mode: the user saw the main program close (a forced run
// after "是" to the restart prompt, or a replay at its start).
void CUpdateInstaller::SayTheSetupIsLost()
{
    HWND owner = m_dialog.GetWindow();
    const bool forced = m_forced;
    m_dialog.RunOnDialog([this, owner, forced]() {
        if (!forced) m_dialog.SelectPage(WizardPageNewest);
        ShowUpdMessageBox(L"下载更新失败！", L"错误", L"更新程序", 1, owner, 1);
    });
}

// In every mode the wizard follows the setup to its end: it waits for the
// setup's reports, and watches the process, so a setup that ends without
// reporting does not keep it waiting and the main program it closed runs
// again. The record says "running" before the setup starts: a setup that ran
// is never started again from it.
void CUpdateInstaller::StartSetup(const std::wstring& setupPath, const std::wstring& commandLine)
{
    m_dialog.NoteMainProgramClosed();
    CloseMainProgram(m_installFolder);
    CPendingInstall(m_pendingPath).MarkSetupRunning();
    m_dialog.SetSetupFileNameForCleanup(setupPath);
    // The setup starts the main program whenever it ends, done or failed,
    // and may tell us so only late (its report waits for this wizard): from
    // here on, the program's own check waits for this run instead of ending.
    MarkUpdaterRunFinishing();
    HANDLE process = OpenWatched(setupPath, commandLine);
    m_held.clear();
    if (process) m_dialog.RunOnDialog([this, process]() { m_dialog.WatchSetup(process); });
}

// The setup is recorded before anything is moved, so a run stopped between
// the moves still starts it next time.
void CUpdateInstaller::RecordSetupAhead()
{
    std::wstring file, arguments;
    SplitSetupEntry(m_manifest.Run().Value(L"NAME", MAX_PATH), L' ', file, arguments);
    if (file.empty() || !IsSafeSetupName(file)) return;
    CPendingInstall pending(m_pendingPath);
    pending.RecordManifest(m_manifestBytes);
    pending.RecordSetup(m_installFolder + file + L"|" + arguments);
    RecordSetupDigest(pending);
}

// After the setup was started (or could not be), the record keeps only what
// is still to do.
void CUpdateInstaller::ForgetSetup()
{
    CPendingInstall pending(m_pendingPath);
    pending.MarkSetupStarted();
    pending.DeleteWhenDone();
}

void CUpdateInstaller::EndWithoutSetup()
{
    CPendingInstall(m_pendingPath).DeleteWhenDone();
    if (!m_forced) {
        m_dialog.SetUpdateStarted(0);
        return;
    }
    // The main program was closed for the moves; a hidden forced run ends here.
    m_dialog.RunOnDialog([this]() { m_dialog.CleanupUpdateFiles(); });
    StartMainProgramLast(m_installFolder);
    m_dialog.CloseWizard();
}

void CUpdateInstaller::InstallUpdate()
{
    m_dialog.RunOnDialog([this]() { m_dialog.SetCloseEnabled(false); });
    const std::wstring manifest = m_dialog.GetManifestPath();
    if (m_fromDownload) {
        if (!ReplayPendingInstall()) return;
    } else {
        if (!DownloadsStillVerified()) {
            RefuseUnverifiedDownloads();
            return;
        }
        ProgramList programs = ReadProgramList(m_manifest);
        std::wstring setupEntry = m_manifest.Run().Value(L"NAME", MAX_PATH);
        if (m_forced && !setupEntry.empty() && !AskRestartNow()) {
            PostponeInstallation(programs, setupEntry);
            return;
        }
        // Every mode closes the main program before a file of it is replaced.
        m_dialog.NoteMainProgramClosed();
        CloseMainProgram(m_installFolder);
        RecordSetupAhead();
        InstallFinishedDownloads(programs);
    }

    // What runs, and with which arguments, is the verified manifest's.
    std::wstring entry = m_manifest.Run().Value(L"NAME", MAX_PATH);
    if (entry.empty()) {
        if (m_fromDownload) {
            CPendingInstall(m_pendingPath).DeleteWhenDone();
            m_dialog.CloseWizard();
        } else {
            EndWithoutSetup();
        }
        return;
    }
    ArmProgressTimer();
    m_dialog.RunOnDialog([this]() {
        m_dialog.ShowAsAppWindow();
        m_dialog.SelectPage(WizardPageInstalling);
    });

    std::wstring file, arguments;
    SplitSetupEntry(entry, L' ', file, arguments);
    // The setup package is one of our own downloads in the install folder.
    std::wstring setupPath = m_installFolder + file;
    bool safe = !ManifestSetupFile(m_manifest).empty();
    const std::wstring commandLine = BuildSetupCommandLine(arguments, m_dialog.GetWindow());

    const bool present = safe && PathFileExistsW(setupPath.c_str());
    const bool verified = present && SetupStillVerified(setupPath);
    // A package that is not the manifest's bytes is never started, nor left
    // in the program folder.
    if (present && !verified && !IsProgramFileName(FileNamePart(setupPath))) DeleteFileW(setupPath.c_str());
    if (!verified) {
        CDownloadManager::DeleteListFile();
        DeleteFileW(manifest.c_str());
        // Nor is a package left in "cache" that could not be put in place:
        // no record starts it any more, and the next check fetches it anew.
        if (safe && IsPlainFolder(CacheFolder())) DeleteFileW((CacheFolder() + file).c_str());
        // A setup that is not there cannot be run later either.
        ForgetSetup();
        if (m_forced && CPendingInstall(m_pendingPath).Exists()) Write(m_pendingPath, L"FORCE", L"NEXTTIME", L"1");
        SayTheSetupIsLost();
        if (!m_forced) m_dialog.SetUpdateStarted(0);
        // The main program was closed for this install: it comes back once
        // the user has read why.
        StartMainProgramLast(m_installFolder);
        m_dialog.CloseWizard();
        return;
    }
    StartSetup(setupPath, commandLine);
    // The record of the setup goes when the setup reports that it finished,
    // or when it ends without that report.
    m_dialog.SetUpdateStarted(0);
}

void SetupReportedFinished(const std::wstring& installFolder)
{
    CPendingInstall pending(WithTrailingSlash(installFolder) + ProgramContract::kPendingInstallFile);
    if (!pending.Exists()) return;
    pending.MarkSetupStarted();
    pending.DeleteWhenDone();
}

void SetupEndedUnfinished(const std::wstring& installFolder, const std::wstring& setupFile)
{
    LogUpdateFailure(L"the setup \"" + setupFile + L"\" ended before it reported its finish");
    const std::wstring folder = WithTrailingSlash(installFolder);
    CPendingInstall pending(folder + ProgramContract::kPendingInstallFile);
    if (pending.Exists()) {
        pending.MarkSetupStarted();
        pending.DeleteWhenDone();
    }
    // Its process has ended: the package goes now, before anything else can
    // stop this run.
    if (IsFileDirectlyIn(setupFile, folder)) DeleteFileW(setupFile.c_str());
}

void SettleEndedSetup(const std::wstring& installFolder)
{
    const std::wstring folder = WithTrailingSlash(installFolder);
    CPendingInstall pending(folder + ProgramContract::kPendingInstallFile);
    if (!pending.SetupWasStarted()) return;
    std::wstring setupFile, arguments;
    SplitSetupEntry(pending.ReadSetup(), L'|', setupFile, arguments);
    // Still at work: its own end is its business.
    if (FindProcessIdInFolder(FileNamePart(setupFile).c_str(), folder) != kNoProcessId) return;
    // The package that goes is the one the record's verified manifest names;
    // a record that names another file deletes nothing.
    const std::wstring package = RecordedSetupPath(folder);
    if (package.empty() || _wcsicmp(package.c_str(), setupFile.c_str()) != 0) {
        LogUpdateFailure(L"the recorded setup \"" + setupFile + L"\" is not its manifest's; the record goes");
        pending.MarkSetupStarted();
        pending.DeleteWhenDone();
        return;
    }
    SetupEndedUnfinished(folder, package);
}
