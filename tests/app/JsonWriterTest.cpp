// JSON text that any reader takes back as it was written: every UTF-16 code unit a string may hold,
// nested objects and arrays, numbers.
#include "app/JsonWriter.h"

#include "platform/base/WideString.h"

#include <clocale>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

std::string written(std::u16string_view text) {
    JsonWriter writer;
    writer.String(text);
    return writer.Text();
}

} // namespace

TEST(JsonWriter, EveryCharacterReadsBackAsItWasAndNoControlCharacterStandsRaw) {
    // All of the 16-bit plane but the surrogates, and a pair that stands for a character beyond it.
    std::u16string text;
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            text.push_back(static_cast<char16_t>(c));
    text += u"\U0001D11E";
    text.insert(text.begin(), u'\0');

    const std::string out = written(text);
    EXPECT_EQ(json::parse(out).get<std::string>(), platform::toUtf8(text));
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "a raw control byte at " << i;
        // C1 controls (U+0080..U+009F) and the line separators U+2028, U+2029 are escaped too.
        ASSERT_FALSE(byte == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0) << "raw C1 at " << i;
        ASSERT_FALSE(out.compare(i, 2, "\xE2\x80") == 0 && i + 2 < out.size() &&
                     (static_cast<unsigned char>(out[i + 2]) == 0xA8 ||
                      static_cast<unsigned char>(out[i + 2]) == 0xA9))
            << "a raw line separator at " << i;
    }
}

TEST(JsonWriter, EscapesAsReadersExpectAndMendsAnUnpairedSurrogate) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string json;
    } const cases[] = {
        {"quote and backslash", u"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"short escapes", u"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other controls", std::u16string(u"\0\x1f\x7f\x85", 4), "\"\\u0000\\u001f\\u007f\\u0085\""},
        {"line separators", u"\u2028\u2029", "\"\\u2028\\u2029\""},
        {"letters as UTF-8", u"\u00e9\u20ac\U0001D11E", "\"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\""},
        {"slash and markup stay", u"</x>", "\"</x>\""},
        {"unpaired surrogates",
         std::u16string(u"a\xD800"
                        u"b\xDC00",
                        4),
         "\"a\xef\xbf\xbd"
         "b\xef\xbf\xbd\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.text), c.json);
    }
}

TEST(JsonWriter, NestsObjectsAndArraysWithNumbersAndNulls) {
    // A German locale writes a decimal comma in printf; JSON always takes a full stop.
    const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    JsonWriter writer;
    writer.BeginObject();
    writer.Key(u"list");
    writer.BeginArray();
    writer.Number(static_cast<ULONGLONG>(18446744073709551615ull));
    writer.Number(-3);
    writer.Number(0.12345);
    writer.Null();
    writer.String(std::optional<std::u16string>());
    writer.String(std::optional<std::u16string>(u"x"));
    writer.BeginObject();
    writer.EndObject();
    writer.BeginArray();
    writer.EndArray();
    writer.EndArray();
    writer.Key(u"k\"ey");
    writer.BeginObject();
    writer.Key(u"n");
    writer.Number(1.5);
    writer.EndObject();
    writer.EndObject();
    if (locale != nullptr)
        std::setlocale(LC_NUMERIC, "C");

    EXPECT_EQ(json::parse(writer.Text()),
              json::parse(R"({"list": [18446744073709551615, -3, 0.123, null, null, "x", {}, []],
                              "k\"ey": {"n": 1.5}})"));
    EXPECT_EQ(writer.Text().back(), '\n');
    EXPECT_NE(writer.Text().find("1.500"), std::string::npos) << writer.Text();
}
