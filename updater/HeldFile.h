// A downloaded file held open from the moment its bytes are checked until it
// is moved into place or its process has started: no one else may write,
// rename or delete it meanwhile, so what was checked is what is moved and
// run. It is moved through the same handle.
#pragma once

#include "FileDigest.h"

#include <windows.h>

#include <string>

class CHeldFile
{
public:
    CHeldFile() = default;
    ~CHeldFile() { Close(); }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;
    CHeldFile(CHeldFile&& other) noexcept;
    CHeldFile& operator=(CHeldFile&& other) noexcept;

    // Opens `path` sharing only reading and hashes it; true when its bytes
    // are `digest`. Otherwise nothing is held.
    bool OpenMatching(const std::wstring& path, const FileDigest& digest);
    bool IsHeld() const { return m_file != INVALID_HANDLE_VALUE; }
    const std::wstring& Path() const { return m_path; }

    // Renames the held file to `target` (a full path on the same volume),
    // replacing a file there; it stays held under its new name.
    bool MoveTo(const std::wstring& target);
    // Deletes the held file through its handle, so the file checked is the
    // one that goes (never what a name was made to lead to since), and lets
    // go of it.
    bool Delete();
    void Close();

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::wstring m_path;
};
