#pragma once
// A certificate authority made at test time (its own key, a certificate, no files until asked),
// which issues code-signing certificates and their flawed variants, and which a test installs as
// a trusted publisher of a machine folder.

#include "TestSigner.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The certificates an authority issues for signing.
enum class SignerKind {
    CodeSigning,        // valid now, extended key usage codeSigning
    Expired,            // validity ended yesterday
    NotYetValid,        // validity begins tomorrow
    NoCodeSigningUsage, // extended key usage serverAuth only
    NoExtendedUsage,    // no extended key usage at all
    RsaCodeSigning,     // as CodeSigning, with an RSA key, which signs digests ECDSA has no form for (MD5)
};

class TestAuthority {
public:
    // A root authority with a self-signed certificate.
    explicit TestAuthority(const std::string& name = "Fennick Test CA");

    // An authority below this one (its certificate travels in the signatures of its signers).
    TestAuthority issueAuthority(const std::string& name) const;

    // A signing certificate issued by this authority.
    TestSigner issueSigner(SignerKind kind = SignerKind::CodeSigning,
                           const std::string& name = "Fennick Test Publisher") const;

    // Puts the authority's certificate into <machineFolder>/trusted-publishers/ (made when missing).
    void trustIn(const std::filesystem::path& machineFolder) const;

    // Puts a current revocation list of this authority into <machineFolder>/trusted-publishers/,
    // revoking the given signers (none: a list that revokes nothing).
    void publishRevocations(const std::filesystem::path& machineFolder,
                            const std::vector<const TestSigner*>& revoked = {}) const;

private:
    explicit TestAuthority(std::shared_ptr<const detail::Credential> credential);

    std::shared_ptr<const detail::Credential> m_credential;
};

} // namespace testsupport
