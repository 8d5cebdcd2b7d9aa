/*
 * Makes keys and X.509 certificates from a profile and writes them as PEM files. makeCredential
 * generates the key, fills in the certificate, adds the extensions and signs last, with the
 * issuer's key or its own. Each credential keeps a shared hold on its issuer, so the chain above
 * it stays alive. Failed OpenSSL steps that are checked go to fail, which throws with the
 * library's reason.
 */
#include "TestCredential.h"

#include <atomic>
#include <cctype>
#include <ctime>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace testsupport::detail {

namespace {

using namespace platform::openssl;

// Serial numbers unique within the test process, so a revocation list names exactly one signer.
long nextSerial() {
    // Starting from the clock sets apart runs begun in different seconds: at time 1700012345 the
    // start is 12345000 and the first serial 12345001.
    static std::atomic<long> serial{static_cast<long>(std::time(nullptr)) % 100000 * 1000};
    return ++serial;
}

void addExtension(X509* certificate, X509V3_CTX* context, int nid, const char* value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
    if (extension == nullptr || X509_add_ext(certificate, extension, -1) != 1)
        fail("certificate extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

void addExtensions(X509* certificate, X509* issuer, const CertificateProfile& profile) {
    X509V3_CTX context;
    // The context supplies the certificates from which the "hash" and "keyid" values below are
    // computed.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    if (profile.authority) {
        addExtension(certificate, &context, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate, &context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate, &context, NID_key_usage, "critical,digitalSignature");
    }
    if (profile.extendedUsage)
        addExtension(certificate, &context, NID_ext_key_usage, profile.extendedUsage);
    // Must come before the authority key identifier: in a self-signed certificate the issuer is
    // the certificate itself, and "keyid:always" reads the identifier added here.
    addExtension(certificate, &context, NID_subject_key_identifier, "hash");
    addExtension(certificate, &context, NID_authority_key_identifier, "keyid:always");
}

Key makeKey(bool rsa) {
    Key key(rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation");
    return key;
}

} // namespace

void fail(const std::string& what) {
    char reason[256] = "";
    // Takes the oldest queued error as the reason; the rest are then cleared so that they don't
    // show up in a later failure.
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    ERR_clear_error();
    throw std::runtime_error("test signing: " + what + " failed: " + reason);
}

std::shared_ptr<const Credential> makeCredential(const std::string& commonName,
                                                 std::shared_ptr<const Credential> issuer,
                                                 const CertificateProfile& profile) {
    auto made = std::make_shared<Credential>();
    made->key = makeKey(profile.rsaKey);
    made->certificate.reset(X509_new());
    X509* certificate = made->certificate.get();
    if (certificate == nullptr)
        fail("certificate");
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), nextSerial());
    // Both bounds are offsets in seconds from the present, negative for the past.
    X509_gmtime_adj(X509_getm_notBefore(certificate), profile.validFrom);
    X509_gmtime_adj(X509_getm_notAfter(certificate), profile.validTo);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Without an issuer, the certificate stands as its own issuer and its own key signs it.
    X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate;
    EVP_PKEY* issuerKey = issuer ? issuer->key.get() : made->key.get();
    X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));
    X509_set_pubkey(certificate, made->key.get());
    // Needs the public key already set, since the subject key identifier is a hash of it.
    addExtensions(certificate, issuerCertificate, profile);
    // The signature covers all fields and extensions, so nothing in the certificate may change
    // after this.
    if (X509_sign(certificate, issuerKey, EVP_sha256()) <= 0)
        fail("certificate signature");
    made->issuer = std::move(issuer);
    return made;
}

void writeCertificatePem(const std::filesystem::path& path, X509* certificate) {
    Bio out(BIO_new_file(path.c_str(), "wb"));
    if (!out || PEM_write_bio_X509(out.get(), certificate) != 1)
        fail("writing " + path.string());
}

void writeKeyPem(const std::filesystem::path& path, EVP_PKEY* key) {
    Bio out(BIO_new_file(path.c_str(), "wb"));
    // No cipher and no passphrase are given, so the key is written unencrypted.
    if (!out || PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("writing " + path.string());
}

std::filesystem::path trustedPublishersIn(const std::filesystem::path& machineFolder) {
    const auto folder = machineFolder / "trusted-publishers";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string fileNameOf(X509* certificate, const std::string& suffix) {
    // The preset text stays when the subject has no common name; a longer name is cut to 127
    // bytes.
    char commonName[128] = "certificate";
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, commonName,
                              sizeof commonName);
    std::string name = commonName;
    // Spaces, slashes and other signs become '-', which keeps the name a single path component.
    // "Fennick Test CA" with serial 12345001 and ".pem" gives "Fennick-Test-CA-12345001.pem"; the
    // serial separates authorities of the same name.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    return name + "-" + std::to_string(ASN1_INTEGER_get(X509_get_serialNumber(certificate))) + suffix;
}

void trustCertificate(const std::filesystem::path& machineFolder, X509* certificate) {
    writeCertificatePem(trustedPublishersIn(machineFolder) / fileNameOf(certificate, ".pem"), certificate);
}

} // namespace testsupport::detail
