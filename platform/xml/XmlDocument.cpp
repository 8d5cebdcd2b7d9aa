#include "platform/xml/XmlDocument.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/xml/Com.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <mutex>
#include <unistd.h>

namespace platform {

struct XmlTree {
    explicit XmlTree(xmlDocPtr d) : doc(d) {}
    ~XmlTree() { xmlFreeDoc(doc); }
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;
    xmlDocPtr doc;
};

namespace {

// External entities never load: no file, no address reaches the document.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

void ignoreError(void*, xmlErrorPtr) {}

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
    // The error handler is per thread in libxml2.
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
}

const xmlNode* asNode(const void* p) {
    return static_cast<const xmlNode*>(p);
}

std::u16string fromXml(const xmlChar* s) {
    return s ? toWide(reinterpret_cast<const char*>(s)) : std::u16string();
}

std::string toXml(std::u16string_view s) {
    return toUtf8(s);
}

bool isXmlSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::u16string trimmed(std::u16string s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isXmlSpace(s[b]))
        ++b;
    while (e > b && isXmlSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The character data below a node, in document order: text and CDATA only.
void collectText(const xmlNode* node, std::string& out) {
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content)
                out += reinterpret_cast<const char*>(c->content);
        } else if (c->type == XML_ELEMENT_NODE) {
            collectText(c, out);
        }
    }
}

void collectElements(const xmlNode* node, const std::string& name, std::vector<const void*>& out) {
    for (const xmlNode* c = node; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (name == reinterpret_cast<const char*>(c->name))
            out.push_back(c);
        collectElements(c->children, name, out);
    }
}

// Reads the whole file; false when it cannot be read or is too large for the parser.
bool readFile(std::u16string_view path, std::string& bytes) {
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > INT_MAX) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

} // namespace

bool XmlNode::isElement() const {
    return asNode(m_node)->type == XML_ELEMENT_NODE;
}

std::optional<XmlNamedNodeMap> XmlNode::attributes() const {
    if (!isElement())
        return std::nullopt;
    return XmlNamedNodeMap(m_tree, m_node);
}

std::u16string XmlNode::text() const {
    const xmlNode* node = asNode(m_node);
    std::string utf8;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        collectText(node, utf8);
        return trimmed(toWide(utf8));
    case XML_ATTRIBUTE_NODE:
        for (const xmlNode* c = node->children; c; c = c->next)
            if (c->content)
                utf8 += reinterpret_cast<const char*>(c->content);
        return toWide(utf8);
    default:
        return trimmed(fromXml(node->content));
    }
}

XmlNodeList XmlNode::childNodes() const {
    std::vector<const void*> nodes;
    for (const xmlNode* c = asNode(m_node)->children; c; c = c->next)
        nodes.push_back(c);
    return XmlNodeList(m_tree, std::move(nodes));
}

std::optional<XmlNode> XmlNamedNodeMap::getNamedItem(std::u16string_view name) const {
    const std::string wanted = toXml(name);
    for (const xmlAttr* a = asNode(m_element)->properties; a; a = a->next) {
        // The name as written, prefix included, is what the document shows.
        std::string full =
            a->ns && a->ns->prefix ? std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" : "";
        full += reinterpret_cast<const char*>(a->name);
        if (full == wanted)
            return XmlNode(m_tree, a);
    }
    return std::nullopt;
}

std::unique_ptr<XmlDocument> XmlDocument::create(HRESULT* result) {
    if (!comInitialized()) {
        if (result)
            *result = CO_E_NOTINITIALIZED;
        return nullptr;
    }
    initLibrary();
    if (result)
        *result = S_OK;
    return std::unique_ptr<XmlDocument>(new XmlDocument());
}

bool XmlDocument::load(std::u16string_view path) {
    m_tree.reset();
    std::string bytes;
    if (path.empty() || !readFile(path, bytes))
        return false;
    initLibrary();
    // Internal entities are expanded under the parser's amplification limits; external ones are
    // refused by the loader above, and nothing is fetched from the network.
    const int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    if (doc == nullptr)
        return false;
    if (xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        return false;
    }
    m_tree = std::make_shared<const XmlTree>(doc);
    return true;
}

XmlNodeList XmlDocument::getElementsByTagName(std::u16string_view name) const {
    std::vector<const void*> nodes;
    if (m_tree)
        collectElements(xmlDocGetRootElement(m_tree->doc), toXml(name), nodes);
    return XmlNodeList(m_tree, std::move(nodes));
}

} // namespace platform
