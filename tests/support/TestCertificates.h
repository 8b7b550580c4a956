// Certificate authorities and server certificates made when a test runs (OpenSSL, P-256 keys), so
// that no private key is ever committed: a CA signs servers named as the test wishes, written as
// PEM for a client or as a PKCS#12 keystore for a Java server.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace testpki {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

struct Identity {
    Key key;
    Cert cert;
};

inline void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
    if (!extension || !X509_add_ext(cert, extension, -1))
        throw std::runtime_error("bad certificate extension");
    X509_EXTENSION_free(extension);
}

// A certificate for commonName, valid for a day; signed by issuer, or by itself when issuer is null
// (a CA). altNames ("DNS:localhost,IP:127.0.0.1") makes it a server's.
inline Identity makeIdentity(const std::string& commonName, const Identity* issuer,
                             const std::string& altNames) {
    static long serial = 1;
    Identity made;
    made.key.reset(EVP_EC_gen("P-256"));
    made.cert.reset(X509_new());
    X509* cert = made.cert.get();
    if (!made.key || !cert) throw std::runtime_error("OpenSSL could not make a key");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, made.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509* signer = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    if (altNames.empty()) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert, signer, NID_subject_alt_name, altNames.c_str());
    }
    EVP_PKEY* signingKey = issuer ? issuer->key.get() : made.key.get();
    if (!X509_sign(cert, signingKey, EVP_sha256())) throw std::runtime_error("OpenSSL could not sign");
    return made;
}

inline Identity makeAuthority(const std::string& commonName) {
    return makeIdentity(commonName, nullptr, "");
}

// Writes the certificate (never the key) as PEM, as a CA file for a client.
inline void writePem(const Identity& identity, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) throw std::runtime_error("cannot write " + path);
    PEM_write_X509(file, identity.cert.get());
    std::fclose(file);
}

// Writes a server's key and certificate, with its issuer's certificate, as a PKCS#12 keystore
// locked by password (what a Java server loads).
inline void writePkcs12(const Identity& server, const Identity& issuer, const std::string& path,
                        const char* password) {
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, issuer.cert.get());
    PKCS12* keystore =
        PKCS12_create(password, "server", server.key.get(), server.cert.get(), chain, 0, 0, 0, 0, 0);
    sk_X509_free(chain);
    if (!keystore) throw std::runtime_error("OpenSSL could not make a keystore");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && i2d_PKCS12_fp(file, keystore) == 1;
    if (file) std::fclose(file);
    PKCS12_free(keystore);
    if (!written) throw std::runtime_error("cannot write " + path);
}

}  // namespace testpki
