// The trust check for signed code: what makes a file trusted, each reason it is not, the
// revocation choices, the call protocol and the texts of its result codes.
#include "ScopedEnv.h"
#include "TestAuthority.h"

#include "platform/base/WideString.h"
#include "platform/crypt/FileDigest.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/trust/SignatureCheck.h"
#include "platform/trust/WinTrust.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Handed to posix_spawnp so that the openssl child runs with this process's environment.
extern char** environ;

namespace fs = std::filesystem;
using testsupport::readFileBytes;
using testsupport::ScopedEnv;
using testsupport::SignatureForm;
using testsupport::SignerKind;
using testsupport::TempFolder;
using testsupport::TestAuthority;
using testsupport::TestSigner;
using testsupport::writeFileBytes;

namespace {

// A request for one file as an installer makes it: no UI, the file as subject, the generic policy.
struct TrustRequest {
    // The structures hold raw pointers into this object: pcwszFilePath into path's buffer and
    // data.pFile to fileInfo. Changing path after construction would leave the file name pointer
    // stale.
    explicit TrustRequest(const fs::path& file) : path(platform::toWide(file.string())) {
        fileInfo.cbStruct = sizeof(fileInfo);
        fileInfo.pcwszFilePath = path.c_str();
        data.cbStruct = sizeof(data);
        data.dwUIChoice = WTD_UI_NONE;
        data.dwUnionChoice = WTD_CHOICE_FILE;
        data.pFile = &fileInfo;
    }
    // A copy would still point at the path and file information of the object it was taken from.
    TrustRequest(const TrustRequest&) = delete;
    TrustRequest& operator=(const TrustRequest&) = delete;

    // Works on the same data each time, so the state handle a verify call leaves in it is there
    // for the close call that follows.
    LONG call(DWORD stateAction) {
        data.dwStateAction = stateAction;
        return WinVerifyTrust(nullptr, &action, &data);
    }

    std::u16string path;
    WINTRUST_FILE_INFO fileInfo = {};
    WINTRUST_DATA data = {};
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
};

// The check with its state: verify, then release the state.
LONG verifyTrust(const fs::path& file, DWORD revocationChecks = WTD_REVOKE_NONE, DWORD providerFlags = 0) {
    TrustRequest request(file);
    request.data.fdwRevocationChecks = revocationChecks;
    request.data.dwProvFlags = providerFlags;
    // The result is kept before closing, because the close call returns a result of its own that
    // says nothing about the file.
    const LONG result = request.call(WTD_STATEACTION_VERIFY);
    request.call(WTD_STATEACTION_CLOSE);
    return result;
}

// A machine folder whose trusted publishers hold one authority, and an installer to sign. Open to
// the arranging steps of the case tables.
class TrustTest : public testing::Test {
public:
    // The members are complete when this body runs, so the machine folder is already named in the
    // environment. No signature is written here; a test that needs one signs for itself.
    TrustTest() {
        m_authority.trustIn(m_machine.path());
        writeFileBytes(m_installer, "#!/bin/sh\necho installing\nexit 0\n");
    }

    void signWith(const TestSigner& signer, testsupport::SignOptions options = {}) {
        signer.sign(m_installer, options);
    }
    // Appends to the whole name instead of replacing the extension: setup.sh gives setup.sh.p7s.
    // It follows m_installer, so a case that changes that path changes this one too.
    fs::path signature() const { return fs::path(m_installer.string() + ".p7s"); }

    // The declaration order matters: m_machineDir reads m_machine's path and m_installer reads
    // that of m_files, so each folder must be constructed before the member that uses it.
    TempFolder m_machine;
    ScopedEnv m_machineDir{"FENNICK_MACHINE_DIR", m_machine.path().string()};
    TempFolder m_files;
    fs::path m_installer = m_files.path() / "setup.sh";
    // The impostor case creates a second authority with exactly this name, so the two texts must
    // stay equal for that case to test anything.
    TestAuthority m_authority{"Fennick Test CA"};
    // OpenSSL's locations of the system's store, for the case that sets them.
    std::optional<ScopedEnv> m_systemDir;
    // Empty unless a case fills them. They live in the fixture because the check runs after the
    // arranging function has returned, when a local variable would already be gone.
    std::optional<ScopedEnv> m_systemFile;
};

// One row of the table: arrange changes the fixture before the check, and expected is the exact
// result code, with 0 for a trusted file. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct TrustCase {
    const char* name;
    std::function<void(TrustTest&)> arrange;
    LONG expected;
};

