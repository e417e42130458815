/*
 * Builds certificates, names, chains and signed S/MIME messages in memory with OpenSSL, and writes
 * certificates as PEM for code that reads them from a folder. MakePKIRoot and IssuePKICertificate
 * both go through MakeCertificate, and the larger fixtures are put together from those two: a
 * parent must exist before what it issues, and is moved into the result struct only after its last
 * use as issuer. The Shared functions keep one fixture per process in a function-local static and
 * hand it out as const. OpenSSL failures end in an exception that names the failed step, so a
 * caller never gets a half-built object.
 */
#include "testing/test_pki.h"

#include <openssl/pkcs7.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

#include "testing/openssl_step.h"
#include "testing/scratch_directory.h"

namespace testing_support {
namespace {

constexpr std::string_view kPKIFixture = "test PKI";

// For calls that report failure by a null pointer. Being noreturn, it lets the code after the
// check use the pointer without an else branch.
[[noreturn]] void FailPKIStep(std::string_view operation) {
    FailOpenSSLStep(kPKIFixture, operation);
}

// For OpenSSL calls that report by an int result; the operation names the step in the failure.
void CheckPKIStep(int result, std::string_view operation) {
    CheckOpenSSLStep(result, kPKIFixture, operation);
}

int ASN1Type(NameStringType type) {
    switch (type) {
        case NameStringType::UTF8:
            return V_ASN1_UTF8STRING;
        case NameStringType::Printable:
            return V_ASN1_PRINTABLESTRING;
        case NameStringType::IA5:
            return V_ASN1_IA5STRING;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new enumerator is not handled.
    throw std::logic_error("test PKI: unknown string type");
}

// Makes the extension from OpenSSL's configuration text, where a leading "critical," sets the
// critical flag, and appends it. There is no configuration database, so a value can't refer to a
// section of one.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    // The context gives text values access to the two certificates: "hash" reads the subject's
    // public key from here, so the key must be set before that extension is added.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) FailPKIStep(OBJ_nid2sn(nid));
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so the extension is freed whether or not adding worked, and
    // before the check can throw.
    X509_EXTENSION_free(extension);
    CheckPKIStep(added, OBJ_nid2sn(nid));
}

struct AuthorityKeyIdDeleter {
    void operator()(AUTHORITY_KEYID* id) const noexcept { AUTHORITY_KEYID_free(id); }
};

// Key id of the signing key, and the directory name and serial when the request has them.
void AddAuthorityKeyIdentifier(X509* certificate, EVP_PKEY* issuerKey, const PKIRequest& request) {
    std::unique_ptr<AUTHORITY_KEYID, AuthorityKeyIdDeleter> id(AUTHORITY_KEYID_new());
    if (!id) FailPKIStep("AUTHORITY_KEYID_new");
    // The SHA-1 of the public key's bits, as the "hash" form of the subject key id.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_PUBKEY* publicKey = nullptr;
    // Wrapping the key as a SubjectPublicKeyInfo gives access to its bare key bits, without the
    // algorithm identifier. Working from the key and not from an issuer certificate's extension
    // serves self-signed certificates in the same way.
    CheckPKIStep(X509_PUBKEY_set(&publicKey, issuerKey), "X509_PUBKEY_set");
    const unsigned char* keyBytes = nullptr;
    int keyLength = 0;
    const int gotKey = X509_PUBKEY_get0_param(nullptr, &keyBytes, &keyLength, nullptr, publicKey);
    // The && keeps the digest from running on unset bytes when the key bits could not be read;
    // hashed is then 0 and the check below throws.
    const int hashed = gotKey > 0 && EVP_Digest(keyBytes, static_cast<std::size_t>(keyLength),
                                                digest, &length, EVP_sha1(), nullptr);
    // keyBytes points into publicKey, so this must come after the digest; it comes before the
    // check so that a throw does not leak the key.
    X509_PUBKEY_free(publicKey);
    CheckPKIStep(hashed, "key id");
    id->keyid = ASN1_OCTET_STRING_new();
    if (!id->keyid) FailPKIStep("ASN1_OCTET_STRING_new");
    CheckPKIStep(ASN1_OCTET_STRING_set(id->keyid, digest, static_cast<int>(length)), "key id");
    // Directory name and serial go in together, since the pair identifies one issuer certificate.
    // They are taken from the request and not compared with the real issuer, so a test can make
    // them disagree with it.
    if (!request.authorityIssuer.empty()) {
        id->issuer = GENERAL_NAMES_new();
        GENERAL_NAME* directory = GENERAL_NAME_new();
        if (!id->issuer || !directory) FailPKIStep("GENERAL_NAME_new");
        TestName name = MakeTestName(request.authorityIssuer);
        // The set0 call takes over the name, hence release(); from here on, freeing directory
        // frees the name too.
        GENERAL_NAME_set0_value(directory, GEN_DIRNAME, name.release());
        // After a successful push the list, and through it id, owns directory; after a failed one
        // it is still ours to free.
        if (!sk_GENERAL_NAME_push(id->issuer, directory)) {
            GENERAL_NAME_free(directory);
            FailPKIStep("sk_GENERAL_NAME_push");
        }
        id->serial = ASN1_INTEGER_new();
        if (!id->serial) FailPKIStep("ASN1_INTEGER_new");
        CheckPKIStep(ASN1_INTEGER_set(id->serial, request.authoritySerial), "authority serial");
    }
    // Encodes the contents of id into a non-critical extension, so id keeps its ownership and is
    // freed at the end of the scope. X509V3_ADD_DEFAULT makes the call fail if the certificate
    // already has this extension.
    CheckPKIStep(X509_add1_ext_i2d(certificate, NID_authority_key_identifier, id.get(), 0,
                                   X509V3_ADD_DEFAULT),
                 "authority key identifier");
}

// Builds and signs the certificate; a null issuer certificate makes it self-signed.
TestX509 MakeCertificate(const PKIRequest& request, EVP_PKEY* subjectKey, X509* issuerCertificate,
                         EVP_PKEY* issuerKey) {
    TestX509 certificate(X509_new());
    if (!certificate) FailPKIStep("X509_new");
    X509* made = certificate.get();
    // Extensions are allowed in version 3 certificates only.
    CheckPKIStep(X509_set_version(made, X509_VERSION_3), "X509_set_version");
    CheckPKIStep(ASN1_INTEGER_set(X509_get_serialNumber(made), request.serialNumber),
                 "serial number");
    // Offsets are in seconds from now, and negative ones lie in the past: the default notBefore of
    // -1 hour is -3600, and the default notAfter of 30 days is 2592000.
    if (!X509_gmtime_adj(X509_getm_notBefore(made), request.notBefore.count()) ||
        !X509_gmtime_adj(X509_getm_notAfter(made), request.notAfter.count())) {
        FailPKIStep("validity");
    }
    CheckPKIStep(X509_set_pubkey(made, subjectKey), "X509_set_pubkey");
    TestName subject = MakeTestName(request.subject);
    CheckPKIStep(X509_set_subject_name(made, subject.get()), "X509_set_subject_name");
    // A self-signed certificate is its own issuer, so its subject must already be set when the
    // issuer name is copied from it on the next line.
    X509* issuer = issuerCertificate ? issuerCertificate : made;
    CheckPKIStep(X509_set_issuer_name(made, X509_get_subject_name(issuer)), "X509_set_issuer_name");

    const bool authority = request.role == CertificateRole::Authority;
    AddExtension(made, issuer, NID_basic_constraints,
                 authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
    // End entities get digitalSignature alone, whatever authoritySigning says; an authority always
    // gets keyCertSign and cRLSign, and digitalSignature as well when the request asks for it.
    const char* keyUsage = !authority ? "critical,digitalSignature"
                           : request.authoritySigning == AuthoritySigning::Yes
                               ? "critical,digitalSignature,keyCertSign,cRLSign"
                               : "critical,keyCertSign,cRLSign";
    AddExtension(made, issuer, NID_key_usage, keyUsage);
    AddExtension(made, issuer, NID_subject_key_identifier, "hash");
    AddAuthorityKeyIdentifier(made, issuerKey, request);

    // The signature covers the names, validity, key and extensions, so it has to come after all of
    // them; a field changed later would make it invalid.
    CheckPKIStep(X509_sign(made, issuerKey, EVP_sha256()), "X509_sign");
    // A copy decoded from DER holds the public half of the key only, as a file's does.
    TestX509 decoded(X509_dup(made));
    if (!decoded) FailPKIStep("X509_dup");
    return decoded;
}

}  // namespace

// Replaces a file of the same name and leaves a folder that already exists as it is. Binary mode
// keeps line ends exactly as given.
std::filesystem::path WriteReferenceText(const std::filesystem::path& programFolder,
                                         std::string_view fileName, std::string_view text) {
    const std::filesystem::path folder = programFolder / "Reference";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / std::string(fileName);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out write errors before the path is returned; a file that could not be
    // opened fails this check too.
    if (!out.flush()) throw std::runtime_error("test PKI: cannot write " + path.string());
    return path;
}

namespace {

// Both entries keep the defaults: PrintableString values, each in a group of its own.
NameEntries PlainSubject(std::string commonName) {
    return {{"O", "Ferrio Test"}, {"CN", std::move(commonName)}};
}

void AddSignedAttribute(PKCS7_SIGNER_INFO* signerInfo, const SignedAttribute& attribute) {
    // A BOOLEAN attribute needs no allocation: OpenSSL only looks at whether the pointer is null,
    // so signerInfo serves as a handy non-null address for TRUE and is neither read as a value nor
    // owned by the attribute.
    if (const bool* flag = std::get_if<bool>(&attribute.value)) {
        // A BOOLEAN's value travels in the pointer: null for FALSE.
        void* boolean = *flag ? signerInfo : nullptr;
        CheckPKIStep(PKCS7_add_signed_attribute(signerInfo, attribute.nid, V_ASN1_BOOLEAN, boolean),
                     "PKCS7_add_signed_attribute");
        return;
    }
    const std::string& text = std::get<std::string>(attribute.value);
    ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
    // The steps run in order and stop at the first failure. Once the last one succeeds the signer
    // info owns value, so it is freed here on failure only; freeing null does nothing.
    if (!value ||
        ASN1_OCTET_STRING_set(value, reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(text.size())) != 1 ||
        PKCS7_add_signed_attribute(signerInfo, attribute.nid, V_ASN1_OCTET_STRING, value) != 1) {
        ASN1_OCTET_STRING_free(value);
        FailPKIStep("PKCS7_add_signed_attribute");
    }
}

}  // namespace

// Adds the entries in the given order, which is also their order in the encoded name. An empty
// list gives an empty name, and a field OpenSSL does not know throws with that field as the step.
TestName MakeTestName(const NameEntries& entries) {
    TestName name(X509_NAME_new());
    if (!name) FailPKIStep("X509_NAME_new");
    for (const NameEntry& entry : entries) {
        // For OpenSSL, 0 starts a new relative distinguished name and -1 joins the one before. O,
        // CN, then OU with WithPrevious thus gives two groups: O alone, and CN together with OU.
        const int set = entry.group == NameGroup::WithPrevious ? -1 : 0;
        // With a plain ASN.1 type the bytes are stored under that tag as they stand, with no
        // conversion or character check, so the type and the text need not fit each other.
        CheckPKIStep(
            X509_NAME_add_entry_by_txt(name.get(), entry.field.c_str(), ASN1Type(entry.type),
                                       reinterpret_cast<const unsigned char*>(entry.value.data()),
                                       static_cast<int>(entry.value.size()), -1, set),
            entry.field);
    }
    return name;
}

std::vector<X509*> TestChain::Intermediates() const {
    std::vector<X509*> between;
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty chain. Four
    // certificates give indexes 1 and 2; two or fewer give none. The pointers stay owned by the
    // chain.
    for (std::size_t i = 1; i + 1 < certificates.size(); ++i) {
        between.push_back(certificates[i].certificate.get());
    }
    return between;
}

// Works on a copy of the request, so the role is Authority here whatever the caller set, and the
// caller's request keeps its own. The same key is both subject key and signing key.
TestCertificate MakePKIRoot(const PKIRequest& request, EVP_PKEY* key) {
    PKIRequest root = request;
    root.role = CertificateRole::Authority;
    TestKey owned = key ? ShareKey(key) : GenerateRSAKey();
    TestX509 certificate = MakeCertificate(root, owned.get(), nullptr, owned.get());
    return TestCertificate{std::move(owned), std::move(certificate)};
}

// The issuer's role and validity are not checked, so chains that break the rules can be made as
// well.
TestCertificate IssuePKICertificate(const TestCertificate& issuer, const PKIRequest& request,
                                    EVP_PKEY* subjectKey) {
    TestKey key = subjectKey ? ShareKey(subjectKey) : GenerateRSAKey();
    TestX509 certificate =
        MakeCertificate(request, key.get(), issuer.certificate.get(), issuer.key.get());
    return TestCertificate{std::move(key), std::move(certificate)};
}

EquivalentPair MakeEquivalentPair(const NameEntries& firstSubject, const NameEntries& secondSubject,
                                  long serialNumber) {
    PKIRequest request{.subject = firstSubject, .serialNumber = serialNumber};
    TestCertificate first = MakePKIRoot(request);
    request.subject = secondSubject;
    // MakePKIRoot changed only its own copy of the role, so the request still says EndEntity at
    // this point.
    request.role = CertificateRole::Authority;
    // Passing first's key as subject key gives both certificates one key. A signature made with it
    // verifies under either, and second's authority key id equals its own subject key id.
    TestCertificate second = IssuePKICertificate(first, request, first.key.get());
    return EquivalentPair{std::move(first), std::move(second)};
}

// Issues from the root downwards and then reverses the order. Length 4 gives a root of depth 3
// with serial 1, then depths 2, 1 and 0 with serials 102, 101 and 100. Length 1 gives the root
// alone, which is then both leaf and root.
TestChain MakeTestChain(int length, std::string_view label) {
    TestChain chain;
    auto subject = [label](int depth) {
        return PlainSubject(std::string(label) + " " + std::to_string(depth));
    };
    std::vector<TestCertificate> fromRoot;
    fromRoot.push_back(MakePKIRoot({.subject = subject(length - 1)}));
    for (int depth = length - 2; depth >= 0; --depth) {
        const CertificateRole role =
            depth == 0 ? CertificateRole::EndEntity : CertificateRole::Authority;
        // The new certificate is complete before push_back can move the vector's storage, so using
        // fromRoot.back() as its issuer is sound.
        fromRoot.push_back(IssuePKICertificate(
            fromRoot.back(),
            {.subject = subject(depth), .serialNumber = 100 + depth, .role = role}));
    }
    // Moves the elements in reverse, so that the leaf comes first; they own their OpenSSL objects
    // and can't be copied.
    chain.certificates.assign(std::make_move_iterator(fromRoot.rbegin()),
                              std::make_move_iterator(fromRoot.rend()));
    return chain;
}

TestPKI MakeTestPKI() {
    using std::chrono::hours;
    TestCertificate root = MakePKIRoot({.subject = PlainSubject("Test Root")});
    TestCertificate registrar =
        IssuePKICertificate(root, {.subject = PlainSubject("Test Registrar"),
                                   .serialNumber = 2,
                                   .role = CertificateRole::Authority});
    // Holds registrar by reference, so each call has to come before registrar is moved into the
    // result below.
    auto signer = [&registrar](const char* name, long serial, hours notBefore, hours notAfter) {
        return IssuePKICertificate(registrar, {.subject = PlainSubject(name),
                                               .serialNumber = serial,
                                               .notBefore = notBefore,
                                               .notAfter = notAfter});
    };
    // The two names share O and CN, while their e-mail addresses differ in letter case only. Each
    // has a different last OU with an attribute entry, and the second also has an ordinary OU.
    const NameEntries firstName{
        {"O", "Ferrio Test"},
        {"CN", "Site Signing Authority"},
        {"emailAddress", "Authority@Ferrio.Test", NameStringType::IA5},
        {"OU", "CustomActions:Publish"},
    };
    const NameEntries secondName{
        {"O", "Ferrio Test"},
        {"OU", "Signing Services"},
        {"CN", "Site Signing Authority"},
        {"emailAddress", "authority@ferrio.test", NameStringType::IA5},
        {"OU", "CustomRetrievedProperties:All"},
    };
    TestCertificate valid = signer("Test Signer", 10, hours(-1), hours(24 * 30));
    // Valid from 60 to 30 days ago; the next one is valid from 30 to 60 days ahead. Both windows
    // are far enough from now that the running time of a test does not matter.
    TestCertificate expired = signer("Expired Signer", 11, hours(-24 * 60), hours(-24 * 30));
    TestCertificate future = signer("Future Signer", 12, hours(24 * 30), hours(24 * 60));
    // Its dates are good for now, so only its serial on a revocation list sets it apart from a
    // valid signer.
    TestCertificate revoked =
        signer("Revoked Signer", TestPKI::kRevokedSerial, hours(-1), hours(24));
    EquivalentPair pair = MakeEquivalentPair(firstName, secondName, 0x3c);
    // Issued under second's name, but with the key that first has as well: the issuer name matches
    // second only, while first's key also verifies the signature.
    TestCertificate equivalentSigner = IssuePKICertificate(
        pair.second, {.subject = PlainSubject("Equivalent Signer"), .serialNumber = 20});
    TestPKI pki{
        .root = std::move(root),
        .registrar = std::move(registrar),
        .signer = std::move(valid),
        .expiredSigner = std::move(expired),
        .futureSigner = std::move(future),
        .revokedSigner = std::move(revoked),
        .equivalentPair = std::move(pair),
        .equivalentSigner = std::move(equivalentSigner),
    };
    return pki;
}

const TestPKI& SharedTestPKI() {
    // The language runs this initialisation once even when threads race to it; if it throws, the
    // next call tries again.
    static const TestPKI pki = MakeTestPKI();
    return pki;
}

TestContentAuthority MakeTestContentAuthority() {
    TestCertificate root1 =
        MakePKIRoot({.subject = {{"O", "Content Authority"}, {"CN", "Content Root"}}});
    TestCertificate root2 = MakePKIRoot(
        {.subject = {{"O", "Content Authority"}, {"CN", "Content Root SHA1"}}, .serialNumber = 2});
    // Uses root1 by reference, so the registrars are made before root1 is moved below. Nothing is
    // issued under root2.
    auto registrar = [&root1](const char* organization, const char* commonName, long serial) {
        return IssuePKICertificate(root1, {.subject = {{"O", organization}, {"CN", commonName}},
                                           .serialNumber = serial,
                                           .role = CertificateRole::Authority});
    };
    TestCertificate registrar1 = registrar("First Registrar", "Site Registration", 11);
    TestCertificate registrar2 = registrar("Second Registrar", "Site Registration", 12);
    TestCertificate registrar3 = registrar("Third Registrar", "Site Registration", 13);
    TestCertificate enterpriseRegistrar =
        registrar("Test Deployment", "EnterpriseSite Registrar: Test Deployment", 14);
    TestContentAuthority authority{
        .root1 = std::move(root1),
        .root2 = std::move(root2),
        .registrar1 = std::move(registrar1),
        .registrar2 = std::move(registrar2),
        .registrar3 = std::move(registrar3),
        .enterpriseRegistrar = std::move(enterpriseRegistrar),
    };
    return authority;
}

const TestContentAuthority& SharedContentAuthority() {
    static const TestContentAuthority authority = MakeTestContentAuthority();
    return authority;
}

// The enterprise registrar goes into neither file. Both files land in the same folder, so the
// parent of the second one's path serves as the result.
std::filesystem::path WriteBuiltInCertificates(const std::filesystem::path& programFolder,
                                               const TestContentAuthority& authority) {
    WriteReferenceCertificates(
        programFolder, "builtin-roots.pem",
        {authority.root1.certificate.get(), authority.root2.certificate.get()});
    return WriteReferenceCertificates(
               programFolder, "builtin-registrars.pem",
               {authority.registrar1.certificate.get(), authority.registrar2.certificate.get(),
                authority.registrar3.certificate.get()})
        .parent_path();
}

const std::filesystem::path& SharedReferenceFolder(std::string_view pairsFileName) {
    // Declared before referenceFolder, whose initialiser needs its path. Both are set up once, so
    // pairsFileName has no effect after the first successful call.
    static const ScratchDirectory programFolder;
    static const std::filesystem::path referenceFolder =
        WriteReferenceCertificates(programFolder.Path(), pairsFileName,
                                   {SharedTestPKI().equivalentPair.first.certificate.get(),
                                    SharedTestPKI().equivalentPair.second.certificate.get()})
            .parent_path();
    return referenceFolder;
}

std::string SignTestMessage(std::string_view content, const TestCertificate& signer,
                            const std::vector<X509*>& carried,
                            const std::vector<SignedAttribute>& attributes) {
    constexpr int kFlags = PKCS7_DETACHED;
    // The BIO reads the caller's bytes in place without copying them, so content must stay alive
    // until the message is written.
    std::unique_ptr<BIO, decltype(&BIO_free)> input(
        BIO_new_mem_buf(content.data(), static_cast<int>(content.size())), &BIO_free);
    // With PKCS7_PARTIAL and no signer, this makes an open structure; signer, attributes and
    // certificates can be added until PKCS7_final computes the signature.
    std::unique_ptr<PKCS7, decltype(&PKCS7_free)> signature(
        PKCS7_sign(nullptr, nullptr, nullptr, nullptr, kFlags | PKCS7_PARTIAL), &PKCS7_free);
    if (!input || !signature) FailPKIStep("PKCS7_sign");
    // With flags 0 the signer's own certificate is put into the signature too, so carried needs to
    // list only the others.
    PKCS7_SIGNER_INFO* signerInfo = PKCS7_sign_add_signer(signature.get(), signer.certificate.get(),
                                                          signer.key.get(), EVP_sha256(), 0);
    if (!signerInfo) FailPKIStep("PKCS7_sign_add_signer");
    // The signature covers these attributes, so they must be in place before PKCS7_final.
    for (const SignedAttribute& attribute : attributes) {
        AddSignedAttribute(signerInfo, attribute);
    }
    for (X509* certificate : carried) {
        CheckPKIStep(PKCS7_add_certificate(signature.get(), certificate), "PKCS7_add_certificate");
    }
    // Without PKCS7_BINARY the digest is taken over the content with CR LF line ends. The same
    // flags go to SMIME_write_PKCS7, which converts the written part likewise, so the digest
    // matches the message.
    CheckPKIStep(PKCS7_final(signature.get(), input.get(), kFlags), "PKCS7_final");
    // The signing pass consumed the input; the message copies the content from a new one.
    input.reset(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
    if (!input) FailPKIStep("BIO_new_mem_buf");
    std::unique_ptr<BIO, decltype(&BIO_free)> output(BIO_new(BIO_s_mem()), &BIO_free);
    if (!output) FailPKIStep("BIO_new");
    CheckPKIStep(SMIME_write_PKCS7(output.get(), signature.get(), input.get(), kFlags),
                 "SMIME_write_PKCS7");
    char* bytes = nullptr;
    // bytes points into the output BIO's buffer, so it is copied into the string, by length,
    // before the BIO is freed on return.
    const long size = BIO_get_mem_data(output.get(), &bytes);
    return std::string(bytes, static_cast<std::size_t>(size));
}

std::filesystem::path WriteReferenceCertificates(const std::filesystem::path& programFolder,
                                                 std::string_view fileName,
                                                 const std::vector<X509*>& certificates) {
    std::string text;
    // PEM blocks can simply follow one another in a file; an empty list writes an empty file.
    for (X509* certificate : certificates) text += CertificatePEM(certificate);
    return WriteReferenceText(programFolder, fileName, text);
}

}  // namespace testing_support
