#include "platform/crypt/Crypt.h"

#include "platform/crypt/MachineKey.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/LocalMemory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string_view>
#include <vector>

namespace {

// The blob: magic, version, scope, nonce, description (length in characters, then UTF-16LE),
// then the sealed data and the tag. Everything before the sealed data, and the entropy, is
// authenticated with it.
constexpr std::string_view kMagic = "FNKP";
constexpr BYTE kVersion = 1;
constexpr BYTE kMachineScope = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kFixedHeader = 4 + 1 + 1 + kNonceSize + 4;

using Bytes = std::vector<BYTE>;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// The derived key, wiped when it goes out of scope.
class ScopedKey {
public:
    explicit ScopedKey(std::optional<platform::MachineKey> key) : m_key(std::move(key)) {}
    ~ScopedKey() {
        if (m_key)
            OPENSSL_cleanse(m_key->data(), m_key->size());
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    bool valid() const { return m_key.has_value(); }
    const unsigned char* data() const { return m_key->data(); }

private:
    std::optional<platform::MachineKey> m_key;
};

std::basic_string_view<BYTE> view(const DATA_BLOB* blob) {
    if (blob == nullptr || blob->pbData == nullptr)
        return {};
    return {blob->pbData, blob->cbData};
}

void appendU32(Bytes& out, DWORD v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<BYTE>(v >> shift));
}

DWORD readU32(const BYTE* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD(p[3]) << 24);
}

Bytes additionalData(std::basic_string_view<BYTE> header, const DATA_BLOB* entropy) {
    Bytes aad(header.begin(), header.end());
    const auto extra = view(entropy);
    aad.insert(aad.end(), extra.begin(), extra.end());
    return aad;
}

// Seals or opens data with AES-256-GCM; false when the tag does not match on opening.
bool runGcm(bool seal, const ScopedKey& key, const BYTE* nonce, const Bytes& aad,
            std::basic_string_view<BYTE> in, BYTE* out, BYTE* tag) {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce, seal ? 1 : 0) != 1)
        return false;
    if (!aad.empty() &&
        EVP_CipherUpdate(ctx.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1)
        return false;
    if (!in.empty() && EVP_CipherUpdate(ctx.get(), out, &length, in.data(), static_cast<int>(in.size())) != 1)
        return false;
    if (!seal && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1)
        return false;
    if (EVP_CipherFinal_ex(ctx.get(), out + in.size(), &length) != 1)
        return false;
    return !seal || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
}

BOOL handOut(const BYTE* bytes, std::size_t size, DATA_BLOB* out) {
    auto* memory = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
    if (memory == nullptr)
        return FALSE;
    if (size > 0)
        std::memcpy(memory, bytes, size);
    out->cbData = static_cast<DWORD>(size);
    out->pbData = memory;
    return TRUE;
}

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

BOOL CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* optionalEntropy, void* reserved,
                      CRYPTPROTECT_PROMPTSTRUCT* promptStruct, DWORD flags, DATA_BLOB* dataOut) {
    if (dataIn == nullptr || dataOut == nullptr || (dataIn->cbData > 0 && dataIn->pbData == nullptr))
        return fail(ERROR_INVALID_PARAMETER);
    if (!(flags & CRYPTPROTECT_LOCAL_MACHINE))
        return fail(ERROR_NOT_SUPPORTED);
    const ScopedKey key(platform::deriveMachineKey());
    if (!key.valid())
        return FALSE;

    const std::u16string_view text = description ? std::u16string_view(description) : std::u16string_view();
    // The fixed start of the header: magic, version, scope, nonce. The blob is sized once, for the
    // header, the description, the data and the tag.
    std::array<BYTE, 6 + kNonceSize> start{};
    std::copy(kMagic.begin(), kMagic.end(), start.begin());
    start[4] = kVersion;
    start[5] = kMachineScope;
    if (RAND_bytes(start.data() + 6, static_cast<int>(kNonceSize)) != 1)
        return fail(ERROR_GEN_FAILURE);
    Bytes blob;
    blob.reserve(kFixedHeader + 2 * text.size() + dataIn->cbData + kTagSize);
    blob.assign(start.begin(), start.end());
    appendU32(blob, static_cast<DWORD>(text.size()));
    for (char16_t c : text) {
        blob.push_back(static_cast<BYTE>(c & 0xFF));
        blob.push_back(static_cast<BYTE>(c >> 8));
    }
    const std::size_t headerSize = blob.size();
    const Bytes aad = additionalData({blob.data(), headerSize}, optionalEntropy);
    blob.resize(headerSize + dataIn->cbData + kTagSize);
    if (!runGcm(true, key, blob.data() + 6, aad, view(dataIn), blob.data() + headerSize,
                blob.data() + headerSize + dataIn->cbData))
        return fail(ERROR_GEN_FAILURE);
    return handOut(blob.data(), blob.size(), dataOut);
}

BOOL CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* optionalEntropy, void* reserved,
                        CRYPTPROTECT_PROMPTSTRUCT* promptStruct, DWORD flags, DATA_BLOB* dataOut) {
    if (description)
        *description = nullptr;
    if (dataIn == nullptr || dataOut == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    const auto blob = view(dataIn);
    if (blob.size() < kFixedHeader + kTagSize ||
        blob.substr(0, 4) != std::basic_string_view<BYTE>(reinterpret_cast<const BYTE*>(kMagic.data()), 4) ||
        blob[4] != kVersion || blob[5] != kMachineScope)
        return fail(ERROR_INVALID_DATA);
    const std::size_t characters = readU32(blob.data() + kFixedHeader - 4);
    if (characters > (blob.size() - kFixedHeader - kTagSize) / 2)
        return fail(ERROR_INVALID_DATA);
    const std::size_t headerSize = kFixedHeader + 2 * characters;
    const std::size_t sealedSize = blob.size() - headerSize - kTagSize;

    const ScopedKey key(platform::deriveMachineKey());
    if (!key.valid())
        return FALSE;
    Bytes plain(sealedSize + 16);
    Bytes tag(blob.begin() + static_cast<std::ptrdiff_t>(headerSize + sealedSize), blob.end());
    const Bytes aad = additionalData(blob.substr(0, headerSize), optionalEntropy);
    const bool opened = runGcm(false, key, blob.data() + 6, aad, blob.substr(headerSize, sealedSize),
                               plain.data(), tag.data());
    if (!opened) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return fail(ERROR_INVALID_DATA);
    }
    const BOOL handed = handOut(plain.data(), sealedSize, dataOut);
    OPENSSL_cleanse(plain.data(), plain.size());
    if (handed && description) {
        auto* text = static_cast<WCHAR*>(LocalAlloc(LMEM_ZEROINIT, (characters + 1) * sizeof(WCHAR)));
        for (std::size_t i = 0; text && i < characters; ++i)
            text[i] = static_cast<WCHAR>(blob[kFixedHeader + 2 * i] | (blob[kFixedHeader + 2 * i + 1] << 8));
        *description = text;
    }
    return handed;
}
