#pragma once
// The platform's result codes of the trust check for signed code, with the values it gives them.

#include "platform/base/WinTypes.h"

constexpr HRESULT TRUST_E_PROVIDER_UNKNOWN = static_cast<HRESULT>(0x800B0001u);
constexpr HRESULT TRUST_E_SUBJECT_FORM_UNKNOWN = static_cast<HRESULT>(0x800B0003u);
constexpr HRESULT TRUST_E_NOSIGNATURE = static_cast<HRESULT>(0x800B0100u);
constexpr HRESULT CERT_E_EXPIRED = static_cast<HRESULT>(0x800B0101u);
constexpr HRESULT CERT_E_UNTRUSTEDROOT = static_cast<HRESULT>(0x800B0109u);
constexpr HRESULT CERT_E_CHAINING = static_cast<HRESULT>(0x800B010Au);
constexpr HRESULT CERT_E_REVOKED = static_cast<HRESULT>(0x800B010Cu);
constexpr HRESULT CERT_E_REVOCATION_FAILURE = static_cast<HRESULT>(0x800B010Eu);
constexpr HRESULT CERT_E_WRONG_USAGE = static_cast<HRESULT>(0x800B0110u);
constexpr HRESULT TRUST_E_NO_SIGNER_CERT = static_cast<HRESULT>(0x80096002u);
constexpr HRESULT TRUST_E_CERT_SIGNATURE = static_cast<HRESULT>(0x80096004u);
constexpr HRESULT TRUST_E_BAD_DIGEST = static_cast<HRESULT>(0x80096010u);
constexpr HRESULT CRYPT_E_BAD_MSG = static_cast<HRESULT>(0x8009200Du);
// A digest algorithm the check does not accept for code (SHA-1, MD5, ...).
constexpr HRESULT NTE_BAD_ALGID = static_cast<HRESULT>(0x80090008u);
