#include "app/JsonWriter.h"

#include "platform/base/WideString.h"

#include <charconv>
#include <cmath>

namespace {

bool NeedsEscape(char16_t c) {
    return c < 0x20 || c == u'"' || c == u'\\' || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::string Escaped(char16_t c) {
    switch (c) {
    case u'"':
        return "\\\"";
    case u'\\':
        return "\\\\";
    case u'\b':
        return "\\b";
    case u'\f':
        return "\\f";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    default: {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string text = "\\u0000";
        for (int i = 0; i < 4; ++i)
            text[5 - i] = kHex[(c >> (4 * i)) & 0xF];
        return text;
    }
    }
}

} // namespace

void JsonWriter::BeginObject() {
    Open('{');
}

void JsonWriter::EndObject() {
    Close('}');
}

void JsonWriter::BeginArray() {
    Open('[');
}

void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::Key(std::u16string_view name) {
    String(name);
    Raw(": ");
    m_afterKey = true;
}

void JsonWriter::String(std::u16string_view text) {
    Separate();
    std::string quoted = "\"";
    // Runs of plain characters are converted whole; only the characters that need it are escaped.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !NeedsEscape(text[i]))
            continue;
        quoted += platform::toUtf8(text.substr(start, i - start));
        if (i < text.size())
            quoted += Escaped(text[i]);
        start = i + 1;
    }
    quoted += '"';
    Raw(quoted);
}

void JsonWriter::String(const std::optional<std::u16string>& text) {
    if (text)
        String(std::u16string_view(*text));
    else
        Null();
}

void JsonWriter::Number(ULONGLONG value) {
    Separate();
    Raw(std::to_string(value));
}

void JsonWriter::Number(int value) {
    Separate();
    Raw(std::to_string(value));
}

void JsonWriter::Number(double value) {
    Separate();
    // JSON has no infinity and no NaN.
    if (!std::isfinite(value))
        value = 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    Raw(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void JsonWriter::Null() {
    Separate();
    Raw("null");
}

void JsonWriter::Bool(bool value) {
    Separate();
    Raw(value ? "true" : "false");
}

void JsonWriter::Separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasMember.empty())
        return;
    if (m_hasMember.back())
        Raw(",");
    m_hasMember.back() = true;
    NewLine();
}

void JsonWriter::NewLine() {
    // Built by appending: GCC 12 takes the + of a literal and a string for an overlapping copy.
    std::string line(1, '\n');
    line.append(2 * m_hasMember.size(), ' ');
    Raw(line);
}

void JsonWriter::Open(char bracket) {
    Separate();
    Raw(std::string_view(&bracket, 1));
    m_hasMember.push_back(false);
}

void JsonWriter::Close(char bracket) {
    const bool hadMember = m_hasMember.back();
    m_hasMember.pop_back();
    if (hadMember)
        NewLine();
    Raw(std::string_view(&bracket, 1));
    if (m_hasMember.empty())
        Raw("\n");
}

void JsonWriter::Raw(std::string_view text) {
    m_text += text;
}
