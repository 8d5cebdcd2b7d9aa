#include "platform/trust/SignatureCheck.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/TrustErrors.h"
#include "platform/trust/TrustedPublishers.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace platform {

namespace {

// OpenSSL keeps its complaints per thread; none of ours may be left for the next user.
struct ErrorQueueGuard {
    ~ErrorQueueGuard() { ERR_clear_error(); }
};

// Reads a signature in DER or, failing that, in PEM ("CMS" or "PKCS7" armour).
openssl::Cms readSignature(HANDLE signatureFile) {
    openssl::Bio in(BIO_new_fd(fileDescriptor(signatureFile), BIO_NOCLOSE));
    if (!in)
        return nullptr;
    openssl::Cms cms(d2i_CMS_bio(in.get(), nullptr));
    if (!cms && BIO_seek(in.get(), 0) == 0)
        cms.reset(PEM_read_bio_CMS(in.get(), nullptr, nullptr, nullptr));
    return cms;
}

// The signature in signatureFile when it is CMS signed data; null when there is none.
openssl::Cms readSignedData(HANDLE signatureFile) {
    if (fileDescriptor(signatureFile) < 0)
        return nullptr;
    openssl::Cms cms = readSignature(signatureFile);
    if (cms && OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        cms.reset();
    return cms;
}

HRESULT chainError(int verifyError) {
    switch (verifyError) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return CERT_E_EXPIRED;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        return CERT_E_UNTRUSTEDROOT;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        return TRUST_E_CERT_SIGNATURE;
    case X509_V_ERR_CERT_REVOKED:
        return CERT_E_REVOKED;
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE:
    case X509_V_ERR_DIFFERENT_CRL_SCOPE:
        return CERT_E_REVOCATION_FAILURE;
    case X509_V_ERR_INVALID_PURPOSE:
        return CERT_E_WRONG_USAGE;
    default:
        return CERT_E_CHAINING;
    }
}

// The trusted publishers, checked at the platform's current time; the chain may end in any of
// them, a publisher's own certificate included.
openssl::Store trustedStore(RevocationScope revocation) {
    openssl::Store store = loadTrustedPublishers(trustedPublishersFolder());
    if (!store)
        return store;
    X509_VERIFY_PARAM* param = X509_STORE_get0_param(store.get());
    X509_VERIFY_PARAM_set_time(param, static_cast<time_t>(_time64(nullptr)));
    unsigned long flags = X509_V_FLAG_PARTIAL_CHAIN;
    if (revocation != RevocationScope::None)
        flags |= X509_V_FLAG_CRL_CHECK;
    if (revocation == RevocationScope::WholeChain)
        flags |= X509_V_FLAG_CRL_CHECK_ALL;
    X509_VERIFY_PARAM_set_flags(param, flags);
    return store;
}

bool allowsCodeSigning(X509* certificate) {
    return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) &&
           (X509_get_extended_key_usage(certificate) & XKU_CODE_SIGN);
}

// The signer's chain to a trusted publisher, then the signer's right to sign code.
HRESULT checkSigner(X509_STORE* store, X509* signer, STACK_OF(X509) * carried) {
    openssl::StoreContext context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store, signer, carried) != 1)
        return E_OUTOFMEMORY;
    if (X509_verify_cert(context.get()) != 1)
        return chainError(X509_STORE_CTX_get_error(context.get()));
    return allowsCodeSigning(signer) ? S_OK : CERT_E_WRONG_USAGE;
}

HRESULT checkSigners(CMS_ContentInfo* cms, RevocationScope revocation) {
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
    if (signers == nullptr || sk_CMS_SignerInfo_num(signers) == 0)
        return TRUST_E_NOSIGNATURE;
    openssl::Store store = trustedStore(revocation);
    if (!store)
        return E_OUTOFMEMORY;
    openssl::Certificates carried(CMS_get1_certs(cms));
    CMS_set1_signers_certs(cms, nullptr, 0);
    for (int i = 0; i < sk_CMS_SignerInfo_num(signers); ++i) {
        X509* signer = nullptr;
        CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, i), nullptr, &signer, nullptr, nullptr);
        if (signer == nullptr)
            return TRUST_E_NO_SIGNER_CERT;
        if (const HRESULT result = checkSigner(store.get(), signer, carried.get()); result != S_OK)
            return result;
    }
    return S_OK;
}

