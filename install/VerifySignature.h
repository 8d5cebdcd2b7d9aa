#pragma once
// The check an installer passes before it is started.

#include "platform/base/WinTypes.h"

#include <string>

// 0 when the file carries a valid signature of a trusted publisher, else the trust check's code.
LONG VerifySignature(const std::u16string& strFile);
