#pragma once
// A read-only XML document: load from a file, elements by name in document order, attributes,
// text and child nodes. External entities and network access are off. Nodes and lists keep the
// document alive, so none of them can outlive what they point into.

#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct XmlTree;
class XmlNamedNodeMap;
class XmlNodeList;

// One node of a document: element, attribute, text or another kind.
class XmlNode {
public:
    XmlNode(std::shared_ptr<const XmlTree> tree, const void* node) : m_tree(std::move(tree)), m_node(node) {}

    bool isElement() const;

    // The name of an element or attribute as written, prefix included; empty for other kinds.
    std::u16string nodeName() const;

    // The source line of the node (1 for the first line; for an element the line its start tag
    // begins on, for an attribute the line its name stands on), 0 when unknown.
    long line() const;

    // The attributes of an element; none for a node that is not an element.
    std::optional<XmlNamedNodeMap> attributes() const;

    // The text of the element's attribute of that name (matched exactly); none when the node is no
    // element or has no such attribute.
    std::optional<std::u16string> attributeText(std::u16string_view name) const;

    // For an attribute its value; for an element the character data of it and all its descendants
    // in document order, without the surrounding XML white space.
    std::u16string text() const;

    // Every child node of every kind, in order.
    XmlNodeList childNodes() const;

private:
    std::shared_ptr<const XmlTree> m_tree;
    const void* m_node;
};

class XmlNodeList {
public:
    XmlNodeList() = default;
    XmlNodeList(std::shared_ptr<const XmlTree> tree, std::vector<const void*> nodes)
        : m_tree(std::move(tree)), m_nodes(std::move(nodes)) {}

    long length() const { return static_cast<long>(m_nodes.size()); }
    // The node at index 0 to length() - 1.
    XmlNode item(long index) const { return XmlNode(m_tree, m_nodes.at(static_cast<std::size_t>(index))); }

private:
    std::shared_ptr<const XmlTree> m_tree;
    std::vector<const void*> m_nodes;
};

class XmlNamedNodeMap {
public:
    XmlNamedNodeMap(std::shared_ptr<const XmlTree> tree, const void* element)
        : m_tree(std::move(tree)), m_element(element) {}

    // The attribute of that name (matched exactly), or none.
    std::optional<XmlNode> getNamedItem(std::u16string_view name) const;

    // Every attribute of the element, in the order written.
    long length() const;
    XmlNode item(long index) const;

private:
    std::shared_ptr<const XmlTree> m_tree;
    const void* m_element;
};

// Why a load failed: the file, the position where the parser stopped (0 when unknown) and its
// message, one line.
struct XmlParseError {
    std::u16string file;
    long line = 0;
    long column = 0;
    std::u16string message;
};

class XmlDocument {
public:
    // A new empty document; null with CO_E_NOTINITIALIZED in *result when the calling thread has
    // not initialised the component object model.
    static std::unique_ptr<XmlDocument> create(HRESULT* result = nullptr);

    // Loads the file at path (not a URL). On failure the document stays empty and false is returned.
    bool load(std::u16string_view path);

    // After a failed load, why it failed; after a successful one, an empty message.
    const XmlParseError& parseError() const { return m_error; }

    // Every element of that name anywhere in the document, in document order.
    XmlNodeList getElementsByTagName(std::u16string_view name) const;

    // The root element; none before a successful load.
    std::optional<XmlNode> documentElement() const;

private:
    XmlDocument() = default;
    std::shared_ptr<const XmlTree> m_tree;
    XmlParseError m_error;
};

} // namespace platform
