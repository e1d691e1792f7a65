// The updater's readers of outside input: its UI library's markup parser, skin builder,
// zip skin reader, image descriptions and tagged text, and the updater's download list,
// update manifest and ".Cfg" resume records.
#include <windows.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ControlUI.h"
#include "FuzzDrivers.h"
#include "FuzzRunner.h"
#include "FuzzUpdaterTargets.h"
#include "PainterUI.h"
#include "SkinBuilderUI.h"
#include "SkinSourceUI.h"
#include "StringUI.h"
#include "WindowManagerUI.h"
#include "XmlDocUI.h"
#include "ZipArchive.h"

using namespace UpdUI;

namespace {

// Host window made by PrepareSkin. The skin, image-description and tagged-text runs initialise
// their manager on it. The markup and zip targets have no prepare step, so for them it stays null.
HWND g_hHost = nullptr;
// PrepareSkin hands this buffer's address to SetSkinZipMemory. It is therefore assigned only
// there, and kept as a global for the rest of the process.
std::vector<BYTE> g_skinZip; // must outlive every read from it

// Returns an empty vector when the file cannot be opened or the read fails. A missing skin thus
// leaves g_skinZip empty.
std::vector<BYTE> ReadWholeFile(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(file, nullptr), read = 0;
    bytes.resize(size);
    if (size > 0 && !ReadFile(file, bytes.data(), size, &read, nullptr)) bytes.clear();
    CloseHandle(file);
    return bytes;
}

// The updater's own skin as it embeds it, so that markup finds its images.
void PrepareSkin(const std::wstring& resources)
{
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    g_skinZip = ReadWholeFile(resources + L"\\update_skin.zip");
    // Only a nonempty zip is registered with the window manager's class.
    if (!g_skinZip.empty()) CWindowManagerUI::SetSkinZipMemory(g_skinZip.data(), (unsigned int)g_skinZip.size());
    g_hHost = Fuzz::CreateHostWindow(L"UpdFuzzHost");
}

// Each input is parsed twice, once as UTF-8 and once as Unicode. A tree that loads is walked, and
// the callback reads every node's name and value lengths.
void RunMarkup(const BYTE* data, size_t size)
{
    for (int encoding : { CXmlDocUI::ENCODING_UTF8, CXmlDocUI::ENCODING_UNICODE }) {
        CXmlDocUI doc;
        bool bLoaded = doc.LoadFromMemory(data, (DWORD)size, encoding);
        if (bLoaded)
            Fuzz::WalkMarkup(doc.GetRoot(), 16,
                             [](CXmlNodeUI& node) { return wcslen(node.GetName()) + wcslen(node.GetValue()); });
        // The error message is fetched, whether the load succeeded or failed, and then discarded.
        doc.GetLastErrorMessage();
        // Only the UTF-8 pass is compared, because the reference tree and the widened text are
        // both made from the bytes read as UTF-8.
        if (encoding != CXmlDocUI::ENCODING_UTF8) continue;
        Fuzz::CompareMarkupTree(bLoaded, doc.GetRoot());
        // The byte order mark is dropped before the text is read.
        const size_t nMark = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
        // For the input EF BB BF followed by "<a/>" (7 bytes), nMark is 3 and only the 4 bytes of
        // "<a/>" are widened. The widened loads therefore see text without the mark.
        Fuzz::CompareWithWidenedText(
            bLoaded, doc, Fuzz::Utf8ToWide(data + nMark, size - nMark),
            [](CXmlDocUI& widened, const std::string& bytes) {
                // The widened text arrives here as raw bytes and is reloaded as Unicode. The next
                // lambda loads the same text from a wide string, and the last maps each node to
                // its value in UTF-8 for comparison.
                return widened.LoadFromMemory((const BYTE*)bytes.data(), (DWORD)bytes.size(),
                                              CXmlDocUI::ENCODING_UNICODE);
            },
            [](CXmlDocUI& fromString, LPCWSTR pstrText) { return fromString.Load(pstrText); },
            [](CXmlNodeUI& node) { return Fuzz::Utf8(node.GetValue()); });
    }
}

// Markup -> controls -> layout -> paint, as the updater builds its dialogs.
void RunSkin(const BYTE* data, size_t size)
{
    CWindowManagerUI manager;
    manager.Init(g_hHost);
    CSkinBuilderUI builder;
    // The markup is parsed into the builder's own document as UTF-8. A parse failure ends the
    // input before any control is built.
    if (!builder.GetMarkup()->LoadFromMemory(data, (DWORD)size, CXmlDocUI::ENCODING_UTF8)) return;
    CControlUI* pRoot = builder.BuildRoot(nullptr, &manager);
    if (pRoot == nullptr) return;
    manager.AttachRoot(pRoot);
    Fuzz::LayOutAndPaint(pRoot);
}

// One entry as the driver's reference reader (Python's zipfile) gave it: see zip_reference
// in fuzz.py for the form; "-" is a field it did not give.
struct ZipExpectation
{
    // The times hold, in order, the modification, access and creation time, matching
    // ExpectZipEntry. Content is "size:crc" of the unpacked bytes. Any field may be "-", which is
    // never checked.
    std::string name, packed, size, times[3], content;
};

// Each line is "index name packed size mtime atime ctime content", separated by whitespace. Lines
// with fewer than eight readable fields are skipped, and a repeated index keeps the last line.
// With no reference file the map is empty, and RunZip then only watches for faults.
std::map<int, ZipExpectation> ExpectedZipEntries()
{
    std::map<int, ZipExpectation> entries;
    std::string text;
    if (!Fuzz::ExpectedResult(text)) return entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int index = -1;
        ZipExpectation e;
        if (fields >> index >> e.name >> e.packed >> e.size >> e.times[0] >> e.times[1] >> e.times[2] >> e.content)
            entries[index] = e;
    }
    return entries;
}

