// Entry names as different archivers write them: either path separator, and
// UTF-8 names marked by flag bit 11 next to names in the ANSI code page; and
// entry times, from the MS-DOS time or from a Unix time block of the local
// header's extra data.
#include <gtest/gtest.h>

#include <windows.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZipArchive.h"

using namespace UpdUI;

namespace {

struct StoredEntry
{
    std::string name; // bytes as written into the archive
    bool utf8;
    std::string data;
    std::string localExtra = std::string(); // the local header's extra data
};

void Put16(std::vector<BYTE>& out, unsigned value)
{
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void Put32(std::vector<BYTE>& out, unsigned long value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}

void PutBytes(std::vector<BYTE>& out, const std::string& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A minimal archive of stored (uncompressed) entries.
std::vector<BYTE> MakeZip(const std::vector<StoredEntry>& entries)
{
    std::vector<BYTE> zip, central;
    for (const StoredEntry& e : entries) {
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        unsigned flag = e.utf8 ? 0x800 : 0;
        unsigned long offset = static_cast<unsigned long>(zip.size());
        Put32(zip, 0x04034b50);
        Put16(zip, 10);
        Put16(zip, flag);
        Put16(zip, 0);          // stored
        Put32(zip, 0x00210000); // 1980-01-01 00:00
        Put32(zip, crc);
        Put32(zip, static_cast<unsigned long>(e.data.size()));
        Put32(zip, static_cast<unsigned long>(e.data.size()));
        Put16(zip, static_cast<unsigned>(e.name.size()));
        Put16(zip, static_cast<unsigned>(e.localExtra.size()));
        PutBytes(zip, e.name);
        PutBytes(zip, e.localExtra);
        PutBytes(zip, e.data);

        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, flag);
        Put16(central, 0);
        Put32(central, 0x00210000);
        Put32(central, crc);
        Put32(central, static_cast<unsigned long>(e.data.size()));
        Put32(central, static_cast<unsigned long>(e.data.size()));
        Put16(central, static_cast<unsigned>(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0x20);
        Put32(central, offset);
        PutBytes(central, e.name);
    }
    unsigned long centralOffset = static_cast<unsigned long>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<unsigned>(entries.size()));
    Put16(zip, static_cast<unsigned>(entries.size()));
    Put32(zip, static_cast<unsigned long>(central.size()));
    Put32(zip, centralOffset);
    Put16(zip, 0);
    return zip;
}

std::string Encode(const std::wstring& text, UINT codePage)
{
    int size = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(bytes.empty() ? 0 : bytes.size() - 1);
    return bytes;
}

const wchar_t kChineseName[] = L"down/确定68-24.png";

class UpdZipNamesTest : public ::testing::Test
{
protected:
    void Open(const std::vector<StoredEntry>& entries)
    {
        bytes_ = MakeZip(entries);
        zip_ = ZipOpen(bytes_.data(), static_cast<unsigned int>(bytes_.size()), ZIP_MEMORY);
        ASSERT_NE(nullptr, zip_);
    }
    void TearDown() override
    {
        if (zip_) ZipClose(zip_);
    }
    std::string Unzip(int index)
    {
        ZipEntry entry;
        if (ZipGetItem(zip_, index, &entry) != ZR_OK) return "<no entry>";
        // The reader hands out pieces (ZR_MORE) until the item ends (ZR_OK).
        std::string data;
        for (;;) {
            char piece[64] = {}; // the entries hold short text, so its length is the count read
            DWORD result = ZipUnzipItem(zip_, index, piece, sizeof(piece), ZIP_MEMORY);
            if (result == ZR_OK) break;
            if (result != ZR_MORE || data.size() > static_cast<size_t>(entry.unc_size)) return "<unzip failed>";
            data.append(piece, strnlen(piece, sizeof(piece)));
        }
        return data;
    }
    std::vector<BYTE> bytes_;
    ZipArchive* zip_ = nullptr;
};

TEST_F(UpdZipNamesTest, EitherSeparatorFindsTheEntry)
{
    Open({ { "down/frame.png", false, "forward" }, { "skin\\update.xml", false, "backward" } });
    struct Case
    {
        const wchar_t* lookup;
        int index;
    } cases[] = {
        { L"down/frame.png", 0 },   { L"down\\frame.png", 0 }, { L"DOWN\\Frame.PNG", 0 },
        { L"skin\\update.xml", 1 }, { L"skin/update.xml", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lookup);
        int index = -2;
        ZipEntry entry;
        ASSERT_EQ(static_cast<DWORD>(ZR_OK), ZipFindItem(zip_, c.lookup, true, &index, &entry));
        EXPECT_EQ(c.index, index);
        EXPECT_EQ(c.index, entry.index);
    }
    int index = -2;
    EXPECT_EQ(static_cast<DWORD>(ZR_NOTFOUND), ZipFindItem(zip_, L"DOWN\\Frame.PNG", false, &index, nullptr));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(static_cast<DWORD>(ZR_NOTFOUND), ZipFindItem(zip_, L"down", true, &index, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ZR_NOTFOUND), ZipFindItem(zip_, L"", true, &index, nullptr));
}

TEST_F(UpdZipNamesTest, NamesDecodeByTheirFlag)
{
    // The same text once as UTF-8 (flag bit 11) and once in the ANSI code page.
    Open({ { Encode(L"utf8/确定68-24.png", CP_UTF8), true, "utf8" },
           { Encode(L"ansi/确定68-24.png", CP_ACP), false, "ansi" } });
    ZipEntry entry;
    ASSERT_EQ(static_cast<DWORD>(ZR_OK), ZipGetItem(zip_, 0, &entry));
    EXPECT_STREQ(L"utf8/确定68-24.png", entry.name);
    ASSERT_EQ(static_cast<DWORD>(ZR_OK), ZipGetItem(zip_, 1, &entry));
    EXPECT_STREQ(L"ansi/确定68-24.png", entry.name);

    int index = -2;
    ASSERT_EQ(static_cast<DWORD>(ZR_OK), ZipFindItem(zip_, L"utf8\\确定68-24.png", false, &index, nullptr));
    EXPECT_EQ("utf8", Unzip(index));
    ASSERT_EQ(static_cast<DWORD>(ZR_OK), ZipFindItem(zip_, L"ansi\\确定68-24.png", false, &index, nullptr));
    EXPECT_EQ("ansi", Unzip(index));
}

TEST_F(UpdZipNamesTest, Utf8BytesWithoutTheFlagAreNotTakenForUtf8)
{
    // Without bit 11 the bytes are ANSI text: the UTF-8 reading must not match.
    Open({ { Encode(kChineseName, CP_UTF8), false, "x" } });
    int index = -2;
    if (GetACP() != CP_UTF8) {
        EXPECT_EQ(static_cast<DWORD>(ZR_NOTFOUND), ZipFindItem(zip_, kChineseName, false, &index, nullptr));
    }
}

// An extra-data block: its two-letter tag, its declared size and what follows.
std::string ExtraBlock(const char* tag, unsigned declared, const std::string& body)
{
    std::string block = std::string(tag, 2);
    block += static_cast<char>(declared & 0xFF);
    block += static_cast<char>(declared >> 8);
    return block + body;
}

std::string Le32(unsigned long value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A time as Unix seconds, or -1 for the archive's MS-DOS time (1980-01-01 00:00 local).
long long UnixSecondsOrDos(const FILETIME& ft)
{
    FILETIME local = {};
    SYSTEMTIME st = {};
    if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st) && st.wYear == 1980 &&
        st.wMonth == 1 && st.wDay == 1 && st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0)
        return -1;
    ULONGLONG ull = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<long long>((ull - 116444736000000000ULL) / 10000000ULL);
}

// Only a whole "UT" block gives times, field by field as its flags announce
// them; a block that claims more bytes than the extra data holds is not read,
// so no time is made of the bytes that follow it.
TEST_F(UpdZipNamesTest, UnixTimesComeOnlyFromWholeTimeBlocks)
{
    const unsigned long m = 1500000000, a = 1600000000, c = 1700000000;
    struct Case
    {
        const char* what;
        std::string extra;
        long long mtime, atime, ctime;
    } cases[] = {
        { "no extra data", "", -1, -1, -1 },
        { "modification time", ExtraBlock("UT", 5, "\x01" + Le32(m)), m, -1, -1 },
        { "all three", ExtraBlock("UT", 13, "\x07" + Le32(m) + Le32(a) + Le32(c)), m, a, c },
        { "after another block", ExtraBlock("xy", 3, "abc") + ExtraBlock("UT", 5, "\x01" + Le32(m)), m, -1, -1 },
        { "flags for three, one time given", ExtraBlock("UT", 5, "\x07" + Le32(m)), m, -1, -1 },
        { "claims its time, holds its flags only", ExtraBlock("UT", 5, "\x01"), -1, -1, -1 },
        { "claims three times, holds one", ExtraBlock("UT", 13, "\x07" + Le32(m)), -1, -1, -1 },
        { "header cut short", std::string("UT\x05", 3), -1, -1, -1 },
        { "whole block, then one cut short", ExtraBlock("UT", 5, "\x01" + Le32(m)) + ExtraBlock("UT", 5, "\x01"), m, -1,
          -1 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Open({ { "a.txt", false, "text", k.extra } });
        ZipEntry entry;
        ASSERT_EQ(static_cast<DWORD>(ZR_OK), ZipGetItem(zip_, 0, &entry));
        EXPECT_EQ(k.mtime, UnixSecondsOrDos(entry.mtime));
        EXPECT_EQ(k.atime, UnixSecondsOrDos(entry.atime));
        EXPECT_EQ(k.ctime, UnixSecondsOrDos(entry.ctime));
        EXPECT_EQ("text", Unzip(0));
        ZipClose(zip_);
        zip_ = nullptr;
    }
}

} // namespace
