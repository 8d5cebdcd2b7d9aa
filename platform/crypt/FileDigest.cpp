#include "platform/crypt/FileDigest.h"

#include "platform/kernel/Files.h"

#include <openssl/evp.h>

namespace platform {

struct Sha256::State {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
    bool failed = false;
};

Sha256::Sha256() : m_state(std::make_unique<State>()) {
    reset();
}

Sha256::~Sha256() = default;

void Sha256::reset() {
    m_state->failed =
        !m_state->context || EVP_DigestInit_ex(m_state->context.get(), EVP_sha256(), nullptr) != 1;
}

void Sha256::update(const void* data, std::size_t size) {
    if (!m_state->failed && EVP_DigestUpdate(m_state->context.get(), data, size) != 1)
        m_state->failed = true;
}

std::string Sha256::hex() const {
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
