#include "UpdateManifest.h"

#include "AnsiText.h"
#include "ManifestCheck.h"
#include "ManifestRules.h"
#include "ManifestSignature.h"
#include "OwnCacheFiles.h"
#include "SafeFileName.h"
#include "SetupProgressTimer.h"
#include "UpdateFailureLog.h"
#include "UpdaterCipherKey.h"
#include "VersionCheck.h"

#include <shlwapi.h>

#include <cwchar>
#include <set>
#include <vector>

namespace {

std::wstring WithBackslash(std::wstring folder)
{
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring ReplaceLineBreaks(std::wstring text)
{
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1))
        text.replace(at, 2, L"\n");
    return text;
}

bool IsWebAddress(const std::string& url)
{
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

// The manifest URL up to and including its last "/".
std::string BaseUrl(const std::string& manifestUrl)
{
    size_t slash = manifestUrl.rfind('/');
    return slash == std::string::npos ? std::string() : manifestUrl.substr(0, slash + 1);
}

DownloadRequest CacheRequest(const std::wstring& installFolder, const std::string& url, const std::wstring& name,
                             const std::wstring& copyPath, const std::wstring& version)
{
    DownloadRequest request;
    request.downloadPath = installFolder + L"cache\\";
    request.copyPath = copyPath;
    request.version = version;
    request.url = url;
    request.kind = 0;
    request.fileName = name;
    return request;
}

// A download kept from an earlier run counts only when it is the file the
// manifest names now: under the manifest's name and, once finished, with
// the manifest's bytes. Anything else is fetched anew.
void DropUnlessItMatches(CDownloadManager& manager, const std::wstring& cache, const std::string& url,
                         const std::wstring& name, const FileDigest& digest)
{
    manager.Lock();
    auto task = manager.Tasks().find(url);
    bool dropTask = task != manager.Tasks().end() &&
        (!task->second.downloader || _wcsicmp(task->second.downloader->GetNames().fileName.c_str(), name.c_str()) != 0);
    auto done = manager.Finished().find(url);
    std::wstring cached;
    bool dropFinished = false;
    if (done != manager.Finished().end()) {
        // Deleted below only when it is the file the manifest names here, in
        // our "cache" folder: a list that gives this address another name
        // names a file the updater did not make.
        const bool named = _wcsicmp(done->second.listName.c_str(), name.c_str()) == 0;
        if (named && IsSafeFileName(name) && _wcsicmp(done->second.downloadPath.c_str(), cache.c_str()) == 0)
            cached = done->second.downloadPath + done->second.listName;
        dropFinished = cached.empty() || !FileMatchesDigest(cached, digest);
    }
    manager.Unlock();
    if (dropTask) manager.RemoveDownload(url);
    if (dropFinished) {
        manager.RemoveCompletedDownload(url);
        if (!cached.empty()) DeleteFileW(cached.c_str());
    }
}

void QueueUnlessPresent(IUpdateCheckHost& host, const std::string& url, const std::wstring& name,
                        const std::wstring& copyPath, const std::wstring& version, const FileDigest& digest)
{
    CDownloadManager& manager = host.GetDownloadManager();
    const std::wstring installFolder = WithBackslash(host.GetInstallFolder());
    manager.ExpectDigest(url, digest);
    DropUnlessItMatches(manager, installFolder + L"cache\\", url, name, digest);
    if (CheckExistingDownload(manager, installFolder, url, version) != 2)
        manager.AddFileDownload(CacheRequest(installFolder, url, name, copyPath, version));
}

// Forced mode: compares every "FILE" entry with the installed file.
bool CheckSingleFiles(IUpdateCheckHost& host, const CManifestEntries& entries, const std::string& baseUrl,
                      std::set<std::string>& manifestUrls)
{
    const std::wstring installFolder = WithBackslash(host.GetInstallFolder());
    bool changed = false;
    for (int i = 1; i <= entries.FileCount(); ++i) {
        std::wstring folder = ResolveTargetFolder(entries.FileValue(L"PATH", i), installFolder);
        std::wstring name = entries.FileValue(L"NAME", i);
        // A name is a file beside the manifest and in the target folder, never a
        // path; the folder is the install folder or one of its sub-folders.
        if (!IsSafeFileName(name) || MayBeCut(name, 260) || (folder + name).size() >= MAX_PATH) {
            LogManifestRefusal(L"FILE name", name);
            continue;
        }
        if (!IsTargetInsideInstallFolder(folder, installFolder)) {
            LogManifestRefusal(L"FILE target outside the install folder", folder);
            continue;
        }
        std::wstring version = entries.FileValue(L"VERSION", i);
        std::string url = baseUrl + ToAnsi(name);
        manifestUrls.insert(url);
        std::wstring fullPath = folder + name;
        FileDigest digest;
        entries.EntryDigest(i, digest);
        // The installed file with the entry's very bytes is that file, whatever
        // a version resource says; one without a version would otherwise count
        // as older at every start and be fetched and moved again.
        if (PathFileExistsW(fullPath.c_str())) {
            if (FileMatchesDigest(fullPath, digest)) continue;
            if (version.empty() || !IsManifestVersionNewer(fullPath, version)) continue;
        }
        changed = true;
        QueueUnlessPresent(host, url, name, folder, version, digest);
    }
    return changed;
}

void StartProgressTimer(IUpdateCheckHost& host)
{
    HANDLE timer = CreateSetupProgressTimer();
    if (!timer) return;
    host.StartProgressTimerThread(timer);
    ArmSetupProgressTimer(timer);
}

enum SetupCheck { SetupNotNewer, SetupNewer, SetupUnusable };

// Every mode: the setup package against the installed main program. A newer
// setup whose address does not decipher into a web address cannot be fetched:
// that is a failed check, never "already the newest".
SetupCheck CheckSetup(IUpdateCheckHost& host, const CManifestEntries& entries, std::set<std::string>& manifestUrls)
{
    const std::wstring installFolder = WithBackslash(host.GetInstallFolder());
    const CIniSection& setup = entries.Setup();
    std::wstring version = setup.Value(L"VERSION", 255);
    if (version.empty()) return SetupNotNewer;
    std::wstring found = setup.Value(L"FILE", 255);
    host.SetFoundVersionText(L"{f 0}{c #00FF6F0F}" + EscapeTaggedText(found) + L"{/c}{/f}");
    if (!CompareMainProgramVersion(version, installFolder)) return SetupNotNewer;
    host.SetNewFeatures(ReplaceLineBreaks(setup.Value(L"NEWFEATURES", 1024)));
    std::wstring name = setup.Value(L"NAME", 260);
    // The package is saved in "cache" under this name and deleted by it later.
    if (!IsSafeSetupName(name) || MayBeCut(name, 260) || (installFolder + L"cache\\" + name).size() >= MAX_PATH) {
        LogManifestRefusal(L"SETUP name", name);
        return SetupUnusable;
    }
    host.SetSetupFileName(name);

    StringCipherKey key = MakeUpdaterCipherKey();
    std::wstring cipherUrl = setup.Value(L"URL", 260);
    std::string setupUrl = cipherUrl.empty() ? std::string() : StringCipher(ToAnsi(cipherUrl), key, CipherDecode);
    if (!IsWebAddress(setupUrl)) return SetupUnusable;
    host.SetSetupUrl(setupUrl);
    manifestUrls.insert(setupUrl);
    FileDigest digest;
    entries.EntryDigest(0, digest);
    QueueUnlessPresent(host, setupUrl, name, std::wstring(), version, digest);
    if (host.GetUpdateMode() != UpdateModeForced) StartProgressTimer(host);
    return SetupNewer;
}

// Tasks from an earlier run that the manifest no longer names go. Their
// files go only when the updater made them: all that a list sealed by this
// user names in "cache" (the updater wrote that list), and of an unsealed
// list, which anyone may have written, only the files under a name the
// verified manifest gives a download. Anything else there is left as it is.
void RemoveStaleTasks(CDownloadManager& manager, const std::wstring& cache, const std::set<std::string>& manifestUrls,
                      const std::vector<std::wstring>& ownNames)
{
    const bool sealed = manager.ListWasSealed();
    auto ours = [&](const std::wstring& name) {
        return sealed ? IsSafeFileName(name) : IsOwnCacheName(ownNames, name);
    };
    std::vector<std::string> stale;
    std::vector<std::wstring> files, partials;
    manager.Lock();
    for (const auto& entry : manager.Tasks()) {
        if (manifestUrls.count(entry.first)) continue;
        stale.push_back(entry.first);
        const CDownloadPublic* downloader = entry.second.downloader;
        if (!downloader || !ours(downloader->fileName)) continue;
        // An unsealed list's record name is its writer's word: only the
        // manifest's name with its own suffixes goes then.
        if (!sealed) {
            partials.push_back(downloader->fileName);
            continue;
        }
        for (const std::wstring& name : CacheFilesOfTask(*downloader)) files.push_back(name);
    }
    // Finished downloads too: a stopped run may leave one that was never
    // installed, and it would keep "cache" and the list for good.
    std::vector<std::string> finished;
    for (const auto& entry : manager.Finished()) {
        if (manifestUrls.count(entry.first)) continue;
        finished.push_back(entry.first);
        if (ours(entry.second.listName)) files.push_back(entry.second.listName);
    }
    manager.Unlock();
    // A running task writes its resume record when it stops: its files go
    // only once it has stopped.
    for (const std::string& url : stale) manager.RemoveDownload(url);
    for (const std::string& url : finished) manager.RemoveCompletedDownload(url);
    DeleteOwnCacheFiles(cache, partials);
    DeleteOwnCacheFiles(cache, files, false);
}

bool HasNoDownloads(CDownloadManager& manager)
{
    manager.Lock();
    bool none = manager.Tasks().empty() && manager.Finished().empty();
    manager.Unlock();
    return none;
}

} // namespace

