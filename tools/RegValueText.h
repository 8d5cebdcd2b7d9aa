#pragma once
// Values as fennick-reg shows and takes them: type names, data as text, and what a key holds.

#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <vector>

struct RegValueRead {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// "REG_SZ", ...; "REG_UNKNOWN(0x..)" for a type without a name.
std::string regTypeName(DWORD type);

// The type of a name such as "REG_DWORD" (case ignored).
std::optional<DWORD> regTypeOfName(std::u16string_view name);

// The data as the query shows it: texts as they are, numbers in hexadecimal, other bytes as hex digits.
std::string regDataText(DWORD type, const std::vector<BYTE>& data);

// The bytes for /d data of a type (REG_MULTI_SZ parts split at separator); nullopt when the
// data does not fit the type.
std::optional<std::vector<BYTE>> regDataOfText(DWORD type, std::u16string_view data,
                                               std::u16string_view separator);

// Every value of an open key, in order.
LONG readRegValues(HKEY key, std::vector<RegValueRead>& values);

// The value of an open key whose name equals name without case, with its name as stored;
// ERROR_FILE_NOT_FOUND when there is none. Only that value's data is read.
LONG findRegValue(HKEY key, std::u16string_view name, RegValueRead& value);

// The names of an open key's sub-keys, in order.
LONG readRegSubKeys(HKEY key, std::vector<std::u16string>& names);
