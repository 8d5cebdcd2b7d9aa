#include "platform/xml/XmlDocument.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LastError.h"
#include "platform/xml/Com.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform {

// Where elements and attributes stand in the source: the line of an element's "<" and of each
// attribute's name, which the parser itself does not keep.
using SourceLines = std::unordered_map<const void*, long>;

struct XmlTree {
    XmlTree(xmlDocPtr d, SourceLines l) : doc(d), lines(std::move(l)) {}
    ~XmlTree() { xmlFreeDoc(doc); }
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;
    xmlDocPtr doc;
    SourceLines lines;
};

namespace {

// External entities never load: no file, no address reaches the document.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

void ignoreError(void*, xmlErrorPtr) {}

// The first error of a parse (the later ones follow from it), its message on one line.
struct FirstError {
    bool seen = false;
    long line = 0;
    long column = 0;
    std::string message;
};

void recordError(void* context, xmlErrorPtr error) {
    auto* first = static_cast<FirstError*>(context);
    if (first->seen || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    first->seen = true;
    first->line = error->line;
    first->column = error->int2;
    std::string text = error->message ? error->message : "";
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    first->message = text;
}

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
    });
    // The error handler is per thread in libxml2.
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
}

// The line of position p of the input, counted back from the parser's current position; 0 when p
// is not in the part of the input the parser still holds.
long lineAt(const xmlParserInput& input, const xmlChar* p) {
    if (p < input.base || p > input.cur)
        return 0;
    long line = input.line;
    for (const xmlChar* c = p; c < input.cur; ++c)
        line -= *c == '\n' ? 1 : 0;
    return line > 0 ? line : 0;
}

