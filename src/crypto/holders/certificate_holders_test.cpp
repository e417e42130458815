/*
 * Tests reading, writing and copying certificates against one authority that the suite makes once
 * and the tests only read. Successful round trips are compared by content, and failures by the
 * exception type and, where it matters, by what stays in OpenSSL's error queue. Memory BIOs
 * collect output for inspection, while a throwing writer stands for a sink that fails.
 */
#include "crypto/holders/certificate_holders.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/holders/bio_holders.h"
#include "crypto/holders/certificate_fields.h"
#include "crypto/startup/crypto_startup.h"
#include "testing/test_certificates.h"

namespace {

using testing_support::CertificateDER;
using testing_support::CertificatePEM;
using testing_support::MakeTestAuthority;
using testing_support::TestCertificate;

// The pointer is valid only as long as the string is alive and unchanged.
const unsigned char* Bytes(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

AutoX509 FromDER(const std::string& der) {
    return ReadCertificateFromDER(Bytes(der), Bytes(der) + der.size());
}

// BIO_get_mem_data points into the BIO's own buffer, so the text is copied out. Nothing is
// consumed: the BIO can still be read from the start.
std::string MemoryText(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

// Fails on its first write, with an exception type that is not one of the OpenSSL errors, so a
// test can tell whether it was translated.
class ThrowingWriter : public DataWriter {
public:
    DataWriter& Write(const char*, const char*) override {
        throw std::runtime_error("the disk is full");
    }
};

class CertificateHoldersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        authority_ = new TestCertificate(
            MakeTestAuthority({.commonName = "Holder Test CA", .organization = "Ferrio"}));
    }
    static void TearDownTestSuite() {
        delete authority_;
        authority_ = nullptr;
    }
    void SetUp() override { ERR_clear_error(); }

    static X509* Authority() { return authority_->certificate.get(); }

    static TestCertificate* authority_;
};

TestCertificate* CertificateHoldersTest::authority_ = nullptr;

TEST_F(CertificateHoldersTest, DERRoundTripGivesTheSameCertificate) {
    AutoX509 read = FromDER(CertificateDER(Authority()));
    ASSERT_TRUE(read);
    // A different address shows that a new object was decoded; the comparison below then shows
    // equal content.
    EXPECT_NE(read.get(), Authority());
    EXPECT_EQ(X509_cmp(read.get(), Authority()), 0);
}

TEST_F(CertificateHoldersTest, DamagedDERFailsWithCreateX509Failed) {
    const std::string der = CertificateDER(Authority());
    std::string longer = der;
    // Byte 0 is the outer tag and byte 1 tells how many length bytes follow, so byte 2 is the
    // first of the length itself. Raising it makes the certificate claim more than is there.
    longer[2] = static_cast<char>(longer[2] + 1);  // the outer length claims one byte more
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last case fails at once on the tag: "c" is 0x63, while a certificate starts with the
    // sequence tag 0x30.
    const Case cases[] = {
        {"no bytes", ""},
        {"tail cut", der.substr(0, der.size() - 1)},
        {"length beyond the bytes", longer},
        {"not DER", "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW((void)FromDER(c.bytes), CreateX509Failed);
        // Each case starts with an empty queue, so reasons do not pile up over the loop.
        ERR_clear_error();
    }
    // An end before the beginning reads nothing.
    EXPECT_THROW((void)ReadCertificateFromDER(Bytes(der) + 10, Bytes(der)), CreateX509Failed);
}

TEST_F(CertificateHoldersTest, PEMReadingThrowsOrAnswersEmpty) {
    const std::string text = "no certificate here\n";
    AutoBIO strict = NewMemoryBIO(text.data(), text.data() + text.size());
    EXPECT_THROW((void)ReadPEMCertificate(strict.get()), PEMReadX509Failed);
    // Removes the reasons that the strict reading left, so that the queue checked below holds only
    // what this second half puts there.
    ERR_clear_error();

    ERR_raise(ERR_LIB_EVP, EVP_R_BAD_DECRYPT);  // an earlier failure's reason stays queued
    AutoBIO lenient = NewMemoryBIO(text.data(), text.data() + text.size());
    EXPECT_FALSE(TryReadPEMCertificate(lenient.get()));
    // Only the earlier reason is left: the absent certificate adds none to a later text.
    EXPECT_EQ(ERR_GET_REASON(ERR_get_error()), EVP_R_BAD_DECRYPT);
    // ERR_get_error took the earlier reason off the queue, so 0 here means that nothing else was
    // behind it.
    EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST_F(CertificateHoldersTest, PEMWrittenIsReadBack) {
    AutoBIO bio = NewBIO(BIO_s_mem());
    WritePEMCertificate(bio.get(), Authority());
    // Looking at the text leaves it in the BIO, which is why the same BIO can be read back next.
    EXPECT_EQ(MemoryText(bio.get()), CertificatePEM(Authority()));
    AutoX509 read = ReadPEMCertificate(bio.get());
    EXPECT_EQ(X509_cmp(read.get(), Authority()), 0);
}

TEST_F(CertificateHoldersTest, WriterFailureIsPEMWriteX509Failed) {
    ThrowingWriter writer;
    AutoBIO bio = NewDataWriterBIO(writer);
    // The sink turns the writer's exception into -1, PEM_write_bio_X509 then returns 0, and that
    // becomes the named exception.
    EXPECT_THROW(WritePEMCertificate(bio.get(), Authority()), PEMWriteX509Failed);
    ERR_clear_error();
    // The readable form fails first, but its result is ignored; the exception comes from the PEM
    // form that follows.
    EXPECT_THROW(WriteCertificateWithText(bio.get(), Authority()), PEMWriteX509Failed);
}

TEST_F(CertificateHoldersTest, TextFormPrecedesThePEMForm) {
    AutoBIO bio = NewBIO(BIO_s_mem());
    WriteCertificateWithText(bio.get(), Authority());
    const std::string text = MemoryText(bio.get());
    const std::string pem = CertificatePEM(Authority());
    // The text must be longer than the PEM form, or the suffix check below would also pass with no
    // readable form at all.
    ASSERT_GT(text.size(), pem.size());
    EXPECT_EQ(text.substr(text.size() - pem.size()), pem);
    // With position 0, rfind tries only the start of the text, so this is a starts-with test.
    EXPECT_EQ(text.rfind("Certificate:", 0), 0u);
    EXPECT_NE(text.find("Subject: O=Ferrio, CN=Holder Test CA"), std::string::npos);
    EXPECT_NE(text.find("Subject Public Key Info"), std::string::npos);
}

TEST_F(CertificateHoldersTest, TextFormLeavesOutAKeyTheCertificateLacks) {
    // A new X509 has no key; only a subject is added, so that the readable form has something to
    // recognise.
    testing_support::TestX509 keyless(X509_new());
    ASSERT_EQ(X509_NAME_add_entry_by_NID(
                  X509_get_subject_name(keyless.get()), NID_commonName, MBSTRING_UTF8,
                  reinterpret_cast<const unsigned char*>("keyless"), -1, -1, 0),
              1);
    AutoBIO bio = NewBIO(BIO_s_mem());
    // The readable form comes first; such a bare certificate has no DER form to follow.
    EXPECT_THROW(WriteCertificateWithText(bio.get(), keyless.get()), PEMWriteX509Failed);
    // The memory BIO keeps what was written before the exception, so the readable form can still
    // be examined.
    const std::string text = MemoryText(bio.get());
    EXPECT_NE(text.find("Subject: CN=keyless"), std::string::npos);
    EXPECT_EQ(text.find("Subject Public Key Info"), std::string::npos);
}

TEST_F(CertificateHoldersTest, DuplicateIsIndependent) {
    EXPECT_FALSE(DuplicateX509(nullptr));
    AutoX509 copy = DuplicateX509(Authority());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), Authority());
    EXPECT_EQ(X509_cmp(copy.get(), Authority()), 0);
    // Had the duplicate only shared the object by reference count, the authority would now read 99
    // instead of 1.
    ASSERT_EQ(ASN1_INTEGER_set(X509_get_serialNumber(copy.get()), 99), 1);
    EXPECT_EQ(GetCertificateSerialNumber(Authority()), 1);
}

}  // namespace
