// The XML document: encodings, hostile documents, and the operations the readers rely on.
#include "ScopedEnv.h"

#include "platform/base/WideString.h"
#include "platform/xml/Com.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using platform::XmlDocument;
using testsupport::TempFolder;
using testsupport::writeFileBytes;

namespace {

// Every test here gets COM on its own thread and a private folder. Bytes go through a real file
// into XmlDocument::load, so the tests cover opening and reading as well as parsing. The queries
// that follow work on the loaded document or on the error it kept.
class XmlTest : public testing::Test {
protected:
    // XmlDocument::create returns null on a thread without COM, so this has to come before the
    // first document.
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    // Balances the call in SetUp. Documents and nodes are locals of the test bodies, so they are
    // gone before COM is shut down here.
    void TearDown() override { CoUninitialize(); }

    // Writes the bytes to doc.xml, replacing what an earlier call left there, and loads that file.
    // The document comes back even when the load failed, so that the caller can ask for
    // parseError; pass ok to learn which it was.
    std::unique_ptr<XmlDocument> loadBytes(const std::string& bytes, bool* ok = nullptr) {
        const auto path = m_dir.path() / "doc.xml";
        writeFileBytes(path, bytes);
        auto doc = XmlDocument::create();
        const bool loaded = doc->load(platform::toWide(path.string()));
        if (ok)
            *ok = loaded;
        return doc;
    }

    // The text of the first element of that name.
    static std::u16string firstText(const XmlDocument& doc, std::u16string_view name) {
        // The marker tells a missing element from one whose text is empty.
        const auto list = doc.getElementsByTagName(name);
        return list.length() > 0 ? list.item(0).text() : u"<none>";
    }

    TempFolder m_dir;
};

// Builds the byte order mark and then two bytes for each code unit by shifting, so the result
// doesn't depend on the byte order of the machine. U+20AC becomes 20 AC big endian and AC 20
// little endian.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        // The braces make a string of exactly two characters. That keeps the zero high byte of an
        // ASCII letter, which a C string would end at.
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

} // namespace

// The same text in five forms must give the same characters. The big endian case has no
// declaration, so its byte order mark alone has to settle the encoding. In windows-1252 the euro
// sign is the single byte 80. The literal there is split after DF because a hex escape would
// otherwise take in the following e as another digit.
TEST_F(XmlTest, EveryEncodingGivesTheRightCharacters) {
    const std::u16string expected = u"Gr\u00FC\u00DFe \u20AC";
    const std::u16string body = u"<a><t>Gr\u00FC\u00DFe \u20AC</t></a>";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + platform::toUtf8(body)},
        {"UTF-8 without declaration", platform::toUtf8(body)},
        {"UTF-16LE with BOM", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, false)},
        {"UTF-16BE with BOM", utf16(body, true)},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a><t>Gr\xFC\xDF"
                         "e \x80</t></a>"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        auto doc = loadBytes(c.bytes, &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(firstText(*doc, u"t"), expected) << c.name;
    }
    bool ok = false;
    // ISO-8859-1 has no euro sign, so this case stands outside the table with a shorter expected
    // text.
    auto latin1 = loadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><t>Gr\xFC\xDF"
                            "e</t></a>",
                            &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(firstText(*latin1, u"t"), u"Gr\u00FC\u00DF"
                                        u"e");
}

// The entity names a file that exists and can be read, so the missing text can't be put down to a
// wrong path. The load still succeeds and the reference simply yields nothing, which joins the
// words on either side of it.
TEST_F(XmlTest, ExternalEntityNamingALocalFileStaysOut) {
    const auto secret = m_dir.path() / "secret.txt";
    writeFileBytes(secret, "TOPSECRET");
    bool ok = false;
    auto doc = loadBytes("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret.string() +
                             "\">]><a><t>before&x;after</t></a>",
                         &ok);
    EXPECT_TRUE(ok);
    const std::u16string text = firstText(*doc, u"t");
    EXPECT_EQ(text.find(u"TOPSECRET"), std::u16string::npos);
    EXPECT_EQ(text, u"beforeafter");
}