// The tree's own start of an element, then the lines of its start tag and of its attributes, taken
// while the start tag is still in the parser's input (the parser stands at its closing ">").
void startElementRecordingLines(void* context, const xmlChar* localname, const xmlChar* prefix,
                                const xmlChar* uri, int nNamespaces, const xmlChar** namespaces,
                                int nAttributes, int nDefaulted, const xmlChar** attributes) {
    xmlSAX2StartElementNs(context, localname, prefix, uri, nNamespaces, namespaces, nAttributes, nDefaulted,
                          attributes);
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto* lines = static_cast<SourceLines*>(ctxt->_private);
    // Markup from an entity stands in the entity's text, not in the file: its lines stay the parser's.
    if (lines == nullptr || ctxt->node == nullptr || ctxt->input == nullptr || ctxt->inputNr != 1 ||
        !xmlStrEqual(ctxt->node->name, localname))
        return;
    const xmlParserInput& input = *ctxt->input;
    const xmlChar* open = input.cur;
    while (open > input.base && *open != '<')
        --open;
    if (*open == '<')
        (*lines)[ctxt->node] = lineAt(input, open);
    // Each attribute comes as name, prefix, URI, value start and value end; the node keeps them in
    // that order. The name stands before the "=" and the quote in front of the value.
    xmlAttr* attribute = ctxt->node->properties;
    for (int i = 0; i < nAttributes && attribute != nullptr; ++i, attribute = attribute->next) {
        const xmlChar* name = attributes[i * 5 + 3];
        if (name <= input.base || name > input.cur)
            continue;
        --name; // the quote
        while (name > input.base && (*(name - 1) == '=' || IS_BLANK_CH(*(name - 1))))
            --name;
        (*lines)[attribute] = lineAt(input, name > input.base ? name - 1 : name);
    }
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

// Whether the node's name as written, prefix included (what the document shows), is wanted.
bool writtenAs(const xmlNode* node, std::string_view wanted) {
    if (node->ns && node->ns->prefix) {
        const std::string_view prefix(reinterpret_cast<const char*>(node->ns->prefix));
        if (wanted.size() <= prefix.size() || !wanted.starts_with(prefix) || wanted[prefix.size()] != ':')
            return false;
        wanted.remove_prefix(prefix.size() + 1);
    }
    return wanted == reinterpret_cast<const char*>(node->name);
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

// Reads the whole file; false with the reason in why when it cannot be read, is not a regular file
// or is too large for the parser. A pipe or a device is refused before it is read: the open does not
// wait for a writer, and nothing waits for bytes that may never come.
bool readFile(std::u16string_view path, std::string& bytes, std::string& why) {
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? platform::errnoText(EISDIR) : "Not a regular file";
        ::close(fd);
        return false;
    }
    // A regular file's reads never wait, so the flag of the open may stay.
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = errnoText(errno);
            ok = false;
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > INT_MAX) {
            why = "File too large";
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

std::u16string XmlNode::nodeName() const {
    const xmlNode* node = asNode(m_node);
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        return {};
    std::string full = node->ns && node->ns->prefix
                           ? std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":"
                           : "";
    full += reinterpret_cast<const char*>(node->name);
    return toWide(full);
}

long XmlNode::line() const {
    if (const auto found = m_tree->lines.find(m_node); found != m_tree->lines.end() && found->second > 0)
        return found->second;
    const xmlNode* node = asNode(m_node);
    // Without a line of its own, an attribute stands on its element's.
    if (node->type == XML_ATTRIBUTE_NODE && node->parent)
        return XmlNode(m_tree, node->parent).line();
    const long line = xmlGetLineNo(node);
    return line > 0 ? line : 0;
}

std::optional<XmlNamedNodeMap> XmlNode::attributes() const {
    if (!isElement())
        return std::nullopt;
    return XmlNamedNodeMap(m_tree, m_node);
}

std::optional<std::u16string> XmlNode::attributeText(std::u16string_view name) const {
    const auto map = attributes();
    const auto item = map ? map->getNamedItem(name) : std::nullopt;
    return item ? std::optional<std::u16string>(item->text()) : std::nullopt;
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
    // Compared in the parser's UTF-8, so that looking for one attribute makes no text per attribute.
    const std::string wanted = toXml(name);
    for (const xmlAttr* a = asNode(m_element)->properties; a; a = a->next)
        if (writtenAs(asNode(a), wanted))
            return XmlNode(m_tree, a);
    return std::nullopt;
}

long XmlNamedNodeMap::length() const {
    long n = 0;
    for (const xmlAttr* a = asNode(m_element)->properties; a; a = a->next)
        ++n;
    return n;
}

XmlNode XmlNamedNodeMap::item(long index) const {
    const xmlAttr* a = asNode(m_element)->properties;
    for (long i = 0; a && i < index; ++i)
        a = a->next;
    if (a == nullptr)
        throw std::out_of_range("XmlNamedNodeMap::item");
    return XmlNode(m_tree, a);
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
    m_error = XmlParseError{std::u16string(path), 0, 0, {}};
    // The message as a view: a literal stays one text in the program, never copied in pieces.
    auto fail = [this](long line, long column, std::string_view message) {
        m_error.line = line;
        m_error.column = column;
        m_error.message = toWide(message);
        return false;
    };
    std::string bytes, why;
    if (path.empty())
        return fail(0, 0, "No file name");
    if (!readFile(path, bytes, why))
        return fail(0, 0, why);
    if (bytes.empty())
        return fail(0, 0, "Document is empty");
    initLibrary();
    // Internal entities are expanded under the parser's amplification limits; external ones are
    // refused by the loader above, and nothing is fetched from the network. Big lines keep the
    // line numbers of long documents exact.
    const int options =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_BIG_LINES;
    FirstError first;
    SourceLines lines;
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt || ctxt->sax == nullptr)
        return fail(0, 0, "Out of memory");
    ctxt->sax->startElementNs = startElementRecordingLines;
    ctxt->_private = &lines;
    xmlSetStructuredErrorFunc(&first, recordError);
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                      nullptr, options);
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
    if (doc == nullptr)
        return first.seen ? fail(first.line, first.column, first.message) : fail(0, 0, "Not an XML document");
    if (xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        return fail(0, 0, "No root element");
    }
    m_tree = std::make_shared<const XmlTree>(doc, std::move(lines));
    return true;
}

std::optional<XmlNode> XmlDocument::documentElement() const {
    if (!m_tree)
        return std::nullopt;
    return XmlNode(m_tree, xmlDocGetRootElement(m_tree->doc));
}

XmlNodeList XmlDocument::getElementsByTagName(std::u16string_view name) const {
    std::vector<const void*> nodes;
    if (m_tree)
        collectElements(xmlDocGetRootElement(m_tree->doc), toXml(name), nodes);
    return XmlNodeList(m_tree, std::move(nodes));
}

} // namespace platform
