/*
 * Tests CXmlDocUI loading markup from wide strings, from memory in several encodings and from
 * files, then reading the tree through CXmlNodeUI handles. GetRoot starts the walk, and GetChild
 * and GetSibling step through element children in document order. Attributes are read either by
 * index or by name. A failed load sets GetLastErrorMessage and GetLastErrorLocation and leaves
 * GetRoot invalid; a successful load clears both texts. The anonymous helpers build temporary
 * paths, write raw bytes to a file and collect child names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utf8MarkupCases.h"
#include "XmlDocUI.h"

namespace {

// GetTempPathW gives the directory with its trailing backslash, so the name is appended directly.
std::wstring TempPath(LPCWSTR name)
{
    WCHAR dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

// CREATE_ALWAYS truncates an existing file, so each call replaces the whole content. A failed
// ASSERT here ends only this helper, and the calling test carries on.
void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr));
    CloseHandle(h);
}

// Text and comments are not nodes, so only element names are collected. An invalid node ends the
// loop at once and gives an empty vector.
std::vector<std::wstring> ChildNames(CXmlNodeUI node)
{
    std::vector<std::wstring> names;
    for (CXmlNodeUI child = node.GetChild(); child.IsValid(); child = child.GetSibling())
        names.push_back(child.GetName());
    return names;
}

} // namespace

// Pairs a markup text with the exact error message its load must set.
struct ErrorCase
{
    const wchar_t* markup;
    const wchar_t* message;
};

// Besides the message, each case also leaves no root. Trailing text after the root fails as a
// missing start tag, and so does text after a child. Single-quoted values are refused.
TEST(XmlDoc, EachSyntaxErrorHasItsText)
{
    const ErrorCase cases[] = {
        { L"text", L"Expected start tag" },
        { L"<Window>x</Window> y", L"Expected start tag" },
        { L"<Window", L"Error parsing element name" },
        { L"<Window a=\"1\"", L"Expected start-tag closing" },
        { L"<Window/x>", L"Expected start-tag closing" },
        { L"<Window><A><B>text", L"Expected end-tag start" },
        { L"<Window><A></B></Window>", L"Unmatched closing tag" },
        { L"<Window><A></A</Window>", L"Unmatched closing tag" },
        { L"<Window><A><B/>text after a child</A></Window>", L"Expected start tag" },
        { L"<Window a=\"1\" b>", L"Error while parsing attributes" },
        { L"<Window a='1'/>", L"Expected attribute value" },
        { L"<Window a=\"1/>", L"Error while parsing attribute string" },
    };
    for (const ErrorCase& c : cases) {
        CXmlDocUI doc;
        EXPECT_FALSE(doc.LoadFromString(c.markup)) << c.markup;
        EXPECT_STREQ(doc.GetLastErrorMessage(), c.message) << c.markup;
        EXPECT_FALSE(doc.GetRoot().IsValid()) << c.markup;
    }
}

// The location is the rest of the text from where parsing stopped. For a='1', that point is just
// past the quote, so the location is "1'/></Window>".
TEST(XmlDoc, ErrorLocationShowsTheTextWhereParsingStopped)
{
    CXmlDocUI doc;
    ASSERT_FALSE(doc.LoadFromString(L"<Window><Button a='1'/></Window>"));
    EXPECT_STREQ(doc.GetLastErrorLocation(), L"1'/></Window>");

    ASSERT_FALSE(doc.LoadFromString(L"<Window><A><B>text"));
    EXPECT_STREQ(doc.GetLastErrorLocation(), L"") << "the text ended";

    // The rest of this text runs past 90 characters, yet the location is cut to 49 of them.
    ASSERT_FALSE(doc.LoadFromString((L"<Window><A b>" + std::wstring(80, L'x') + L"</A></Window>").c_str()));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"Error while parsing attributes");
    EXPECT_EQ(wcslen(doc.GetLastErrorLocation()), 49u);

    // A successful load clears both texts left by the failed load before it.
    ASSERT_TRUE(doc.LoadFromString(L"<Window/>"));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"");
    EXPECT_STREQ(doc.GetLastErrorLocation(), L"");
}

// A closing slash may follow the name directly or after blanks, including a newline.
TEST(XmlDoc, EmptyElementsWithAndWithoutBlankBeforeSlash)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromString(L"<Window><Button/><Label /><Edit\n/><Text a=\"1\"/></Window>"))
        << doc.GetLastErrorMessage();
    CXmlNodeUI root = doc.GetRoot();
    EXPECT_STREQ(root.GetName(), L"Window");
    EXPECT_EQ(ChildNames(root), (std::vector<std::wstring>{ L"Button", L"Label", L"Edit", L"Text" }));
    CXmlNodeUI button = root.GetChild();
    EXPECT_FALSE(button.HasChildren());
    EXPECT_FALSE(button.HasAttributes());
    CXmlNodeUI text = button.GetSibling().GetSibling().GetSibling();
    ASSERT_EQ(text.GetAttributeCount(), 1);
    EXPECT_STREQ(text.GetAttributeValue(0), L"1");
}

// The declaration, the comments, the surrounding newlines and the text inside Window all produce
// no nodes. A document has a single root with no siblings.
TEST(XmlDoc, TreeShapeWithCommentsDeclarationsAndText)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromString(L"<?xml version=\"1.0\"?>\r\n<!-- a comment -->\n"
                                   L"<Window>some text<A><B/></A><!-- inner --><C></C></Window>\n"))
        << doc.GetLastErrorMessage();
    CXmlNodeUI root = doc.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_EQ(ChildNames(root), (std::vector<std::wstring>{ L"A", L"C" }));
    EXPECT_EQ(ChildNames(root.GetChild()), (std::vector<std::wstring>{ L"B" }));
    EXPECT_FALSE(root.GetSibling().IsValid());
}

// Text may be left open under the root, and the root may lack its end tag. Two open levels under
// the root are refused.
TEST(XmlDoc, MissingEndTagAtRootAndChildLevelIsAcceptedButNotDeeper)
{
    CXmlDocUI doc;
    EXPECT_TRUE(doc.LoadFromString(L"<Window><A/>"));
    EXPECT_EQ(ChildNames(doc.GetRoot()), (std::vector<std::wstring>{ L"A" }));
    EXPECT_TRUE(doc.LoadFromString(L"<Window><A>text"));
    EXPECT_EQ(ChildNames(doc.GetRoot()), (std::vector<std::wstring>{ L"A" }));
    EXPECT_FALSE(doc.LoadFromString(L"<Window><A><B>text"));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"Expected end-tag start");
}

// Nested(2) gives "<a><a></a></a>", a chain of nDepth single-child elements.
std::wstring Nested(int nDepth)
{
    std::wstring markup;
    for (int i = 0; i < nDepth; i++) markup += L"<a>";
    for (int i = 0; i < nDepth; i++) markup += L"</a>";
    return markup;
}

// Counting by stepping through GetChild from the root shows that exactly MAX_DEPTH levels are
// kept.
TEST(XmlDoc, NestingIsBoundedWithAParseError)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromString(Nested(CXmlDocUI::MAX_DEPTH).c_str())) << doc.GetLastErrorMessage();
    int nDepth = 0;
    for (CXmlNodeUI node = doc.GetRoot(); node.IsValid(); node = node.GetChild()) nDepth++;
    EXPECT_EQ(nDepth, CXmlDocUI::MAX_DEPTH);
    // One level more is refused; a nesting deep enough to exhaust the stack fails the same way.
    for (int nTooDeep : { CXmlDocUI::MAX_DEPTH + 1, 200000 }) {
        EXPECT_FALSE(doc.LoadFromString(Nested(nTooDeep).c_str())) << nTooDeep;
        EXPECT_STREQ(doc.GetLastErrorMessage(), L"Elements nested too deeply");
        EXPECT_FALSE(doc.GetRoot().IsValid());
    }
    // The count starts again with each document.
    EXPECT_TRUE(doc.LoadFromString(Nested(CXmlDocUI::MAX_DEPTH).c_str())) << doc.GetLastErrorMessage();
}

// Only the five named entities are decoded; an unknown entity and a bare "&amp" without ';' stay
// literal. Blanks around '=' are allowed.
TEST(XmlDoc, EntitiesSingleQuotesAndBlanksInValues)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromString(L"<Window a=\"&lt;b&gt;\" b=\"x &amp;&quot;&apos; y\" c=\"&bogus; &amp\" "
                                   L"d=\"one   two\" e=\"\" f = \"spaced\"/>"))
        << doc.GetLastErrorMessage();
    CXmlNodeUI root = doc.GetRoot();
    ASSERT_EQ(root.GetAttributeCount(), 6);
    const wchar_t* expected[][2] = {
        { L"a", L"<b>" },     { L"b", L"x &\"' y" }, { L"c", L"&bogus; &amp" },
        { L"d", L"one two" }, { L"e", L"" },         { L"f", L"spaced" },
    };
    for (int i = 0; i < 6; i++) {
        EXPECT_STREQ(root.GetAttributeName(i), expected[i][0]);
        EXPECT_STREQ(root.GetAttributeValue(i), expected[i][1]);
    }
    EXPECT_STREQ(root.GetAttributeName(6), L"");
    EXPECT_STREQ(root.GetAttributeValue(-1), L"");

    // The limit of 4 characters cuts "one two" to "one ", so the buffer holds 4 plus a terminator.
    WCHAR value[4 + 1] = {};
    EXPECT_TRUE(root.GetAttributeValue(L"d", value, 4));
    EXPECT_STREQ(value, L"one ");
    EXPECT_FALSE(root.GetAttributeValue(L"D", value, 4)) << "names compare exactly";
}

// 70 attributes are written but only 64 are kept. "a64" then fails by name, while the child after
// them still parses.
TEST(XmlDoc, OnlyTheFirst64AttributesAreExposed)
{
    std::wstring markup = L"<Window";
    for (int i = 0; i < 70; i++) markup += L" a" + std::to_wstring(i) + L"=\"v" + std::to_wstring(i) + L"\"";
    markup += L"><Child/></Window>";
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromString(markup.c_str())) << doc.GetLastErrorMessage();
    CXmlNodeUI root = doc.GetRoot();
    ASSERT_EQ(root.GetAttributeCount(), 64);
    EXPECT_STREQ(root.GetAttributeName(63), L"a63");
    EXPECT_STREQ(root.GetAttributeValue(63), L"v63");
    WCHAR value[16] = {};
    EXPECT_TRUE(root.GetAttributeValue(L"a0", value, 15));
    EXPECT_FALSE(root.GetAttributeValue(L"a64", value, 15));
    EXPECT_STREQ(root.GetChild().GetName(), L"Child");
}

// On an invalid node, the accessors give nullptr. On a valid node, an out-of-range index gives "",
// as the test above shows.
TEST(XmlDoc, InvalidNodeAnswersNothing)
{
    CXmlDocUI doc;
    CXmlNodeUI none = doc.GetRoot();
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetName(), nullptr);
    EXPECT_EQ(none.GetAttributeName(0), nullptr);
    EXPECT_EQ(none.GetAttributeValue(0), nullptr);
    EXPECT_FALSE(none.GetChild().IsValid());
    EXPECT_FALSE(none.HasChildren());
    // Blank-only text loads successfully but yields no root.
    EXPECT_TRUE(doc.LoadFromString(L"  "));
    EXPECT_FALSE(doc.GetRoot().IsValid());
}

// With ENCODING_UTF8, a byte order mark is not skipped, so it fails as text before the start tag.
TEST(XmlDoc, EncodingsFromMemory)
{
    CXmlDocUI doc;
    const std::string utf8 = "<Window title=\"\xE7\xA1\xAE\xE5\xAE\x9A\"/>";
    ASSERT_TRUE(doc.LoadFromMem((const BYTE*)utf8.data(), (DWORD)utf8.size(), CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(doc.GetRoot().GetAttributeValue(0), L"\x786E\x5B9A");

    const std::string withBom = "\xEF\xBB\xBF" + utf8;
    EXPECT_FALSE(doc.LoadFromMem((const BYTE*)withBom.data(), (DWORD)withBom.size(), CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"Expected start tag");

    // The ANSI case runs only when the system code page is 936.
    if (GetACP() == 936) {
        const std::string gbk = "<Window title=\"\xC8\xB7\xB6\xA8\"/>";
        ASSERT_TRUE(doc.LoadFromMem((const BYTE*)gbk.data(), (DWORD)gbk.size(), CXmlDocUI::ENCODING_ANSI));
        EXPECT_STREQ(doc.GetRoot().GetAttributeValue(0), L"\x786E\x5B9A");
    }

    const std::wstring text = L"<Window title=\"\x786E\x5B9A\"><A/></Window>";
    // Each UTF-16 unit is split into its low and high bytes. The little-endian text puts the low
    // byte first, and the big-endian text the high byte first, each after its own mark.
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (wchar_t ch : text) {
        le += (char)(ch & 0xFF);
        le += (char)(ch >> 8);
        be += (char)(ch >> 8);
        be += (char)(ch & 0xFF);
    }
    for (const std::string& bytes : { le, be }) {
        // With encoding 0, the leading mark alone decides the byte order.
        ASSERT_TRUE(doc.LoadFromMem((const BYTE*)bytes.data(), (DWORD)bytes.size(), 0)) << doc.GetLastErrorMessage();
        EXPECT_STREQ(doc.GetRoot().GetAttributeValue(0), L"\x786E\x5B9A");
        EXPECT_STREQ(doc.GetRoot().GetChild().GetName(), L"A");
    }
    // Dropping the mark, or cutting one byte so the count is odd, makes the load fail.
    const std::string noBom = le.substr(2);
    EXPECT_FALSE(doc.LoadFromMem((const BYTE*)noBom.data(), (DWORD)noBom.size(), 0));
    EXPECT_FALSE(doc.LoadFromMem((const BYTE*)le.data(), (DWORD)le.size() - 1, 0)) << "odd byte count";
    EXPECT_FALSE(doc.GetRoot().IsValid());
}

// Covers a missing file, an empty file, and the size limit on each side.
TEST(XmlDoc, FileErrorsAndTheFourMebibyteLimit)
{
    CXmlDocUI doc;
    EXPECT_FALSE(doc.LoadFromFile(TempPath(L"lumora_no_such_markup.xml").c_str(), CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"Error opening file");
    EXPECT_STREQ(doc.GetLastErrorLocation(), L"");

    const std::wstring path = TempPath(L"lumora_xmldoc_test.xml");
    WriteBytes(path, "");
    EXPECT_FALSE(doc.LoadFromFile(path.c_str(), CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"File is empty");

    const std::string head = "<Window><Label text=\"", tail = "\"/></Window>";
    // The head is 21 bytes and the tail 12, so 4194271 'x' bytes make exactly 4194304.
    std::string big = head + std::string(4194304 - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(big.size(), 4194304u);
    WriteBytes(path, big);
    ASSERT_TRUE(doc.LoadFromFile(path.c_str(), CXmlDocUI::ENCODING_UTF8)) << doc.GetLastErrorMessage();
    EXPECT_EQ(wcslen(doc.GetRoot().GetChild().GetAttributeValue(0)), big.size() - head.size() - tail.size());

    // One byte over the limit fails, and the document loaded before is dropped too.
    WriteBytes(path, big + " ");
    EXPECT_FALSE(doc.LoadFromFile(path.c_str(), CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(doc.GetLastErrorMessage(), L"File too large");
    EXPECT_FALSE(doc.GetRoot().IsValid()) << "a failed load drops the earlier document";
    DeleteFileW(path.c_str());
}

// The first call, with no buffer, returns the byte count. The second fills a string of exactly
// that size.
std::string Utf8Of(const std::wstring& text)
{
    const int nBytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string utf8((size_t)nBytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], nBytes, nullptr, nullptr);
    return utf8;
}

// Attribute values are decoded in place: entities become their characters, a run of
// blanks becomes one blank, and text needing neither is left as it is. The same
// values come through the UTF-16 and the UTF-8 loads, multi-byte characters included.
TEST(XmlDoc, AttributeValuesAreDecodedInPlace)
{
    // Tab, CR and LF count as blanks. A single trailing blank survives, and a run of trailing
    // blanks becomes one.
    const struct
    {
        const wchar_t* value;
        const wchar_t* decoded;
    } cases[] = {
        { L"plain", L"plain" },
        { L"a b", L"a b" },
        { L"a   b", L"a b" },
        { L"a \t\r\n b", L"a b" },
        { L"trailing ", L"trailing " },
        { L"trailing  ", L"trailing " },
        { L"x&amp;y", L"x&y" },
        { L"&lt;&gt;&quot;&apos;", L"<>\"'" },
        { L"a  &lt;b &amp;  c", L"a <b & c" },
        { L"&unknown; &amp", L"&unknown; &amp" },
        { L"\u89c6\u9891  \u64ad\u653e&amp;", L"\u89c6\u9891 \u64ad\u653e&" },
        { L"", L"" },
    };
    for (const auto& c : cases) {
        // A second attribute "b" follows, to check that decoding the first in place leaves the
        // next one intact.
        const std::wstring markup = std::wstring(L"<Window a=\"") + c.value + L"\" b=\"after\"/>";
        CXmlDocUI wide;
        ASSERT_TRUE(wide.LoadFromString(markup.c_str())) << wide.GetLastErrorMessage();
        CXmlNodeUI root = wide.GetRoot();
        ASSERT_EQ(root.GetAttributeCount(), 2) << c.value;
        EXPECT_STREQ(root.GetAttributeValue(0), c.decoded) << c.value;
        EXPECT_STREQ(root.GetAttributeValue(1), L"after") << c.value;

        // The same markup as UTF-8 must decode to the same value, multi-byte characters included.
        const std::string utf8 = Utf8Of(markup);
        CXmlDocUI narrow;
        ASSERT_TRUE(narrow.LoadFromMem((const BYTE*)utf8.data(), (DWORD)utf8.size(), CXmlDocUI::ENCODING_UTF8))
            << narrow.GetLastErrorMessage();
        CXmlNodeUI root8 = narrow.GetRoot();
        ASSERT_EQ(root8.GetAttributeCount(), 2) << c.value;
        EXPECT_STREQ(root8.GetAttributeValue(0), c.decoded) << c.value;
    }
}

// A text of mostly multi-byte characters converts into a buffer much larger than it
// needs, which is given back; the text is whole either way.
TEST(XmlDoc, MultiByteTextLoadsWhole)
{
    std::wstring value;
    // Each character from 0x4E00 to 0x57CF takes 3 UTF-8 bytes, so the value is 15000 bytes that
    // become 5000 UTF-16 units.
    for (int i = 0; i < 5000; i++) value += (wchar_t)(0x4E00 + i % 2000);
    const std::wstring markup = L"<Window a=\"" + value + L"\"/>";
    const std::string utf8 = Utf8Of(markup);
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromMem((const BYTE*)utf8.data(), (DWORD)utf8.size(), CXmlDocUI::ENCODING_UTF8));
    EXPECT_EQ(std::wstring(doc.GetRoot().GetAttributeValue(0)), value);
}

// Markup read in one pass, from UTF-8 or from a string, gives the document the parse of
// its widened text in place gives, the error and its place included, for well-formed and
// broken markup alike.
TEST(XmlDoc, Utf8AndStringsReadAsTheWidenedText)
{
    // The loaders are passed in this order: UTF-8 bytes, the wide string, then UTF-16 bytes.
    Utf8MarkupCases::ExpectSameAsWidened<CXmlDocUI>(
        [](CXmlDocUI& doc, const std::string& bytes) {
            return doc.LoadFromMem((const BYTE*)bytes.data(), (DWORD)bytes.size(), CXmlDocUI::ENCODING_UTF8);
        },
        [](CXmlDocUI& doc, const std::wstring& text) { return doc.LoadFromString(text.c_str()); },
        [](CXmlDocUI& doc, const std::string& bytes) {
            // The last callback returns an empty string for every node.
            return doc.LoadFromMem((const BYTE*)bytes.data(), (DWORD)bytes.size(), CXmlDocUI::ENCODING_UTF16);
        },
        [](CXmlNodeUI&) { return std::string(); });
}
