#include "platform/crypt/FileDigest.h"

#include "platform/kernel/Files.h"

#include <openssl/evp.h>

namespace platform {

// The library's digest is set up at the first use, not when the object is made: the first set-up of
// the process loads the library's configuration, which a download that never takes its digest
// (the connection test's, a description's without a report) should not pay for.
struct Sha256::State {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{nullptr, EVP_MD_CTX_free};
    bool started = false;
    bool failed = false;

    void start() {
        if (started)
            return;
        started = true;
        if (!context)
            context.reset(EVP_MD_CTX_new());
        failed = !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1;
    }
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

void Sha256::reset() {
    m_state->started = false;
    m_state->failed = false;
}

void Sha256::update(const void* data, std::size_t size) {
    m_state->start();
    if (!m_state->failed && EVP_DigestUpdate(m_state->context.get(), data, size) != 1)
        m_state->failed = true;
}

std::string Sha256::hex() const {
    m_state->start();
    if (m_state->failed)
        return {};
    // The digest is finished on a copy, so that more bytes may follow.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> copy(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_state->context.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), digest, &size) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

std::string sha256Hex(HANDLE file) {
    Sha256 digest;
    unsigned char block[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, block, sizeof block, &read, nullptr))
            return {};
        if (read == 0)
            break;
        digest.update(block, read);
    }
    return digest.hex();
}

} // namespace platform
