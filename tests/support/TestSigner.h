#pragma once
// A code-signing certificate made for one test, which signs files the way a publisher does:
// a detached CMS signature of the file's bytes in "<file>.p7s".

#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

namespace detail {
struct Credential;
}

enum class SignatureForm { Der, Pem };

struct SignOptions {
    SignatureForm form = SignatureForm::Der;
    // The signer's certificate and its authorities below the root travel in the signature.
    bool withCertificates = true;
};

class TestSigner {
public:
    explicit TestSigner(std::shared_ptr<const detail::Credential> credential);

    // Signs the file's current bytes into "<file>.p7s" and returns that path. Streams the file,
    // so large fixtures cost no memory.
    std::filesystem::path sign(const std::filesystem::path& file, SignOptions options = {}) const;

    // Signs the file into "<file>.p7s" with the openssl command, as a publisher would:
    // "openssl cms -sign -binary -md <digest>" with a DER signature.
    std::filesystem::path signWithCommand(const std::filesystem::path& file, const std::string& digest) const;

    // Puts the signer's own certificate into <machineFolder>/trusted-publishers/.
    void trustIn(const std::filesystem::path& machineFolder) const;

    // Writes the certificate and the unencrypted key as PEM files, for the openssl command.
    void writePem(const std::filesystem::path& certificate, const std::filesystem::path& key) const;

    const detail::Credential& credential() const { return *m_credential; }

private:
    std::shared_ptr<const detail::Credential> m_credential;
};

} // namespace testsupport
