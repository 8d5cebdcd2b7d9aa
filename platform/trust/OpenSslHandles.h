#pragma once
// Owning pointers for the OpenSSL objects of the trust check, so each is freed on every way out.

// The PEM declarations of CMS appear only when pem.h comes first.
#include <openssl/pem.h>

#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace platform::openssl {

template <auto Free> struct Deleter {
    template <class T> void operator()(T* p) const { Free(p); }
};

inline void freeCertificates(STACK_OF(X509) * certificates) {
    sk_X509_pop_free(certificates, X509_free);
}

using Bio = std::unique_ptr<BIO, Deleter<&BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<&CMS_ContentInfo_free>>;
using Certificate = std::unique_ptr<X509, Deleter<&X509_free>>;
using Certificates = std::unique_ptr<STACK_OF(X509), Deleter<&freeCertificates>>;
using RevocationList = std::unique_ptr<X509_CRL, Deleter<&X509_CRL_free>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<&EVP_PKEY_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<&X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<&X509_STORE_CTX_free>>;

} // namespace platform::openssl
