/*
 * Supports the updater's run from a copy under TEMP. It finds the temporary directory, tells
 * whether a path is such a copy and makes the copy's randomly named folder. It writes and reads
 * the one-value config file that names the program folder, and builds the command lines that pass
 * arguments on and start the finisher. Beyond the config file name, the only state is the call
 * counter in CreateRunFolder.
 */
#include "SelfRelocation.h"
#include "ProgramContract.h"

#include "AppDirectory.h"
#include "UnicodeProfileFile.h"

#include <shellapi.h>

#include <cstdlib>
#include <ctime>
#include <cwchar>

const wchar_t kRunConfigName[] = L"config";

namespace {

const wchar_t kFolderAlphabet[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const int kFolderNameLength = 8;
const int kFolderTries = 10;
const size_t kParameterCapacity = 1024;

std::wstring RandomFolderName()
{
    std::wstring name;
    // Each character is one of the 62 in kFolderAlphabet, picked by rand() % 62.
    for (int i = 0; i < kFolderNameLength; ++i) name += kFolderAlphabet[rand() % 62];
    return name;
}

std::wstring FolderOf(const std::wstring& path)
{
    size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

} // namespace

std::wstring TemporaryDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetTempPathW(MAX_PATH, buffer);
    // 0 is failure, and MAX_PATH or more means the path did not fit; both give empty, which the
    // other functions take as no temporary directory.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return WithTrailingSlash(buffer);
}

bool IsTemporaryRunPath(const std::wstring& ownPath, const std::wstring& tempDirectory)
{
    if (tempDirectory.empty()) return false;
    std::wstring folder = FolderOf(ownPath);
    if (folder.size() <= tempDirectory.size()) return false;
    if (_wcsnicmp(folder.c_str(), tempDirectory.c_str(), tempDirectory.size()) != 0) return false;
    // Exactly one more folder level: "<TEMP>\<name>\".
    std::wstring rest = folder.substr(tempDirectory.size());
    return rest.find(L'\\') == rest.size() - 1;
}

std::wstring CreateRunFolder(const std::wstring& tempDirectory)
{
    if (tempDirectory.empty()) return std::wstring();
    // The runtime's generator is per thread, so each call seeds it; a count of
    // the calls keeps two calls within one clock tick from drawing the same name.
    static volatile LONG calls = 0;
    const unsigned call = static_cast<unsigned>(InterlockedIncrement(&calls)) * 2654435761u;
    srand(static_cast<unsigned>(_time64(nullptr)) ^ GetCurrentProcessId() ^ GetTickCount() ^ call);
    for (int attempt = 0; attempt < kFolderTries; ++attempt) {
        std::wstring folder = WithTrailingSlash(tempDirectory) + RandomFolderName();
        // CreateDirectoryW fails when the name exists, and the next try draws a new name.
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder + L'\\';
    }
    return std::wstring();
}

bool WriteRunConfig(const std::wstring& runFolder, const std::wstring& programFolder)
{
    std::wstring file = runFolder + kRunConfigName;
    // The file holds this one value: it is written anew, in the encoding
    // this folder's name needs.
    DeleteFileW(file.c_str());
    CUnicodeProfileFile::PrepareFor(file, programFolder);
    BOOL ok = WritePrivateProfileStringW(L"Config", L"path", programFolder.c_str(), file.c_str());
    // All-null arguments flush every cached profile file; the result reports only the write.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    return ok != FALSE;
}

std::wstring ReadRunConfig(const std::wstring& runFolder)
{
    wchar_t value[MAX_PATH] = {};
    // A missing file or key gives the empty default; a value too long for MAX_PATH comes back cut.
    GetPrivateProfileStringW(L"Config", L"path", L"", value, MAX_PATH, (runFolder + kRunConfigName).c_str());
    return value;
}

std::wstring BuildForwardedParameters(int argc, const wchar_t* const* argv)
{
    std::wstring parameters;
    // A null argv runs no iteration; a null entry counts as an empty argument.
    for (int i = 1; i < argc && argv; ++i) {
        std::wstring argument = std::wstring(argv[i] ? argv[i] : L"") + L' ';
        // Example: "a" and "bc" give "a bc "; the first argument that would bring the total to
        // 1024 ends the list.
        if (parameters.size() + argument.size() >= kParameterCapacity) break;
        parameters += argument;
    }
    return parameters;
}

std::wstring BuildFinisherParameters(const std::wstring& runFolder)
{
    std::wstring folder = runFolder;
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return std::wstring(ProgramContract::kUpdater) + L" \"" + folder + L"\"";
}

bool StartFinisher(const std::wstring& programFolder, const std::wstring& runFolder)
{
    // The finisher runs with the user's own rights: a plain CreateProcessW,
    // named by its full path so that no other "Uprelay.exe" is picked up.
    std::wstring finisher = WithTrailingSlash(programFolder) + ProgramContract::kFinisher;
    // CreateProcessW may change the command line it gets, hence the writable string passed as
    // &commandLine[0].
    std::wstring commandLine = L"\"" + finisher + L"\" " + BuildFinisherParameters(runFolder);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // STARTF_FORCEOFFFEEDBACK keeps the busy cursor from showing while the finisher starts.
    startup.dwFlags = STARTF_FORCEOFFFEEDBACK;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &process))
        return false;
    // Both handles are closed at once: the finisher is not waited for, and closing them does not
    // end it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
