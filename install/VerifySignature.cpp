#include "install/VerifySignature.h"

#include "platform/kernel/Files.h"
#include "platform/kernel/KernelObject.h"
#include "platform/trust/SignatureCheck.h"
#include "platform/trust/WinTrust.h"

LONG VerifySignature(const std::u16string& strFile, HANDLE hFile) {
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = strFile.c_str();
    fileInfo.hFile = hFile;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    const LONG status = WinVerifyTrust(nullptr, &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(nullptr, &action, &data);
    return status;
}

std::u16string WeakSignatureDigest(const std::u16string& strFile) {
    platform::UniqueHandle signature(CreateFileW((strFile + u".p7s").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return signature.valid() ? platform::weakSignatureDigest(signature.get()) : std::u16string();
}
