/*
 * Decides which download-list entries and which files in the cache folder are the updater's own,
 * and deletes only those. A task is ours when its folder is the cache and every name it uses is a
 * plain file name directly there; DropForeignDownloads collects the others under the manager's
 * lock, removes them after unlocking and saves the list once. ManifestCacheNames gives the names a
 * verified manifest allows, and DeleteOwnCacheFiles deletes those, with partial and resume files,
 * only while the cache is held as a plain folder of the install folder.
 */
#include "OwnCacheFiles.h"

#include "AnsiText.h"
#include "PlainFolderChain.h"
#include "SafeFileName.h"
#include "ProgramContract.h"

#include <windows.h>

namespace {

std::wstring FolderOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    // The folder keeps its trailing separator, so "C:\x\cache\a.bin" gives "C:\x\cache\", matching
    // a cache named with its backslash.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring NameOf(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool SameText(const std::wstring& left, const std::wstring& right)
{
    return _wcsicmp(left.c_str(), right.c_str()) == 0;
}

bool IsDirectlyIn(const std::wstring& path, const std::wstring& cache)
{
    return SameText(FolderOf(path), cache) && IsSafeFileName(NameOf(path));
}

// The resume record a task names, or the one it will name (after its URL).
std::wstring ResumeNameOf(const CDownloadPublic& task)
{
    if (!task.cfgFile.empty()) return NameOf(task.cfgFile);
    // The query is dropped and the last segment taken: ".../d/pkg.bin?x=1" gives "pkg.bin" plus
    // the resume suffix.
    std::string path = task.url.substr(0, task.url.find('?'));
    return FromAnsi(path.substr(path.rfind('/') + 1)) + ProgramContract::kResumeRecordSuffix;
}

} // namespace

std::vector<std::wstring> CacheFilesOfTask(const CDownloadPublic& task)
{
    std::vector<std::wstring> names;
    // An unsafe download name yields no names at all, not even the partial file.
    if (!IsSafeFileName(task.fileName)) return names;
    names.push_back(task.fileName);
    names.push_back(task.fileName + ProgramContract::kPartialSuffix);
    std::wstring resume = ResumeNameOf(task);
    // The resume record is listed only when its name is plain too.
    if (IsSafeFileName(resume)) names.push_back(resume);
    return names;
}

bool IsOwnTask(const CDownloadPublic& task, const std::wstring& cache)
{
    // A task without a resume record yet counts as ours when its folder and name do.
    return SameText(task.folder, cache) && IsSafeFileName(task.fileName) &&
        (task.cfgFile.empty() || IsDirectlyIn(task.cfgFile, cache));
}

bool IsOwnFinishedDownload(const CompletedDownload& done, const std::wstring& cache)
{
    return SameText(done.downloadPath, cache) && IsSafeFileName(done.listName);
}

void DropForeignDownloads(CDownloadManager& manager, const std::wstring& cache)
{
    std::vector<std::string> tasks;
    std::vector<std::string> finished;
    // Keys are copied under the lock and removed after it, since removing changes the maps being
    // walked.
    manager.Lock();
    for (const auto& entry : manager.Tasks()) {
        // A task without a downloader is dropped as well.
        if (!entry.second.downloader || !IsOwnTask(*entry.second.downloader, cache)) tasks.push_back(entry.first);
    }
    for (const auto& entry : manager.Finished()) {
        if (!IsOwnFinishedDownload(entry.second, cache)) finished.push_back(entry.first);
    }
    manager.Unlock();
    for (const std::string& url : tasks) manager.RemoveDownload(url);
    for (const std::string& url : finished) manager.RemoveCompletedDownload(url);
    // The list is saved only when something was dropped.
    if (!tasks.empty() || !finished.empty()) manager.SaveDownloadList();
}

std::vector<std::wstring> ManifestCacheNames(const CManifestEntries& entries)
{
    std::vector<std::wstring> names;
    // Names that fail the check are left out, not refused as a whole.
    std::wstring setup = entries.Setup().Value(L"NAME", MAX_PATH);
    if (IsSafeFileName(setup)) names.push_back(setup);
    // FileCount is 0 for an out-of-bounds manifest, so only the setup name can appear.
    for (int i = 1; i <= entries.FileCount(); ++i) {
        std::wstring name = entries.FileValue(L"NAME", i);
        if (IsSafeFileName(name)) names.push_back(name);
    }
    return names;
}

bool IsPlainFolder(const std::wstring& folder)
{
    // Named with its trailing backslash, a link is looked through: the
    // attributes would be those of the folder it leads to.
    std::wstring path = folder;
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsOwnCacheName(const std::vector<std::wstring>& ownNames, const std::wstring& name)
{
    // An unsafe name is never own, even when it is in the list.
    if (!IsSafeFileName(name)) return false;
    for (const std::wstring& own : ownNames) {
        if (_wcsicmp(own.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

void DeleteOwnCacheFiles(const std::wstring& cache, const std::vector<std::wstring>& names, bool withPartials)
{
    // The installation's folder, which holds "cache": the deletes run with
    // "cache" held as a plain folder of it.
    const std::wstring install = cache.substr(0, cache.find_last_of(L'\\', cache.size() - 2) + 1);
    CPlainFolderChain chain;
    if (install.empty() || !chain.Hold(install, cache)) return;
    for (const std::wstring& name : names) {
        if (!IsSafeFileName(name)) continue;
        for (const wchar_t* suffix : { L"", ProgramContract::kPartialSuffix, ProgramContract::kResumeRecordSuffix }) {
            // Suffixes after the first are never empty, so without partials only the bare name is
            // deleted.
            if (!withPartials && *suffix) break;
            std::wstring file = cache + name + suffix;
            DWORD attributes = GetFileAttributesW(file.c_str());
            // A link is never followed, nor a folder entered.
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
            // A failed delete is left as it is; the loop goes on to the next name.
            DeleteFileW(file.c_str());
        }
    }
}
