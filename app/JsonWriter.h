#pragma once
// JSON text for other programs to read: objects, arrays, strings, numbers and null, written as
// UTF-8 with two blanks of indentation per level.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    // An object or array; inside an object, Key names each member before its value.
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::u16string_view name);

    // A string: quotes, backslashes and every control character escaped (C0, DEL, C1, and the two
    // line separators U+2028 and U+2029, which some readers take for line ends); anything else as
    // UTF-8, an unpaired surrogate as U+FFFD.
    void String(std::u16string_view text);
    // A string, or null when there is none.
    void String(const std::optional<std::u16string>& text);
    void Number(ULONGLONG value);
    void Number(int value);
    // A number with up to three decimals, written with a full stop in every locale.
    void Number(double value);
    void Null();
    void Bool(bool value);

    // The text written so far, with a final line feed once every object and array is closed.
    const std::string& Text() const { return m_text; }

private:
    // Before a value: the comma and line break that separate it from the one before.
    void Separate();
    // A line break and the indent of the present depth.
    void NewLine();
    void Open(char bracket);
    void Close(char bracket);
    void Raw(std::string_view text);

    std::string m_text;
    std::vector<bool> m_hasMember; // per open level: whether it holds a value yet
    bool m_afterKey = false;
};
