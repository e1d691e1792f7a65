#pragma once
#include <windows.h>

#include <vector>

namespace UIShared {

// Zeroed 32-bit top-down DIB sections of a window's client size, made ahead by threads of
// their own. The first write to memory a process has never touched costs here about as
// much as a bare window's whole first paint for each window-sized buffer (the page faults,
// not the writing), and a window's first paint needs two: its back buffer and the copy of
// a backdrop stretched over it. A window manager prepares them when its skin is loaded,
// each thread writing its buffer's pages while the window is created, shown and laid out;
// CImageDecoderUI::CreateTopDownDib hands them out, waiting for their thread if it has
// not finished, to whichever caller asks first for a DIB of that size.
class CPreparedDibsUI
{
public:
    CPreparedDibsUI() = default;
    // What is still unclaimed is freed.
    ~CPreparedDibsUI();
    CPreparedDibsUI(const CPreparedDibsUI&) = delete;
    CPreparedDibsUI& operator=(const CPreparedDibsUI&) = delete;

    // Starts making nCount DIBs of cx by cy, unless some are being made or wait unclaimed
    // (frees those of another size first). Nothing is made for an empty size, and a DIB
    // whose thread cannot start is simply not prepared.
    void Prepare(int cx, int cy, int nCount);
    // The same for hWnd's client size, when it has one.
    void PrepareFor(HWND hWnd, int nCount);
    // Frees what was not claimed, once its thread is done.
    void DropUnclaimed();

    // A prepared DIB of cx by cy from any live set, its thread waited for; null when none.
    static HBITMAP Claim(int cx, int cy, DWORD** ppBits);
    // How many of cx by cy wait unclaimed in all live sets, made or being made.
    static int CountUnclaimed(int cx, int cy);

private:
    struct TDibUI
    {
        int cx = 0, cy = 0;
        HANDLE hThread = nullptr;
        HBITMAP hBitmap = nullptr;
        DWORD* pBits = nullptr;
    };

    static DWORD WINAPI MakeDib(LPVOID pParam);
    static void Finish(TDibUI& dib);
    HBITMAP ClaimOwn(int cx, int cy, DWORD** ppBits);
    void Register();
    void Unregister();

    std::vector<TDibUI*> m_dibs;
    bool m_bRegistered = false;
};

} // namespace UIShared
