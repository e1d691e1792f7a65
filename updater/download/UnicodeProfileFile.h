// The system's profile functions (WritePrivateProfileStringW) write a file
// in the ANSI code page unless it begins with a UTF-16 byte-order mark: a
// path the code page cannot spell would be written as '?'. A record that
// must hold such a path is begun with the mark; every other record keeps the
// ANSI bytes other programs and earlier versions read.
#pragma once

#include <string>

class CUnicodeProfileFile
{
public:
    // Begins `path` with the UTF-16 mark when it does not exist yet and the
    // ANSI code page cannot spell `text`; an existing file is left as it is.
    static void PrepareFor(const std::wstring& path, const std::wstring& text);
    // True when the ANSI code page spells `text` exactly.
    static bool CodePageSpells(const std::wstring& text);
};