TEST_F(XmlTest, EntityExpansionBombDoesNotExplode) {
    std::string dtd = "<!DOCTYPE a [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // Each level refers ten times to the one below. l0 has 30 characters, l1 stands for 300, and
    // l9 for 30 times ten to the ninth, while the document itself stays tiny.
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "\">";
    }
    dtd += "]>";
    // Starts as true, so the check below passes only if the load really reported failure.
    bool ok = true;
    auto doc = loadBytes("<?xml version=\"1.0\"?>" + dtd + "<a><t>&l9;</t></a>", &ok);
    // Fully expanded it would be 30 GB of text; the parser refuses it.
    EXPECT_FALSE(ok);
    EXPECT_EQ(doc->getElementsByTagName(u"t").length(), 0);
    EXPECT_EQ(platform::toUtf8(doc->parseError().message), "Detected an entity reference loop");
}

TEST_F(XmlTest, ReadsElementsAttributesTextAndChildren) {
    auto doc = loadBytes(R"(<root>
        <language win="7"><!-- note --><text id="A">  eins
        </text><?pi x?><text id="B">zwei<b>drei</b></text></language>
        <x><language win="9"/></x>
    </root>)");
    // The search goes to any depth: the second match sits inside x, not directly under the root.
    const auto sections = doc->getElementsByTagName(u"language");
    ASSERT_EQ(sections.length(), 2);
    const auto first = sections.item(0);
    ASSERT_TRUE(first.attributes().has_value());
    EXPECT_EQ(first.attributes()->getNamedItem(u"win")->text(), u"7");
    EXPECT_FALSE(first.attributes()->getNamedItem(u"WIN").has_value()) << "names match exactly";
    EXPECT_EQ(sections.item(1).attributes()->getNamedItem(u"win")->text(), u"9");

    const auto children = first.childNodes();
    // The markup has no white space between these four children, so the count doesn't depend on
    // how blank text nodes are treated.
    ASSERT_EQ(children.length(), 4); // comment, text, processing instruction, text
    EXPECT_FALSE(children.item(0).attributes().has_value()) << "a comment has no attributes";
    EXPECT_FALSE(children.item(2).attributes().has_value());
    EXPECT_EQ(children.item(1).text(), u"eins") << "surrounding white space removed";
    EXPECT_EQ(children.item(3).text(), u"zweidrei") << "descendants in document order";
    EXPECT_EQ(doc->getElementsByTagName(u"missing").length(), 0);
}

// A prefix is part of the name that is looked up, so p:win and win are two attributes of one
// element. The absent names try the local part alone, the prefix alone, a wrong prefix, a lost
// colon, an empty prefix and a name cut short.
TEST_F(XmlTest, AnAttributeIsFoundByItsNameAsWritten) {
    auto doc = loadBytes(R"(<a xmlns:p="urn:p" p:win="5" win="6" p:k="7"/>)");
    const auto map = doc->getElementsByTagName(u"a").item(0).attributes();
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->getNamedItem(u"p:win")->text(), u"5");
    EXPECT_EQ(map->getNamedItem(u"win")->text(), u"6");
    EXPECT_EQ(map->getNamedItem(u"p:k")->text(), u"7");
    for (const char16_t* absent : {u"k", u"p:", u"q:win", u"pwin", u":win", u"p:wi"})
        EXPECT_FALSE(map->getNamedItem(absent).has_value()) << platform::toUtf8(absent);
}

// Unlike the text of an element, which loses its surrounding white space, the value of an
// attribute comes back with both blanks.
TEST_F(XmlTest, AttributeValuesKeepTheirWhiteSpace) {
    auto doc = loadBytes("<a v=\" 1 \"/>");
    EXPECT_EQ(doc->getElementsByTagName(u"a").item(0).attributes()->getNamedItem(u"v")->text(), u" 1 ");
}

