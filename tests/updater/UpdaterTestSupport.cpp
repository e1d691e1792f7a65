/*
 * Helps the updater tests work with a local HTTP test server and with files, folders and windows
 * on the machine. The server's port and root folder come from environment variables that are
 * re-read on every call, so nothing is cached between calls. Tests stage content by writing files
 * under the root, then read back the server's JSON-line logs of requests and answers to see what
 * the updater fetched. Other helpers build test paths under the build directory, scan the WinINet
 * URL cache, split pipe-separated nginx log lines and post mouse clicks to windows.
 */
#include "UpdaterTestSupport.h"

#include "UnicodeProfileFile.h"

#include <json/json.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::string EnvironmentValue(const char* name)
{
    // getenv gives null for an unset variable; mapping it to an empty string lets callers test
    // with empty().
    const char* value = getenv(name);
    return value ? value : "";
}

// Calls `take` for each JSON line of the server's log whose path contains
// `part`, oldest first.
template <typename Take> void ForEachLogged(const char* logName, const std::string& part, Take take)
{
    // The whole log is read at once; a log that does not exist yet reads as empty, so `take` is
    // never called.
    std::istringstream lines(ReadWholeFile(TestServer::Root() + logName));
    std::string line;
    while (std::getline(lines, line)) {
        Json::Value entry;
        Json::Reader reader;
        // Lines that do not parse as a JSON object, such as a blank line, are skipped rather than
        // failing the lookup.
        if (!reader.parse(line, entry) || !entry.isObject()) continue;
        // This is a substring match, so a `part` of "/" selects every logged path that has a
        // slash.
        if (entry["path"].asString().find(part) == std::string::npos) continue;
        take(entry);
    }
}

} // namespace

bool TestServer::Available()
{
    // atoi gives 0 for a missing or non-numeric port, so either variable being absent makes the
    // server unavailable.
    return Port() > 0 && !EnvironmentValue("LUMORA_TEST_HTTP_ROOT").empty();
}

int TestServer::Port()
{
    return atoi(EnvironmentValue("LUMORA_TEST_HTTP_PORT").c_str());
}

std::string TestServer::Root()
{
    std::string root = EnvironmentValue("LUMORA_TEST_HTTP_ROOT");
    // The trailing backslash lets callers append a file name directly; an empty root stays empty,
    // which makes the name relative to the current directory.
    if (!root.empty() && root.back() != '\\') root += '\\';
    return root;
}

std::string TestServer::Url(const std::string& pathAndQuery)
{
    return "http://127.0.0.1:" + std::to_string(Port()) + pathAndQuery;
}

void TestServer::Serve(const std::string& name, const std::string& bytes)
{
    // Any earlier file of the same name is overwritten.
    WriteWholeFile(Root() + name, bytes);
}

std::vector<TestServer::Request> TestServer::RequestsFor(const std::string& part)
{
    std::vector<Request> found;
    ForEachLogged("requests.log", part, [&found](const Json::Value& entry) {
        Request request;
        request.path = entry["path"].asString();
        // Missing or non-string fields become empty strings, so callers can compare without
        // checking for presence.
        request.range = entry["range"].isString() ? entry["range"].asString() : "";
        request.referer = entry["referer"].isString() ? entry["referer"].asString() : "";
        request.ifRange = entry["ifrange"].isString() ? entry["ifrange"].asString() : "";
        found.push_back(request);
    });
    return found;
}

std::string TestServer::EveryRequest()
{
    std::string text;
    for (const Request& request : RequestsFor("/"))
        text += request.path + (request.range.empty() ? "" : " (" + request.range + ")") + ", ";
    return text;
}

std::vector<TestServer::Answer> TestServer::AnswersFor(const std::string& part)
{
    std::vector<Answer> found;
    ForEachLogged("answered.log", part, [&found](const Json::Value& entry) {
        Answer answer;
        answer.path = entry["path"].asString();
        answer.range = entry["range"].isString() ? entry["range"].asString() : "";
        // jsoncpp reads a missing body field as 0.
        answer.body = entry["body"].asUInt64();
        found.push_back(answer);
    });
    return found;
}

