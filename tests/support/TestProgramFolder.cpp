#include "TestProgramFolder.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "RemoveTree.h"
#include "StringCipher.h"
#include "Utf8Text.h"

namespace {

// The text StringCipherKey is built from in WritePortal; every portal address is enciphered with
// this one key.
const char kViewKeyString[] = "m!r+t#v$w%xyz^q&k*n(j";
// The INI key names under [portal], one per page slot: page i of portalPages is written under
// kViewKeys[i], so at most three pages are kept.
const wchar_t* const kViewKeys[] = { L"home", L"tv", L"playing" };

bool IsWebAddress(const std::wstring& page)
{
    return page.compare(0, 7, L"http://") == 0;
}

// Each byte becomes one wchar_t unchanged, so only ASCII text comes through as the same
// characters; it is used on the enciphered text before it goes to portal.ini.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// Binary mode, so "\r\n" is written as given. The result is false when the file cannot be opened,
// the write comes up short, or closing fails, and the file is closed in every case once it was
// opened.
bool WriteText(const std::wstring& path, const std::string& text)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && ok;
}

// Reads the whole file in 4 KB pieces. A file that is missing or cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadText(const std::wstring& path)
{
    std::string text;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

} // namespace

// The folder is LUMORA_TEST_BUILD_DIR\tests\<name>. A failed preparation does not throw; it only
// leaves ready_ false.
TestProgramFolder::TestProgramFolder(const std::wstring& name, const std::vector<std::wstring>& portalPages,
                                     bool writePages)
    : path_(std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests\\" + name)
{
    ready_ = Prepare(portalPages, writePages);
}

// RemoveTree runs first so nothing from an earlier run is left. Creating the root must succeed,
// and CreateDirectoryW fails when the folder still exists. The three subfolders' results are not
// checked, because a missing one makes a copy or a page write below fail anyway.
bool TestProgramFolder::Prepare(const std::vector<std::wstring>& portalPages, bool writePages)
{
    RemoveTree(path_);
    if (!CreateDirectoryW(path_.c_str(), nullptr)) return false;
    CreateDirectoryW(File(L"skin").c_str(), nullptr);
    CreateDirectoryW(File(L"html").c_str(), nullptr);
    CreateDirectoryW(File(L"portal").c_str(), nullptr);
    if (!CopyProgramFiles() || !WritePortal(portalPages, writePages)) return false;
    // Closing hides the window in the notification area.
    return WritePrivateProfileStringW(L"setting", L"quit", L"0", File(L"cfg.db").c_str()) != FALSE;
}

// The && chain stops at the first copy that fails. FALSE lets each copy overwrite an existing
// file. The stub is stored under the name lumoraupd.exe.
bool TestProgramFolder::CopyProgramFiles()
{
    const std::wstring bin = LUMORA_TEST_BIN_DIR;
    const std::wstring tests = std::wstring(LUMORA_TEST_BUILD_DIR) + L"\\tests";
    return CopyFileW((bin + L"\\lumora.exe").c_str(), File(L"lumora.exe").c_str(), FALSE) &&
        CopyFileW((bin + L"\\skin\\skin.sk").c_str(), File(L"skin\\skin.sk").c_str(), FALSE) &&
        CopyFileW((bin + L"\\html\\err.html").c_str(), File(L"html\\err.html").c_str(), FALSE) &&
        CopyFileW((tests + L"\\mainwnd_updater_stub.exe").c_str(), File(L"lumoraupd.exe").c_str(), FALSE);
}

// Pages past the third are ignored. With writePages, each local page gets a small HTML file named
// after it, titled and filled with that name: "a.html" becomes portal\a.html with title "a.html".
// Web addresses get no file. Every page's full address is then converted to UTF-8, enciphered, and
// stored under its slot's key.
bool TestProgramFolder::WritePortal(const std::vector<std::wstring>& portalPages, bool writePages)
{
    StringCipherKey key(kViewKeyString);
    std::wstring ini = File(L"portal.ini");
    for (size_t i = 0; i < portalPages.size() && i < 3; ++i) {
        const std::wstring& page = portalPages[i];
        if (writePages && !IsWebAddress(page)) {
            std::string html =
                "<html><head><title>" + Utf8Of(page) + "</title></head><body>" + Utf8Of(page) + "</body></html>";
            if (!WriteText(File(L"portal\\" + page), html)) return false;
        }
        std::string enciphered = StringCipher(Utf8Of(PageAddress(page)), key, CipherEncode);
        if (!WritePrivateProfileStringW(L"portal", kViewKeys[i], Wide(enciphered).c_str(), ini.c_str())) return false;
    }
    return true;
}

// Overwrites the skin that Prepare copied and returns false when the source cannot be copied.
bool TestProgramFolder::UseSkin(const std::wstring& skinFile)
{
    return CopyFileW(skinFile.c_str(), File(L"skin\\skin.sk").c_str(), FALSE) != FALSE;
}

std::wstring TestProgramFolder::FileAddress(const std::wstring& relative) const
{
    std::wstring address = L"file:///" + path_ + L"/" + relative;
    std::replace(address.begin(), address.end(), L'\\', L'/');
    return address;
}

std::wstring TestProgramFolder::PageAddress(const std::wstring& page) const
{
    return IsWebAddress(page) ? page : FileAddress(L"portal/" + page);
}

std::wstring TestProgramFolder::ErrorPageAddress() const
{
    return FileAddress(L"html/err.html");
}

// One string per line of the stub's log, with a trailing '\r' removed so CRLF and LF files read
// alike. Empty lines are kept, and a missing log gives no lines at all.
std::vector<std::string> TestProgramFolder::UpdaterCalls() const
{
    std::vector<std::string> lines;
    std::istringstream in(ReadText(File(L"updater_calls.log")));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A key or file that is missing reads as -100.
int TestProgramFolder::ReadSetting(const wchar_t* key) const
{
    return static_cast<int>(GetPrivateProfileIntW(L"setting", key, -100, File(L"cfg.db").c_str()));
}
