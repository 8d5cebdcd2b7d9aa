#pragma once
// The check of one file against its detached CMS signature, chain and usage.

#include "platform/base/WinTypes.h"

#include <string>

namespace platform {

// Which certificates must be shown not revoked by a revocation list of the trusted publishers.
enum class RevocationScope { None, Signer, WholeChain };

// Checks the bytes readable from file (from its current position to its end) against the
// detached signature in signatureFile, both open kernel file handles; signatureFile may be
// INVALID_HANDLE_VALUE when there is none. Returns 0 when the signature covers exactly those
// bytes with a strong digest (SHA-2 or SHA-3; else NTE_BAD_ALGID), its signer may sign code and
// its chain ends in a trusted publisher; else the trust code.
HRESULT checkDetachedSignature(HANDLE file, HANDLE signatureFile, RevocationScope revocation);

// The names of the signers of the detached signature in signatureFile (an open kernel file
// handle): each one's common name, or its whole subject without one, joined by ", "; empty when
// the signature cannot be read or carries no signer certificate. Says nothing about trust.
std::u16string detachedSignerNames(HANDLE signatureFile);

// The name of the first digest algorithm in the detached signature in signatureFile (an open
// kernel file handle) that the check refuses ("SHA-1", "MD5", ...); empty when there is none or
// the signature cannot be read.
std::u16string weakSignatureDigest(HANDLE signatureFile);

} // namespace platform
