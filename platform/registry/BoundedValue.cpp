#include "platform/registry/BoundedValue.h"

#include <cstring>
#include <vector>

namespace platform {

bool readBoundedValue(HKEY key, const WCHAR* name, DWORD bufferBytes, BoundedValue& value) {
    std::vector<BYTE> buffer(bufferBytes, 0);
    DWORD dwSize = bufferBytes;
    DWORD dwType = REG_NONE;
    if (RegQueryValueExW(key, name, nullptr, &dwType, buffer.data(), &dwSize) != ERROR_SUCCESS)
        return false;
    value = BoundedValue{dwType, {}, 0};
    std::size_t length = 0;
    const std::size_t units = dwSize / sizeof(WCHAR);
    while (length < units && (buffer[2 * length] | buffer[2 * length + 1]) != 0)
        ++length;
    value.text.resize(length);
    std::memcpy(value.text.data(), buffer.data(), length * sizeof(WCHAR));
    // The rest of the buffer is zero, so a shorter number reads as its bytes followed by zeros.
    if (dwType == REG_DWORD && bufferBytes >= sizeof(DWORD))
        std::memcpy(&value.number, buffer.data(), sizeof(DWORD));
    return true;
}

} // namespace platform