int CheckExistingDownload(CDownloadManager& manager, const std::wstring& installFolder, const std::string& url,
                          const std::wstring& version)
{
    manager.Lock();
    auto task = manager.Tasks().find(url);
    if (task != manager.Tasks().end() && task->second.downloader) {
        bool current = !CompareVersionStrings(version, task->second.downloader->version);
        manager.Unlock();
        if (current) return 2;
        manager.RemoveDownload(url);
        return 0;
    }
    auto done = manager.Finished().find(url);
    if (done == manager.Finished().end()) {
        manager.Unlock();
        return 3;
    }
    bool current = !CompareVersionStrings(version, done->second.version);
    const std::wstring listName = done->second.listName;
    manager.Unlock();
    if (current) return 2;
    // Only the updater's own copy in "cache" goes. The file in its target
    // folder is the installed one (or one the user has): should the new
    // download fail, the installation must still have it.
    if (IsSafeFileName(listName)) DeleteFileW((WithBackslash(installFolder) + L"cache\\" + listName).c_str());
    manager.RemoveCompletedDownload(url);
    manager.SaveDownloadList();
    return 0;
}

bool CompareMainProgramVersion(const std::wstring& manifestVersion, const std::wstring& installFolder)
{
    return IsManifestVersionNewer(WithBackslash(installFolder) + L"lumora.exe", manifestVersion);
}

