// The resume record file while others look at it: a record claims what was
// written (replaced by name when a transfer starts and ends, written over in
// place while it runs), and a process killed after that continues from it. A reader of the file (the next run, a test, a scanner)
// must never cost the engine that record.
#include "AnsiText.h"
#include "DownloadFileIo.h"
#include "ResumeRecordFile.h"
#include "UpdaterTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const ResumeStamp kStamp = { 24u << 20, "\"etag\"", "99.0" };

std::vector<ResumeRecord> Claiming(DWORD received)
{
    return { { 0, 24u << 20, received } };
}

DWORD Claimed(const std::wstring& path)
{
    std::vector<ResumeRecord> records;
    ResumeStamp stamp;
    bool stamped = false;
    if (!ResumeRecordFile::Read(path, records, stamp, stamped)) return 0;
    DWORD claimed = 0;
    for (const ResumeRecord& record : records) claimed += record.received;
    return claimed;
}

class ResumeRecordFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_path = FromAnsi(m_folder) + L"setup.exe.Cfg";
        m_lock = CreateEventW(nullptr, FALSE, TRUE, nullptr);
        ASSERT_NE(nullptr, m_lock);
        ASSERT_EQ(0u, ResumeRecordFile::Replace(m_lock, m_path, kStamp, Claiming(0)));
    }
    void TearDown() override
    {
        if (m_lock) CloseHandle(m_lock);
    }

    std::string m_folder;
    std::wstring m_path;
    HANDLE m_lock = nullptr;
};

// The engine's own reader, run without a pause beside the writer as a test
// or the next run reads: every record written is there to read afterwards.
TEST_F(ResumeRecordFileTest, AReaderNeverCostsTheEngineARecord)
{
    const DWORD kPieces = 100;
    std::atomic<bool> writing(true);
    std::atomic<int> reads(0);
    std::thread reader([&]() {
        while (writing) {
            Claimed(m_path);
            ++reads;
            Sleep(1);
        }
    });
    int failed = 0;
    DWORD lastError = 0;
    for (DWORD piece = 1; piece <= kPieces; ++piece) {
        if (DWORD error = ResumeRecordFile::Replace(m_lock, m_path, kStamp, Claiming(piece << 16))) {
            ++failed;
            lastError = error;
        }
    }
    writing = false;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(0, failed) << "records lost to a reader, the last with error " << lastError;
    EXPECT_EQ(kPieces << 16, Claimed(m_path));
}

// While a transfer runs its record is written over in place through a handle
// the engine keeps open, once a second or a mebibyte: the file stays one
// block, and a reader beside it only ever finds a whole record that claims
// no more than was claimed last.
TEST_F(ResumeRecordFileTest, ARecordWrittenOverInPlaceStaysOneWholeBlock)
{
    const DWORD kRecords = 200;
    DWORD blockSize = 0;
    ASSERT_TRUE(QueryFileSize(m_path, blockSize));
    HANDLE file = OpenForWriting(m_path);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    std::atomic<DWORD> written(0);
    std::atomic<bool> writing(true);
    int torn = 0, ahead = 0;
    std::thread reader([&]() {
        while (writing) {
            const DWORD before = written;
            std::vector<ResumeRecord> records;
            ResumeStamp stamp;
            bool stamped = false;
            if (!ResumeRecordFile::Read(m_path, records, stamp, stamped) || !stamped || records.size() != 1)
                ++torn;
            else if (records[0].received < before || records[0].received > written + (1u << 16))
                ++ahead;
        }
    });
    int failed = 0;
    for (DWORD record = 1; record <= kRecords; ++record) {
        if (ResumeRecordFile::Overwrite(file, kStamp, Claiming(record << 16)) != 0) ++failed;
        written = record << 16;
    }
    writing = false;
    reader.join();
    CloseHandle(file);
    EXPECT_EQ(0, failed);
    EXPECT_EQ(0, torn) << "reads that found no whole record";
    EXPECT_EQ(0, ahead) << "reads whose claim was not one written";
    EXPECT_EQ(kRecords << 16, Claimed(m_path));
    DWORD size = 0;
    EXPECT_TRUE(QueryFileSize(m_path, size));
    EXPECT_EQ(blockSize, size);
}

// Another program that holds the record open for a moment without letting
// it be replaced (as some scanners read) delays the record, never drops it.
TEST_F(ResumeRecordFileTest, ARecordHeldForAMomentIsWrittenOnceItIsLetGo)
{
    HANDLE held = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::thread release([held]() {
        Sleep(300);
        CloseHandle(held);
    });
    const DWORD error = ResumeRecordFile::Replace(m_lock, m_path, kStamp, Claiming(16u << 20));
    release.join();
    EXPECT_EQ(0u, error);
    EXPECT_EQ(16u << 20, Claimed(m_path));
    EXPECT_FALSE(PathExists(m_path + L".new")) << "the fresh copy is left over";
}

// A record that stays held is reported, with the file as it was, and no
// fresh copy left beside it.
TEST_F(ResumeRecordFileTest, ARecordHeldForGoodIsAFailureThatLeavesTheOldOne)
{
    HANDLE held = CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const DWORD error = ResumeRecordFile::Replace(m_lock, m_path, kStamp, Claiming(16u << 20));
    CloseHandle(held);
    EXPECT_NE(0u, error);
    EXPECT_EQ(0u, Claimed(m_path));
    EXPECT_FALSE(PathExists(m_path + L".new"));
}

} // namespace
