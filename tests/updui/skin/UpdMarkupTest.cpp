// The updater UI library's markup parser: elements, attributes, entities, encodings and
// the markup files read below the resource folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ui/skin/Utf8MarkupCases.h"
#include "UpdSkinTestSupport.h"
#include "WindowManagerUI.h"
#include "XmlDocUI.h"

using namespace UpdUI;

namespace {

// Holds one markup text and the exact message Load must report for it.
struct TParseCaseUI
{
    const wchar_t* pstrMarkup;
    const wchar_t* pstrError; // null: the markup parses
};

// A parameterised fixture with no state of its own; each case comes from GetParam.
class UpdMarkupParseTest : public ::testing::TestWithParam<TParseCaseUI>
{ };

// A successful load must give a valid root. A failed one must report exactly the expected message.
TEST_P(UpdMarkupParseTest, ParsesOrReportsTheError)
{
    const TParseCaseUI& c = GetParam();
    CXmlDocUI doc;
    bool bLoaded = doc.Load(c.pstrMarkup);
    if (c.pstrError == nullptr) {
        EXPECT_TRUE(bLoaded) << doc.GetLastErrorMessage();
        EXPECT_TRUE(doc.GetRoot().IsValid());
    } else {
        EXPECT_FALSE(bLoaded);
        EXPECT_STREQ(c.pstrError, doc.GetLastErrorMessage());
        EXPECT_FALSE(doc.GetRoot().IsValid()); // a failed load leaves the document empty
    }
}

// Values may only be in double quotes, since single quotes fail. Blanks around = and inside an end
// tag are accepted. Markup that ends before its closing tags reports the missing end tag, and a
// declaration plus a comment before the root are skipped.
INSTANTIATE_TEST_SUITE_P(Cases, UpdMarkupParseTest,
                         ::testing::Values(TParseCaseUI{ L"<a x=\"1\" y = \"2\"/>", nullptr },
                                           TParseCaseUI{ L"<a x='1'/>", L"Expected attribute value" },
                                           TParseCaseUI{ L"<a><b></a>", L"Unmatched closing tag" },
                                           TParseCaseUI{ L"<a></ a >", nullptr },
                                           TParseCaseUI{ L"<a x=\"1\"", L"Expected start-tag closing" },
                                           TParseCaseUI{ L"<a x=\"1/>", L"Error while parsing attribute string" },
                                           TParseCaseUI{ L"<a x \"1\"/>", L"Error while parsing attributes" },
                                           TParseCaseUI{ L"text", L"Expected start tag" },
                                           TParseCaseUI{ L"< >", L"Error parsing element name" },
                                           TParseCaseUI{ L"<a x=\"1\" %>", L"Error while parsing attributes" },
                                           TParseCaseUI{ L"<a><b><c>", L"Expected end-tag start" },
                                           TParseCaseUI{ L"<?xml version=\"1.0\"?><!-- note --><a/>", nullptr }));

// Builds nDepth opening tags followed by as many closing ones. For example, 2 gives
// <a><a></a></a>.
std::wstring Nested(int nDepth)
{
    std::wstring markup;
    for (int i = 0; i < nDepth; i++) markup += L"<a>";
    for (int i = 0; i < nDepth; i++) markup += L"</a>";
    return markup;
}

// Exactly MAX_DEPTH levels load, and the chain of first children is that long.
TEST(UpdMarkupTest, BoundsTheNestingWithAParseError)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.Load(Nested(CXmlDocUI::MAX_DEPTH).c_str())) << doc.GetLastErrorMessage();
    int nDepth = 0;
    // Walks first children until GetChild returns an invalid node, counting the levels.
    for (CXmlNodeUI node = doc.GetRoot(); node.IsValid(); node = node.GetChild()) nDepth++;
    EXPECT_EQ(nDepth, CXmlDocUI::MAX_DEPTH);
    // One level more is refused; a nesting deep enough to exhaust the stack fails the same way.
    for (int nTooDeep : { CXmlDocUI::MAX_DEPTH + 1, 200000 }) {
        EXPECT_FALSE(doc.Load(Nested(nTooDeep).c_str())) << nTooDeep;
        EXPECT_STREQ(doc.GetLastErrorMessage(), L"Elements nested too deeply");
        EXPECT_FALSE(doc.GetRoot().IsValid());
    }
    // The same document loads again after failed loads, so a failure leaves it reusable.
    EXPECT_TRUE(doc.Load(Nested(CXmlDocUI::MAX_DEPTH).c_str())) << doc.GetLastErrorMessage();
}