TEST_F(XmlTest, BadFilesFailToLoadAndLeaveAnEmptyDocument) {
    // The length is given for the binary case because it begins with a zero byte. Without it the
    // string would be empty and only repeat the first case.
    const std::string cases[] = {"", "<a><b></a>", "<a>truncat", std::string("\x00\x01\x02\xFF\xFE\x7F", 6),
                                 "just text"};
    for (const auto& bytes : cases) {
        bool ok = true;
        auto doc = loadBytes(bytes, &ok);
        EXPECT_FALSE(ok);
        // Two of the inputs open an element a before they break off, so this also shows that no
        // partly built tree can be queried.
        EXPECT_EQ(doc->getElementsByTagName(u"a").length(), 0);
    }
    auto doc = XmlDocument::create();
    EXPECT_FALSE(doc->load(platform::toWide((m_dir.path() / "missing.xml").string())));
    EXPECT_FALSE(doc->load(u""));
}

TEST_F(XmlTest, TenMegabyteDocumentLoads) {
    std::string big = "<components>";
    // One entry has 57 bytes, so ten megabytes take about 184,000 of them, well above the count
    // asked for below.
    while (big.size() < 10 * 1024 * 1024)
        big += "<component name=\"Runtime library\">runtime.xml</component>";
    big += "</components>";
    bool ok = false;
    auto doc = loadBytes(big, &ok);
    EXPECT_TRUE(ok);
    EXPECT_GT(doc->getElementsByTagName(u"component").length(), 150000);
}

TEST_F(XmlTest, NodesOutliveTheirDocument) {
    // Declared outside the block so that the node is still held after the document's pointer has
    // gone out of scope. Reading its text then works only if the node keeps what it needs alive by
    // itself.
    std::optional<platform::XmlNode> node;
    {
        auto doc = loadBytes("<a><t>kept</t></a>");
        node = doc->getElementsByTagName(u"t").item(0);
    }
    EXPECT_EQ(node->text(), u"kept");
}

// A plain TEST, since the fixture would already have initialised COM and the first create has to
// fail.
TEST(XmlCom, DocumentNeedsTheComponentModel) {
    HRESULT hr = S_OK;
    EXPECT_EQ(XmlDocument::create(&hr), nullptr);
    EXPECT_EQ(hr, CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // A repeated call on the same thread returns S_FALSE but still counts, which is why two
    // CoUninitialize calls follow before create fails again.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_NE(XmlDocument::create(), nullptr);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(XmlDocument::create(), nullptr);
}

TEST_F(XmlTest, FailedLoadSaysWhereAndWhy) {
    struct Case {
        const char* name;
        std::string bytes;
        // Both count from 1, and both are 0 for the empty file, which has no position. The column
        // is where the parser stopped: in "  <b></a>" the closing tag fills columns 6 to 9, so the
        // mismatch is told at 10. The bad byte after "<a>" is itself column 4.
        long line, column;
        const char* message;
    } cases[] = {
        {"tag mismatch", "<a>\n  <b></a>", 2, 10, "Opening and ending tag mismatch: b line 2 and a"},
        {"cut short", "<a>\n<b>truncat", 2, 11, "Premature end of data in tag b line 2"},
        {"not XML", "just text", 1, 1, "Start tag expected, '<' not found"},
        {"repeated attribute", "<a>\n\n <b x='1' x='2'/></a>", 3, 16, "Attribute x redefined"},
        {"wrong encoding", "<?xml version='1.0' encoding='UTF-8'?>\n<a>\xff</a>", 2, 4,
         "Input is not proper UTF-8, indicate encoding ! Bytes: 0xFF 0x3C 0x2F 0x61"},
        {"empty", "", 0, 0, "Document is empty"},
    };
    for (const auto& c : cases) {
        bool ok = true;
        auto doc = loadBytes(c.bytes, &ok);
        ASSERT_FALSE(ok) << c.name;
        const auto& error = doc->parseError();
        // The error names the full path that was given to load.
        EXPECT_EQ(error.file, platform::toWide((m_dir.path() / "doc.xml").string())) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_EQ(platform::toUtf8(error.message), c.message) << c.name;
    }
    auto doc = XmlDocument::create();
    // When the file can't be opened, the message is the system's own text and there is no line to
    // tell.
    EXPECT_FALSE(doc->load(platform::toWide((m_dir.path() / "missing.xml").string())));
    EXPECT_EQ(platform::toUtf8(doc->parseError().message), "No such file or directory");
    EXPECT_EQ(doc->parseError().line, 0);
}

TEST_F(XmlTest, APipeOrADeviceIsRefusedWithoutWaitingForIt) {
    // A pipe nobody writes would hold the open for ever, a device such as /dev/zero the reading:
    // neither is a file.
    const auto fifo = m_dir.path() / "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/null")}) {
        // Loading on a second thread lets the test give up after a time limit. COM is initialised
        // per thread, so this one needs its own pair of calls.
        auto load = std::async(std::launch::async, [&] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            auto doc = XmlDocument::create();
            const bool ok = doc->load(platform::toWide(path));
            auto result = std::make_pair(ok, platform::toUtf8(doc->parseError().message));
            // The document has to be released before COM ends on this thread. The message was
            // copied out beforehand.
            doc.reset();
            CoUninitialize();
            return result;
        });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << path << " was waited for";
            // Let a reader stuck in the open go: a writer comes and leaves at once.
            if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close(fd);
        }
        // get has no time limit, so a reader still stuck in the open must have been let go by now
        // or the test would hang here.
        const auto [ok, message] = load.get();
        EXPECT_FALSE(ok) << path;
        EXPECT_EQ(message, "Not a regular file") << path;
    }
    auto doc = XmlDocument::create();
    // A directory is refused too, but with a message of its own.
    EXPECT_FALSE(doc->load(platform::toWide(m_dir.path().string())));
    EXPECT_EQ(platform::toUtf8(doc->parseError().message), "Is a directory") << "as before";
}

