/*
 * Keeps a bounded failure log under the program folder's log folder, one line per failure: UTC
 * time, the address with query, fragment and user part removed, and a cause. Lines have control
 * characters turned into spaces, and address and cause are cut to their bounds. SetProgramFolder
 * must come first; until then FilePath is empty and Record writes nothing. Record reads the old
 * file, appends the line, drops the oldest lines past kMaxBytes, then writes a temporary file and
 * moves it over the old one. g_lock guards the folder and this read-append-replace across threads.
 */
#include "UpdateFailureLog.h"
#include "ProgramContract.h"

#include "OwnCacheFiles.h"

#include <cstdio>
#include <mutex>

namespace {

// Held over the whole read-append-replace, so two records written at once from different threads
// do not drop each other.
std::mutex g_lock;
std::wstring g_programFolder;

// Longer causes are cut: a server's header can make them as long as it likes.
const size_t kMaxCauseBytes = 1024;
const size_t kMaxAddressBytes = 1024;

// The first call measures the UTF-8 size and the second converts; a failed measurement gives an
// empty string.
std::string ToUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

std::string Utc()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    char text[32];
    snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u UTC", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    return text;
}

// Gives an empty string when the file is missing, empty, larger than four times kMaxBytes, or
// unreadable; a short read keeps only the bytes read.
std::string ReadSmallFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    LARGE_INTEGER size = {};
    // A file far past the bound is not ours to keep: it starts anew.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
        size.QuadPart <= static_cast<LONGLONG>(4 * CUpdateFailureLog::kMaxBytes)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        if (!ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
        bytes.resize(read);
    }
    CloseHandle(file);
    return bytes;
}

// Written beside and moved over the old file: a link put in its place is
// replaced, never written through.
bool ReplaceFile(const std::wstring& path, const std::string& bytes)
{
    const std::wstring temp = path + L".new";
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    // If the write or the move fails, the temporary file is deleted and the old log stays as it
    // was.
    if (ok && MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temp.c_str());
    return false;
}

std::string Cut(const std::string& text, size_t bytes)
{
    // Example: 1030 bytes with a bound of 1024 become the first 1024 bytes plus "...", 1027 in
    // all.
    return text.size() <= bytes ? text : text.substr(0, bytes) + "...";
}

} // namespace

void CUpdateFailureLog::SetProgramFolder(const std::wstring& folder)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_programFolder = folder;
    if (!g_programFolder.empty() && g_programFolder.back() != L'\\') g_programFolder += L'\\';
}

std::wstring CUpdateFailureLog::FilePath()
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_programFolder.empty()) return std::wstring();
    return g_programFolder + ProgramContract::kLogFolder + L"\\" + ProgramContract::kFailureLogFile;
}

void CUpdateFailureLog::Record(const std::string& address, const std::wstring& cause)
{
    Record(address, ToUtf8(cause));
}

void CUpdateFailureLog::Record(const std::string& address, const std::string& cause)
{
    const std::wstring path = FilePath();
    if (path.empty()) return;
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    // The folder is created only when missing.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(folder.c_str(), nullptr);
    // The crash reports' folder, and only while it is a folder of its own.
    if (!IsPlainFolder(folder)) return;
    const std::string line = Utc() + " | " + OneLine(Cut(AddressWithoutQuery(address), kMaxAddressBytes)) + " | " +
        OneLine(Cut(cause.empty() ? std::string("no cause known") : cause, kMaxCauseBytes)) + "\r\n";
    std::lock_guard<std::mutex> hold(g_lock);
    ReplaceFile(path, Appended(ReadSmallFile(path), line, kMaxBytes));
}

std::string CUpdateFailureLog::WindowsError(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // Codes from 12000 to 12999 are first looked up in wininet.dll's messages, if that module is
    // loaded; otherwise, or when it has no text, in the system's messages.
    HMODULE wininet = error >= 12000 && error < 13000 ? GetModuleHandleW(L"wininet.dll") : nullptr;
    DWORD length = 0;
    if (wininet)
        length = FormatMessageW(flags | FORMAT_MESSAGE_FROM_HMODULE, wininet, error, 0, reinterpret_cast<LPWSTR>(&text),
                                0, nullptr);
    if (length == 0) length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : std::wstring(L"no text for it");
    if (text) LocalFree(text);
    // Trailing line breaks, spaces and periods are trimmed so the text fits inside the
    // parentheses.
    while (!words.empty() &&
           (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ' || words.back() == L'.'))
        words.pop_back();
    return "Windows error " + std::to_string(error) + " (" + OneLine(ToUtf8(words)) + ")";
}

std::string CUpdateFailureLog::AddressWithoutQuery(const std::string& url)
{
    std::string address = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = address.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t pathStart = address.find('/', hostStart);
    const size_t at = address.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at != std::string::npos && at >= hostStart) address.erase(hostStart, at + 1 - hostStart);
    return address;
}

std::string CUpdateFailureLog::Appended(const std::string& existing, const std::string& line, size_t maxBytes)
{
    std::string text = existing;
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    // A line over the bound keeps maxBytes - 2 bytes and gets its own line break.
    text += line.size() <= maxBytes ? line : line.substr(0, maxBytes - 2) + "\r\n";
    if (text.size() <= maxBytes) return text;
    // The oldest whole lines go, so the file starts at a record's start.
    size_t cut = text.find('\n', text.size() - maxBytes);
    return cut == std::string::npos ? std::string() : text.substr(cut + 1);
}

std::string CUpdateFailureLog::OneLine(const std::string& text)
{
    std::string out = text;
    for (char& ch : out) {
        // Only bytes below 0x20 and 0x7F change; bytes from 0x80 up stay, so UTF-8 text is kept
        // whole.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
    }
    return out;
}
