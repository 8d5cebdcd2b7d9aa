#pragma once
// Data protection: a blob that only this machine can turn back into the data, sealed with
// AES-256-GCM under a key derived (HKDF-SHA-256) from the machine's identity: /etc/machine-id,
// else a random key kept once in the machine folder. Any user of the machine can unprotect;
// a changed byte or a blob from another machine fails.

#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};
using CRYPT_INTEGER_BLOB = DATA_BLOB;

struct CRYPTPROTECT_PROMPTSTRUCT;

constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;
constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 0x4;

// Protects dataIn in machine scope (CRYPTPROTECT_LOCAL_MACHINE; other scopes fail with
// ERROR_NOT_SUPPORTED). The description is kept in the blob; entropy, when given, must be given
// again to unprotect. dataOut->pbData is released with LocalFree.
BOOL CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* optionalEntropy, void* reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* promptStruct, DWORD flags, DATA_BLOB* dataOut);

// Turns a blob of this machine back into its data; FALSE with ERROR_INVALID_DATA for a blob that
// was changed, comes from another machine or has other entropy. *description (when asked for)
// and dataOut->pbData are released with LocalFree.
BOOL CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* optionalEntropy, void* reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* promptStruct, DWORD flags, DATA_BLOB* dataOut);

namespace platform::testing {

// Reads the machine's identity from another file (a missing one leads to the machine folder's
// key); nullopt restores /etc/machine-id.
void setMachineIdFile(std::optional<std::string> path);

} // namespace platform::testing
