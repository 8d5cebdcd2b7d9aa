#pragma once
// Table cases show in test lists (ctest -N) by what they mean, never as raw bytes: a case's
// PrintTo writes its texts through printCaseText.

#include "platform/base/WideString.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

// Writes text quoted, as UTF-8, with control characters as \xNN so the list keeps one line a case.
inline void printCaseText(std::ostream* os, std::u16string_view text) {
    *os << '"';
    for (const char c : platform::toUtf8(text)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            *os << escaped;
        } else {
            *os << c;
        }
    }
    *os << '"';
}

} // namespace testsupport
