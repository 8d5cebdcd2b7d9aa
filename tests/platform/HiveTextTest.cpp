// The hive text format: what the editor's files hold reads back byte for byte, what we write
// reads back the same, and a text that cannot be read names its wrong line.
#include "ScopedRegistry.h"

#include "platform/base/WideString.h"
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/HiveTextPieces.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

using platform::RegTextKey;
using platform::RegTextValue;

namespace {

// Takes ints so that numbers and character literals can stand together in one list. Each is cut to
// its low eight bits, so a number above 255 would lose its upper part without notice.
std::vector<BYTE> bytes(std::initializer_list<int> list) {
    std::vector<BYTE> out;
    for (int b : list)
        out.push_back(static_cast<BYTE>(b));
    return out;
}

std::vector<BYTE> utf16z(std::u16string_view text) {
    std::vector<BYTE> out;
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    // The closing zero unit is part of the data of a text value. Tests that need a text without it
    // build their data with bytes() instead.
    out.push_back(0);
    out.push_back(0);
    return out;
}

// Compares names exactly, case included, and returns the first match or null. The pointer leads
// into key.values, so it holds only while that key lives and its values are not changed.
const RegTextValue* find(const RegTextKey& key, std::u16string_view name) {
    for (const auto& v : key.values)
        if (v.name == name)
            return &v;
    return nullptr;
}

} // namespace

TEST(HiveText, ReadsEveryValueTypeOfTheEditorsFiles) {
    const auto parsed = platform::parseRegText(testsupport::fixtureText("registry/every-type.reg"));
    // Stops the test here on an error, since the lines below index into the parsed keys.
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->reason;
    ASSERT_EQ(parsed.keys.size(), 2u);
    const RegTextKey& key = parsed.keys[0];
    EXPECT_EQ(key.path, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\\Product");

    struct Expected {
        std::u16string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Four marked bytes and then 0x00 to 0x19, 30 bytes in all.
    std::vector<BYTE> blob = bytes({0xde, 0xad, 0xbe, 0xef});
    for (int i = 0; i <= 0x19; ++i)
        blob.push_back(static_cast<BYTE>(i));
    // Numbers are stored low byte first, so Count is 10 as 0a 00 00 00. Multi is "a", "b" and an
    // empty text at the end, ten bytes in UTF-16. Unterminated has to come back without an end
    // mark: the reader may not add one. The empty name is the key's default value.
    const Expected expected[] = {
        {u"", REG_SZ, utf16z(u"default text")},
        {u"Version", REG_SZ, utf16z(u"1.2.10")},
        {u"Path", REG_SZ, utf16z(u"C:\\Program Files\\Vendor \"quoted\"")},
        {u"Count", REG_DWORD, bytes({10, 0, 0, 0})},
        {u"Big", REG_QWORD, bytes({0, 1, 2, 3, 4, 5, 6, 7})},
        {u"Expand", REG_EXPAND_SZ, utf16z(u"%TEMP%")},
        {u"Multi", REG_MULTI_SZ, bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
        {u"Blob", REG_BINARY, blob},
        {u"Empty", REG_BINARY, {}},
        {u"Unterminated", REG_SZ, bytes({'T', 0, 'r', 0, 'u', 0, 'e', 0})},
        {u"Umlaut", REG_SZ, utf16z(u"K\u00E4se")},
    };
    // The loop below only looks up what is expected, so a value read in excess would show here
    // alone.
    ASSERT_EQ(key.values.size(), std::size(expected));
    for (const auto& e : expected) {
        const RegTextValue* v = find(key, e.name);
        ASSERT_NE(v, nullptr) << platform::toUtf8(e.name);
        EXPECT_EQ(v->type, e.type) << platform::toUtf8(e.name);
        EXPECT_EQ(v->data, e.data) << platform::toUtf8(e.name);
    }
    EXPECT_EQ(parsed.keys[1].values.at(0).data, utf16z(u"line ends in LF alone"));
}

TEST(HiveText, WritesTheEditorsFormAndReadsItBackUnchanged) {
    // Forty bytes are more than one line of the written form takes, so the writer has to continue
    // the list. The expected text breaks it after 22 bytes, where the line with its comma and
    // backslash is 78 characters long, and puts the other 18 on a second line indented by two
    // blanks.
    std::vector<BYTE> longBlob;
    for (int i = 0; i < 40; ++i)
        longBlob.push_back(static_cast<BYTE>(i));
    // The flag after a name or path marks a removal, which is written as "-" after the equals sign
    // or before the key's path. Raw lacks the end mark and Lines holds a line end, so neither can
    // be written as a quoted text without loss, and both have to come out as hex(1). The bytes 0a
    // 00 00 80 of Dw are written as the number 8000000a.
    const std::vector<RegTextKey> keys = {
        {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\A \"b\"",
         false,
         {
             {u"", false, REG_SZ, utf16z(u"C:\\x \"y\"")},
             {u"Dw", false, REG_DWORD, bytes({0x0a, 0, 0, 0x80})},
             {u"Q", false, REG_QWORD, bytes({1, 0, 0, 0, 0, 0, 0, 0})},
             {u"Raw", false, REG_SZ, bytes({'T', 0})},
             {u"Lines", false, REG_SZ, utf16z(u"a\r\nb")},
             {u"Long", false, REG_BINARY, longBlob},
             {u"Gone", true, 0, {}},
         }},
        {u"HKEY_CURRENT_USER\\X", true, {}},
    };
    const std::string text = platform::writeRegText(keys);
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A \"b\"]\r\n"
                    "@=\"C:\\\\x \\\"y\\\"\"\r\n"
                    "\"Dw\"=dword:8000000a\r\n"
                    "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                    "\"Raw\"=hex(1):54,00\r\n"
                    "\"Lines\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\r\n"
                    "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                    "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\r\n"
                    "\"Gone\"=-\r\n"
                    "\r\n"
                    "[-HKEY_CURRENT_USER\\X]\r\n"
                    "\r\n");
    // Reading the text again shows that the forms chosen above lose nothing: the type of a hex(1)
    // value, the missing end mark and both removals come back.
    const auto parsed = platform::parseRegText(text);
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.keys.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(parsed.keys[i].sameContent(keys[i])) << i;
}

// One text that has to be refused, with the place and the cause the error must name.
struct BadText {
    const char* name;
    std::string text;
    int line;
    // A fragment that has to occur somewhere in the reason, so the rest of the sentence can be
    // reworded without touching the cases.
    const char* reason;
};

// Shows the case by its name in test lists.
void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.name;
}

class HiveTextErrors : public testing::TestWithParam<BadText> {};

TEST_P(HiveTextErrors, NameTheWrongLine) {
    const auto parsed = platform::parseRegText(GetParam().text);
    // The error is dereferenced below, so a text that is read without one must end the test here.
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, GetParam().line);
    EXPECT_NE(parsed.error->reason.find(GetParam().reason), std::string::npos) << parsed.error->reason;
}

