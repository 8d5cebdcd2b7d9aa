// The hive text format: what the editor's files hold reads back byte for byte, what we write
// reads back the same, and a text that cannot be read names its wrong line.
#include "ScopedRegistry.h"

#include "platform/base/WideString.h"
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

using platform::RegTextKey;
using platform::RegTextValue;

namespace {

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
    out.push_back(0);
    out.push_back(0);
    return out;
}

const RegTextValue* find(const RegTextKey& key, std::u16string_view name) {
    for (const auto& v : key.values)
        if (v.name == name)
            return &v;
    return nullptr;
}

} // namespace

TEST(HiveText, ReadsEveryValueTypeOfTheEditorsFiles) {
    const auto parsed = platform::parseRegText(testsupport::fixtureText("registry/every-type.reg"));
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->reason;
    ASSERT_EQ(parsed.keys.size(), 2u);
    const RegTextKey& key = parsed.keys[0];
    EXPECT_EQ(key.path, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Vendor\\Product");

    struct Expected {
        std::u16string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    std::vector<BYTE> blob = bytes({0xde, 0xad, 0xbe, 0xef});
    for (int i = 0; i <= 0x19; ++i)
        blob.push_back(static_cast<BYTE>(i));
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
    std::vector<BYTE> longBlob;
    for (int i = 0; i < 40; ++i)
        longBlob.push_back(static_cast<BYTE>(i));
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
    const auto parsed = platform::parseRegText(text);
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.keys.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(parsed.keys[i].sameContent(keys[i])) << i;
}

struct BadText {
    const char* name;
    std::string text;
    int line;
    const char* reason;
};

// Shows the case by its name in test lists.
void PrintTo(const BadText& c, std::ostream* os) {
    *os << c.name;
}

class HiveTextErrors : public testing::TestWithParam<BadText> {};

TEST_P(HiveTextErrors, NameTheWrongLine) {
    const auto parsed = platform::parseRegText(GetParam().text);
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
    EXPECT_FALSE(platform::readHiveText(kHead + "\"a\"=\"b\"\r\n", root));
    EXPECT_NE(root.descendant({u"software", u"x"}), nullptr);

    struct Case {
        std::string text;
        int line;
    } cases[] = {{"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\X]\r\n", 2},
                 {kHead + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\r\n", 4},
                 {kHead + "\"a\"=-\r\n", 3}};
    for (const auto& c : cases) {
        platform::HiveKey other(u"HKEY_LOCAL_MACHINE");
        const auto error = platform::readHiveText(c.text, other);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
    }
}
