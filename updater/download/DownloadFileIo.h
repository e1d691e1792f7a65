// File access of the download engine. The partial file is written in place
// by byte ranges, each range through a handle of its own and at its own
// offsets, so those writes need no lock; the resume record file is shared by
// the range threads, and each change of it runs under the download's write
// lock (an auto-reset event).
#pragma once

#include <windows.h>

#include <string>

// Writes at `offset` of a file the caller keeps open (see OpenForWriting),
// in one call that moves no shared file position. 0 or the system error code.
DWORD WriteAtOffset(HANDLE file, DWORD offset, const void* data, DWORD size);
// Opens (or creates) a partial file for writing in place, shared with the
// other ranges; INVALID_HANDLE_VALUE on failure.
HANDLE OpenForWriting(const std::wstring& path);
DWORD AppendToFile(HANDLE writeLock, const std::wstring& path, const void* data, DWORD size);
// Makes `data` the whole file at once: a new file written beside it takes its
// place, so a kill at any point leaves the old or the new file whole. A file
// another program holds open is waited for a moment. 0 or the system error
// code.
DWORD ReplaceFileContents(HANDLE writeLock, const std::wstring& path, const void* data, DWORD size);
// Reads `size` bytes that start `distance` bytes before the end of the file.
DWORD ReadFromFileEnd(const std::wstring& path, DWORD distance, void* data, DWORD size);
// Size of an existing file; false when it cannot be opened or is 4 GiB or more.
bool QueryFileSize(const std::wstring& path, DWORD& size);
// Creates the file empty, cutting off whatever an earlier run left in it.
DWORD TruncateOrCreateFile(const std::wstring& path);
