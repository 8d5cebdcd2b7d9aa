#include "platform/ui/core/ImageSize.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform::ui {

namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::int32_t littleEndian32(const unsigned char* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                     (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}

bool positive(long long value) {
    return value > 0 && value <= 0x7FFFFFFF;
}

} // namespace

bool imageSizeOf(std::span<const unsigned char> bytes, int& width, int& height) {
    // PNG: the signature, then the IHDR chunk (length, "IHDR", width, height; big-endian).
    if (bytes.size() >= 24 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()) &&
        std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
        const long long w = bigEndian32(bytes.data() + 16);
        const long long h = bigEndian32(bytes.data() + 20);
        if (!positive(w) || !positive(h))
            return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    // BMP: "BM", the file header, then an info header of at least 40 bytes (a negative height is
    // a top-down image).
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M' && littleEndian32(bytes.data() + 14) >= 40) {
        const long long w = littleEndian32(bytes.data() + 18);
        const long long h = std::llabs(littleEndian32(bytes.data() + 22));
        if (!positive(w) || !positive(h))
            return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    return false;
}

} // namespace platform::ui
