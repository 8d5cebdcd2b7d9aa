#include "tools/RegValueText.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

struct TypeName {
    DWORD type;
    const char* name;
};

constexpr TypeName kTypes[] = {
    {REG_NONE, "REG_NONE"},           {REG_SZ, "REG_SZ"},
    {REG_EXPAND_SZ, "REG_EXPAND_SZ"}, {REG_BINARY, "REG_BINARY"},
    {REG_DWORD, "REG_DWORD"},         {REG_DWORD_BIG_ENDIAN, "REG_DWORD_BIG_ENDIAN"},
    {REG_LINK, "REG_LINK"},           {REG_MULTI_SZ, "REG_MULTI_SZ"},
    {REG_QWORD, "REG_QWORD"},
};

std::u16string unitsOf(const std::vector<BYTE>& data) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

void appendUnits(std::vector<BYTE>& out, std::u16string_view text) {
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    out.insert(out.end(), {0, 0});
}

unsigned long long littleEndian(const std::vector<BYTE>& data, std::size_t size) {
    unsigned long long v = 0;
    for (std::size_t i = 0; i < size && i < data.size(); ++i)
        v |= static_cast<unsigned long long>(data[i]) << (8 * i);
    return v;
}

// A number in decimal or, with "0x", hexadecimal, that fits in bits.
std::optional<unsigned long long> numberOf(std::u16string_view text, int bits) {
    const std::string digits = platform::toUtf8(text);
    if (digits.empty() || digits[0] == '-' || digits[0] == '+' || digits[0] == ' ')
        return std::nullopt;
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(digits.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || (bits < 64 && v >> bits) != 0)
        return std::nullopt;
    return v;
}

} // namespace

std::string regTypeName(DWORD type) {
    for (const auto& t : kTypes)
        if (t.type == type)
            return t.name;
    return platform::toUtf8(platform::formatString(u"REG_UNKNOWN(0x%x)", type));
}

std::optional<DWORD> regTypeOfName(std::u16string_view name) {
    for (const auto& t : kTypes)
        if (_wcsicmp(name, platform::toWide(t.name)) == 0)
            return t.type;
    return std::nullopt;
}

std::string regDataText(DWORD type, const std::vector<BYTE>& data) {
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK) {
        std::u16string text = unitsOf(data);
        text = text.substr(0, text.find(u'\0'));
        return platform::toUtf8(text);
    }
    if (type == REG_MULTI_SZ) {
        std::u16string text = unitsOf(data);
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        std::string shown;
        for (char c : platform::toUtf8(text))
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return shown;
    }
    if (type == REG_DWORD && data.size() == 4)
        return platform::toUtf8(platform::formatString(u"0x%x", littleEndian(data, 4)));
    if (type == REG_QWORD && data.size() == 8)
        return platform::toUtf8(platform::formatString(u"0x%llx", littleEndian(data, 8)));
    std::string hex;
    for (BYTE b : data)
        hex += platform::toUtf8(platform::formatString(u"%02X", static_cast<unsigned>(b)));
    return hex;
}

std::optional<std::vector<BYTE>> regDataOfText(DWORD type, std::u16string_view data,
                                               std::u16string_view separator) {
    std::vector<BYTE> bytes;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        appendUnits(bytes, data);
        return bytes;
    case REG_MULTI_SZ:
        while (true) {
            const std::size_t cut = separator.empty() ? std::u16string_view::npos : data.find(separator);
            appendUnits(bytes, data.substr(0, cut));
            if (cut == std::u16string_view::npos)
                break;
            data.remove_prefix(cut + separator.size());
        }
        bytes.insert(bytes.end(), {0, 0});
        return bytes;
    case REG_DWORD:
    case REG_QWORD: {
        const int size = type == REG_DWORD ? 4 : 8;
        const auto v = numberOf(data, 8 * size);
        if (!v)
            return std::nullopt;
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<BYTE>(*v >> (8 * i)));
        return bytes;
    }
    default: {
        const std::string digits = platform::toUtf8(data);
        if (digits.size() % 2 != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const std::string pair = digits.substr(i, 2);
            char* end = nullptr;
            const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
            if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0])))
                return std::nullopt;
            bytes.push_back(static_cast<BYTE>(v));
        }
        return bytes;
    }
    }
}

LONG readRegValues(HKEY key, std::vector<RegValueRead>& values) {
    std::vector<WCHAR> name(16384);
    std::vector<BYTE> data(4096);
    for (DWORD index = 0;; ++index) {
        // One call for most values; a larger value is asked for again with its size.
        DWORD cchName = static_cast<DWORD>(name.size());
        DWORD type = 0, size = static_cast<DWORD>(data.size());
        LONG rc = RegEnumValueW(key, index, name.data(), &cchName, nullptr, &type, data.data(), &size);
        if (rc == static_cast<LONG>(ERROR_MORE_DATA)) {
            data.resize(size);
            cchName = static_cast<DWORD>(name.size());
            rc = RegEnumValueW(key, index, name.data(), &cchName, nullptr, &type, data.data(), &size);
        }
        if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
            return static_cast<LONG>(ERROR_SUCCESS);
        if (rc != static_cast<LONG>(ERROR_SUCCESS))
            return rc;
        values.push_back({std::u16string(name.data(), cchName), type,
                          std::vector<BYTE>(data.begin(), data.begin() + size)});
    }
}

LONG findRegValue(HKEY key, std::u16string_view name, RegValueRead& value) {
    // One lookup by name, not a walk over the values: a key may hold thousands.
    return platform::findValueAsStored(key, name, value.name, value.type, value.data);
}

LONG readRegSubKeys(HKEY key, std::vector<std::u16string>& names) {
    std::vector<WCHAR> name(16384);
    for (DWORD index = 0;; ++index) {
        DWORD cchName = static_cast<DWORD>(name.size());
        const LONG rc = RegEnumKeyExW(key, index, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr);
        if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS))
            return static_cast<LONG>(ERROR_SUCCESS);
        if (rc != static_cast<LONG>(ERROR_SUCCESS))
            return rc;
        names.emplace_back(name.data(), cchName);
    }
}