// Attributes are indexed in the order written. An index past the end (2) or a negative one gives
// an empty string rather than failing.
TEST(UpdMarkupTest, ReadsAttributesInDocumentOrder)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.Load(L"<Window size=\"400,300\" caption = \"0,0,0,30\"><Font name=\"Tahoma\"/></Window>"));
    CXmlNodeUI root = doc.GetRoot();
    EXPECT_STREQ(L"Window", root.GetName());
    ASSERT_EQ(2, root.GetAttributeCount());
    EXPECT_STREQ(L"size", root.GetAttributeName(0));
    EXPECT_STREQ(L"400,300", root.GetAttributeValue(0));
    EXPECT_STREQ(L"caption", root.GetAttributeName(1));
    EXPECT_STREQ(L"0,0,0,30", root.GetAttributeValue(1));
    EXPECT_STREQ(L"", root.GetAttributeName(2));
    EXPECT_STREQ(L"", root.GetAttributeValue(-1));
    CXmlNodeUI font = root.GetChild();
    EXPECT_STREQ(L"Font", font.GetName());
    EXPECT_FALSE(font.GetSibling().IsValid());
    EXPECT_FALSE(font.HasChildren());
}

// The declaration, the comment and the CRLF line breaks before the root are skipped. The second
// child is reached through the first child's GetSibling.
TEST(UpdMarkupTest, SkipsCommentAndDeclarationBeforeTheRoot)
{
    CXmlDocUI doc;
    ASSERT_TRUE(
        doc.Load(L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- the dialog -->\r\n<Window><A/><B/></Window>"));
    CXmlNodeUI root = doc.GetRoot();
    EXPECT_STREQ(L"Window", root.GetName());
    EXPECT_STREQ(L"A", root.GetChild().GetName());
    EXPECT_STREQ(L"B", root.GetChild().GetSibling().GetName());
}

// Only lt, amp, quot, apos and gt are decoded, both in element text and in attribute values;
// &copy; stays exactly as written.
TEST(UpdMarkupTest, DecodesTheFiveEntitiesAndKeepsUnknownOnes)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.Load(L"<r><t>1&lt;2&amp;3</t><u>&copy;4 &quot;&apos;&gt;</u><v a=\"x&amp;y\"/></r>"));
    CXmlNodeUI t = doc.GetRoot().GetChild();
    EXPECT_STREQ(L"1<2&3", t.GetValue());
    CXmlNodeUI u = t.GetSibling();
    EXPECT_STREQ(L"&copy;4 \"'>", u.GetValue());
    CXmlNodeUI v = u.GetSibling();
    EXPECT_STREQ(L"x&y", v.GetAttributeValue(0));
}

// The buffer length counts the terminator: 6 characters hold the first 5 of "row.xml" plus the
// terminator, and 4 hold "012". The lookup still returns true when the value is cut.
TEST(UpdMarkupTest, CopiesANamedAttributeCutToTheBuffer)
{
    CXmlDocUI doc;
    ASSERT_TRUE(doc.Load(L"<a source=\"row.xml\" long=\"0123456789\"/>"));
    CXmlNodeUI a = doc.GetRoot();
    WCHAR szValue[6];
    // Filling with '#' makes the check depend on the terminator written inside the buffer.
    wmemset(szValue, L'#', 6);
    EXPECT_TRUE(a.GetAttributeValue(L"source", szValue, 6));
    EXPECT_STREQ(L"row.x", szValue); // cut and terminated inside the buffer
    WCHAR szLong[4] = { L'#', L'#', L'#', L'#' };
    EXPECT_TRUE(a.GetAttributeValue(L"long", szLong, 4));
    EXPECT_STREQ(L"012", szLong);
    EXPECT_FALSE(a.GetAttributeValue(L"Source", szValue, 6)); // names compare exactly
}