// The entry's name as hexadecimal ASCII, "-" when it is not printable ASCII.
std::string HexName(LPCWSTR pstrName)
{
    // For example, "a.png" gives "612e706e67". An empty name, a name of 200 or more characters, or
    // one with any character below 0x20 or at 0x7F and above gives "-".
    std::string hex;
    size_t n = wcslen(pstrName);
    if (n == 0 || n >= 200) return "-";
    for (size_t i = 0; i < n; ++i) {
        if (pstrName[i] < 0x20 || pstrName[i] >= 0x7F) return "-";
        char pair[3];
        snprintf(pair, sizeof(pair), "%02x", (unsigned)pstrName[i]);
        hex += pair;
    }
    return hex;
}

// A time in the form the expectation uses: Unix seconds, or the local MS-DOS fields.
std::string TimeLike(const FILETIME& ft, const std::string& expected)
{
    // The expectation's first letter picks the form. With 'u', the FILETIME's 100-nanosecond ticks
    // are divided by 10^7 and 11644473600 is subtracted, so 116444736000000000 gives "u0". With
    // 'd', the time is converted to local time and printed as yyyyMMddhhmmss. Any other letter, or
    // a failed conversion, gives "-".
    char text[40] = "-";
    if (!expected.empty() && expected[0] == 'u') {
        ULONGLONG ull = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
        snprintf(text, sizeof(text), "u%lld", (long long)(ull / 10000000ULL) - 11644473600LL);
    } else if (!expected.empty() && expected[0] == 'd') {
        FILETIME local = {};
        SYSTEMTIME st = {};
        if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st))
            snprintf(text, sizeof(text), "d%04u%02u%02u%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                     st.wMinute, st.wSecond);
    }
    return text;
}

void ExpectZipField(int index, const char* field, const std::string& expected, const std::string& actual)
{
    // An equal value passes. Otherwise one wrong result is reported, naming the entry, the field
    // and both values.
    if (expected == "-" || expected == actual) return;
    std::string text =
        "wrong result: zip entry " + std::to_string(index) + " " + field + " expected " + expected + ", got " + actual;
    Fuzz::ReportWrongResult(text.c_str());
}

void ExpectZipEntry(const ZipExpectation& e, const ZipEntry& entry)
{
    // Messages use the archive's own entry.index. The three times are compared in the same order
    // that ExpectedZipEntries read them.
    ExpectZipField(entry.index, "name", e.name, HexName(entry.name));
    ExpectZipField(entry.index, "packed size", e.packed, std::to_string(entry.comp_size));
    ExpectZipField(entry.index, "size", e.size, std::to_string(entry.unc_size));
    const FILETIME* times[3] = { &entry.mtime, &entry.atime, &entry.ctime };
    const char* names[3] = { "modification time", "access time", "creation time" };
    for (int i = 0; i < 3; ++i) ExpectZipField(entry.index, names[i], e.times[i], TimeLike(*times[i], e.times[i]));
}

