#include "launcher/Diagnostics.h"

#include "platform/base/WideString.h"

#include <cstdio>

void diagnose(std::u16string_view text) {
    const std::string line = "Kivrel: " + platform::toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