// Seventy attributes are written. Only n0 to n63 are kept, and the rest are dropped without
// failing the load.
TEST(UpdMarkupTest, KeepsTheFirst64Attributes)
{
    std::wstring sMarkup = L"<a";
    for (int i = 0; i < 70; i++) sMarkup += L" n" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    sMarkup += L"/>";
    CXmlDocUI doc;
    ASSERT_TRUE(doc.Load(sMarkup.c_str()));
    CXmlNodeUI a = doc.GetRoot();
    EXPECT_EQ(64, a.GetAttributeCount());
    EXPECT_STREQ(L"63", a.GetAttributeValue(63));
}

// The UTF-16 buffers load in both byte orders with their leading two bytes. Without those bytes
// (noMark) the load fails and leaves no root, and a one-byte buffer fails too.
TEST(UpdMarkupTest, LoadsTheEncodingsFromMemory)
{
    const char szUtf8Bom[] = "\xEF\xBB\xBF<a t=\"\xE7\xA1\xAE\xE5\xAE\x9A\"/>";
    CXmlDocUI doc;
    // sizeof minus 1 leaves out the literal's terminating zero.
    ASSERT_TRUE(doc.LoadFromMemory((const BYTE*)szUtf8Bom, sizeof(szUtf8Bom) - 1, CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(L"a", doc.GetRoot().GetName());
    EXPECT_STREQ(L"\x786E\x5B9A", doc.GetRoot().GetAttributeValue(0));

    const BYTE bigEndian[] = { 0xFE, 0xFF, 0, '<', 0, 'b', 0, '/', 0, '>' };
    ASSERT_TRUE(doc.LoadFromMemory(bigEndian, sizeof(bigEndian), CXmlDocUI::ENCODING_UNICODE));
    EXPECT_STREQ(L"b", doc.GetRoot().GetName());

    const BYTE littleEndian[] = { 0xFF, 0xFE, '<', 0, 'c', 0, '/', 0, '>', 0 };
    ASSERT_TRUE(doc.LoadFromMemory(littleEndian, sizeof(littleEndian), CXmlDocUI::ENCODING_UNICODE));
    EXPECT_STREQ(L"c", doc.GetRoot().GetName());

    const BYTE noMark[] = { '<', 0, 'c', 0, '/', 0, '>', 0 };
    EXPECT_FALSE(doc.LoadFromMemory(noMark, sizeof(noMark), CXmlDocUI::ENCODING_UNICODE));
    EXPECT_FALSE(doc.GetRoot().IsValid());
    EXPECT_FALSE(doc.LoadFromMemory(noMark, 1, CXmlDocUI::ENCODING_UNICODE));
}

// Both a null string and null memory are refused and leave no root.
TEST(UpdMarkupTest, RefusesANullText)
{
    CXmlDocUI doc;
    EXPECT_FALSE(doc.Load(nullptr));
    EXPECT_FALSE(doc.LoadFromMemory(nullptr, 10, CXmlDocUI::ENCODING_UTF8));
    EXPECT_FALSE(doc.GetRoot().IsValid());
}

// Markup files below the resource folder, with the size limits of a markup file.
class UpdMarkupFileTest : public ::testing::Test
{
protected:
    // The temporary folder becomes the resource path, so LoadFromFile names below are relative to
    // it; TearDown clears it again.
    void SetUp() override
    {
        m_sFolder = UpdSkinTest::MakeTempFolder(L"updui_markup_files");
        CWindowManagerUI::SetResourcePath(m_sFolder.c_str());
    }

    void TearDown() override { CWindowManagerUI::SetResourcePath(L""); }

    // "<a>" + filler + "</a>" of exactly nSize bytes.
    void WriteMarkupOfSize(LPCWSTR pstrName, size_t nSize)
    {
        // 7 is the length of "<a>" plus "</a>", so the file is exactly nSize bytes and nSize must
        // be at least 7. For example, 0x400000 gives 4194297 'x' characters.
        std::string sMarkup = "<a>" + std::string(nSize - 7, 'x') + "</a>";
        ASSERT_TRUE(UpdSkinTest::WriteWholeFile(m_sFolder + pstrName, sMarkup.data(), sMarkup.size()));
    }

    std::wstring m_sFolder;
};

// 0x400000 bytes is 4 MiB. A file of that size loads, while one byte more fails with "File too
// large" and leaves no root.
TEST_F(UpdMarkupFileTest, AcceptsFourMebibytesAndRefusesOneByteMore)
{
    WriteMarkupOfSize(L"limit.xml", 0x400000);
    WriteMarkupOfSize(L"over.xml", 0x400001);
    CXmlDocUI doc;
    EXPECT_TRUE(doc.LoadFromFile(L"limit.xml", CXmlDocUI::ENCODING_UTF8)) << doc.GetLastErrorMessage();
    EXPECT_STREQ(L"a", doc.GetRoot().GetName());
    EXPECT_FALSE(doc.LoadFromFile(L"over.xml", CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(L"File too large", doc.GetLastErrorMessage());
    EXPECT_FALSE(doc.GetRoot().IsValid());
}

// A missing file and an empty file report different messages.
TEST_F(UpdMarkupFileTest, ReportsMissingAndEmptyFiles)
{
    ASSERT_TRUE(UpdSkinTest::WriteWholeFile(m_sFolder + L"empty.xml", "", 0));
    CXmlDocUI doc;
    EXPECT_FALSE(doc.LoadFromFile(L"missing.xml", CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(L"Error opening file", doc.GetLastErrorMessage());
    EXPECT_FALSE(doc.LoadFromFile(L"empty.xml", CXmlDocUI::ENCODING_UTF8));
    EXPECT_STREQ(L"File is empty", doc.GetLastErrorMessage());
}

// Reads from disk the same leading-mark UTF-8 form that the memory test loads.
TEST_F(UpdMarkupFileTest, LoadsAUtf8FileWithAByteOrderMark)
{
    const char szMarkup[] = "\xEF\xBB\xBF<Window><Control name=\"x\"/></Window>";
    ASSERT_TRUE(UpdSkinTest::WriteWholeFile(m_sFolder + L"bom.xml", szMarkup, sizeof(szMarkup) - 1));
    CXmlDocUI doc;
    ASSERT_TRUE(doc.LoadFromFile(L"bom.xml", CXmlDocUI::ENCODING_UTF8)) << doc.GetLastErrorMessage();
    EXPECT_STREQ(L"Window", doc.GetRoot().GetName());
    EXPECT_STREQ(L"x", doc.GetRoot().GetChild().GetAttributeValue(0));
}

} // namespace

// Markup read in one pass, from UTF-8 or from a string, gives the document the parse of
// its widened text in place gives, texts, the error and its place included, keeping
// blanks or not.
TEST(UpdMarkupTest, ReadsUtf8AndStringsAsTheWidenedText)
{
    // Every comparison runs twice, once keeping and once folding whitespace. The loaders and a
    // dump of each node's value as UTF-8 are handed to ExpectSameAsWidened.
    for (bool bPreserve : { true, false }) {
        SCOPED_TRACE(bPreserve ? "blanks kept" : "blanks folded");
        // read returns a byte loader for one encoding. The whitespace setting is applied to each
        // document right before its load, so every parse uses the same setting.
        auto read = [bPreserve](int iEncoding) {
            return [bPreserve, iEncoding](CXmlDocUI& doc, const std::string& bytes) {
                doc.SetPreserveWhitespace(bPreserve);
                return doc.LoadFromMemory((const BYTE*)bytes.data(), (DWORD)bytes.size(), iEncoding);
            };
        };
        auto readString = [bPreserve](CXmlDocUI& doc, const std::wstring& text) {
            doc.SetPreserveWhitespace(bPreserve);
            return doc.Load(text.c_str());
        };
        Utf8MarkupCases::ExpectSameAsWidened<CXmlDocUI>(
            read(CXmlDocUI::ENCODING_UTF8), readString, read(CXmlDocUI::ENCODING_UNICODE),
            [](CXmlNodeUI& node) { return MarkupDump::Utf8(node.GetValue()); });
    }
}
