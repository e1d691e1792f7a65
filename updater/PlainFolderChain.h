// The folders a move or a delete passes through, from the installation's
// folder down to the folder it writes in, held open while it runs. Each one
// below the installation's folder must be a plain folder of it: a link,
// junction or mount point planted as "skin" or "html" would carry the write
// into a folder elsewhere. Held without delete sharing, none of them can be
// renamed, removed or swapped for a link until the chain lets go.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CPlainFolderChain
{
public:
    CPlainFolderChain() = default;
    ~CPlainFolderChain() { Release(); }
    CPlainFolderChain(const CPlainFolderChain&) = delete;
    CPlainFolderChain& operator=(const CPlainFolderChain&) = delete;

    // True when `folder` is `installFolder` or lies below it, and every
    // folder on the way exists as a plain folder; all of them are then held
    // until Release. Otherwise nothing is held.
    bool Hold(const std::wstring& installFolder, const std::wstring& folder);
    void Release();

private:
    bool HoldOne(const std::wstring& path, bool mustBePlain);

    std::vector<HANDLE> m_held;
};
