#pragma once
// A file whose bytes are not the ones its description names.

#include "net/CTextException.h"

#include <string>

// The failure of a file whose SHA-256 digest is actual where expected was named, after its line on
// stderr naming where (the address it came from, or the file) and both digests. The failure reads
// as a failed download; its text comes from the text table.
CTextException* DigestMismatch(const std::u16string& where, const std::u16string& expected,
                               const std::u16string& actual);
