#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "XmlDocUI.h"
#include "uishared/Utf8WidenUI.h"

using UIShared::CUtf8WidenUI;

namespace {

// What the system makes of the bytes: the reference every load must keep to.
std::wstring SystemWiden(const std::string& bytes)
{
    if (bytes.empty()) return std::wstring();
    std::wstring wide(bytes.size(), L'\0');
    const int nChars = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &wide[0], (int)wide.size());
    wide.resize(nChars > 0 ? (size_t)nChars : 0);
    return wide;
}

// The fast conversion's result, or nothing when it leaves the text to the system. The
// buffer has room for one character per byte and a guard after it that must stay.
bool Widen(const std::string& bytes, std::wstring* pWide)
{
    const WCHAR kGuard = 0xA5A5;
    std::vector<WCHAR> buffer(bytes.size() + 1, kGuard);
    const int nChars = CUtf8WidenUI::Widen((const BYTE*)bytes.data(), (DWORD)bytes.size(), buffer.data());
    EXPECT_EQ(buffer.back(), kGuard) << "written past the room of one character per byte";
    if (nChars < 0) return false;
    pWide->assign(buffer.data(), (size_t)nChars);
    return true;
}

// A well-formed character of every length, so runs break at every place in a block.
const char* const kCharacters[] = { "a",
                                    "<",
                                    "\x7F",
                                    "\xC2\x80",
                                    "\xDF\xBF",
                                    "\xE0\xA0\x80",
                                    "\xE7\xA1\xAE",
                                    "\xED\x9F\xBF",
                                    "\xEE\x80\x80",
                                    "\xEF\xBF\xBD",
                                    "\xF0\x90\x80\x80",
                                    "\xF0\x9F\x98\x80",
                                    "\xF4\x8F\xBF\xBF" };

std::string RandomWellFormed(std::mt19937& random, size_t nCharacters)
{
    std::string bytes;
    for (size_t i = 0; i < nCharacters; i++) {
        // Mostly ASCII, as markup is: long runs and short ones.
        if (random() % 3 != 0)
            bytes += (char)(' ' + random() % 95);
        else
            bytes += kCharacters[random() % (sizeof(kCharacters) / sizeof(kCharacters[0]))];
    }
    return bytes;
}

} // namespace

// Well-formed text of any mix and length is converted here, to the system's characters.
TEST(Utf8Widen, WellFormedTextGivesTheSystemsCharacters)
{
    std::mt19937 random(20261211);
    for (int iText = 0; iText < 400; iText++) {
        const std::string bytes = RandomWellFormed(random, random() % 90);
        SCOPED_TRACE(iText);
        std::wstring wide;
        ASSERT_TRUE(Widen(bytes, &wide));
        EXPECT_EQ(wide, SystemWiden(bytes));
    }
    for (size_t nAscii = 0; nAscii < 40; nAscii++) {
        for (const char* pstrCharacter : kCharacters) {
            const std::string bytes = std::string(nAscii, 'x') + pstrCharacter + std::string(nAscii % 17, 'y');
            std::wstring wide;
            ASSERT_TRUE(Widen(bytes, &wide)) << nAscii;
            EXPECT_EQ(wide, SystemWiden(bytes)) << nAscii;
        }
    }
}

// Broken, cut, overlong and surrogate sequences are left to the system, wherever they stand.
TEST(Utf8Widen, IllFormedSequencesAreLeftToTheSystem)
{
    const char* const kIllFormed[] = { "\x80",
                                       "\xBF",
                                       "\xC0\x80",
                                       "\xC1\xBF",
                                       "\xC2",
                                       "\xC2\x41",
                                       "\xE0\x80\x80",
                                       "\xE0\x9F\xBF",
                                       "\xED\xA0\x80",
                                       "\xED\xBF\xBF",
                                       "\xE7\xA1",
                                       "\xE7\x41\x80",
                                       "\xF0\x80\x80\x80",
                                       "\xF0\x8F\xBF\xBF",
                                       "\xF4\x90\x80\x80",
                                       "\xF5\x80\x80\x80",
                                       "\xF0\x90\x80",
                                       "\xFE",
                                       "\xFF",
                                       "\xEF\xBF\xBE" };
    for (const char* pstrBad : kIllFormed) {
        for (size_t nAscii : { (size_t)0, (size_t)5, (size_t)16, (size_t)33 }) {
            const std::string bytes = std::string(nAscii, 'x') + pstrBad + "tail";
            std::wstring wide;
            EXPECT_FALSE(Widen(bytes, &wide)) << "the sequence after " << nAscii << " bytes was widened here";
        }
    }
}

// Whichever way a text is converted, the markup hands out the system's characters: a
// broken sequence is read as the system reads it, and well-formed text beside it too.
TEST(Utf8Widen, MarkupLoadsGiveTheSystemsCharactersEitherWay)
{
    const std::string kValues[] = { "plain",
                                    "\xE7\xA1\xAE\xE5\xAE\x9A and more",
                                    "bad \xC0\x80 here",
                                    "cut \xE7\xA1",
                                    "\xF0\x9F\x98\x80 face",
                                    "\xED\xA0\x80 lone surrogate" };
    for (const std::string& value : kValues) {
        const std::string markup = "<Window title=\"" + value + "\"><Child name=\"" + value + "\"/></Window>";
        CXmlDocUI doc;
        ASSERT_TRUE(doc.LoadFromMem((const BYTE*)markup.data(), (DWORD)markup.size(), CXmlDocUI::ENCODING_UTF8))
            << doc.GetLastErrorMessage();
        const std::wstring expected = SystemWiden(value);
        EXPECT_EQ(std::wstring(doc.GetRoot().GetAttributeValue(0)), expected);
        EXPECT_EQ(std::wstring(doc.GetRoot().GetChild().GetAttributeValue(0)), expected);
    }
}
