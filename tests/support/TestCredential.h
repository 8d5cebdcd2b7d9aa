#pragma once
// The key and certificate behind a test authority or signer, and how they are made and written.
// Internal to the signing helpers; tests use TestAuthority and TestSigner.

#include "platform/trust/OpenSslHandles.h"

#include <filesystem>
#include <memory>
#include <string>

namespace testsupport::detail {

// A key with its certificate and the authority that issued it (none for a root).
struct Credential {
    platform::openssl::Key key;
    platform::openssl::Certificate certificate;
    std::shared_ptr<const Credential> issuer;
};

// What a certificate is made for and when it is valid, in seconds from now.
struct CertificateProfile {
    bool authority = false;
    const char* extendedUsage = nullptr; // e.g. "codeSigning"; null for no such extension
    long validFrom = -3600;
    long validTo = 30L * 24 * 3600;
    bool rsaKey = false; // an RSA key in place of a P-256 one
};

// A new key (P-256, or RSA as the profile asks) and a certificate for commonName, self-signed when issuer is
// null.
std::shared_ptr<const Credential> makeCredential(const std::string& commonName,
                                                 std::shared_ptr<const Credential> issuer,
                                                 const CertificateProfile& profile);

// Writes a certificate as PEM.
void writeCertificatePem(const std::filesystem::path& path, X509* certificate);

// Writes an unencrypted private key as PEM.
void writeKeyPem(const std::filesystem::path& path, EVP_PKEY* key);

// "<machine folder>/trusted-publishers", made when missing.
std::filesystem::path trustedPublishersIn(const std::filesystem::path& machineFolder);

// A file name made of the certificate's common name and serial number.
std::string fileNameOf(X509* certificate, const std::string& suffix);

// Writes the certificate into the machine folder's trusted publishers.
void trustCertificate(const std::filesystem::path& machineFolder, X509* certificate);

// Throws std::runtime_error with what failed and OpenSSL's reason.
[[noreturn]] void fail(const std::string& what);

} // namespace testsupport::detail
