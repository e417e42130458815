/*
 * Builds X.509 certificates with OpenSSL and turns them and their keys into PEM or DER.
 * Authorities and issued certificates both go through MakeCertificate, which fills, extends and
 * signs a certificate and hands back a decoded copy. Keys come from GenerateRSAKey, which counts
 * its calls within the process and uses the count as a file name in a folder shared between
 * processes. The PEM texts are collected in memory BIOs and copied out before the BIO is freed.
 */
#include "testing/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "testing/openssl_step.h"
#include "testing/test_bio.h"

namespace testing_support {
namespace {

constexpr std::string_view kCertificateFixture = "test certificates";

[[noreturn]] void FailCertificateStep(std::string_view operation) {
    FailOpenSSLStep(kCertificateFixture, operation);
}

void CheckCertificateStep(int result, std::string_view operation) {
    CheckOpenSSLStep(result, kCertificateFixture, operation);
}

// An empty value adds no entry. The length of -1 makes OpenSSL measure the text up to its first
// NUL, and the last two arguments append the entry as a new name component, so the order of the
// calls is the order in the name.
void AddNameEntry(X509_NAME* name, const char* field, const std::string& value) {
    if (value.empty()) return;
    CheckCertificateStep(X509_NAME_add_entry_by_txt(
                             name, field, MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0),
                         field);
}

// The context tells OpenSSL which certificates to consult for values such as "hash" and
// "keyid:always", which are computed from a certificate and not taken literally.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) FailCertificateStep(OBJ_nid2sn(nid));
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this extension is freed in either case, and before the check
    // that may throw.
    X509_EXTENSION_free(extension);
    CheckCertificateStep(added, OBJ_nid2sn(nid));
}

std::string AltNames(const CertificateRequest& request) {
    std::string names;
    auto add = [&names](const char* kind, const std::string& value) {
        if (!names.empty()) names += ',';
        names += kind;
        names += value;
    };
    for (const std::string& dns : request.dnsNames) add("DNS:", dns);
    for (const std::string& ip : request.ipAddresses) add("IP:", ip);
    return names;
}

// Builds and signs the certificate; issuer null makes it self-signed.
TestX509 MakeCertificate(const CertificateRequest& request, EVP_PKEY* subjectKey,
                         X509* issuerCertificate, EVP_PKEY* issuerKey) {
    TestX509 certificate(X509_new());
    if (!certificate) FailCertificateStep("X509_new");
    X509* made = certificate.get();
    // A self-signed certificate is its own issuer, so its subject name has to be filled in before
    // it is copied as the issuer name below.
    X509* issuer = issuerCertificate ? issuerCertificate : made;
    CheckCertificateStep(X509_set_version(made, X509_VERSION_3), "X509_set_version");
    CheckCertificateStep(ASN1_INTEGER_set(X509_get_serialNumber(made), request.serialNumber),
                         "serial number");
    // Both offsets are seconds from now: the default start of -3600 lies an hour back, and the
    // default end of 2592000 is 30 days ahead.
    if (!X509_gmtime_adj(X509_getm_notBefore(made), request.notBefore.count()) ||
        !X509_gmtime_adj(X509_getm_notAfter(made), request.notAfter.count())) {
        FailCertificateStep("validity");
    }
    CheckCertificateStep(X509_set_pubkey(made, subjectKey), "X509_set_pubkey");
    // This pointer leads into the certificate itself, so the entries added through it need no
    // later call to store them.
    X509_NAME* subject = X509_get_subject_name(made);
    AddNameEntry(subject, "O", request.organization);
    AddNameEntry(subject, "CN", request.commonName);
    CheckCertificateStep(X509_set_issuer_name(made, X509_get_subject_name(issuer)),
                         "X509_set_issuer_name");

    const bool authority = request.role == CertificateRole::Authority;
    AddExtension(made, issuer, NID_basic_constraints,
                 authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(
        made, issuer, NID_key_usage,
        authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    // The "hash" is taken from the public key, which must already be set. The authority key
    // identifier comes second because it is copied from the issuer's subject key identifier, which
    // for a self-signed certificate is the one added here.
    AddExtension(made, issuer, NID_subject_key_identifier, "hash");
    AddExtension(made, issuer, NID_authority_key_identifier, "keyid:always");
    const std::string altNames = AltNames(request);
    if (!altNames.empty()) AddExtension(made, issuer, NID_subject_alt_name, altNames);

    // The signature covers all the fields and extensions above, so signing has to be the last
    // change.
    CheckCertificateStep(X509_sign(made, issuerKey, EVP_sha256()), "X509_sign");
    // The signed certificate caches the subject's whole key as its public key; a copy
    // decoded from DER holds the public half only, as a certificate read from a file does.
    TestX509 decoded(X509_dup(made));
    if (!decoded) FailCertificateStep("X509_dup");
    return decoded;
}

// The data pointer belongs to the BIO, so the bytes are copied while the BIO is alive.
std::string DrainMemoryBIO(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

TestBIO NewMemorySink() {
    TestBIO bio(BIO_new(BIO_s_mem()));
    if (!bio) FailCertificateStep("BIO_new");
    return bio;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush pushes buffered bytes out now, so that a full disk or an unopened file shows up
    // here and not unnoticed in the destructor.
    if (!out.flush()) throw std::runtime_error("test certificates: cannot write " + path.string());
}

// The effective user id in the name gives each user a separate folder. An existing folder is
// accepted as it is.
std::filesystem::path RSAKeyPoolFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ferrio-test-rsa-keys-" + std::to_string(geteuid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Answers null both for a file that cannot be opened and for one that does not parse, and
// GenerateRSAKey then makes a key in its place.
TestKey ReadPrivateKey(const std::filesystem::path& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) return nullptr;
    return TestKey(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr));
}

}  // namespace

TestKey GenerateRSAKey() {
    static std::atomic<unsigned> nextKey{0};
    static const std::filesystem::path pool = RSAKeyPoolFolder();
    // The first call uses "0.pem", the second "1.pem". The atomic increment gives concurrent calls
    // different numbers, so no two calls in a process share a file.
    const std::filesystem::path file = pool / (std::to_string(nextKey++) + ".pem");
    if (TestKey pooled = ReadPrivateKey(file)) return pooled;
    TestKey key(EVP_RSA_gen(2048));
    if (!key) FailCertificateStep("EVP_RSA_gen");
    // Written under a name of this process and renamed, so that a reader never sees half
    // a key; two processes that make the same key number leave one of theirs.
    const std::filesystem::path partial =
        pool / (file.filename().string() + "." + std::to_string(getpid()) + ".tmp");
    // Stored without a password, since ReadPrivateKey supplies none. For process 4711 the first
    // partial file is "0.pem.4711.tmp"; it lies in the pool folder itself, so the rename stays
    // within one file system and replaces its target in one step.
    WritePrivateKeyPEMFile(partial, key.get());
    std::filesystem::rename(partial, file);
    return key;
}

TestKey ShareKey(EVP_PKEY* key) {
    // The additional reference is what the returned TestKey later releases; the caller's own
    // reference stays valid.
    CheckCertificateStep(EVP_PKEY_up_ref(key), "EVP_PKEY_up_ref");
    return TestKey(key);
}

TestCertificate MakeTestAuthority(const CertificateRequest& request) {
    CertificateRequest authority = request;
    authority.role = CertificateRole::Authority;
    TestKey key = GenerateRSAKey();
    // The same key is passed as subject key and signing key, and the null issuer makes the
    // certificate name itself.
    TestX509 certificate = MakeCertificate(authority, key.get(), nullptr, key.get());
    return TestCertificate{std::move(key), std::move(certificate)};
}

// The role is taken from the request, so a request for an Authority yields an intermediate CA
// below the issuer. The issuer must hold both its certificate and its key.
TestCertificate IssueTestCertificate(const TestCertificate& issuer,
                                     const CertificateRequest& request, EVP_PKEY* subjectKey) {
    TestKey key = subjectKey ? ShareKey(subjectKey) : GenerateRSAKey();
    TestX509 certificate =
        MakeCertificate(request, key.get(), issuer.certificate.get(), issuer.key.get());
    return TestCertificate{std::move(key), std::move(certificate)};
}

std::string CertificatePEM(X509* certificate) {
    TestBIO bio = NewMemorySink();
    CheckCertificateStep(PEM_write_bio_X509(bio.get(), certificate), "PEM_write_bio_X509");
    return DrainMemoryBIO(bio.get());
}

std::string CertificateDER(X509* certificate) {
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, which is why it is released with
    // OPENSSL_free after the copy.
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) FailCertificateStep("i2d_X509");
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

std::string PrivateKeyPEM(EVP_PKEY* key, std::string_view password) {
    TestBIO bio = NewMemorySink();
    // An empty password means no cipher, and the key is then written as unencrypted PKCS#8.
    const EVP_CIPHER* cipher = password.empty() ? nullptr : EVP_aes_256_cbc();
    // OpenSSL takes the password as writable bytes but only reads them.
    std::string passwordBytes(password);
    CheckCertificateStep(
        PEM_write_bio_PKCS8PrivateKey(bio.get(), key, cipher,
                                      password.empty() ? nullptr : passwordBytes.data(),
                                      static_cast<int>(passwordBytes.size()), nullptr, nullptr),
        "PEM_write_bio_PKCS8PrivateKey");
    return DrainMemoryBIO(bio.get());
}

void WriteCertificatePEMFile(const std::filesystem::path& path, X509* certificate) {
    WriteTextFile(path, CertificatePEM(certificate));
}

void WritePrivateKeyPEMFile(const std::filesystem::path& path, EVP_PKEY* key,
                            std::string_view password) {
    WriteTextFile(path, PrivateKeyPEM(key, password));
}

}  // namespace testing_support
