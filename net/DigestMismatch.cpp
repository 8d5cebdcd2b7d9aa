#include "net/DigestMismatch.h"

#include "app/BuiltInTexts.h"
#include "app/Diagnostics.h"

CTextException* DigestMismatch(const std::u16string& where, const std::u16string& expected,
                               const std::u16string& actual) {
    Diagnose(where + u": the SHA-256 digest is " + actual + u", not the expected " + expected +
             u"; the file is refused");
    return new CTextException(u"", TableText(u"E_DIGEST_MISMATCH"), EnglishText(u"E_DIGEST_MISMATCH"));
}
