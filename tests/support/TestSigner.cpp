/*
 * Makes detached CMS signatures in two ways, in-process with OpenSSL's CMS_sign or by running the
 * openssl command. Both put the result beside the signed file and draw on the one shared
 * credential, whose issuer links give the chain for the first way. The second gets certificate and
 * key as PEM files in a temporary folder. A step that reports failure ends in an exception, so a
 * returned path means that a signature was written.
 */
#include "TestSigner.h"

#include "RunProgram.h"
#include "ScopedEnv.h"
#include "TestCredential.h"

#include <openssl/pem.h>
#include <stdexcept>

namespace testsupport {

using namespace platform::openssl;

TestSigner::TestSigner(std::shared_ptr<const detail::Credential> credential)
    : m_credential(std::move(credential)) {}

namespace {

// The authorities between the signer and its root, nearest first.
Certificates intermediatesOf(const detail::Credential& signer) {
    Certificates chain(sk_X509_new_null());
    // The root is the credential without an issuer, and the loop stops before it: for signer,
    // intermediate and root only the intermediate is pushed, and for a self-signed signer the
    // stack stays empty.
    for (auto issuer = signer.issuer; issuer && issuer->issuer; issuer = issuer->issuer) {
        // sk_X509_push stores the bare pointer without counting it, so the stack gets a reference
        // of its own beside the credential's.
        X509_up_ref(issuer->certificate.get());
        sk_X509_push(chain.get(), issuer->certificate.get());
    }
    return chain;
}

} // namespace

std::filesystem::path TestSigner::sign(const std::filesystem::path& file, SignOptions options) const {
    Bio content(BIO_new_file(file.c_str(), "rb"));
    if (!content)
        detail::fail("opening " + file.string());
    Certificates chain = intermediatesOf(*m_credential);
    // Without CMS_BINARY OpenSSL would turn line ends into CRLF before hashing, and the digest
    // would not be that of the file's bytes.
    unsigned flags = CMS_DETACHED | CMS_BINARY;
    // CMS_NOCERTS leaves out the signer's own certificate only; the authorities stay out because
    // the chain is passed as null below.
    if (!options.withCertificates)
        flags |= CMS_NOCERTS;
    Cms cms(CMS_sign(m_credential->certificate.get(), m_credential->key.get(),
                     options.withCertificates ? chain.get() : nullptr, content.get(), flags));
    if (!cms)
        detail::fail("signing " + file.string());

    // += appends to the whole name, so "setup.exe" gives "setup.exe.p7s".
    std::filesystem::path signature = file;
    signature += ".p7s";
    Bio out(BIO_new_file(signature.c_str(), "wb"));
    const bool written =
        out && (options.form == SignatureForm::Der ? i2d_CMS_bio(out.get(), cms.get())
                                                   : PEM_write_bio_CMS(out.get(), cms.get())) == 1;
    if (!written)
        detail::fail("writing " + signature.string());
    return signature;
}

std::filesystem::path TestSigner::signWithCommand(const std::filesystem::path& file,
                                                  const std::string& digest) const {
    const TempFolder keys;
    const std::filesystem::path certificate = keys.path() / "publisher.pem";
    const std::filesystem::path key = keys.path() / "publisher.key";
    writePem(certificate, key);
    std::filesystem::path signature = file;
    signature += ".p7s";
    const ProgramRun run = runProgram("/usr/bin/env",
                                      {"openssl", "cms", "-sign", "-binary", "-md", digest, "-in",
                                       file.string(), "-signer", certificate.string(), "-inkey", key.string(),
                                       "-outform", "DER", "-out", signature.string()},
                                      keys.path(), {});
    if (run.exitCode != 0)
        throw std::runtime_error("openssl cms -sign -md " + digest + " failed: " + run.output);
    return signature;
}

void TestSigner::trustIn(const std::filesystem::path& machineFolder) const {
    detail::trustCertificate(machineFolder, m_credential->certificate.get());
}

void TestSigner::writePem(const std::filesystem::path& certificate, const std::filesystem::path& key) const {
    detail::writeCertificatePem(certificate, m_credential->certificate.get());
    detail::writeKeyPem(key, m_credential->key.get());
}

} // namespace testsupport
