// Data protection in machine scope: a round trip on one machine, and failure for a changed byte,
// other entropy, another machine's blob, or a machine without an identity file but its own key.
#include "ScopedRegistry.h"

#include "platform/crypt/Crypt.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/LocalMemory.h"

#include <gtest/gtest.h>

using testsupport::ScopedRegistry;
using testsupport::writeFileBytes;

namespace {

using Bytes = std::vector<BYTE>;

// Protects and unprotects byte vectors through the platform's two data protection calls, wrapped
// in helpers that return nullopt on failure. SetUp points the platform at an identity file written
// for the test, and calling useMachineId again plays the part of another machine. TearDown removes
// that override, which would otherwise outlast the test. The machine folder of ScopedRegistry
// matters when the identity file cannot be found, since the platform then keeps a key of its own
// there.
class CryptTest : public testing::Test {
protected:
    void SetUp() override { useMachineId("0123456789abcdef0123456789abcdef\n"); }
    void TearDown() override { platform::testing::setMachineIdFile(std::nullopt); }

    void useMachineId(const std::string& id) {
        // The counter gives each identity its own file, so switching machines never rewrites an
        // earlier one.
        const auto path = m_idFolder.path() / ("machine-id-" + std::to_string(m_ids++));
        writeFileBytes(path, id);
        m_idFiles.push_back(path);
        platform::testing::setMachineIdFile(path.string());
    }

    static std::optional<Bytes> protect(const Bytes& data, const Bytes* entropy = nullptr) {
        // DATA_BLOB has a non-const pointer for input and output alike, hence the cast; the input
        // is only read.
        DATA_BLOB in{static_cast<DWORD>(data.size()), const_cast<BYTE*>(data.data())};
        DATA_BLOB extra{entropy ? static_cast<DWORD>(entropy->size()) : 0,
                        entropy ? const_cast<BYTE*>(entropy->data()) : nullptr};
        DATA_BLOB out{};
        if (!CryptProtectData(&in, u"proxy password", entropy ? &extra : nullptr, nullptr, nullptr,
                              CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out))
            return std::nullopt;
        // The call allocates the output and leaves it to the caller, so the bytes are copied
        // before LocalFree releases them.
        Bytes blob(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        return blob;
    }

    static std::optional<Bytes> unprotect(const Bytes& blob, const Bytes* entropy = nullptr,
                                          std::u16string* description = nullptr) {
        DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
        DATA_BLOB extra{entropy ? static_cast<DWORD>(entropy->size()) : 0,
                        entropy ? const_cast<BYTE*>(entropy->data()) : nullptr};
        DATA_BLOB out{};
        LPWSTR text = nullptr;
        // The description is requested only if the caller wants it. Otherwise text stays null,
        // which LocalFree accepts without effect.
        if (!CryptUnprotectData(&in, description ? &text : nullptr, entropy ? &extra : nullptr, nullptr,
                                nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            return std::nullopt;
        Bytes data(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        if (description)
            *description = text;
        LocalFree(text);
        return data;
    }

    ScopedRegistry m_registry;
    // The identity files of this test alone: tests run in parallel processes.
    testsupport::TempFolder m_idFolder;
    int m_ids = 0;
    std::vector<std::filesystem::path> m_idFiles;
};

} // namespace

TEST_F(CryptTest, RoundTripsOnTheSameMachineWithoutTheDataInTheBlob) {
    // The word in UTF-16, low byte first, as a wide string lies in memory.
    const Bytes secret = {'s', 0, 'e', 0, 'c', 0, 'r', 0, 'e', 0, 't', 0};
    const auto blob = protect(secret);
    ASSERT_TRUE(blob);
    EXPECT_EQ(std::search(blob->begin(), blob->end(), secret.begin(), secret.end()), blob->end());
    EXPECT_NE(protect(secret), blob) << "every blob has its own nonce";
    std::u16string description;
    EXPECT_EQ(unprotect(*blob, nullptr, &description), secret);
    EXPECT_EQ(description, u"proxy password");
    // Empty data must succeed with an empty vector, which is not the same as the nullopt of a
    // failure.
    EXPECT_EQ(unprotect(*protect({})), Bytes{}) << "empty data";
}

TEST_F(CryptTest, AnyChangedByteFails) {
    const auto blob = protect({1, 2, 3, 4, 5});
    ASSERT_TRUE(blob);
    // Flips one bit of each byte in turn, so a part of the blob that is not covered by the
    // integrity check shows up with its index.
    for (std::size_t i = 0; i < blob->size(); ++i) {
        Bytes changed = *blob;
        changed[i] ^= 0x01;
        // Cleared so that the code read below stems from this call and not from the round before.
        SetLastError(0);
        EXPECT_FALSE(unprotect(changed)) << "byte " << i;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << "byte " << i;
    }
    EXPECT_FALSE(unprotect(Bytes(blob->begin(), blob->end() - 1))) << "cut short";
    EXPECT_FALSE(unprotect({})) << "empty";
}

TEST_F(CryptTest, EntropyMustBeGivenAgain) {
    const Bytes entropy = {9, 9, 9};
    const auto blob = protect({1, 2, 3}, &entropy);
    ASSERT_TRUE(blob);
    EXPECT_EQ(unprotect(*blob, &entropy), (Bytes{1, 2, 3}));
    // The blob does not make up for missing entropy: leaving it out has to fail, although the
    // machine is the same.
    EXPECT_FALSE(unprotect(*blob));
}

TEST_F(CryptTest, ABlobFromAnotherMachineFails) {
    const auto blob = protect({1, 2, 3});
    ASSERT_TRUE(blob);
    // The blob is untouched and only the identity differs, so the failure can have no other cause.
    useMachineId("fedcba9876543210fedcba9876543210\n");
    EXPECT_FALSE(unprotect(*blob));
}

TEST_F(CryptTest, WithoutAnIdentityFileTheMachineFolderKeepsOneKey) {
    // Replaces the file from SetUp by a path that does not exist, which sends the platform to the
    // key in the machine folder.
    platform::testing::setMachineIdFile((m_registry.machineFolder() / "no-such-file").string());
    const auto blob = protect({7, 7});
    ASSERT_TRUE(blob);
    const auto keyFile = m_registry.machineFolder() / "data-protection.key";
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);
    EXPECT_EQ(unprotect(*blob), (Bytes{7, 7})) << "the kept key is used again";

    ScopedRegistry otherMachine; // another machine folder, so another random key
    EXPECT_FALSE(unprotect(*blob));
}

// Leaving out CRYPTPROTECT_LOCAL_MACHINE asks for protection tied to the user. That must be
// refused with an error and not quietly turned into machine scope, which other users of the
// machine could undo.
TEST_F(CryptTest, OnlyMachineScopeIsOffered) {
    BYTE byte = 1;
    DATA_BLOB in{1, &byte}, out{};
    SetLastError(0);
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}
