#include "FuzzUpdaterTargets.h"
#include "ProgramContract.h"

#include <wininet.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The resume records are read only inside a transfer; the harness calls that reader
// directly instead of starting one.
#define private public
#include "HttpDownload.h"
#undef private

#include "DownloadManager.h"
#include "FuzzRunner.h"
#include "ManifestCheck.h"
#include "OwnCacheFiles.h"
#include "PendingInstall.h"
#include "StringCipher.h"
#include "UpdateManifest.h"
#include "UpdateManifestSigner.h"
#include "UpdaterCipherKey.h"

namespace {

std::string g_folder; // the working folder, with a trailing backslash
const DWORD kPartialSize = 65536;
const DWORD kContentLength = 100000;

void WriteWholeFile(const std::wstring& path, const void* data, size_t size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, data, (DWORD)size, &written, nullptr);
    CloseHandle(file);
}

class FuzzUpdateHost : public IUpdateCheckHost
{
public:
    ~FuzzUpdateHost() override
    {
        for (HANDLE timer : timers_) CloseHandle(timer);
    }
    WORD GetUpdateMode() override { return mode; }
    void SetUpdateMode(WORD value) override { mode = value; }
    std::wstring GetInstallFolder() override { return installFolder; }
    std::wstring GetManifestPath() override { return manifestPath; }
    // Never contacted: the check only names addresses below it.
    std::string GetManifestUrl() override { return "http://127.0.0.1:9/lumo/newupdate.ini"; }
    CDownloadManager& GetDownloadManager() override { return manager; }
    HWND GetWindow() override { return nullptr; }
    void SetFoundVersionText(const std::wstring&) override { }
    void SetNewFeatures(const std::wstring&) override { }
    void SetSetupFileName(const std::wstring&) override { }
    void SetSetupUrl(const std::string&) override { }
    void StartProgressTimerThread(HANDLE timer) override { timers_.push_back(timer); }

    WORD mode = UpdateModeInteractive;
    std::wstring installFolder, manifestPath;
    CDownloadManager manager;

private:
    std::vector<HANDLE> timers_;
};

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Seeds name the working "cache" folder as @CACHE@ (its path holds this
// process's id): their entries there reach the rules that keep a list's own.
std::string WithCacheFolder(std::string text, const std::string& cache)
{
    std::string escaped; // as a JSON string holds it
    for (char ch : cache) {
        escaped += ch;
        if (ch == '\\') escaped += '\\';
    }
    const std::string mark = "@CACHE@";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + escaped.size()))
        text.replace(at, mark.size(), escaped);
    return text;
}

// An own file of the list, judged apart from the updater's rule: the folder
// is "cache" itself and the rest one name, no separator, no drive, no dots
// for a name.
bool IsPlainFileIn(const std::wstring& path, const std::wstring& cache)
{
    if (path.size() <= cache.size() || _wcsnicmp(path.c_str(), cache.c_str(), cache.size()) != 0) return false;
    const std::wstring name = path.substr(cache.size());
    return name.find_first_of(L"\\/:") == std::wstring::npos && name != L"." && name != L"..";
}

} // namespace

void PrepareUpdaterFolder(const std::wstring&)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    g_folder = std::string(temp) + "lumora_fuzz_updater_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(g_folder.c_str(), nullptr);
    CreateDirectoryA((g_folder + "install").c_str(), nullptr);
    // The list is read from the working folder, as the updater reads it from its own.
    SetCurrentDirectoryA(g_folder.c_str());
    std::vector<BYTE> partial(kPartialSize, 0x5A);
    WriteWholeFile(Wide(g_folder + "file.bin.part"), partial.data(), partial.size());
}

