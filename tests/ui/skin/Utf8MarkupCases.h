// Markup that both UI libraries' tests read three times: as UTF-8 and as a UTF-16 string,
// which one pass reads into the document (giving up on what it does not read, for the
// parse in place), and as UTF-16 bytes, which the parse in place reads. All three must
// give the same document.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkupDump.h"

namespace Utf8MarkupCases {

using namespace std::string_literals;

inline std::string Nested(int nLevels)
{
    std::string out;
    for (int i = 0; i < nLevels; i++) out += "<e>";
    for (int i = 0; i < nLevels; i++) out += "</e>";
    return out;
}

inline std::string ManyAttributes(int nAttributes)
{
    std::string out = "<a";
    for (int i = 0; i < nAttributes; i++) out += " n" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
    return out + "/>";
}

inline std::vector<std::string> Cases()
{
    return {
        // a skin as skins are written: declaration, comments, entities, blanks, CJK text
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- 注释 -->\n<Window size=\"10,20\" "
        "caption=\"标题 &amp; &lt;b&gt; &quot;q&quot; &apos;a&apos; &unknown; & &amp\">\n"
        "  <Label text=\"x\" />\n  <Button  a = \"1\"  b=\"2\"/>\n  <Text>文字 &lt;b&gt;\t </Text>\n</Window>\n",
        "<a v=\"x  y \t z\" w=\" lead\" u=\"trail  \" t=\"one\n\ttwo\" e=\"\"/>",
        "<a>  text  with\t\tblanks &amp;  <b/>\n</a>",
        // what the nodes find in an odd start tag: a nameless attribute, a NUL inside a
        // value, any byte parting the element's name from its attributes
        "<a =\"x\" b=\"y\"/>",
        "<a b=\"x\0y\" c=\"z\"/>"s,
        "<a\0b=\"1\">te\0xt<c/></a>"s,
        "<a=b=\"x\">t</a>",
        "<a/b=\"x\"/>",
        // unterminated elements, text around children
        "<a><b>text",
        "<a><b x=\"1\"><c>",
        "<a>text",
        "<a>head<b/>tail</a>",
        "<a>head<b/></a>",
        // comments and instructions, blanks where one library takes them
        "< !-- c --><a/>",
        "< ?pi?><a/>",
        "<a>< !-- x --><b/><!-- y -- ><?z?></a >",
        "<a><b></ b ></a>",
        "<!-- never closed <a/>",
        "<a/><!-- after",
        // names outside ASCII, bytes the system's conversion must read, four-byte characters
        "<标签 名=\"值\"/>",
        "<a b=\"c\" 名=\"d\"/>",
        "<a\xC3\xA9 b=\"c\"/>",
        "<a b=\"\xFF\"/>",
        "<!-- \xC3 --><a/>",
        "<a b=\"x\"/>\xE4\xB8",
        "<a b=\"\xED\xA0\x80\"/>",
        "<a b=\"\xEF\xBF\xBF\"/>",
        "<a b=\"\xF0\x9F\x98\x80 \xE4\xB8\xAD\" c=\"\xC3\xA9\">\xF0\x9F\x98\x80</a>",
        // the ends of a text
        "",
        "  \n",
        "<a/>\n\n",
        "<a/>x",
        "<a/>abc",
        "<a b=\"x",
        "<a b=\"&amp",
        "<a b=\"&",
        "<a b=\"x\"",
        "<a",
        "<ab",
        "<a b",
        "<a>t",
        "<a><b>t<",
        "<a></a",
        // errors
        "<a b=\"1\" c/>",
        "<a b=1/>",
        "<a></b>",
        "<a><b></a>",
        "<>",
        "< a/>",
        "<a/><b/>",
        "x<a/>",
        "<a><b/>x<c/></a>",
        "<a b=\"1\" b=\"2\"/>",
        ManyAttributes(70),
        Nested(256),
        Nested(257),
        "<a>" + Nested(255) + "</a>",
    };
}

// The text widened as UTF-16 bytes with their byte order mark, which the parse in place
// reads whole, NULs and all.
inline std::string WidenedBytes(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    int nChars =
        utf8.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], (int)wide.size());
    std::string bytes = "\xFF\xFE";
    bytes.append((const char*)wide.data(), (size_t)nChars * sizeof(WCHAR));
    return bytes;
}

// Each case read as UTF-8 (readUtf8), as a string (readString, for the cases without a
// NUL) and as its widened bytes (readBytes) must give the same tree, texts and error.
template <class Doc, class ReadUtf8, class ReadString, class ReadBytes, class NodeText>
void ExpectSameAsWidened(ReadUtf8 readUtf8, ReadString readString, ReadBytes readBytes, NodeText nodeText)
{
    for (const std::string& markup : Cases()) {
        SCOPED_TRACE(markup.substr(0, 80));
        const std::string widened = WidenedBytes(markup);
        Doc bytesDoc;
        const bool bBytes = readBytes(bytesDoc, widened);
        const std::string expected = MarkupDump::MarkupReading(bBytes, bytesDoc, nodeText);
        Doc utf8Doc;
        const bool bUtf8 = readUtf8(utf8Doc, markup);
        EXPECT_EQ(MarkupDump::MarkupReading(bUtf8, utf8Doc, nodeText), expected);
        const std::wstring text((const WCHAR*)(widened.data() + 2), (widened.size() - 2) / sizeof(WCHAR));
        if (text.find(L'\0') != std::wstring::npos) continue;
        Doc stringDoc;
        const bool bString = readString(stringDoc, text);
        EXPECT_EQ(MarkupDump::MarkupReading(bString, stringDoc, nodeText), expected) << "read from a string";
    }
}

} // namespace Utf8MarkupCases