FileDigest DigestOfBytes(const std::string& bytes)
{
    FileDigest digest;
    // The size is cut to a DWORD.
    digest.size = static_cast<DWORD>(bytes.size());
    digest.sha256 = ToHex(Sha256Of(bytes));
    return digest;
}

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    // The same seed always yields the same bytes, each taken from the low 8 bits of the
    // generator's output.
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened gives an empty string.
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TestBinary(const std::string& name)
{
    char buffer[MAX_PATH];
    // The wide build-directory literal is converted to the ANSI code page into a MAX_PATH buffer.
    WideCharToMultiByte(CP_ACP, 0, LUMORA_TEST_BUILD_DIR, -1, buffer, sizeof(buffer), nullptr, nullptr);
    return std::string(buffer) + "\\tests\\" + name;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // `folder` must end with a backslash, because the wildcard is appended directly.
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        // Only the "." and ".." entries are dropped, so subfolders are listed too.
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::vector<std::vector<std::string>> NginxLogLines()
{
    char path[MAX_PATH] = {};
    // If the variable is unset, the path stays empty, the read fails and no lines are returned.
    GetEnvironmentVariableA("LUMORA_TEST_NGINX_LOG", path, MAX_PATH);
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(ReadWholeFile(std::string(path)));
    std::string line;
    while (std::getline(text, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '|')) fields.push_back(field == "-" ? std::string() : field);
        lines.push_back(fields);
    }
    return lines;
}

std::vector<std::string> CachedUrlsContaining(const std::string& part)
{
    std::vector<std::string> urls;
    std::vector<char> buffer(4096);
    DWORD size = static_cast<DWORD>(buffer.size());
    auto entry = [&]() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()); };
    HANDLE search = FindFirstUrlCacheEntryA(nullptr, entry(), &size);
    // On ERROR_INSUFFICIENT_BUFFER, `size` holds the length needed, so the buffer is grown and the
    // same call is retried.
    if (!search && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.resize(size);
        search = FindFirstUrlCacheEntryA(nullptr, entry(), &size);
    }
    if (!search) return urls;
    for (bool more = true; more;) {
        if (entry()->lpszSourceUrlName && strstr(entry()->lpszSourceUrlName, part.c_str()))
            urls.push_back(entry()->lpszSourceUrlName);
        // `size` is reset before each call because the API overwrites it with the length of the
        // entry.
        size = static_cast<DWORD>(buffer.size());
        more = FindNextUrlCacheEntryA(search, entry(), &size) != FALSE;
        // Growing the buffer retries the same entry; any other failure, including running out of
        // entries, ends the loop.
        if (!more && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(size);
            more = FindNextUrlCacheEntryA(search, entry(), &size) != FALSE;
        }
    }
    FindCloseUrlCache(search);
    return urls;
}

std::string FreshFolder(const std::string& name)
{
    char buffer[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, LUMORA_TEST_BUILD_DIR, -1, buffer, sizeof(buffer), nullptr, nullptr);
    std::string base = std::string(buffer) + "\\tests\\updater_work\\";
    // The parent is created first because CreateDirectoryA makes only one level; if a folder
    // already exists, the call simply fails.
    CreateDirectoryA(base.c_str(), nullptr);
    std::string folder = base + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Only files are deleted; subfolders and their contents are left in place.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                std::string path = folder + entry.cFileName;
                // Clearing attributes such as read-only lets DeleteFileA remove the file.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    return folder;
}

std::string ReadWholeFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The name mixes Latin text with Chinese, Korean and Thai characters.
const wchar_t kNameOutsideTheCodePage[] = L"Lumora 电视 한글 ไทย";

bool AnsiCodePageSpells(const std::wstring& text)
{
    return CUnicodeProfileFile::CodePageSpells(text);
}

std::wstring Env(const wchar_t* name)
{
    wchar_t value[512] = {};
    DWORD length = GetEnvironmentVariableW(name, value, 512);
    // GetEnvironmentVariableW returns 0 for an unset variable and the required size (512 or more)
    // for a value too long for the buffer; both give an empty string.
    return length > 0 && length < 512 ? value : L"";
}

bool UseTestUpdateServer(std::wstring& port, std::wstring& root)
{
    port = Env(L"LUMORA_TEST_HTTP_PORT");
    root = Env(L"LUMORA_TEST_HTTP_ROOT");
    if (!root.empty() && root.back() != L'\\') root += L'\\';
    if (port.empty()) return false;
    // The variable is set in this process, so programs it starts afterwards inherit it; the port
    // text is not checked.
    SetEnvironmentVariableW(L"LUMORA_UPDATE_SERVER", (L"127.0.0.1:" + port).c_str());
    return true;
}

void PostClickTo(HWND window, POINT at)
{
    // The coordinates are packed into one LPARAM. The move is posted before the press and release
    // so the window sees the pointer over the point first, and posting returns before the window
    // handles any of the three messages.
    LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}
