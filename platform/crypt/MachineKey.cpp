#include "platform/crypt/MachineKey.h"

#include "platform/crypt/Crypt.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/MachineFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view kSalt = "Fennick machine data protection";
constexpr std::string_view kInfo = "AES-256-GCM key, version 1";
constexpr std::size_t kStoredKeySize = 32;

std::optional<std::string>& machineIdOverride() {
    static std::optional<std::string> path;
    return path;
}

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// A random key made once and kept in the machine folder, readable by every user of the machine
// as the machine's identity is. The first of two racing processes wins; the other reads its key.
std::optional<std::string> storedKey() {
    const std::string path = machineFolder() + "/data-protection.key";
    std::string key = readSmallFile(path);
    if (key.size() == kStoredKeySize)
        return key;
    std::string fresh(kStoredKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), static_cast<int>(fresh.size())) != 1) {
        SetLastError(ERROR_GEN_FAILURE);
        return std::nullopt;
    }
    ::mkdir(machineFolder().c_str(), 0755); // a first use may come before the folder exists
    const std::string temporary = path + ".new." + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        setLastErrorFromErrno();
        return std::nullopt;
    }
    const bool written =
        ::write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link() never replaces: a key that another process kept first stays the key.
    const bool kept = written && ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    if (kept)
        return fresh;
    key = readSmallFile(path);
    if (key.size() == kStoredKeySize)
        return key;
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
}

std::optional<std::string> machineIdentity() {
    const std::string id = trimmed(readSmallFile(machineIdOverride().value_or("/etc/machine-id")));
    if (!id.empty())
        return id;
    return storedKey();
}

struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

} // namespace

std::optional<MachineKey> deriveMachineKey() {
    const auto identity = machineIdentity();
    if (!identity)
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    MachineKey key{};
    std::size_t length = key.size();
    const auto* salt = reinterpret_cast<const unsigned char*>(kSalt.data());
    const auto* info = reinterpret_cast<const unsigned char*>(kInfo.data());
    const auto* ikm = reinterpret_cast<const unsigned char*>(identity->data());
    const bool ok = ctx && EVP_PKEY_derive_init(ctx.get()) == 1 &&
                    EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) == 1 &&
                    EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), salt, static_cast<int>(kSalt.size())) == 1 &&
                    EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), ikm, static_cast<int>(identity->size())) == 1 &&
                    EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), info, static_cast<int>(kInfo.size())) == 1 &&
                    EVP_PKEY_derive(ctx.get(), key.data(), &length) == 1 && length == key.size();
    if (!ok) {
        SetLastError(ERROR_GEN_FAILURE);
        return std::nullopt;
    }
    return key;
}

} // namespace platform

namespace platform::testing {
void setMachineIdFile(std::optional<std::string> path) {
    machineIdOverride() = std::move(path);
}
} // namespace platform::testing