void RunDownloadList(const BYTE* data, size_t size)
{
    const std::string narrowCache = g_folder + "install\\cache\\";
    const std::wstring cache = Wide(narrowCache);
    std::string text = WithCacheFolder(std::string(reinterpret_cast<const char*>(data), size), narrowCache);
    std::string stored = StringCipher(text, MakeUpdaterCipherKey(), CipherEncode);
    WriteWholeFile(Wide(g_folder) + CDownloadManager::kListFileName, stored.data(), stored.size());
    CDownloadManager manager;
    manager.LoadDownloadList();
    // What a check keeps of a list names only files directly in "cache".
    DropForeignDownloads(manager, cache);
    manager.Lock();
    for (const auto& entry : manager.Tasks()) {
        const CDownloadPublic* task = entry.second.downloader;
        if (!task || _wcsicmp(task->folder.c_str(), cache.c_str()) != 0 ||
            !IsPlainFileIn(task->folder + task->fileName, cache) ||
            (!task->cfgFile.empty() && !IsPlainFileIn(task->cfgFile, cache)))
            Fuzz::ReportWrongResult("a list task outside the cache was kept");
        for (const std::wstring& name : task ? CacheFilesOfTask(*task) : std::vector<std::wstring>()) {
            if (!IsPlainFileIn(cache + name, cache)) Fuzz::ReportWrongResult("a task's file outside the cache");
        }
    }
    for (const auto& entry : manager.Finished()) {
        if (_wcsicmp(entry.second.downloadPath.c_str(), cache.c_str()) != 0 ||
            !IsPlainFileIn(entry.second.downloadPath + entry.second.listName, cache))
            Fuzz::ReportWrongResult("a finished download outside the cache was kept");
    }
    manager.Unlock();
    // The raw bytes as a damaged list file.
    WriteWholeFile(Wide(g_folder) + CDownloadManager::kListFileName, data, size);
    CDownloadManager again;
    again.LoadDownloadList();
}

void RunManifest(const BYTE* data, size_t size)
{
    std::string manifest = g_folder + "newupdate.ini";
    // Signed as published, so the mutations reach the entry rules and the
    // check past the signature; unsigned inputs only ever meet the signature.
    std::string signedText = SignedManifest(std::string(reinterpret_cast<const char*>(data), size));
    WriteWholeFile(Wide(manifest), reinterpret_cast<const BYTE*>(signedText.data()), signedText.size());
    FuzzUpdateHost host;
    host.mode = (WORD)(size % 3);
    host.installFolder = Wide(g_folder + "install\\");
    // Every input meets the same state: no serial an earlier input left
    // refuses it, and a saved input replays as it ran.
    DeleteFileW((host.installFolder + ProgramContract::kUpdaterStateFile).c_str());
    host.manifestPath = Wide(manifest);
    ParseUpdateManifest(&host);
}

void RunPendingRecord(const BYTE* data, size_t size)
{
    const std::string install = g_folder + "install\\";
    CreateDirectoryA(install.c_str(), nullptr);
    WriteWholeFile(Wide(install + "uprelay.ini"), data, size);
    CPendingInstall pending(Wide(install + "uprelay.ini"));
    pending.HasWork();
    pending.ReadSetup();
    pending.ReplaysBegun();
    if (pending.ReadMoves().size() > static_cast<size_t>(kMaxManifestEntries))
        Fuzz::ReportWrongResult("more recorded moves than a manifest may have");
    std::string manifest;
    if (!pending.ReadManifest(manifest)) return;
    CManifestCheck check(manifest, Wide(install));
    check.AllowExpired();
    check.Accept();
}

void RunResumeRecords(const BYTE* data, size_t size)
{
    CHttpDownload download;
    download.cfgFile = Wide(g_folder + "file.bin.Cfg");
    download.contentLength = kContentLength;
    download.resumable = 1;
    WriteWholeFile(download.cfgFile, data, size);
    std::vector<ResumeRecord> ranges;
    if (!download.PlanResume(Wide(g_folder + "file.bin.part"), ranges)) return;
    if (ranges.size() > ResumeRecordFile::kMaxRecords) Fuzz::ReportWrongResult("more ranges than records allowed");
    for (const ResumeRecord& range : ranges) {
        if (range.start >= range.end || range.end > kContentLength || range.start > kPartialSize)
            Fuzz::ReportWrongResult("a resume range outside the file");
    }
}
