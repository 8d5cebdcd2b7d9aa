/*
 * Issues test certificates through makeCredential and writes what a machine folder needs to trust
 * or revoke them. A SignerKind becomes a profile, and the authority's credential is passed along
 * as issuer, so authorities can be chained. trustIn and publishRevocations write to the same
 * folder, with file names that differ only in their suffix.
 */
#include "TestAuthority.h"

#include "TestCredential.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace testsupport {

using namespace platform::openssl;

namespace {

// Starts from a code-signing profile and changes only what the kind calls for. Validity bounds are
// seconds from now: Expired runs from -2592000 to -86400, so it ended a day ago.
detail::CertificateProfile signerProfile(SignerKind kind) {
    constexpr long day = 24L * 3600;
    detail::CertificateProfile profile;
    profile.extendedUsage = "codeSigning";
    switch (kind) {
    case SignerKind::CodeSigning:
        break;
    case SignerKind::Expired:
        profile.validFrom = -30 * day;
        profile.validTo = -day;
        break;
    case SignerKind::NotYetValid:
        profile.validFrom = day;
        profile.validTo = 30 * day;
        break;
    case SignerKind::NoCodeSigningUsage:
        profile.extendedUsage = "serverAuth";
        break;
    case SignerKind::NoExtendedUsage:
        profile.extendedUsage = nullptr;
        break;
    case SignerKind::RsaCodeSigning:
        profile.rsaKey = true;
        break;
    }
    return profile;
}

constexpr detail::CertificateProfile kAuthorityProfile{.authority = true};

} // namespace

// With no issuer, makeCredential signs the certificate with its own key.
TestAuthority::TestAuthority(const std::string& name)
    : m_credential(detail::makeCredential(name, nullptr, kAuthorityProfile)) {}

TestAuthority::TestAuthority(std::shared_ptr<const detail::Credential> credential)
    : m_credential(std::move(credential)) {}

TestAuthority TestAuthority::issueAuthority(const std::string& name) const {
    return TestAuthority(detail::makeCredential(name, m_credential, kAuthorityProfile));
}

TestSigner TestAuthority::issueSigner(SignerKind kind, const std::string& name) const {
    return TestSigner(detail::makeCredential(name, m_credential, signerProfile(kind)));
}

void TestAuthority::trustIn(const std::filesystem::path& machineFolder) const {
    detail::trustCertificate(machineFolder, m_credential->certificate.get());
}

void TestAuthority::publishRevocations(const std::filesystem::path& machineFolder,
                                       const std::vector<const TestSigner*>& revoked) const {
    X509* certificate = m_credential->certificate.get();
    RevocationList list(X509_CRL_new());
    if (!list)
        detail::fail("revocation list");
    X509_CRL_set_version(list.get(), X509_CRL_VERSION_2);
    // A verifier matches a list to its authority by this name, so it must equal the certificate's
    // subject.
    X509_CRL_set_issuer_name(list.get(), X509_get_subject_name(certificate));
    // An hour in the past, so the list is already in force when it is read.
    std::unique_ptr<ASN1_TIME, Deleter<&ASN1_TIME_free>> lastUpdate(X509_gmtime_adj(nullptr, -3600));
    std::unique_ptr<ASN1_TIME, Deleter<&ASN1_TIME_free>> nextUpdate(X509_gmtime_adj(nullptr, 7L * 24 * 3600));
    X509_CRL_set1_lastUpdate(list.get(), lastUpdate.get());
    X509_CRL_set1_nextUpdate(list.get(), nextUpdate.get());
    for (const TestSigner* signer : revoked) {
        X509_REVOKED* entry = X509_REVOKED_new();
        X509_REVOKED_set_serialNumber(entry, X509_get_serialNumber(signer->credential().certificate.get()));
        X509_REVOKED_set_revocationDate(entry, lastUpdate.get());
        // The list takes ownership of entry here, so it is not freed; the serial number and date
        // set above were copied.
        X509_CRL_add0_revoked(list.get(), entry);
    }
    // Sorting comes before signing, because the signature covers the entries in their order.
    X509_CRL_sort(list.get());
    if (X509_CRL_sign(list.get(), m_credential->key.get(), EVP_sha256()) <= 0)
        detail::fail("revocation list signature");

    // The name is the same for each call on one authority, so a later list replaces the earlier
    // one and must name all signers still to be revoked.
    const auto path =
        detail::trustedPublishersIn(machineFolder) / detail::fileNameOf(certificate, ".crl.pem");
    Bio out(BIO_new_file(path.c_str(), "wb"));
    if (!out || PEM_write_bio_X509_CRL(out.get(), list.get()) != 1)
        detail::fail("writing " + path.string());
}

} // namespace testsupport
