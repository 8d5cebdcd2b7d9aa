#include "platform/trust/WinTrust.h"

#include "platform/kernel/Files.h"
#include "platform/kernel/IdleWork.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/trust/SignatureCheck.h"

#include <cstddef>
#include <string>

namespace {

// What a verification leaves for its caller until WTD_STATEACTION_CLOSE releases it.
class TrustState : public platform::KernelObject {};

// Older callers pass a shorter structure; members past cbStruct count as zero.
constexpr DWORD kSmallestTrustData = offsetof(WINTRUST_DATA, pwszURLReference);

DWORD providerFlags(const WINTRUST_DATA& data) {
    return data.cbStruct >= offsetof(WINTRUST_DATA, dwUIContext) ? data.dwProvFlags : 0;
}

// A revocation choice among the provider flags decides; else the revocation member does.
platform::RevocationScope revocationScope(const WINTRUST_DATA& data) {
    using platform::RevocationScope;
    const DWORD flags = providerFlags(data);
    if (flags & WTD_REVOCATION_CHECK_NONE)
        return RevocationScope::None;
    if (flags & (WTD_REVOCATION_CHECK_CHAIN | WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT))
        return RevocationScope::WholeChain;
    if (flags & WTD_REVOCATION_CHECK_END_CERT)
        return RevocationScope::Signer;
    return data.fdwRevocationChecks == WTD_REVOKE_WHOLECHAIN ? RevocationScope::WholeChain
                                                             : RevocationScope::None;
}

HANDLE openForReading(const std::u16string& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The caller's open file, when it gives one: then exactly its bytes are checked, from the start.
HANDLE callersFile(const WINTRUST_FILE_INFO& info) {
    if (info.cbStruct < offsetof(WINTRUST_FILE_INFO, pgKnownSubject) || info.hFile == nullptr ||
        info.hFile == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    return info.hFile;
}

// The file's signature lies beside it; a missing one is no signature, any other failure to open
// it is reported as it is.
LONG verifyFile(const WINTRUST_FILE_INFO& info, platform::RevocationScope revocation) {
    const std::u16string path = info.pcwszFilePath;
    platform::UniqueHandle opened;
    HANDLE file = callersFile(info);
    if (file == INVALID_HANDLE_VALUE) {
        opened.reset(openForReading(path));
        if (!opened.valid())
            return static_cast<LONG>(GetLastError());
        file = opened.get();
    } else if (!SetFilePointerEx(file, LARGE_INTEGER{.QuadPart = 0}, nullptr, FILE_BEGIN)) {
        return static_cast<LONG>(GetLastError());
    }
    platform::UniqueHandle signature(openForReading(path + u".p7s"));
    if (!signature.valid()) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return static_cast<LONG>(error);
    }
    return platform::checkDetachedSignature(file, signature.get(), revocation);
}

LONG verify(const WINTRUST_DATA& data) {
    if (data.dwUnionChoice != WTD_CHOICE_FILE)
        return TRUST_E_SUBJECT_FORM_UNKNOWN;
    const WINTRUST_FILE_INFO* info = data.pFile;
    if (info == nullptr || info->cbStruct < offsetof(WINTRUST_FILE_INFO, hFile) ||
        info->pcwszFilePath == nullptr)
        return E_INVALIDARG;
    return verifyFile(*info, revocationScope(data));
}

} // namespace

LONG WinVerifyTrust(HWND hwnd, GUID* pgActionID, LPVOID pWVTData) {
    auto* data = static_cast<WINTRUST_DATA*>(pWVTData);
    if (pgActionID == nullptr || data == nullptr || data->cbStruct < kSmallestTrustData)
        return E_INVALIDARG;
    if (*pgActionID != WINTRUST_ACTION_GENERIC_VERIFY_V2)
        return TRUST_E_PROVIDER_UNKNOWN;
    platform::doIdleWork(true); // a large file takes a while to check: the window shows its last state
    switch (data->dwStateAction) {
    case WTD_STATEACTION_IGNORE:
    case WTD_STATEACTION_AUTO_CACHE:
        return verify(*data);
    case WTD_STATEACTION_VERIFY: {
        const LONG result = verify(*data);
        data->hWVTStateData = platform::makeHandle(std::make_unique<TrustState>());
        return result;
    }
    case WTD_STATEACTION_CLOSE:
        if (data->hWVTStateData != nullptr)
            CloseHandle(data->hWVTStateData);
        data->hWVTStateData = nullptr;
        return ERROR_SUCCESS;
    case WTD_STATEACTION_AUTO_CACHE_FLUSH:
        return ERROR_SUCCESS;
    default:
        return E_INVALIDARG;
    }
}