// Streams the file through the signature's digest: the bytes are hashed as they are read, in
// small blocks, never held whole. Binary mode: the bytes are taken exactly as they are.
HRESULT checkDigest(CMS_ContentInfo* cms, HANDLE file) {
    openssl::Bio content(BIO_new_fd(fileDescriptor(file), BIO_NOCLOSE));
    if (!content)
        return E_OUTOFMEMORY;
    const unsigned flags = CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY;
    return CMS_verify(cms, nullptr, nullptr, content.get(), nullptr, flags) == 1 ? S_OK : TRUST_E_BAD_DIGEST;
}

// The digests code may be signed with: SHA-2 and SHA-3. Collisions of SHA-1 and MD5 can be made,
// so a signature over either proves nothing about the file; code-signing policies refuse them.
bool strongDigest(int nid) {
    switch (nid) {
    case NID_sha224:
    case NID_sha256:
    case NID_sha384:
    case NID_sha512:
    case NID_sha512_224:
    case NID_sha512_256:
    case NID_sha3_224:
    case NID_sha3_256:
    case NID_sha3_384:
    case NID_sha3_512:
        return true;
    default:
        return false;
    }
}

std::string algorithmName(const ASN1_OBJECT* algorithm) {
    const int nid = OBJ_obj2nid(algorithm);
    if (nid == NID_sha1)
        return "SHA-1";
    if (nid != NID_undef)
        return OBJ_nid2sn(nid);
    char text[128] = {0};
    OBJ_obj2txt(text, sizeof text, algorithm, 1);
    return text;
}

// The first refused digest of the signers: the digest algorithm itself, or the digest that the
// signature algorithm names (sha1WithRSAEncryption, ecdsa-with-SHA1, ...); empty when all are strong.
std::string weakDigestOf(CMS_ContentInfo* cms) {
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
    for (int i = 0; signers && i < sk_CMS_SignerInfo_num(signers); ++i) {
        X509_ALGOR* digest = nullptr;
        X509_ALGOR* signature = nullptr;
        CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, i), nullptr, nullptr, &digest, &signature);
        if (digest == nullptr || !strongDigest(OBJ_obj2nid(digest->algorithm)))
            return digest != nullptr ? algorithmName(digest->algorithm) : "none";
        int signatureDigest = NID_undef;
        if (signature != nullptr &&
            OBJ_find_sigid_algs(OBJ_obj2nid(signature->algorithm), &signatureDigest, nullptr) == 1 &&
            signatureDigest != NID_undef && !strongDigest(signatureDigest))
            return algorithmName(OBJ_nid2obj(signatureDigest));
    }
    return {};
}

// The certificate's common name, or its whole subject on one line without one.
std::string certificateName(X509* certificate) {
    X509_NAME* subject = X509_get_subject_name(certificate);
    char name[256] = {0};
    if (X509_NAME_get_text_by_NID(subject, NID_commonName, name, sizeof name) > 0)
        return name;
    openssl::Bio out(BIO_new(BIO_s_mem()));
    if (!out || X509_NAME_print_ex(out.get(), subject, 0, XN_FLAG_ONELINE) < 0)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

std::u16string detachedSignerNames(HANDLE signatureFile) {
    ErrorQueueGuard clearErrors;
    openssl::Cms cms = readSignedData(signatureFile);
    if (!cms)
        return {};
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
    CMS_set1_signers_certs(cms.get(), nullptr, 0);
    std::string names;
    for (int i = 0; signers && i < sk_CMS_SignerInfo_num(signers); ++i) {
        X509* signer = nullptr;
        CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, i), nullptr, &signer, nullptr, nullptr);
        if (signer == nullptr)
            continue;
        names += (names.empty() ? "" : ", ") + certificateName(signer);
    }
    return toWide(names);
}

HRESULT checkDetachedSignature(HANDLE file, HANDLE signatureFile, RevocationScope revocation) {
    ErrorQueueGuard clearErrors;
    if (fileDescriptor(signatureFile) < 0)
        return TRUST_E_NOSIGNATURE;
    openssl::Cms cms = readSignedData(signatureFile);
    if (!cms)
        return CRYPT_E_BAD_MSG;
    // The chain is checked before the digest, so an untrusted signer costs no pass over the file.
    if (const HRESULT result = checkSigners(cms.get(), revocation); result != S_OK)
        return result;
    if (!weakDigestOf(cms.get()).empty())
        return NTE_BAD_ALGID;
    return checkDigest(cms.get(), file);
}

std::u16string weakSignatureDigest(HANDLE signatureFile) {
    ErrorQueueGuard clearErrors;
    openssl::Cms cms = readSignedData(signatureFile);
    if (!cms)
        return {};
    return toWide(weakDigestOf(cms.get()));
}

} // namespace platform
