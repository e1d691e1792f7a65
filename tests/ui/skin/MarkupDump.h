// A parsed markup document written out as text, for tests and fuzz targets of both UI
// libraries to compare: the libraries' classes have the same shape under other
// namespaces, so these are templates.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace MarkupDump {

inline std::string Utf8(LPCWSTR text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

// A parsed document's elements in document order, as the driver's reference writes them:
// "<level> <name>" for each, the root at level 1, then "@<name>=<value>" for each of its
// attributes; "refused" when the reader did not load it.
template <class Node> std::string MarkupTree(bool bLoaded, const Node& root)
{
    if (!bLoaded) return "refused\n";
    std::string out;
    std::vector<std::pair<Node, int>> pending;
    if (root.IsValid()) pending.push_back({ root, 1 });
    while (!pending.empty()) {
        Node node = pending.back().first;
        int level = pending.back().second;
        pending.pop_back();
        out += std::to_string(level) + " " + Utf8(node.GetName()) + "\n";
        for (int i = 0; i < node.GetAttributeCount(); ++i)
            out += "@" + Utf8(node.GetAttributeName(i)) + "=" + Utf8(node.GetAttributeValue(i)) + "\n";
        if (node.GetSibling().IsValid()) pending.push_back({ node.GetSibling(), level });
        if (node.GetChild().IsValid()) pending.push_back({ node.GetChild(), level + 1 });
    }
    return out;
}

// A document as it was read: its tree (as MarkupTree), each element's text as nodeText
// gives it, and the error with the text where the parse stopped.
template <class Doc, class NodeText> std::string MarkupReading(bool bLoaded, Doc& doc, NodeText nodeText)
{
    std::string out = MarkupTree(bLoaded, doc.GetRoot()) + "error: " + Utf8(doc.GetLastErrorMessage()) + " at [" +
        Utf8(doc.GetLastErrorLocation()) + "]\n";
    std::vector<decltype(doc.GetRoot())> pending;
    if (bLoaded && doc.GetRoot().IsValid()) pending.push_back(doc.GetRoot());
    while (!pending.empty()) {
        auto node = pending.back();
        pending.pop_back();
        out += "text [" + nodeText(node) + "]\n";
        if (node.GetSibling().IsValid()) pending.push_back(node.GetSibling());
        if (node.GetChild().IsValid()) pending.push_back(node.GetChild());
    }
    return out;
}

} // namespace MarkupDump