// GoogleTest finds this by argument lookup and prints the name for a parameter; without it a
// failure would show the bytes of the structure.
void PrintTo(const TrustCase& c, std::ostream* os) {
    *os << c.name;
}

class FileTrust : public TrustTest, public testing::WithParamInterface<TrustCase> {};

TEST_P(FileTrust, GivesTheExpectedResult) {
    // The fixture itself is passed, so a case can sign, damage or even rename the installer. The
    // streamed part is evaluated only on a failure, where it runs the check again to show the code
    // in hexadecimal.
    GetParam().arrange(*this);
    EXPECT_EQ(verifyTrust(m_installer), GetParam().expected) << std::hex << verifyTrust(m_installer);
}

// Changes one bit and keeps the length, so only the digest can tell. The file must not be empty,
// as there would be no byte to change. For the 33-byte installer, index 16 is the first n of
// "installing", which becomes o. A second call would restore the file.
void flipByte(const fs::path& file) {
    std::string bytes = readFileBytes(file);
    bytes[bytes.size() / 2] ^= 0x01;
    writeFileBytes(file, bytes);
}

const TrustCase kTrustCases[] = {
    {"SignedByATrustedAuthority", [](TrustTest& t) { t.signWith(t.m_authority.issueSigner()); }, 0},
    {"PemSignature",
     [](TrustTest& t) { t.signWith(t.m_authority.issueSigner(), {.form = SignatureForm::Pem}); }, 0},
    {"EmptyFile",
     [](TrustTest& t) {
         // Emptied before signing, so the signature covers zero bytes and must still be accepted.
         writeFileBytes(t.m_installer, "");
         t.signWith(t.m_authority.issueSigner());
     },
     0},
    {"ThroughAnIntermediateInTheSignature",
     [](TrustTest& t) { t.signWith(t.m_authority.issueAuthority("Fennick Test Issuing CA").issueSigner()); },
     0},
    {"PublisherCertificateTrustedItself",
     [](TrustTest& t) {
         // The issuing authority is a temporary that appears in no trust folder. Trust can
         // therefore come only from the publisher's own certificate, added on the next line.
         const TestSigner publisher = TestAuthority("Unlisted CA").issueSigner();
         publisher.trustIn(t.m_machine.path());
         t.signWith(publisher);
     },
     0},
    {"TamperedByte",
     [](TrustTest& t) {
         // Signing must come first: the signature then holds the digest of the old bytes, and the
         // later change makes the two differ.
         t.signWith(t.m_authority.issueSigner());
         flipByte(t.m_installer);
     },
     TRUST_E_BAD_DIGEST},
    {"ByteAppended",
     [](TrustTest& t) {
         // The signed bytes are all still there in front, so a check that stopped at the signed
         // length would miss the addition.
         t.signWith(t.m_authority.issueSigner());
         writeFileBytes(t.m_installer, readFileBytes(t.m_installer) + "\n");
     },
     TRUST_E_BAD_DIGEST},
    {"NoSignatureFile", [](TrustTest&) {}, TRUST_E_NOSIGNATURE},
    {"UntrustedAuthority", [](TrustTest& t) { t.signWith(TestAuthority("Unlisted CA").issueSigner()); },
     CERT_E_UNTRUSTEDROOT},
    {"ImpostorAuthorityWithTheTrustedName",
     [](TrustTest& t) { t.signWith(TestAuthority("Fennick Test CA").issueSigner()); }, CERT_E_UNTRUSTEDROOT},
    {"AuthorityOnlyInTheSystemStore",
     [](TrustTest& t) {
         // The system's store must not count: point OpenSSL's default locations at the authority.
         const TestAuthority systemOnly("System Store CA");
         // Placed under m_files and not m_machine, so the authority is absent from the folder that
         // the environment names as the machine's.
         systemOnly.trustIn(t.m_files.path());
         const fs::path folder = t.m_files.path() / "trusted-publishers";
         t.m_systemDir.emplace("SSL_CERT_DIR", folder.string());
         // Takes the first file in the folder, which exists because trustIn has just written
         // there; dereferencing the iterator of an empty folder would be undefined.
         t.m_systemFile.emplace("SSL_CERT_FILE", fs::directory_iterator(folder)->path().string());
         t.signWith(systemOnly.issueSigner());
     },
     CERT_E_UNTRUSTEDROOT},
    {"NoTrustedPublishers",
     [](TrustTest& t) {
         // The signature is sound and its authority was trusted until the next line, so the
         // missing folder alone decides the result.
         t.signWith(t.m_authority.issueSigner());
         fs::remove_all(t.m_machine.path() / "trusted-publishers");
     },
     CERT_E_UNTRUSTEDROOT},
    {"Expired", [](TrustTest& t) { t.signWith(t.m_authority.issueSigner(SignerKind::Expired)); },
     CERT_E_EXPIRED},
    {"NotYetValid", [](TrustTest& t) { t.signWith(t.m_authority.issueSigner(SignerKind::NotYetValid)); },
     CERT_E_EXPIRED},
    {"ServerUsageOnly",
     [](TrustTest& t) { t.signWith(t.m_authority.issueSigner(SignerKind::NoCodeSigningUsage)); },
     CERT_E_WRONG_USAGE},
    {"NoExtendedUsage",
     [](TrustTest& t) { t.signWith(t.m_authority.issueSigner(SignerKind::NoExtendedUsage)); },
     CERT_E_WRONG_USAGE},
    {"SignerCertificateLeftOut",
     [](TrustTest& t) { t.signWith(t.m_authority.issueSigner(), {.withCertificates = false}); },
     TRUST_E_NO_SIGNER_CERT},
    {"GarbageSignature",
     [](TrustTest& t) { writeFileBytes(t.signature(), std::string("\x30\x82\x01\x00junk", 8)); },
     CRYPT_E_BAD_MSG},
    {"EmptySignature", [](TrustTest& t) { writeFileBytes(t.signature(), ""); }, CRYPT_E_BAD_MSG},
    {"CertificateInPlaceOfSignature",
     [](TrustTest& t) {
         // A well-formed file of the wrong kind, unlike the garbage case: it is the authority's
         // certificate, which the fixture's constructor put in the folder.
         fs::copy_file(*fs::directory_iterator(t.m_machine.path() / "trusted-publishers"), t.signature());
     },
     CRYPT_E_BAD_MSG},
    {"FileMissing",
     [](TrustTest& t) {
         // The signature file stays behind, so the result must report the missing installer and
         // not a missing signature.
         t.signWith(t.m_authority.issueSigner());
         fs::remove(t.m_installer);
     },
     ERROR_FILE_NOT_FOUND},
    {"FolderMissing", [](TrustTest& t) { t.m_installer = t.m_files.path() / "gone" / "setup.sh"; },
     ERROR_PATH_NOT_FOUND},
};

