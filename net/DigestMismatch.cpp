#include "net/DigestMismatch.h"

#include "app/BuiltInTexts.h"

#include "platform/base/WideString.h"

#include <cstdio>

CTextException* DigestMismatch(const std::u16string& where, const std::u16string& expected,
                               const std::u16string& actual) {
    const std::string line = "Fennick: " + platform::toUtf8(where) + ": the SHA-256 digest is " +
                             platform::toUtf8(actual) + ", not the expected " + platform::toUtf8(expected) +
                             "; the file is refused\n";
    std::fputs(line.c_str(), stderr);
    return new CTextException(u"", TableText(u"E_DIGEST_MISMATCH"));
}
