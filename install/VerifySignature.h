#pragma once
// The check an installer passes before it is started.

#include "platform/base/WinTypes.h"

#include <string>

// 0 when the file carries a valid signature of a trusted publisher, else the trust check's code.
// With hFile, an open handle of that file, exactly the bytes of the open file are checked.
LONG VerifySignature(const std::u16string& strFile, HANDLE hFile = INVALID_HANDLE_VALUE);

// The digest algorithm that made the check refuse strFile's signature (NTE_BAD_ALGID), as
// "SHA-1" or "MD5"; empty when there is none.
std::u16string WeakSignatureDigest(const std::u16string& strFile);