const std::string kHead = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, HiveTextErrors,
    testing::Values(BadText{"NoHeader", "REGEDIT4\r\n", 1, "first line"},
                    BadText{"OnlyBlank", "\r\n\r\n", 1, "first line"},
                    BadText{"ValueBeforeKey", "Windows Registry Editor Version 5.00\r\n\"a\"=\"b\"\r\n", 2,
                            "before"},
                    BadText{"OpenBracket", kHead + "[HKEY_LOCAL_MACHINE\\Y\r\n", 4, "closing bracket"},
                    BadText{"EmptyKeyName", kHead + "[HKEY_LOCAL_MACHINE\\\\Y]\r\n", 4, "empty name"},
                    BadText{"Unquoted", kHead + "\"a\"=\"b\"\r\ngarbage\r\n", 5, "neither"},
                    BadText{"OpenQuote", kHead + "\"a\"=\"b\r\n", 4, "closing quotation"},
                    BadText{"BadEscape", kHead + "\"a\"=\"C:\\temp\"\r\n", 4, "backslash"},
                    BadText{"NoEquals", kHead + "\"a\" \"b\"\r\n", 4, "="},
                    BadText{"TextAfterQuote", kHead + "\"a\"=\"b\" c\r\n", 4, "follows"},
                    BadText{"ShortDword", kHead + "\"a\"=dword:123456789\r\n", 4, "dword"},
                    BadText{"BadHex", kHead + "\"a\"=hex:01,zz\r\n", 4, "hexadecimal"},
                    BadText{"TrailingComma", kHead + "\"a\"=hex:01,\r\n", 4, "hexadecimal"},
                    BadText{"BadHexType", kHead + "\"a\"=hex(q):01\r\n", 4, "hex("},
                    BadText{"ContinuedPastEnd", kHead + "\"a\"=hex:01,\\\r\n", 4, "end of the file"},
                    BadText{"UnknownData", kHead + "\"a\"=string:x\r\n", 4, "neither a text"},
                    BadText{"NotUtf8", kHead + "\"a\"=\"\xff\"\r\n", 4, "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HiveDocument, KeepsKeysOfItsOwnRootAndRefusesRemovals) {
    platform::HiveKey root(u"HKEY_LOCAL_MACHINE");
    // The reader returns an error or nothing, so false means that the text was read.
    EXPECT_FALSE(platform::readHiveText(kHead + "\"a\"=\"b\"\r\n", root));
    // The text spells the key SOFTWARE\X; finding it in small letters shows that keys are looked
    // up without regard to case.
    EXPECT_NE(root.descendant({u"software", u"x"}), nullptr);

    struct Case {
        std::string text;
        int line;
    } cases[] = {{"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n", 2},
                 {kHead + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n", 4},
                 {kHead + "\"a\"=-\r\n", 3}};
    for (const auto& c : cases) {
        // A new root for each case, so that nothing read before an error can reach the next one.
        platform::HiveKey other(u"HKEY_LOCAL_MACHINE");
        const auto error = platform::readHiveText(c.text, other);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
    }
}

namespace {

// A hive read as the hive files are: its values left in the text until they are needed.
struct TextKeptHive {
    // Copies the bytes into a string of its own, so the caller's text may go away. Handing the
    // reader the shared pointer instead of a plain string selects the reading that leaves values
    // in the text.
    explicit TextKeptHive(const std::string& bytes) : text(std::make_shared<const std::string>(bytes)) {
        error = platform::readHiveText(text, root);
    }
    std::shared_ptr<const std::string> text;
    platform::HiveKey root{u"HKEY_LOCAL_MACHINE"};
    // Has to be checked before root is used, because the constructor only stores the error.
    std::optional<platform::RegTextError> error;
};

// Dereferences the lookup without a test, so it is only for hives read from a text that has
// SOFTWARE\X, as those starting with kHead do. The reference is valid as long as root is.
const platform::HiveKey& keyX(const platform::HiveKey& root) {
    return *root.descendant({u"SOFTWARE", u"X"});
}

// A text that must be readable and give SOFTWARE\X at least one value, since the test takes that
// key's first name for its change.
struct KeptText {
    const char* name;
    std::string text;
};

void PrintTo(const KeptText& c, std::ostream* os) {
    *os << c.name;
}

// count lines "<prefix><i>"="data <i>" as the writer writes them.
std::string plainLines(const std::string& prefix, int count) {
    std::string lines;
    // Counts from 0: prefix "v" and count 2 give "v0"="data 0" and "v1"="data 1". The form has to
    // match the writer's exactly, without extra blanks and with CR LF.
    for (int i = 0; i < count; ++i)
        lines += "\"" + prefix + std::to_string(i) + "\"=\"data " + std::to_string(i) + "\"\r\n";
    return lines;
}

class HiveTextKept : public testing::TestWithParam<KeptText> {};

} // namespace

// Whatever the lines look like, values kept in the text are the values a reading value by value
// makes: looked up one by one, changed (a new value, an old one) and written.
TEST_P(HiveTextKept, ReadLookUpChangeAndWriteAsValuesReadOneByOne) {
    const std::string& text = GetParam().text;
    platform::HiveKey eager(u"HKEY_LOCAL_MACHINE");
    ASSERT_FALSE(platform::readHiveText(text, eager));
    const TextKeptHive kept(text);
    ASSERT_FALSE(kept.error);

    // Written from the hive read value by value, this is the text that the kept hive and the
    // source of each copy are measured against.
    const std::string written = platform::writeHiveText(eager);
    const platform::HiveKey& eagerX = keyX(eager);
    ASSERT_FALSE(eagerX.values().empty());
    // The names come from the eager hive, so the kept one is asked for single values before its
    // whole list is requested. The name found is compared too: it must be the spelling stored in
    // the hive.
    for (const auto& value : eagerX.values()) {
        const auto found = keyX(kept.root).value(value.name);
        ASSERT_TRUE(found) << platform::toUtf8(value.name);
        EXPECT_EQ(found->name, value.name);
        EXPECT_EQ(found->type, value.type);
        EXPECT_EQ(found->data, value.data);
    }
    EXPECT_FALSE(keyX(kept.root).value(u"absent"));
    // Written after the lookups, so it also shows that looking values up does not alter what is
    // written.
    EXPECT_EQ(platform::writeHiveText(kept.root), written);

    const std::u16string old = eagerX.values().front().name;
    // The first round adds a value, the second replaces the data and type of one that exists.
    for (const std::u16string& name : {std::u16string(u"New"), old}) {
        platform::HiveKey eagerCopy(eager);
        // Read anew in each round and not looked into before the copy is made, so the change meets
        // values that are still in the text. The kept hive above has already been through lookups.
        const TextKeptHive fresh(text);
        platform::HiveKey keptCopy(fresh.root);
        // Both copies go through the same calls, so a difference in the written texts can only
        // come from how their values were held.
        for (platform::HiveKey* root : {&eagerCopy, &keptCopy})
            EXPECT_TRUE(root->descendant({u"SOFTWARE", u"X"})->setValue(name, REG_DWORD, {1, 0, 0, 0}));
        EXPECT_EQ(platform::writeHiveText(keptCopy), platform::writeHiveText(eagerCopy))
            << platform::toUtf8(name);
        // The copy's change leaves what it was copied from as it was.
        EXPECT_EQ(platform::writeHiveText(fresh.root), written);
    }
}

// ZeroAndCrInText gives its length, two lines of 11 bytes, because a string made from the bare
// literal would end at the zero byte. "Stra\xc3\x9f" and "e" are separate literals since the e
// would otherwise be read as part of the hex escape. The last line of the case with bare line ends
// has no line end at all. In LargeKeysOneAfterTheOther the lookups cover only the 100 values of X;
// the 1000 of Y are checked through the written text.
INSTANTIATE_TEST_SUITE_P(
    Lines, HiveTextKept,
    testing::Values(
        KeptText{"AsWritten", kHead + "\"a\"=\"1\"\r\n\"b\"=dword:0000000a\r\n@=\"d\"\r\n\r\n"},
        // The first name, the last data; a later block of the key continues its values.
        KeptText{"NameTwiceInTwoBlocks", kHead +
                                             "\"Twice\"=\"1\"\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Y]\r\n"
                                             "\"b\"=\"2\"\r\n\r\n[HKEY_LOCAL_MACHINE\\software\\x]\r\n"
                                             "\"c\"=\"3\"\r\n\"TWICE\"=\"4\"\r\n"},
        KeptText{"BlanksCommentsAndBareLineEnds",
                 kHead +
                     "\"a\" = \"1\"\n; a comment\n\n  \"b\"=\"2\"  \r\n\"c\"=  dword:1\r\n\"d\"=\"last\""},
        KeptText{"CommentBetweenLinesAsWritten", kHead + "\"a\"=\"1\"\r\n; left out\r\n\"b\"=\"2\"\r\n"},
        KeptText{"DefaultByEmptyName", kHead + "\"\"=\"empty\"\r\n\"e\"=\"x\"\r\n"},
        KeptText{"HexContinued", kHead + "\"h\"=hex:01,02,\\\r\n  03\r\n\"after\"=hex(7):41,00,00,00,\\\r\n"
                                         "  00,00\r\n\"s\"=\"t\"\r\n"},
        KeptText{"ZeroAndCrInText", kHead + std::string("\"z\"=\"a\0b\"\r\n\"r\"=\"a\rb\"\r\n", 22)},
        KeptText{"EscapesAndWideNames", kHead + "\"q\\\"\\\\\"=\"\\\\x\\\"\"\r\n\"\xc3\x84rger\"=\"1\"\r\n"
                                                "\"\xc3\xa4rger\"=\"2\"\r\n\"Stra\xc3\x9f"
                                                "e\"=\"\xe2\x82\xac\"\r\n"},
        // Names whose hashes are equal (their bytes differ only in the bit that tells a from A),
        // as the writer writes them: lookups and the test for repeated names tell them apart.
        KeptText{"NamesOfOneHash", kHead +
                                       "\"x[1\"=\"a\"\r\n\"X{1\"=\"b\"\r\n\"_\"=\"c\"\r\n\"\x7f\"=\"d\"\r\n"
                                       "\"@\"=\"e\"\r\n\"`\"=\"f\"\r\n@=\"g\"\r\n"},
        // A name twice in lines as written: the key's values are written one by one.
        KeptText{"NameTwiceInOneBlock", kHead + "\"dup\"=\"1\"\r\n\"other\"=\"2\"\r\n\"DUP\"=\"3\"\r\n"},
        // A large key before a larger one: the names noted for the first are foreseen for the
        // rest of the text and given back; both keys' lines are written as shared pieces.
        KeptText{"LargeKeysOneAfterTheOther", kHead + plainLines("v", 100) +
                                                  "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Y]\r\n" +
                                                  plainLines("w", 1000)}),
    [](const auto& info) { return std::string(info.param.name); });

// Many readers of one hive, as threads share it, find the same values while the lines are read.
TEST(HiveTextKept, ReadersOfOneHiveTogetherFindTheSameValues) {
    std::string text = kHead;
    for (int i = 0; i < 2000; ++i)
        text += "\"v" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\r\n";
    // Each round reads a new hive, because only the first use of its values has the threads meet
    // while the lines are still being read.
    for (int round = 0; round < 10; ++round) {
        const TextKeptHive kept(text);
        const platform::HiveKey& x = keyX(kept.root);
        std::vector<std::thread> readers;
        std::atomic<int> wrong{0};
        // Thread t starts at value t and goes on in steps of 97, so the threads ask for different
        // names spread over the whole key: 0, 97, 194 and so on for the first, 1, 98, 195 for the
        // second. The number is captured by value, since the loop changes t while the threads run.
        for (int t = 0; t < 4; ++t)
            readers.emplace_back([&, t] {
                for (int i = t; i < 2000; i += 97) {
                    // The text has the names with a small v, so each lookup also has to match
                    // without regard to case.
                    const auto value = x.value(platform::toWide("V" + std::to_string(i)));
                    if (!value || value->data != utf16z(platform::toWide(std::to_string(i))))
                        ++wrong;
                }
                // Requests the whole list while other threads may still be looking up single
                // names.
                if (x.values().size() != 2000)
                    ++wrong;
            });
        // All threads must have ended before the count is read and before kept, which they use by
        // reference, is destroyed at the end of the round.
        for (auto& reader : readers)
            reader.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

// A text of its own bytes and shared stretches: small stretches are copied, large ones shared,
// and the whole goes to a file in its order.
TEST(HiveTextPieces, SharesLargeStretchesCopiesSmallOnesAndWritesThemInOrder) {
    // The change from a to b at 10000 makes a stretch taken from the wrong place visible in the
    // joined text.
    const auto kept = std::make_shared<const std::string>(std::string(10000, 'a') + std::string(10000, 'b'));
    platform::HiveTextPieces text;
    text.own() += "head ";
    // Start and end, not start and length: 5000 to 15000 is 5000 times a and then 5000 times b.
    text.share(kept, 5000, 15000);
    text.own() += "|";
    // Three bytes are few enough to be copied, so they join the "|" before them in one piece.
    text.share(kept, 0, 3);
    text.share(kept, 10000, 20000);
    const std::string expected = "head " + kept->substr(5000, 10000) + "|aaa" + kept->substr(10000);
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.joined(), expected);
    EXPECT_EQ(text.pieces().size(), 4u); // "head ", a shared stretch, "|aaa", a shared stretch

    // The file is closed on every way out of the test, a failed ASSERT included, and a file from
    // tmpfile is deleted when it is closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    // Writes through the descriptor, past the buffer of the FILE. The rewind after it is needed
    // because the two share one position, which is then at the end.
    ASSERT_TRUE(text.writeTo(fileno(file.get())));
    std::rewind(file.get());
    // One byte more than expected, 20010 instead of 20009, so that a file that is too long shows
    // up as well. The resize then cuts the string to what was really read.
    std::string written(expected.size() + 1, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file.get()));
    EXPECT_EQ(written, expected);
}