unsigned __stdcall ParseUpdateManifest(void* hostPointer)
{
    IUpdateCheckHost& host = *static_cast<IUpdateCheckHost*>(hostPointer);
    const std::wstring cache = WithBackslash(host.GetInstallFolder()) + L"cache\\";
    // Downloads are written and deleted in "cache": a link there would take
    // them into another folder.
    if (PathFileExistsW(cache.c_str()) && !IsPlainFolder(cache)) {
        LogManifestRefusal(L"cache folder that is a link", cache);
        CUpdateFailureLog::Record(host.GetManifestUrl(), L"refused before the check: the cache folder is a link");
        PostMessageW(host.GetWindow(), WM_MANIFEST_FAILED, 0, 0);
        return 0;
    }
    // The list is a cache of progress, and anyone may have written it: what
    // it names outside "cache" is forgotten before anything acts on it.
    DropForeignDownloads(host.GetDownloadManager(), cache);
    // Nothing of a manifest is used, not even its mode, before all of it was
    // found signed and acceptable. The file is read once, no more than a
    // manifest's size of it; all that follows reads those bytes.
    std::string bytes;
    CManifestCheck check(CManifestSignature::ReadManifestFile(host.GetManifestPath(), bytes) ? bytes : std::string(),
                         host.GetInstallFolder());
    if (!check.Accept()) {
        CUpdateFailureLog::Record(host.GetManifestUrl(), L"manifest refused: " + check.Refusal());
        PostMessageW(host.GetWindow(), WM_MANIFEST_FAILED, 0, 0);
        return 0;
    }
    CAcceptedSerial(host.GetInstallFolder()).Raise(check.Release().serial);
    host.KeepVerifiedManifest(check.Bytes());
    if (check.Entries().Run().Integer(L"MODE", 0) == 1 && host.GetUpdateMode() == UpdateModeSilent)
        host.SetUpdateMode(UpdateModeForced);

    if (!PathFileExistsW(cache.c_str())) CreateDirectoryW(cache.c_str(), nullptr);
    const std::string baseUrl = BaseUrl(host.GetManifestUrl());
    std::set<std::string> manifestUrls;

    const bool forced = host.GetUpdateMode() == UpdateModeForced;
    bool filesChanged = forced && CheckSingleFiles(host, check.Entries(), baseUrl, manifestUrls);
    SetupCheck setup = CheckSetup(host, check.Entries(), manifestUrls);
    if (setup == SetupUnusable) {
        CUpdateFailureLog::Record(host.GetManifestUrl(),
                                  L"manifest refused: a newer SETUP that cannot be fetched "
                                  L"(its name or its address is unusable)");
        PostMessageW(host.GetWindow(), WM_MANIFEST_FAILED, 0, 0);
        return 0;
    }
    bool setupNewer = setup == SetupNewer;
    RemoveStaleTasks(host.GetDownloadManager(), cache, manifestUrls, ManifestCacheNames(check.Entries()));

    UINT result = WM_UPDATE_ALREADY_NEWEST;
    if (forced) {
        if (filesChanged || setupNewer)
            result = WM_UPDATE_NEW_VERSION;
        else if (HasNoDownloads(host.GetDownloadManager()))
            CDownloadManager::DeleteListFile();
    } else if (setupNewer) {
        result = WM_UPDATE_NEW_VERSION;
    } else {
        CDownloadManager::DeleteListFile();
    }
    PostMessageW(host.GetWindow(), result, 0, 0);
    return 0;
}
