// The seal of "updatefile.list": the SHA-256 of the list's bytes, protected
// for the user who ran the updater (DPAPI). The list lies in the program
// folder, where others may write it; only a list that carries this user's
// seal over its very bytes is one the updater wrote, and only such a list may
// make the updater delete the files it names. Stored behind the list's bytes:
//   content, seal, 4 bytes seal length, 4 bytes kMark
// A list without a seal (written by another user, or before seals) loads as
// before, as progress that proves nothing.
#pragma once

#include <string>

class CListSeal
{
public:
    // `content` with this user's seal behind it; `content` alone when the
    // platform cannot seal.
    static std::string Attach(const std::string& content);
    // Splits a list file into its content and, when one is there, its seal;
    // true when the seal opens for this user and is the seal of the content.
    static bool Detach(const std::string& file, std::string& content);

private:
    static std::string DigestOf(const std::string& bytes);
};
