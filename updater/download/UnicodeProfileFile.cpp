#include "UnicodeProfileFile.h"

#include <windows.h>

bool CUnicodeProfileFile::CodePageSpells(const std::wstring& text)
{
    // UTF-8 spells everything, and takes no flag for a lost character.
    if (text.empty() || GetACP() == CP_UTF8) return true;
    BOOL lost = FALSE;
    const int length = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lost);
    return bytes > 0 && !lost;
}

void CUnicodeProfileFile::PrepareFor(const std::wstring& path, const std::wstring& text)
{
    if (CodePageSpells(text)) return;
    // CREATE_NEW: a file some run already began keeps its encoding.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    static const unsigned char kMark[] = { 0xFF, 0xFE };
    DWORD written = 0;
    if (!WriteFile(file, kMark, sizeof(kMark), &written, nullptr) || written != sizeof(kMark)) {
        CloseHandle(file);
        DeleteFileW(path.c_str());
        return;
    }
    CloseHandle(file);
}