TEST_F(XmlTest, SuccessfulLoadClearsTheErrorAndGivesLines) {
    auto doc = loadBytes("<a>");
    ASSERT_FALSE(doc->parseError().message.empty());
    bool ok = false;
    doc = loadBytes("<?xml version=\"1.0\"?>\n<a>\n  <b x=\"1\"\n     y=\"2\">t</b>\n\n<c/></a>", &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(doc->parseError().message.empty());
    const auto b = doc->getElementsByTagName(u"b").item(0);
    EXPECT_EQ(doc->getElementsByTagName(u"a").item(0).line(), 2);
    EXPECT_EQ(b.line(), 3) << "the line its start tag begins on";
    EXPECT_EQ(doc->getElementsByTagName(u"c").item(0).line(), 6);
    const auto attributes = b.attributes();
    ASSERT_EQ(attributes->length(), 2);
    EXPECT_EQ(attributes->item(0).nodeName(), u"x");
    EXPECT_EQ(attributes->item(1).nodeName(), u"y");
    EXPECT_EQ(attributes->item(1).text(), u"2");
    EXPECT_EQ(attributes->item(0).line(), 3) << "an attribute stands on its own line";
    EXPECT_EQ(attributes->item(1).line(), 4);
    EXPECT_EQ(doc->documentElement()->nodeName(), u"a");
    // There are two attributes, so index 2 is the first one past the end.
    EXPECT_THROW(attributes->item(2), std::out_of_range);
    EXPECT_EQ(b.nodeName(), u"b");
    EXPECT_EQ(b.childNodes().item(0).nodeName(), u"") << "a text node has no name";
}

TEST_F(XmlTest, LinesBeyondSixtyFiveThousandStayExact) {
    std::string big = "<a>";
    for (int i = 0; i < 70000; ++i)
        big += "\n";
    big += "<b/></a>";
    bool ok = false;
    auto doc = loadBytes(big, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(doc->getElementsByTagName(u"b").item(0).line(), 70001);
}
