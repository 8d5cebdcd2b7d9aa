#pragma once
// The trust check for signed code. A file is trusted when "<file>.p7s" (DER or PEM) is a detached
// CMS signature of its exact bytes, made with a certificate that allows code signing and whose
// chain ends in a certificate of the machine folder's "trusted-publishers/" (PEM files, which may
// also hold revocation lists). The system's own certificate store is never consulted.

#include "platform/base/WinTypes.h"
#include "platform/kernel/TrustErrors.h"

// The one policy served: verify a file's signature and the signer's chain.
inline constexpr GUID WINTRUST_ACTION_GENERIC_VERIFY_V2 = {
    0x00AAC56B, 0xCD44, 0x11D0, {0x8C, 0xC2, 0x00, 0xC0, 0x4F, 0xC2, 0x95, 0xEE}};

// dwUIChoice: the check never shows anything, whatever is chosen.
constexpr DWORD WTD_UI_ALL = 1;
constexpr DWORD WTD_UI_NONE = 2;
constexpr DWORD WTD_UI_NOBAD = 3;
constexpr DWORD WTD_UI_NOGOOD = 4;

// fdwRevocationChecks.
constexpr DWORD WTD_REVOKE_NONE = 0x00000000;
constexpr DWORD WTD_REVOKE_WHOLECHAIN = 0x00000001;

// dwUnionChoice: only files are served.
constexpr DWORD WTD_CHOICE_FILE = 1;
constexpr DWORD WTD_CHOICE_CATALOG = 2;
constexpr DWORD WTD_CHOICE_BLOB = 3;
constexpr DWORD WTD_CHOICE_SIGNER = 4;
constexpr DWORD WTD_CHOICE_CERT = 5;

// dwStateAction.
constexpr DWORD WTD_STATEACTION_IGNORE = 0x00000000;
constexpr DWORD WTD_STATEACTION_VERIFY = 0x00000001;
constexpr DWORD WTD_STATEACTION_CLOSE = 0x00000002;
constexpr DWORD WTD_STATEACTION_AUTO_CACHE = 0x00000003;
constexpr DWORD WTD_STATEACTION_AUTO_CACHE_FLUSH = 0x00000004;

// dwProvFlags. Of these, only the revocation choices change the check; when one of them is set it
// decides over fdwRevocationChecks.
constexpr DWORD WTD_PROV_FLAGS_MASK = 0x0000FFFF;
constexpr DWORD WTD_USE_IE4_TRUST_FLAG = 0x00000001;
constexpr DWORD WTD_NO_IE4_CHAIN_FLAG = 0x00000002;
constexpr DWORD WTD_NO_POLICY_USAGE_FLAG = 0x00000004;
constexpr DWORD WTD_REVOCATION_CHECK_NONE = 0x00000010;
constexpr DWORD WTD_REVOCATION_CHECK_END_CERT = 0x00000020;
constexpr DWORD WTD_REVOCATION_CHECK_CHAIN = 0x00000040;
constexpr DWORD WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT = 0x00000080;
constexpr DWORD WTD_SAFER_FLAG = 0x00000100;
constexpr DWORD WTD_HASH_ONLY_FLAG = 0x00000200;
constexpr DWORD WTD_USE_DEFAULT_OSVER_CHECK = 0x00000400;
constexpr DWORD WTD_LIFETIME_SIGNING_FLAG = 0x00000800;
constexpr DWORD WTD_CACHE_ONLY_URL_RETRIEVAL = 0x00001000;
constexpr DWORD WTD_DISABLE_MD2_MD4 = 0x00002000;
constexpr DWORD WTD_MOTW = 0x00004000;

// dwUIContext.
constexpr DWORD WTD_UICONTEXT_EXECUTE = 0;
constexpr DWORD WTD_UICONTEXT_INSTALL = 1;

// The file to check, named by its path (its signature lies at the path with ".p7s" added). When
// hFile is an open file handle, the bytes of that open file are checked, read from its start, so
// that the caller can go on to use the very file that was checked; else the path is opened.
// pgKnownSubject is not used.
struct WINTRUST_FILE_INFO {
    DWORD cbStruct;
    LPCWSTR pcwszFilePath;
    HANDLE hFile;
    GUID* pgKnownSubject;
};

struct WINTRUST_CATALOG_INFO;
struct WINTRUST_BLOB_INFO;
struct WINTRUST_SGNR_INFO;
struct WINTRUST_CERT_INFO;
struct WINTRUST_SIGNATURE_SETTINGS;

// What to check and how; the members are laid out as the platform lays them out.
struct WINTRUST_DATA {
    DWORD cbStruct;
    LPVOID pPolicyCallbackData;
    LPVOID pSIPClientData;
    DWORD dwUIChoice;
    DWORD fdwRevocationChecks;
    DWORD dwUnionChoice;
    union {
        WINTRUST_FILE_INFO* pFile;
        WINTRUST_CATALOG_INFO* pCatalog;
        WINTRUST_BLOB_INFO* pBlob;
        WINTRUST_SGNR_INFO* pSgnr;
        WINTRUST_CERT_INFO* pCert;
    };
    DWORD dwStateAction;
    HANDLE hWVTStateData;
    WCHAR* pwszURLReference;
    DWORD dwProvFlags;
    DWORD dwUIContext;
    WINTRUST_SIGNATURE_SETTINGS* pSignatureSettings;
};
static_assert(sizeof(void*) != 8 || sizeof(WINTRUST_DATA) == 88);

using PWINTRUST_FILE_INFO = WINTRUST_FILE_INFO*;
using PWINTRUST_DATA = WINTRUST_DATA*;

// Checks the subject of pWVTData (a WINTRUST_DATA) under the policy pgActionID. Returns 0 when the
// file is trusted, else why not: a trust code (TRUST_E_NOSIGNATURE, TRUST_E_BAD_DIGEST,
// CERT_E_UNTRUSTEDROOT, CERT_E_EXPIRED, CERT_E_WRONG_USAGE, ...) or, when the file cannot be
// opened, the platform's file error (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ...).
// WTD_STATEACTION_VERIFY leaves a state handle in hWVTStateData that WTD_STATEACTION_CLOSE releases.
// hwnd is not used: the check never shows anything.
LONG WinVerifyTrust(HWND hwnd, GUID* pgActionID, LPVOID pWVTData);
