/*
 * Serializes a stamp and up to kMaxRecords resume records into one block in the header's layout.
 * The block is written in one of three ways through the DownloadFileIo helpers: appended, made the
 * whole file, or written over offset 0. Read loads only the file's tail, at most one longest
 * block, and walks it backward from the final count word: first the records, then, when the high
 * half carries kStampMark, the stamp length and the stamp.
 */
#include "ResumeRecordFile.h"

#include "DownloadFileIo.h"

#include <cstring>

namespace {

const DWORD kRecordSize = sizeof(ResumeRecord);

void PutDword(std::string& out, DWORD value)
{
    // Written in memory order, which is little-endian on Windows, as the header's layout requires.
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

DWORD GetDword(const std::string& bytes, size_t offset)
{
    DWORD value = 0;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

bool ParseStamp(const std::string& bytes, ResumeStamp& stamp)
{
    // The 8 bytes are the total word and the validator-length word; the version is whatever
    // follows the validator. Bytes of size 20 with a validator length of 5 give a validator at
    // 8–12 and a 7-byte version.
    if (bytes.size() < 8) return false;
    stamp.total = GetDword(bytes, 0);
    const DWORD validatorSize = GetDword(bytes, 4);
    // The subtraction runs only after the size check above, so it cannot wrap.
    if (validatorSize > bytes.size() - 8) return false;
    stamp.validator = bytes.substr(8, validatorSize);
    stamp.version = bytes.substr(8 + validatorSize);
    return true;
}

} // namespace

namespace {

bool BuildBlock(const ResumeStamp& stamp, const std::vector<ResumeRecord>& records, std::string& block)
{
    // These limits match the ones Read checks, and 64 records fit in the 16-bit count half.
    if (records.size() > ResumeRecordFile::kMaxRecords ||
        8 + stamp.validator.size() + stamp.version.size() > ResumeRecordFile::kMaxStampSize)
        return false;
    PutDword(block, stamp.total);
    PutDword(block, static_cast<DWORD>(stamp.validator.size()));
    block += stamp.validator;
    block += stamp.version;
    // The block is empty when it is passed in, so its size at this point is exactly the stamp's
    // length.
    PutDword(block, static_cast<DWORD>(block.size()));
    for (const ResumeRecord& record : records) block.append(reinterpret_cast<const char*>(&record), kRecordSize);
    // Three records give 3 in the low half and kStampMark in the high half. An older block has
    // zero in the high half.
    PutDword(block, static_cast<DWORD>(records.size()) | (DWORD(ResumeRecordFile::kStampMark) << 16));
    return true;
}

} // namespace

DWORD ResumeRecordFile::Append(HANDLE writeLock, const std::wstring& path, const ResumeStamp& stamp,
                               const std::vector<ResumeRecord>& records)
{
    std::string block;
    if (!BuildBlock(stamp, records, block)) return ERROR_INVALID_DATA;
    // One append: a block is either whole or, cut short by a crash, fails
    // the reader's checks.
    return AppendToFile(writeLock, path, block.data(), static_cast<DWORD>(block.size()));
}

DWORD ResumeRecordFile::Replace(HANDLE writeLock, const std::wstring& path, const ResumeStamp& stamp,
                                const std::vector<ResumeRecord>& records)
{
    std::string block;
    if (!BuildBlock(stamp, records, block)) return ERROR_INVALID_DATA;
    return ReplaceFileContents(writeLock, path, block.data(), static_cast<DWORD>(block.size()));
}

DWORD ResumeRecordFile::Overwrite(HANDLE file, const ResumeStamp& stamp, const std::vector<ResumeRecord>& records)
{
    std::string block;
    if (!BuildBlock(stamp, records, block)) return ERROR_INVALID_DATA;
    return WriteAtOffset(file, 0, block.data(), static_cast<DWORD>(block.size()));
}

bool ResumeRecordFile::Read(const std::wstring& path, std::vector<ResumeRecord>& records, ResumeStamp& stamp,
                            bool& stamped)
{
    records.clear();
    stamp = ResumeStamp();
    stamped = false;
    DWORD fileSize = 0;
    if (!QueryFileSize(path, fileSize) || fileSize < 4) return false;
    // The longest block there can be; the file may hold older blocks before it.
    const DWORD longest = 4 + kRecordSize * kMaxRecords + 4 + kMaxStampSize;
    const DWORD tailSize = fileSize < longest ? fileSize : longest;
    std::string tail(tailSize, '\0');
    if (ReadFromFileEnd(path, tailSize, &tail[0], tailSize) != 0) return false;

    const DWORD countWord = GetDword(tail, tailSize - 4);
    const DWORD count = countWord & 0xFFFF;
    const DWORD recordBytes = kRecordSize * count;
    // The count is checked against the tail before any offset is computed from it.
    if (count > kMaxRecords || tailSize < 4 + recordBytes) return false;
    const DWORD recordsAt = tailSize - 4 - recordBytes;
    records.resize(count);
    if (count) memcpy(records.data(), tail.data() + recordsAt, recordBytes);
    // An unstamped block still returns its records, but stamped stays false.
    if ((countWord >> 16) != kStampMark) return true;

    // The stamp-length word needs 4 bytes in front of the records.
    if (recordsAt < 4) return false;
    const DWORD stampSize = GetDword(tail, recordsAt - 4);
    // With tailSize 100 and two records, recordsAt is 72 and the length word sits at 68–71, so the
    // stamp may be at most 68 bytes and starts at 68 − stampSize.
    if (stampSize < 8 || stampSize > kMaxStampSize || recordsAt - 4 < stampSize) return false;
    if (!ParseStamp(tail.substr(recordsAt - 4 - stampSize, stampSize), stamp)) return false;
    stamped = true;
    return true;
}