// The archive is opened over a private copy of the input, which lives until ZipClose.
void RunZip(const BYTE* data, size_t size)
{
    std::map<int, ZipExpectation> expected = ExpectedZipEntries();
    std::vector<BYTE> copy(data, data + size);
    ZipArchive* hZip = ZipOpen(copy.data(), (unsigned int)copy.size(), ZIP_MEMORY);
    if (hZip == nullptr) return;
    ZipEntry entry;
    // Asking for item -1 leaves the item count in entry.index, and a failed call counts as no
    // items. At most 64 items are visited.
    int nItems = ZipGetItem(hZip, -1, &entry) == ZR_OK ? entry.index : 0;
    for (int i = 0; i < nItems && i < 64; ++i) {
        if (ZipGetItem(hZip, i, &entry) != ZR_OK) continue;
        auto known = expected.find(i);
        if (known != expected.end()) ExpectZipEntry(known->second, entry);
        std::vector<BYTE> bytes;
        LPCWSTR pstrError = nullptr;
        // Reads the whole item by name with a 1 << 20 (1048576) byte limit. The bytes and the
        // error are discarded.
        CSkinSourceUI::ReadZipItem(hZip, entry.name, 1 << 20, bytes, &pstrError);
        // In pieces: each full piece, and at the end what is left of the recorded size.
        BYTE piece[61];
        std::vector<BYTE> unzipped;
        DWORD dwResult = ZR_MORE;
        // Bytes are kept only from calls that return ZR_MORE, each capped at what remains of
        // unc_size. With unc_size 100, the first such call keeps 61 bytes, the second at most 39,
        // and later ones nothing. At most 20000 calls, or 1220000 piece bytes, are made per item.
        for (int nCalls = 0; nCalls < 20000 && dwResult == ZR_MORE; nCalls++) {
            dwResult = ZipUnzipItem(hZip, i, piece, sizeof(piece), ZIP_MEMORY);
            size_t nLeft = entry.unc_size > (long)unzipped.size() ? entry.unc_size - unzipped.size() : 0;
            if (dwResult == ZR_MORE) unzipped.insert(unzipped.end(), piece, piece + std::min(nLeft, sizeof(piece)));
        }
        // The check needs both a ZR_OK finish and a reference entry. The compared text is the kept
        // byte count and their zlib crc32 started from 0.
        if (dwResult == ZR_OK && known != expected.end()) {
            uLong crc = crc32(0, unzipped.data(), (uInt)unzipped.size());
            ExpectZipField(i, "bytes", known->second.content,
                           std::to_string(unzipped.size()) + ":" + std::to_string((unsigned long)crc));
        }
        // The lookup overwrites entry and its result is not checked. The next pass refills entry
        // through ZipGetItem.
        int iFound = -1;
        ZipFindItem(hZip, entry.name, true, &iFound, &entry);
    }
    ZipClose(hZip);
}

void RunImageDescription(const BYTE* data, size_t size)
{
    std::wstring desc = Fuzz::Utf8ToWide(data, size);
    CWindowManagerUI manager;
    manager.Init(g_hHost);
    // Draws the description against an image name, using the skin zip that PrepareSkin registered.
    Fuzz::DrawImageDescription<CPainterUI>(manager, desc, L"down/frame.png");
}

void RunTaggedText(const BYTE* data, size_t size)
{
    std::wstring text = Fuzz::Utf8ToWide(data, size);
    CWindowManagerUI manager;
    manager.Init(g_hHost);
    Fuzz::DrawTaggedText<CPainterUI, CStringUI>(manager, text);
}

// The target is chosen by name on the command line. The markup and zip targets need no host window
// or skin, so they have no prepare step; the four updater targets share PrepareUpdaterFolder.
const Fuzz::Target kTargets[] = {
    { L"updui-markup", nullptr, RunMarkup },
    { L"updui-skin", PrepareSkin, RunSkin },
    { L"updui-zip", nullptr, RunZip },
    { L"updui-imagedesc", PrepareSkin, RunImageDescription },
    { L"updui-text", PrepareSkin, RunTaggedText },
    { L"updater-list", PrepareUpdaterFolder, RunDownloadList },
    { L"updater-manifest", PrepareUpdaterFolder, RunManifest },
    { L"updater-cfg", PrepareUpdaterFolder, RunResumeRecords },
    { L"updater-record", PrepareUpdaterFolder, RunPendingRecord },
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return Fuzz::Main(argc, argv, kTargets);
}