// The generator names each test after its row, so a failure reads as the case and not as an index.
INSTANTIATE_TEST_SUITE_P(Cases, FileTrust, testing::ValuesIn(kTrustCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two scope fields are passed on separately because some rows let them disagree. signerRevoked
// matters only when listPublished is set; without a list there is nowhere to record it.
struct RevocationCase {
    const char* name;
    DWORD revocationChecks;
    DWORD providerFlags;
    bool listPublished;
    bool signerRevoked;
    LONG expected;
};

void PrintTo(const RevocationCase& c, std::ostream* os) {
    *os << c.name;
}

class Revocation : public TrustTest, public testing::WithParamInterface<RevocationCase> {};

TEST_P(Revocation, FollowsTheChosenScope) {
    const RevocationCase& c = GetParam();
    const TestSigner signer = m_authority.issueSigner();
    signWith(signer);
    if (c.listPublished) {
        // Left empty, this still publishes a list, one that names nobody. That is what separates
        // the row that passes as not revoked from the row that fails for want of a list.
        std::vector<const TestSigner*> revoked;
        if (c.signerRevoked)
            revoked.push_back(&signer);
        m_authority.publishRevocations(m_machine.path(), revoked);
    }
    EXPECT_EQ(verifyTrust(m_installer, c.revocationChecks, c.providerFlags), c.expected);
}

// The rows pair up. The same revoked signer fails when the whole chain is asked for and passes
// when nothing is. A provider flag then reverses each choice: it switches off a requested check,
// and switches one on where the other field asks for none.
const RevocationCase kRevocationCases[] = {
    {"WholeChainRevoked", WTD_REVOKE_WHOLECHAIN, 0, true, true, CERT_E_REVOKED},
    {"WholeChainNotRevoked", WTD_REVOKE_WHOLECHAIN, 0, true, false, 0},
    {"WholeChainWithoutList", WTD_REVOKE_WHOLECHAIN, 0, false, false, CERT_E_REVOCATION_FAILURE},
    {"NoneAsked", WTD_REVOKE_NONE, 0, true, true, 0},
    {"ProviderFlagNoneOverrules", WTD_REVOKE_WHOLECHAIN, WTD_REVOCATION_CHECK_NONE, true, true, 0},
    {"ProviderFlagSignerOnly", WTD_REVOKE_NONE, WTD_REVOCATION_CHECK_END_CERT, true, true, CERT_E_REVOKED},
    {"ProviderFlagChainWithoutList", WTD_REVOKE_NONE, WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT, false, false,
     CERT_E_REVOCATION_FAILURE},
};

INSTANTIATE_TEST_SUITE_P(Cases, Revocation, testing::ValuesIn(kRevocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a program with an argument vector and returns its exit status, or -1.
int runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The argument vector has no length, so the null pointer marks its end.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, so anything but 0 is a failure. The
    // program is searched for in PATH.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by a signal has no exit status and counts as -1, so it can't pass for a
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(TrustTest, AcceptsASignatureMadeWithTheOpensslCommand) {
    const TestSigner signer = m_authority.issueSigner();
    const fs::path certificate = m_files.path() / "publisher.pem";
    const fs::path key = m_files.path() / "publisher.key";
    // The command reads the certificate and the key from files, so both must be written before it
    // runs.
    signer.writePem(certificate, key);
    // The older form of the command: a detached signature in PEM with the "PKCS7" armour.
    ASSERT_EQ(runProgram({"openssl", "smime", "-sign", "-binary", "-in", m_installer.string(), "-signer",
                          certificate.string(), "-inkey", key.string(), "-outform", "PEM", "-out",
                          signature().string()}),
              0);
    // rfind with position 0 can match only at the start, which makes this a prefix test. It makes
    // sure that the form under test is really the one the command produced.
    ASSERT_EQ(readFileBytes(signature()).rfind("-----BEGIN PKCS7-----", 0), 0u);
    EXPECT_EQ(verifyTrust(m_installer), 0);
    // Shows that the acceptance above rested on the content and not merely on a readable
    // signature.
    flipByte(m_installer);
    EXPECT_EQ(verifyTrust(m_installer), TRUST_E_BAD_DIGEST);
}

// The file opened for reading; the handle closes with the result.
platform::UniqueHandle openForReading(const fs::path& path) {
    // Kept in a variable so that the characters outlive the call that reads them through a raw
    // pointer.
    const std::u16string wide = platform::toWide(path.string());
    return platform::UniqueHandle(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Signatures made with the openssl command and each digest: SHA-1 and MD5 are refused with their
// own reason, which the signature names, whatever else is right about it.
TEST_F(TrustTest, RefusesASignatureWhoseDigestIsWeak) {
    // Two kinds of signer, so that the refusal of SHA-1 is shown not to depend on the key: it is
    // tried with both, and stronger digests pass with both.
    const TestSigner rsa = m_authority.issueSigner(SignerKind::RsaCodeSigning);
    const TestSigner ecdsa = m_authority.issueSigner();
    const struct {
        const TestSigner* signer;
        const char* digest;
        LONG expected;
        std::u16string weak;
    } cases[] = {
        {&rsa, "sha1", NTE_BAD_ALGID, u"SHA-1"},
        {&rsa, "md5", NTE_BAD_ALGID, u"MD5"},
        {&ecdsa, "sha1", NTE_BAD_ALGID, u"SHA-1"},
        {&rsa, "sha256", 0, u""},
        {&ecdsa, "sha384", 0, u""},
        {&rsa, "sha512", 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digest);
        // Signs the same installer anew in each round, so the rows don't build on each other.
        c.signer->signWithCommand(m_installer, c.digest);
        EXPECT_EQ(verifyTrust(m_installer), c.expected) << std::hex << verifyTrust(m_installer);
        // The handle is of the signature file, not of the installer. It is a temporary that lives
        // to the end of the full expression, long enough for the call to read from it.
        EXPECT_EQ(platform::weakSignatureDigest(openForReading(signature()).get()), c.weak);
    }
    EXPECT_EQ(platform::weakSignatureDigest(INVALID_HANDLE_VALUE), u"");
}

TEST_F(TrustTest, VerifyLeavesAStateThatCloseReleases) {
    signWith(m_authority.issueSigner());
    TrustRequest request(m_installer);
    // This action checks and keeps nothing, so the handle stays null and no close call is due.
    EXPECT_EQ(request.call(WTD_STATEACTION_IGNORE), 0);
    EXPECT_EQ(request.data.hWVTStateData, nullptr);

    // One request serves all the calls, since the state handle travels in its data from the verify
    // call to the close call.
    EXPECT_EQ(request.call(WTD_STATEACTION_VERIFY), 0);
    EXPECT_NE(request.data.hWVTStateData, nullptr);
    EXPECT_EQ(request.call(WTD_STATEACTION_CLOSE), 0);
    EXPECT_EQ(request.data.hWVTStateData, nullptr);

    // A failed check leaves a state too, which the caller closes the same way.
    flipByte(m_installer);
    // Reuses the request whose handle was just reset, so the state seen next comes from this
    // failed check.
    EXPECT_EQ(request.call(WTD_STATEACTION_VERIFY), TRUST_E_BAD_DIGEST);
    EXPECT_NE(request.data.hWVTStateData, nullptr);
    // Closing succeeds although the check failed; its result tells about the release alone.
    EXPECT_EQ(request.call(WTD_STATEACTION_CLOSE), 0);
    EXPECT_EQ(request.data.hWVTStateData, nullptr);
}

TEST_F(TrustTest, AGivenOpenFileIsCheckedFromItsStartWhateverThePathNamesByThen) {
    signWith(m_authority.issueSigner());
    platform::UniqueHandle file(CreateFileW(platform::toWide(m_installer.string()).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.valid());
    char head[4];
    // Moves the position to 4, so a check that read on from there would leave out the first four
    // bytes and get another digest.
    ASSERT_TRUE(ReadFile(file.get(), head, sizeof head, nullptr, nullptr)) << "the position is not the start";
    // The path now names other bytes; the open file keeps the signed ones.
    writeFileBytes(m_files.path() / "other", "#!/bin/sh\necho something else\n");
    // A rename replaces the directory entry only. The handle opened before keeps referring to the
    // old file and its signed bytes.
    fs::rename(m_files.path() / "other", m_installer);
    // The control for what follows: going by the path, the old signature meets the new bytes, so
    // an accepted result below can only come from the handle.
    EXPECT_EQ(verifyTrust(m_installer), TRUST_E_BAD_DIGEST) << "the path alone";

    TrustRequest request(m_installer);
    // The path stays set beside the handle, and the expected 0 shows that the content is read from
    // the handle.
    request.fileInfo.hFile = file.get();
    EXPECT_EQ(request.call(WTD_STATEACTION_IGNORE), 0);
    EXPECT_EQ(request.call(WTD_STATEACTION_IGNORE), 0) << "and again: each check reads from the start";
}

TEST_F(TrustTest, RefusesWhatItDoesNotServe) {
    signWith(m_authority.issueSigner());
    {
        // The unspoiled request must pass first, or the refusals below could have another cause.
        TrustRequest sound(m_installer);
        EXPECT_EQ(sound.call(WTD_STATEACTION_IGNORE), 0) << "the request itself is sound";
        EXPECT_EQ(WinVerifyTrust(nullptr, nullptr, &sound.data), E_INVALIDARG);
        EXPECT_EQ(WinVerifyTrust(nullptr, &sound.action, nullptr), E_INVALIDARG);
        // One changed byte at the end gives an identifier that names no known policy. This comes
        // last because it spoils the request for good.
        sound.action.Data4[7] ^= 0xFF;
        EXPECT_EQ(sound.call(WTD_STATEACTION_IGNORE), TRUST_E_PROVIDER_UNKNOWN);
    }
    // Each row breaks one thing in a request that is otherwise complete, so the expected code
    // belongs to that fault. The row without a path reaches through pFile into the request's own
    // file information.
    const struct {
        const char* what;
        std::function<void(WINTRUST_DATA&)> spoil;
        LONG expected;
    } faults[] = {
        {"a catalog subject", [](WINTRUST_DATA& d) { d.dwUnionChoice = WTD_CHOICE_CATALOG; },
         TRUST_E_SUBJECT_FORM_UNKNOWN},
        {"no file", [](WINTRUST_DATA& d) { d.pFile = nullptr; }, E_INVALIDARG},
        {"no path", [](WINTRUST_DATA& d) { d.pFile->pcwszFilePath = nullptr; }, E_INVALIDARG},
        {"a structure too short", [](WINTRUST_DATA& d) { d.cbStruct = 8; }, E_INVALIDARG},
    };
    for (const auto& fault : faults) {
        // A new request for each row, since the change a row makes stays in the structure.
        TrustRequest request(m_installer);
        fault.spoil(request.data);
        EXPECT_EQ(request.call(WTD_STATEACTION_IGNORE), fault.expected) << fault.what;
    }
    TrustRequest unknownState(m_installer);
    EXPECT_EQ(unknownState.call(99), E_INVALIDARG);
}

// Returns the system's text for a code in one language, or an empty string when there is none,
// because the call then reports 0 characters. Inserts are ignored since no arguments are passed;
// the buffer size counts characters, not bytes.
std::u16string systemText(LONG code, DWORD language) {
    WCHAR buffer[1024] = {0};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), language, buffer, 1024, nullptr);
    return std::u16string(buffer, n);
}

TEST(TrustMessages, EveryResultHasItsOwnTextInEnglishAndGerman) {
    const LONG codes[] = {TRUST_E_PROVIDER_UNKNOWN,
                          TRUST_E_SUBJECT_FORM_UNKNOWN,
                          TRUST_E_NOSIGNATURE,
                          CERT_E_EXPIRED,
                          CERT_E_UNTRUSTEDROOT,
                          CERT_E_CHAINING,
                          CERT_E_REVOKED,
                          CERT_E_REVOCATION_FAILURE,
                          CERT_E_WRONG_USAGE,
                          TRUST_E_NO_SIGNER_CERT,
                          TRUST_E_CERT_SIGNATURE,
                          TRUST_E_BAD_DIGEST,
                          CRYPT_E_BAD_MSG,
                          NTE_BAD_ALGID,
                          E_INVALIDARG};
    // Collects the English texts alone; the German ones are compared with their English
    // counterparts and not with each other.
    std::set<std::u16string> seen;
    for (const LONG code : codes) {
        // 0x0409 is the language identifier of US English, and 0x0407 that of German as used in
        // Germany.
        const std::u16string english = systemText(code, 0x0409);
        const std::u16string german = systemText(code, 0x0407);
        // More than two characters, because the line end that is checked below already takes two:
        // a text of nothing else must not pass.
        ASSERT_GT(english.size(), 2u) << std::hex << code;
        ASSERT_GT(german.size(), 2u) << std::hex << code;
        EXPECT_TRUE(english.ends_with(u"\r\n") && german.ends_with(u"\r\n")) << std::hex << code;
        EXPECT_NE(english, german) << std::hex << code;
        // insert reports false in second when the text was there already, which means that two
        // codes share a message.
        EXPECT_TRUE(seen.insert(english).second) << "text repeated for " << std::hex << code;
    }
    // One code is compared in full in both languages, so texts that are merely distinct but belong
    // to other codes would be noticed.
    EXPECT_EQ(systemText(TRUST_E_NOSIGNATURE, 0x0409), u"No signature was found for the file.\r\n");
    EXPECT_EQ(systemText(TRUST_E_NOSIGNATURE, 0x0407), u"Für die Datei wurde keine Signatur gefunden.\r\n");
}

TEST_F(TrustTest, SignatureNamesItsSignerWhateverTheTrust) {
    // The name asked for here is the one that must come back from the signature below.
    signWith(m_authority.issueSigner(SignerKind::CodeSigning, "Zentrova Publisher"));
    EXPECT_EQ(platform::detachedSignerNames(openForReading(signature()).get()), u"Zentrova Publisher");
    // Replaces the first signature, so the next name can only come from the new one, whose
    // authority is in no trust folder.
    signWith(TestAuthority("Unlisted CA").issueSigner(SignerKind::CodeSigning, "Mallory"),
             {.form = SignatureForm::Pem});
    EXPECT_EQ(platform::detachedSignerNames(openForReading(signature()).get()), u"Mallory")
        << "untrusted, PEM";
    writeFileBytes(signature(), "not a signature");
    EXPECT_EQ(platform::detachedSignerNames(openForReading(signature()).get()), u"");
    EXPECT_EQ(platform::detachedSignerNames(INVALID_HANDLE_VALUE), u"");
}

// The inputs are an empty file, three bytes and 200000 bytes, so the digest is checked with no
// data at all and over a long file.
TEST_F(TrustTest, FileDigestIsTheSha256OfEveryByte) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(200000, 'a'), "2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be"},
    };
    for (const auto& c : cases) {
        writeFileBytes(m_installer, c.bytes);
        // The handle closes at the end of this statement, before the next round writes the file
        // again.
        EXPECT_EQ(platform::sha256Hex(openForReading(m_installer).get()), c.digest) << c.bytes.size();
    }
    // An invalid handle gives no digest, which keeps it apart from an empty file: that one has the
    // digest in the first row.
    EXPECT_EQ(platform::sha256Hex(INVALID_HANDLE_VALUE), "");
}

TEST(Sha256Test, TakenInPiecesItIsTheDigestOfTheWholeAndStartsOverOnReset) {
    platform::Sha256 digest;
    // Before any update this is the digest of no bytes, the same value the empty file gives above.
    EXPECT_EQ(digest.hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    digest.update("a", 1);
    EXPECT_EQ(digest.hex(), "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb");
    // Follows the "a" already taken, so the digest must equal that of "abc" in one piece. It would
    // not if the earlier hex call had finished or cleared the state.
    digest.update("bc", 2);
    EXPECT_EQ(digest.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
        << "asking for the digest on the way does not end it";
    // Without this the next update would continue the old input and give the digest of "abcabc".
    digest.reset();
    digest.update("abc", 3);
    EXPECT_EQ(digest.hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
