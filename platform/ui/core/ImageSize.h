#pragma once
// Inside the framework: the size of an image from its header alone, for the windowless backend,
// which never decodes pixels.

#include <span>

namespace platform::ui {

// Width and height of a PNG or BMP image; false for anything else or a header cut short.
bool imageSizeOf(std::span<const unsigned char> bytes, int& width, int& height);

} // namespace platform::ui
