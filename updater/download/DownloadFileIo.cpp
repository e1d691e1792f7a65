/*
 * File operations of the download engine, each giving 0 or a system error code. Partial-file
 * writes use handles the caller keeps and writes at a given offset; the record file is changed by
 * AppendToFile and ReplaceFileContents, which hold the write-lock event through WriteLockScope for
 * the whole operation and open the file anew each time. ReplaceFileContents writes a ".new" file
 * beside the target and moves it over it, retrying for a moment while another program holds the
 * target.
 */
#include "DownloadFileIo.h"

namespace {

// Holds the write lock for one file operation; a failed wait is an error.
class WriteLockScope
{
public:
    explicit WriteLockScope(HANDLE lockEvent) : m_lock(lockEvent)
    {
        // A null event means no lock is used and the scope counts as held; any wait result but
        // WAIT_OBJECT_0 counts as not held.
        m_held = !m_lock || WaitForSingleObject(m_lock, INFINITE) == WAIT_OBJECT_0;
    }
    ~WriteLockScope()
    {
        // Setting the auto-reset event lets the next waiting writer in.
        if (m_held && m_lock) SetEvent(m_lock);
    }
    bool Held() const { return m_held; }

private:
    HANDLE m_lock;
    bool m_held;
};

// Positions the file and writes; a write that takes fewer bytes than asked is reported as
// ERROR_WRITE_FAULT.
DWORD WriteOpen(HANDLE file, LONGLONG distance, DWORD moveMethod, const void* data, DWORD size)
{
    DWORD result = 0;
    LARGE_INTEGER move;
    move.QuadPart = distance;
    if (!SetFilePointerEx(file, move, nullptr, moveMethod)) {
        result = GetLastError();
    } else {
        DWORD written = 0;
        if (!WriteFile(file, data, size, &written, nullptr))
            result = GetLastError();
        else if (written != size)
            result = ERROR_WRITE_FAULT;
    }
    return result;
}

DWORD WriteAt(const std::wstring& path, LONGLONG distance, DWORD moveMethod, const void* data, DWORD size)
{
    HANDLE file = OpenForWriting(path);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD result = WriteOpen(file, distance, moveMethod, data, size);
    CloseHandle(file);
    return result;
}

DWORD LockFailure()
{
    // A failed wait may leave no last error; ERROR_INVALID_HANDLE then keeps the failure from
    // reading as 0, which callers take as success.
    return GetLastError() ? GetLastError() : ERROR_INVALID_HANDLE;
}

// A file another program has open without delete sharing (a scanner, a
// backup, anyone reading it) cannot be replaced until it lets go, which it
// does within moments; only a file held longer than that is a failure.
const DWORD kHeldTargetWaitMs = 2000;
const DWORD kHeldTargetPollMs = 10;

bool HeldByAnother(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

DWORD MoveOver(const std::wstring& from, const std::wstring& to)
{
    // With a 2000 ms deadline and a 10 ms poll a held target is tried about 200 times; any other
    // error returns at once.
    const ULONGLONG deadline = GetTickCount64() + kHeldTargetWaitMs;
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
        const DWORD error = GetLastError();
        if (!HeldByAnother(error) || GetTickCount64() >= deadline) return error;
        Sleep(kHeldTargetPollMs);
    }
}

} // namespace

DWORD WriteAtOffset(HANDLE file, DWORD offset, const void* data, DWORD size)
{
    OVERLAPPED at = {};
    // Only the low half of the offset is set, so the offset is under 4 GiB.
    at.Offset = offset;
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, &at)) return GetLastError();
    return written == size ? 0 : ERROR_WRITE_FAULT;
}

HANDLE OpenForWriting(const std::wstring& path)
{
    // OPEN_ALWAYS keeps the bytes an earlier run wrote; read and write sharing lets each range
    // open its own handle on the same file.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD AppendToFile(HANDLE writeLock, const std::wstring& path, const void* data, DWORD size)
{
    WriteLockScope scope(writeLock);
    if (!scope.Held()) return LockFailure();
    // A distance of 0 from FILE_END places the bytes after the file's last byte.
    return WriteAt(path, 0, FILE_END, data, size);
}

DWORD ReplaceFileContents(HANDLE writeLock, const std::wstring& path, const void* data, DWORD size)
{
    WriteLockScope scope(writeLock);
    if (!scope.Held()) return LockFailure();
    const std::wstring fresh = path + L".new";
    // No sharing while the new file is written; CREATE_ALWAYS discards a ".new" file a killed run
    // left behind.
    HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD written = 0;
    DWORD result = 0;
    if (!WriteFile(file, data, size, &written, nullptr))
        result = GetLastError();
    else if (written != size)
        result = ERROR_WRITE_FAULT;
    CloseHandle(file);
    // Nothing is forced to the disk: a flush here also forces out the data
    // written before it, and costs the transfer its speed (see the engine's
    // records).
    if (result == 0) result = MoveOver(fresh, path);
    // On any failure the new file is removed and the target keeps its old contents.
    if (result != 0) DeleteFileW(fresh.c_str());
    return result;
}

DWORD ReadFromFileEnd(const std::wstring& path, DWORD distance, void* data, DWORD size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD result = 0;
    LARGE_INTEGER move;
    // The distance is negated to count back from the end: a distance of 8 with a size of 8 reads
    // the last 8 bytes; a shorter read gives ERROR_HANDLE_EOF.
    move.QuadPart = -static_cast<LONGLONG>(distance);
    if (!SetFilePointerEx(file, move, nullptr, FILE_END)) {
        result = GetLastError();
    } else {
        DWORD read = 0;
        if (!ReadFile(file, data, size, &read, nullptr))
            result = GetLastError();
        else if (read != size)
            result = ERROR_HANDLE_EOF;
    }
    CloseHandle(file);
    return result;
}

bool QueryFileSize(const std::wstring& path, DWORD& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    // A size of 4 GiB or more does not fit the DWORD the caller gets, so it is refused.
    if (data.nFileSizeHigh != 0) return false;
    size = data.nFileSizeLow;
    return true;
}

DWORD TruncateOrCreateFile(const std::wstring& path)
{
    // CREATE_ALWAYS cuts an existing file to zero bytes, and the handle is closed at once.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return 0;
}
